#pragma once
// The current ration's feed lines in distributed amounts and in stock: per
// animal, per batch, over the ration's period, with losses and storage units.
// Nothing is kept here: the grid shows the ration module's line table, the two
// edits its current ration, and the engine fills the amounts.
#include "core/forms/FenetresAnalyse.h"
#include "core/forms/FmFille.h"

#include <QString>

#include <memory>
#include <optional>
#include <string>

class QLabel;
class QLineEdit;
class QPushButton;
class QToolButton;
namespace vx::qt {
class DbGrid;
}

class TFmConsommation : public TFmFille, public IFenetreAnalyse {
    Q_OBJECT
public:
    explicit TFmConsommation(QWidget* parent = nullptr);
    ~TFmConsommation() override;

    vx::qt::DbGrid* dbgDistribution;
    QLabel* lbNbreAni;
    QLineEdit* dbeNbreLot;
    QToolButton* spPlusNbreLot;
    QToolButton* spMoinsNbreLot;
    QLabel* lbDuree;
    QLineEdit* dbeDuree;
    QToolButton* spPlusDuree;
    QToolButton* spMoinsDuree;
    QPushButton* btImprimer;
    QPushButton* btFermer;

    // Prints the current ration through its template, to the preview or, when
    // given, to that PDF file; false when nothing was printed.
    bool Imprimer(const QString& FichierPdf = {});
    // After a calculation or a change of ration: the edits shown again (the
    // grid follows its table by itself).
    void ActualiserJauges() override;

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    class Observateur;
    void CreerControles();
    void CreerGrille();
    // The current ration's head count and duration into the edits.
    void AfficherEntete();
    // A text typed into an edit: written into the field, posted, recomputed.
    void EcrireChamp(QLineEdit* Edit, const char* Champ);
    // + and -: the field moved by Pas, never below 1 by the - button.
    void Changer(QLineEdit* Edit, const char* Champ, int Pas);
    // An edit left with a text the field cannot take: refused with its range,
    // the value from before the edit put back.
    void Verifier(QLineEdit* Edit, const char* Champ);
    void Recalculer();
    // The amounts computed again once the ration, its head count or its
    // duration is another than the one they were last computed for.
    void SuivreRation();

    std::unique_ptr<Observateur> m_observateur;
    bool m_ecriture = false; // an edit's text is being written into the ration
    // The ration, head count and duration the amounts were last computed for.
    struct Calcule {
        int Ration = 0;
        QString Animaux, Duree;
        bool operator==(const Calcule&) const = default;
    };
    Calcule m_calcule{-1, {}, {}};
    bool m_suiviPrevu = false;
    bool m_refus = false;    // a refusal is being shown and undone
    struct Avant {
        int ration = 0;
        std::optional<std::string> valeur;
    };
    Avant m_avantNbreLot, m_avantDuree; // each field as it was before the edit under way
};
