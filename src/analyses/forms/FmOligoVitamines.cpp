/*
 * Builds the trace-element and vitamin analysis window. One local helper makes all thirteen
 * gauges, which are then laid out over two pages. The value table's column names are declared
 * before the base form's creation runs. Actualiser only re-applies captions, and the constructor
 * calls it once at the end so the tab titles are set before the first show.
 */
#include "analyses/forms/FmOligoVitamines.h"

#include "core/forms/FormuleGrapheMeter.h"
#include "core/forms/TexteQt.h"

#include <QGridLayout>
#include <QTabWidget>

TFmOligoVitamines::TFmOligoVitamines(QWidget* parent) : TFmAnalyse(parent)
{
    setObjectName(QStringLiteral("FmOligoVitamines"));
    TabSheet1 = AjouterPage(QStringLiteral("TabSheet1"));

    // Wraps the base's gauge factory so each gauge also gets its scale in the same call: log true
    // gives a logarithmic scale, false the standard one. For example fgmVitA passes cercle and log
    // as true, while fgmZn passes both as false.
    auto jauge = [this](QWidget* page, const char* nom, const char* id, int tag, int titre, bool cercle, bool log,
                        const char* masque) {
        TFormuleGrapheMeter* j = CreerJaugeFormule(page, nom, id, tag, titre, cercle, masque);
        j->SetEchelle(log ? TGrapheMeterScale::Logarithmique : TGrapheMeterScale::Standard);
        return j;
    };
    fgmZn = jauge(tsControle, "fgmZn", "Zn", 101, 8053, false, false, "0");
    fgmCu = jauge(tsControle, "fgmCu", "Cu", 102, 8055, false, false, "0");
    fgmSe = jauge(tsControle, "fgmSe", "Se", 103, 8054, false, false, "0.00");
    fgmVitA = jauge(tsControle, "fgmVitA", "VitA", 104, 8057, true, true, "0.0");
    fgmVitB1 = jauge(tsControle, "fgmVitB1", "VitB1", 105, 8056, false, false, "0.0");
    // Only the vitamin B1 gauge gets this setting.
    fgmVitB1->SetYellowToGray(true);
    fgmVitD3 = jauge(tsControle, "fgmVitD3", "VitD", 106, 8058, true, true, "0.0");
    fgmVitE = jauge(tsControle, "fgmVitE", "VitE", 107, 8059, true, true, "0");
    fgmFe = jauge(TabSheet1, "fgmFe", "Fe", 108, 8060, true, true, "0");
    fgmMn = jauge(TabSheet1, "fgmMn", "Mn", 109, 8061, true, true, "0");
    fgmI = jauge(TabSheet1, "fgmI", "I", 110, 8062, true, true, "0.00");
    fgmCo = jauge(TabSheet1, "fgmCo", "Co", 111, 8063, true, true, "0.00");
    fgmMo = jauge(TabSheet1, "fgmMo", "Mo", 112, 8064, true, true, "0.00");
    fgmPredCu = jauge(TabSheet1, "fgmPredCu", "PredDispoCu", 113, 8065, true, false, "0");

    // The four bars two a row, the three dials below them.
    auto* g = new QGridLayout(tsControle);
    g->setContentsMargins(4, 4, 4, 4);
    g->setSpacing(2);
    g->addWidget(fgmZn, 0, 0, 1, 3);
    g->addWidget(fgmCu, 0, 3, 1, 3);
    g->addWidget(fgmSe, 1, 0, 1, 3);
    g->addWidget(fgmVitB1, 1, 3, 1, 3);
    g->addWidget(fgmVitA, 2, 0, 1, 2);
    g->addWidget(fgmVitD3, 2, 2, 1, 2);
    g->addWidget(fgmVitE, 2, 4, 1, 2);
    g->setRowStretch(0, 2);
    g->setRowStretch(1, 2);
    g->setRowStretch(2, 3);
    auto* g1 = new QGridLayout(TabSheet1);
    g1->setContentsMargins(4, 4, 4, 4);
    g1->setSpacing(2);
    // The six gauges of the second page fill a 2 by 3 grid row by row: index i goes to row i / 3
    // and column i % 3, so i = 4 (fgmMo) lands at row 1, column 1. The loop bound 6 must match the
    // array size.
    TGrapheMeter* cadrans[] = {fgmFe, fgmMn, fgmI, fgmCo, fgmMo, fgmPredCu};
    for (int i = 0; i < 6; ++i)
        g1->addWidget(cadrans[i], i / 3, i % 3);

    // Twelve of these names match an element gauge above. KGMS, KGMB and PMS have no gauge, and
    // fgmPredCu has no column of its own.
    DefinirColonnesValeurs({"KGMS", "KGMB", "PMS", "ZN", "CU", "SE", "VITA", "VITB1", "VITD", "VITE", "FE", "MN", "I",
                            "CO", "MO"});
    FormCreate();
    Actualiser();
}

void TFmOligoVitamines::TranslateCaptions()
{
    setWindowTitle(TexteQt(1050));
    // Each pair maps a page to its text id; indexOf finds the page's current tab, so the order of
    // this array does not matter.
    const std::pair<QWidget*, int> pages[] = {{tsControle, 8000}, {TabSheet1, 8002}, {tsDetailvaleur, 8001}};
    for (const auto& [page, id] : pages)
        PageControl1->setTabText(PageControl1->indexOf(page), TexteQt(id));
}

// Only captions are refreshed here; nothing in this file loads gauge values.
void TFmOligoVitamines::Actualiser() { TranslateCaptions(); }
