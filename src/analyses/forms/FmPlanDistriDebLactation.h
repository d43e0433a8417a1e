#pragma once
// The feeding plan around calving: four ration choices and the display mode,
// the production concentrate before calving and its rhythm with their
// buttons, the week grid and its three synthesis tabs; printed through its
// template.
#include "core/forms/FmModale.h"

#include <QString>

#include <memory>
#include <vector>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QStackedWidget;
class QTabBar;
class QToolButton;
class QWidget;
class TDmRation;
class TPlanDebLactation;
namespace vx::qt {
class DbGrid;
}

class TFmPlanDistriDebLactation : public TFmModale {
    Q_OBJECT
public:
    // Precedents: the rations chosen at the last opening (as RationsChoisies
    // gives them), taken again where the lists still hold them.
    TFmPlanDistriDebLactation(QWidget* parent, TDmRation& Dm, const std::vector<int>& Precedents = {});
    ~TFmPlanDistriDebLactation() override;

    QComboBox* cbTarie;
    QComboBox* cbDebLact;
    QComboBox* cbPleineLact;
    QComboBox* cbCollective;
    QComboBox* cbTypeAffichage;
    QLineEdit* edConcDeb;
    QLineEdit* edRythme;
    QCheckBox* cbRythmeAuto;
    QToolButton* spMoreConcDeb;
    QToolButton* spLessConcDeb;
    QToolButton* spMoreRythme;
    QToolButton* spLessRythme;
    vx::qt::DbGrid* dgPlanTrans;
    vx::qt::DbGrid* dgCumuls;
    QTabBar* tcCumuls;
    QWidget* pnCumuls;
    QStackedWidget* pnSynthese;
    QWidget* pnBilanEtat;
    QLabel* lbPerteNEC;
    QLabel* lbPertePoids;
    QLabel* lbPerteUFL;
    QLabel* lbPerteLait;
    QLabel* lbPrepLact;
    QLabel* lbRythme;
    QLabel* lbPertes10Semaines;
    QLabel* lbEtatGlobal;
    QLabel* lbPoidsVif;
    QLabel* lbUFL;
    QLabel* lbEquivalentLait;
    QLabel* pnCache;
    QPushButton* btImprimer;
    QPushButton* btFermer;

    TPlanDebLactation& Plan() { return *m_plan; }
    // Prints the plan through its template, to the preview or, when given, to
    // that PDF file; false when nothing was printed.
    bool Imprimer(const QString& FichierPdf = {});

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void CreerControles();
    void CreerGrilles();
    void ChangerRation();
    void Bouton(void (TPlanDebLactation::*action)());
    void AfficherPlan();
    void tcCumulsChange();

    std::unique_ptr<TPlanDebLactation> m_plan;
};
