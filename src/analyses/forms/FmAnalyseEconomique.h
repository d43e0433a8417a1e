#pragma once
// The economics of the current ration: its feeds with prices and daily cost,
// and the synthesis of feed costs, charges, products and margin. It stays on
// top of the main window, which refreshes it after every calculation and
// change of current ration; it prints through its template.
#include "core/forms/FenetresAnalyse.h"
#include "core/forms/FmFille.h"

#include <QString>

#include <memory>

class QLabel;
class QPushButton;
class TAnalyseEconomique;
namespace vx::qt {
class DbGrid;
}

class TFmAnalyseEconomique : public TFmFille, public IFenetreAnalyse {
    Q_OBJECT
public:
    explicit TFmAnalyseEconomique(QWidget* parent = nullptr);
    ~TFmAnalyseEconomique() override;

    // Rebuilds both grids and every caption from the current ration. An
    // economic item that fails shows no box: its row stays empty and
    // lbErreur names the error.
    void Actualiser() override;
    // Prints through "Eco.rtm", to the preview or, when given, to that PDF file.
    bool Imprimer(const QString& FichierPdf = {});

    TAnalyseEconomique& Analyse() { return *m_eco; }

    QLabel* lbAliments = nullptr;
    QLabel* lbSynthese = nullptr;
    QLabel* lbErreur = nullptr;
    vx::qt::DbGrid* dgAliments = nullptr;
    vx::qt::DbGrid* dgSynthese = nullptr;
    QPushButton* spRationParamEco = nullptr;
    QPushButton* btImprimer = nullptr;
    QPushButton* btFermer = nullptr;

private:
    void CreerControles();
    void spRationParamEcoClick();

    std::unique_ptr<TAnalyseEconomique> m_eco;
};
