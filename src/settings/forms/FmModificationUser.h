#pragma once
// The user editor: name, password typed twice, and the rights moved between the
// tree of forbidden functions and the tree of allowed ones; saved into the user
// store. The built-in administrator keeps every right.
#include "core/forms/FmModale.h"

#include <memory>

class QLineEdit;
class QPushButton;
class QToolButton;
class QTreeWidgetItem;
class TArbreDroits;
class TArbreDroitsVue;
class TZephraUser;

class TFmModificationUser : public TFmModale {
    Q_OBJECT
public:
    explicit TFmModificationUser(QWidget* parent = nullptr);
    ~TFmModificationUser() override;

    QLineEdit* edNom;
    QLineEdit* edMotDePasse1;
    QLineEdit* edMotDePasse2;
    TArbreDroitsVue* tvDroitsDispo;
    TArbreDroitsVue* tvDroitsUser;
    QToolButton* spAdd;
    QToolButton* spDel;
    QPushButton* btValider;
    QPushButton* btAnnuler;

    // The record being edited: a new user until the caller puts another there.
    TZephraUser& Utilisateur() { return *m_utilisateur; }

    // Fills the fields and the trees from the record (done when the dialog shows).
    void FormShow();
    void spAddClick();
    void spDelClick();
    void btValiderClick();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void deplacer(TArbreDroitsVue* source, TArbreDroitsVue* cible);
    void doubleClic(TArbreDroitsVue* vue, TArbreDroitsVue* autre, QTreeWidgetItem* item);

    std::unique_ptr<TZephraUser> m_utilisateur;
    std::unique_ptr<TArbreDroits> m_dispo;
    std::unique_ptr<TArbreDroits> m_user;
    bool m_montre = false;
};
