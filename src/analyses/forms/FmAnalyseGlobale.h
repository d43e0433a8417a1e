#pragma once
// The current ration on one screen: five coverage bars, the status squares of
// the criteria in five groups (a click opens the qualitative window on the
// group's page) and three tables of figures, with the form's fixed French
// texts. Stays above the main window; the refresh walk finds it by its form
// name and calls Actualiser.
#include "core/forms/FenetresAnalyse.h"
#include "core/forms/FmFille.h"

#include <QColor>
#include <QRect>
#include <QString>

#include <array>
#include <memory>

class QBarSet;
class QChart;
class QChartView;
class QFrame;
class QLabel;
class QLineSeries;
class QPushButton;
class QTabWidget;
namespace vx {
class Dataset;
}
namespace vx::qt {
class DbGrid;
}

class TFmAnalyseGlobale : public TFmFille, public IFenetreAnalyse {
    Q_OBJECT
public:
    explicit TFmAnalyseGlobale(QWidget* parent = nullptr);
    ~TFmAnalyseGlobale() override;

    // The figures of the current ration; an uncalculated ration shows the panel
    // of text 100097 instead and cannot be printed.
    void Actualiser() override;
    // Opens (or brings to the front) the qualitative window on that page.
    void OuvrirAnalyseQualitative(int Page);
    // Each group's title and squares: ruminal activity, intestinal supply,
    // major minerals, trace elements, vitamins.
    void Label13Click() { OuvrirAnalyseQualitative(0); }
    void sPDIMouseDown() { OuvrirAnalyseQualitative(0); }
    void Label17Click() { OuvrirAnalyseQualitative(2); }
    void sPDIAMouseDown() { OuvrirAnalyseQualitative(2); }
    void Label18Click() { OuvrirAnalyseQualitative(3); }
    void sCAMouseDown() { OuvrirAnalyseQualitative(3); }
    void Label19Click() { OuvrirAnalyseQualitative(4); }
    void sZnMouseDown() { OuvrirAnalyseQualitative(4); }
    void Label20Click() { OuvrirAnalyseQualitative(5); }
    void sVitAMouseDown() { OuvrirAnalyseQualitative(5); }
    // Prints through VelantixGlob.rtm to the preview or, when given, that PDF
    // file; false when nothing was printed.
    bool Imprimer(const QString& FichierPdf = {});
    void btImprimerClick() { Imprimer(FichierSortie); }
    void btFermerClick();

    // Where the print goes instead of the preview (tests).
    QString FichierSortie;

    QTabWidget* PageControl1 = nullptr;
    QWidget* TabSheet1 = nullptr;
    QWidget* TabSheet2 = nullptr;
    QWidget* Panel1 = nullptr;
    QWidget* Panel2 = nullptr;
    QChartView* ZoneGraphe = nullptr;
    QLineSeries* Ligne100 = nullptr;
    // In the bars' order: histoUF, HistoPDIN, HistoPDIE, HistoCA, HistoP.
    std::array<QBarSet*, 5> Histos{};
    std::array<QLabel*, 5> LibellesHistos{};
    // In the squares' order (sPDI ... sVitB1) and the groups' (Label13, Label17 ... Label20).
    std::array<QFrame*, 32> Carres{};
    std::array<QLabel*, 5> TitresGroupes{};
    vx::qt::DbGrid* dbgTableProduction = nullptr;
    vx::qt::DbGrid* dbgTableResultats = nullptr;
    vx::qt::DbGrid* dbgTableAutres = nullptr;
    QLabel* pnCache1 = nullptr;
    QPushButton* btImprimer = nullptr;
    QPushButton* btFermer = nullptr;

    // A bar and its grey shadow in the chart view's coordinates; empty when no bar is drawn.
    QRect RectHisto(int i) const;
    QRect OmbreHisto(int i) const;
    static constexpr double LargeurHisto = 0.55; // of a category's width
    static inline const QColor CouleurOmbreHisto{128, 128, 128};

    vx::Dataset& TableProduction() { return *m_production; }
    vx::Dataset& TableResultats() { return *m_resultats; }
    vx::Dataset& TableAutres() { return *m_autres; }

protected:
    void FormCreate() override;
    void FormShow();
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void creerSynthese();
    void creerChiffres();
    void placerLibelles();

    std::unique_ptr<vx::Dataset> m_production, m_resultats, m_autres;
    QChart* m_graphe = nullptr;
    std::array<int, 5> m_hauteurs{};
};
