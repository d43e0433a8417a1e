#pragma once
// The user list: one icon per user of the store, and the buttons that add, edit
// and delete users through the user editor. A store file that cannot be read is
// said so and shown read-only.
#include "core/forms/FmModale.h"

#include <memory>
#include <string>

class QLabel;
class QListWidget;
class QListWidgetItem;
class QPushButton;
class TZephraUsers;

class TFmGestionDesUtilisateurs : public TFmModale {
    Q_OBJECT
public:
    explicit TFmGestionDesUtilisateurs(QWidget* parent = nullptr);
    ~TFmGestionDesUtilisateurs() override;

    QListWidget* lvUtilisateurs;
    QLabel* lbIllisible; // shown when the store file cannot be read
    QPushButton* btAjouter;
    QPushButton* btSupprimer;
    QPushButton* btModifier;
    QPushButton* btFermer;

    // The list's store, read again at each reload.
    TZephraUsers& Utilisateurs() { return *m_utilisateurs; }

    void ChargerListeUtilisateurs();
    void btAjouterClick();
    void btModifierClick();
    void btSupprimerClick();
    void lvUtilisateursChange();
    // The name of the selected icon; empty when none.
    std::string NomChoisi() const;

private:
    void editer(bool nouveau);

    std::unique_ptr<TZephraUsers> m_utilisateurs;
};
