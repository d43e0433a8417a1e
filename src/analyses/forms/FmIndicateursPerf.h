#pragma once
// What the deviations of a dairy-cow ration from its requirements and
// recommendations cost or bring in milk, protein and fat rates: one page each,
// a row per criterion with its recommendation, deviation, effect, a fixed
// further step and that step's effect, and a horizontal bar of the effect
// around the page's base line. Stays above the main window; refreshed by the
// main window after each calculation and change of ration.
#include "analyses/IndicateursPerf.h"
#include "core/forms/FenetresAnalyse.h"
#include "core/forms/FmFille.h"

#include <QString>

#include <array>
#include <map>
#include <string>

class QBarSet;
class QFrame;
class QLabel;
class QPushButton;
class QTabWidget;

namespace vx::report {
class Report;
}

class TFmIndicateursPerf : public TFmFille, public IFenetreAnalyse {
    Q_OBJECT
public:
    explicit TFmIndicateursPerf(QWidget* parent = nullptr);

    // Captions, then every figure and bar of the current ration; the panel
    // covers the pages when the ration is not a dairy cow's or not calculated.
    void Actualiser() override;
    void btPrintClick();
    void btFermerClick();

    // One effect bar as drawn: the model's bar and its chart entry, whose grey
    // border is the shadow.
    struct Barre {
        BarreEffet Modele;
        bool Visible = false;
        QBarSet* Set = nullptr;     // named as the bar
        int Rang = 0;               // the row on its page
    };
    // The bar of that name ("HistoPLUFL"); null when none.
    const Barre* BarreNommee(const std::string& nom) const;

    QTabWidget* PageControlIndices = nullptr;
    QWidget *TabSheet1 = nullptr, *TabSheet2 = nullptr, *TabSheet3 = nullptr;
    QLabel* PanelCache = nullptr;
    QPushButton* btPrint = nullptr;
    QPushButton* btFermer = nullptr;
    // Each page's base line, its Left the bars' origin.
    std::array<QFrame*, 3> LignesBase{};
    // When set, the print is written to this PDF file instead of the preview.
    QString FichierSortie;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void TranslateCaptions();
    void construirePage(QWidget* page, const PageIndicateursPerf& p, int index);
    QLabel* libelle(QWidget* parent, const std::string& nom, int x, int y, int largeur, Qt::Alignment alignement);
    void cacher(int texte);
    void afficher(const std::array<PageIndicateursPerf, 3>& pages);
    void CopierBarreImpression(vx::report::Report& rapport, const std::string& nom, int page) const;

    std::array<PageIndicateursPerf, 3> m_pages;
    std::map<std::string, Barre> m_barres;
};
