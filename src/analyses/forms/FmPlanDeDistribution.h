#pragma once
// The feeding plan by milk level: three ration choices, the two step lists and
// the display mode over the plan grid and its synthesis; the plan is rebuilt
// on every change and printed through its template.
#include "core/forms/FmModale.h"

#include <QString>

#include <memory>

class QComboBox;
class QLabel;
class QPushButton;
class QTabBar;
class QWidget;
class TDmRation;
class TPlanDistribution;
namespace vx::qt {
class DbGrid;
}

class TFmPlanDeDistribution : public TFmModale {
    Q_OBJECT
public:
    TFmPlanDeDistribution(QWidget* parent, TDmRation& Dm);
    ~TFmPlanDeDistribution() override;

    QComboBox* cbRationCollective;
    QComboBox* cbRationLactation;
    QComboBox* cbRationCollectiveLow;
    QComboBox* cb;
    QComboBox* cbLow;
    QComboBox* cbTypeAffichage;
    QLabel* lbFaibleProd;
    QLabel* lbCollective;
    QLabel* lbRationLactation;
    QLabel* pnCache;
    QWidget* pnCenter;
    QWidget* pnCumuls;
    vx::qt::DbGrid* dgPlanDistri;
    vx::qt::DbGrid* dgCumuls;
    QTabBar* tcCumuls;
    QPushButton* btImprimer;
    QPushButton* btFermer;

    TPlanDistribution& Plan() { return *m_plan; }
    // Prints the plan through its template, to the preview or, when given, to
    // that PDF file; false when nothing was printed.
    bool Imprimer(const QString& FichierPdf = {});

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void CreerControles();
    void CreerGrilles();
    void ChangerRation();
    void ChangerPas();
    void Recalculer();
    void AfficherPlan();
    void tcCumulsChange();

    std::unique_ptr<TPlanDistribution> m_plan;
    bool m_remplissage = false;
};
