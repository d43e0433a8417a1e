/*
 * Shows a ration's major minerals: a gauge page with eight formula gauges and three
 * absorption-coefficient panels, the base analysis window's raw-value grids, and a third tab of
 * digestible-value grids built on the same detail and cumulated datasets. The constructor builds
 * the gauges and the digestible grids, FormShow matches the new grids' panels to the raw ones once
 * sized, and Actualiser translates the tab titles and fills the absorption panels from the result
 * file.
 */
#include "analyses/forms/FmMinerauxMajeurs.h"

#include "analyses/AnalyseMineraux.h"
#include "analyses/GrillesAnalyse.h"
#include "core/RatApplication.h"
#include "core/forms/Fenetres.h"
#include "core/forms/FormuleGrapheMeter.h"
#include "core/forms/TexteQt.h"
#include "platform/qt/DbGrid.h"
#include "ration/DmRation.h"
#include "ration/RatFichierCumulRation.h"
#include "ration/RatFichierDetailRation.h"
#include "ration/RatFichierResultatRation.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QSplitter>
#include <QTabWidget>
#include <QVBoxLayout>

using vx::qt::DbGrid;
using vx::qt::DbGridCellPaint;
using vx::qt::DbGridColumn;

namespace {

// Turns "\r\n" and lone "\r" into "\n"; "\r\n" goes first, otherwise each pair would become two
// line breaks.
QString titre(int id) { return TexteQt(id).replace("\r\n", "\n").replace('\r', '\n'); }

// The panel under a gauge holding its absorption coefficient.
QLabel* panneauCAR(QWidget* parent, const char* nom)
{
    auto* l = new QLabel(parent);
    l->setObjectName(QString::fromLatin1(nom));
    l->setAlignment(Qt::AlignCenter);
    l->setAutoFillBackground(true);
    QPalette p = l->palette();
    p.setColor(QPalette::Window, QColor(0xFF, 0xFF, 0xDC)); // $DCFFFF
    l->setPalette(p);
    QFont f = l->font();
    f.setPointSize(7);
    l->setFont(f);
    // Hidden until Actualiser gives it a non-empty text.
    l->hide();
    return l;
}

// Same order as the raw columns given to DefinirColonnesValeurs, eleven each, so both grids show
// the same places; prefixed with DRA_ for detail and CRA_ for cumulated fields.
const char* const kChampsDigestibles[] = {"KGMS", "KGMB", "PMS",  "CADIG", "PDIG", "MGDIG",
                                          "NADIG", "S",   "KDIG", "CLDIG", "BIOPH"};

} // namespace

TFmMinerauxMajeurs::TFmMinerauxMajeurs(QWidget* parent) : TFmAnalyse(parent)
{
    setObjectName(QStringLiteral("FmMinerauxMajeurs"));
    // Four rows of bars with their absorption panels need more height than the base's.
    setFixedSize(531, 480);
    TabSheet1 = new QWidget(PageControl1);
    TabSheet1->setObjectName(QStringLiteral("TabSheet1"));
    PageControl1->addTab(TabSheet1, QString()); // after the raw values

    auto lineaire = [this](const char* nom, const char* id, int tag, int titre, const char* masque) {
        return CreerJaugeFormule(tsControle, nom, id, tag, titre, false, masque);
    };
    fgmCA = lineaire("fgmCA", "Ca", 101, 8045, "0.0");
    fgmP = lineaire("fgmP", "P_AR", 102, 8046, "0.0");
    fgmMg = lineaire("fgmMg", "Mg", 103, 8047, "0.0");
    fgmNa = lineaire("fgmNa", "Na", 104, 8048, "0.0");
    fgmS = lineaire("fgmS", "S_MM", 105, 8049, "0.0");
    fgmK = lineaire("fgmK", "K", 106, 8050, "0.0");
    fgmCl = lineaire("fgmCl", "Cl", 107, 8051, "0.0");
    fgmBioph = lineaire("fgmBioph", "Biophase", 108, 8052, "0");
    pnCARCa = panneauCAR(tsControle, "pnCARCa");
    pnCARP = panneauCAR(tsControle, "pnCARP");
    pnCARMg = panneauCAR(tsControle, "pnCARMg");

    // Two gauges a row; the absorption panels just under calcium, phosphorus and magnesium.
    auto* g = new QGridLayout(tsControle);
    g->setContentsMargins(4, 4, 4, 4);
    g->setHorizontalSpacing(4);
    g->setVerticalSpacing(0);
    const std::pair<TGrapheMeter*, QLabel*> cases[] = {{fgmCA, pnCARCa}, {fgmP, pnCARP}, {fgmMg, pnCARMg},
                                                       {fgmNa, nullptr}, {fgmS, nullptr}, {fgmK, nullptr},
                                                       {fgmCl, nullptr}, {fgmBioph, nullptr}};
    for (int i = 0; i < 8; ++i) {
        // Gauges take the even grid rows, two a row, and a panel the odd row under its gauge:
        // fgmMg, i = 2, sits at row 2, column 0, its panel at row 3.
        const int ligne = (i / 2) * 2, colonne = i % 2;
        g->addWidget(cases[i].first, ligne, colonne);
        if (cases[i].second)
            g->addWidget(cases[i].second, ligne + 1, colonne);
        // Only gauge rows stretch, so the panel rows keep their natural height.
        g->setRowStretch(ligne, 1);
    }

    creerGrillesDigestibles();
    DefinirColonnesValeurs({"KGMS", "KGMB", "PMS", "CATOT", "PTOT", "MGTOT", "NATOT", "S", "KTOT", "CLTOT", "BIOPH"});
    FormCreate();
}

void TFmMinerauxMajeurs::creerGrillesDigestibles()
{
    // Builds the tab's splitter, panels and four grids into the named members, which the lines
    // below then set up.
    CreerGrillesValeurs(TabSheet1, {{Splitter2, "Splitter2"}, {pnDetailDig, "pnDetailDig"}, {Panel7, "Panel7"},
                                    {dbgTitreValeurDetailDig, "dbgTitreValeurDetailDig"},
                                    {dbgValeurDetailDig, "dbgValeurDetailDig"}, {pnCumulDig, "pnCumulDig"},
                                    {Panel11, "Panel11"}, {dbgTitreValeurCumulDig, "dbgTitreValeurCumulDig"},
                                    {Panel13, "Panel13"}, {dbgValeurCumulDig, "dbgValeurCumulDig"}, {Panel2, "Panel2"}});

    // Title grids show no scroll bars; linkScrolling below makes them follow their value grids.
    for (DbGrid* g : {dbgTitreValeurDetailDig, dbgTitreValeurCumulDig}) {
        g->setGridReadOnly(true);
        g->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        g->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    }
    dbgValeurCumulDig->setGridReadOnly(true);
    dbgValeurDetailDig->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    dbgValeurDetailDig->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    dbgValeurCumulDig->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    dbgValeurCumulDig->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);

    // Titles by the base's rule: the place of each value in the shared list of feed values.
    auto colonne = [](const std::string& champ, int texte, int aide) {
        DbGridColumn c;
        c.fieldName = champ;
        c.width = 60;
        // A field at place 3 takes texts 304003 and 305003 for detail and 306003 and 307003 for
        // cumulated; a field not found gets an empty title.
        const int a = IndexChampAnalyse(champ);
        c.title = a >= 0 ? titre(texte + a) : QString();
        c.titleHint = a >= 0 ? titre(aide + a) : QString();
        return c;
    };
    std::vector<DbGridColumn> detailCols, cumulCols;
    for (const char* c : kChampsDigestibles) {
        detailCols.push_back(colonne(std::string("DRA_") + c, 304000, 305000));
        cumulCols.push_back(colonne(std::string("CRA_") + c, 306000, 307000));
    }
    dbgValeurDetailDig->setColumns(std::move(detailCols));
    dbgValeurCumulDig->setColumns(std::move(cumulCols));
    auto titreFixe = [](const char* champ, int largeur, int texte, int aide) {
        DbGridColumn c;
        c.fieldName = champ;
        c.width = largeur;
        // An empty title would show the field's name.
        c.title = titre(texte);
        if (c.title.isEmpty())
            c.title = QStringLiteral(" ");
        c.titleHint = titre(aide);
        return c;
    };
    dbgTitreValeurDetailDig->setColumns(
        {titreFixe("DRA_NOALI", 64, 302000, 303000), titreFixe("DRA_NOM", 184, 302001, 303001)});
    dbgTitreValeurCumulDig->setColumns(
        {titreFixe("CRA_VIDE0", 64, 308000, 309000), titreFixe("CRA_NOMCUMUL", 184, 308001, 309001)});

    // Without a ration the grids stay unbound.
    if (DmRation) {
        dbgTitreValeurDetailDig->setDataset(DmRation->RatFichierDetailRation.get());
        dbgValeurDetailDig->setDataset(DmRation->RatFichierDetailRation.get());
        dbgTitreValeurCumulDig->setDataset(DmRation->RatFichierCumulRation.get());
        dbgValeurCumulDig->setDataset(DmRation->RatFichierCumulRation.get());
    }
    dbgTitreValeurDetailDig->linkScrolling(*dbgValeurDetailDig);
    dbgTitreValeurCumulDig->linkScrolling(*dbgValeurCumulDig);
    dbgValeurCumulDig->setMasterGrid(dbgValeurDetailDig);

    // The base's colours and texts, shared with the raw grids.
    for (DbGrid* g : {dbgTitreValeurDetailDig, dbgValeurDetailDig})
        g->onPaintCell = [this](DbGrid& grille, DbGridCellPaint& c) { PeindreCelluleDetail(grille, c); };
    dbgValeurCumulDig->onPaintCell = [this](DbGrid& grille, DbGridCellPaint& c) { PeindreCelluleCumul(grille, c); };
    // Copies whatever handler the raw cumulated titles grid holds at this point, so the base must
    // have set it before this runs.
    dbgTitreValeurCumulDig->onPaintCell = dbgTitreValeurCumul->onPaintCell;
    dbgTitreValeurCumulDig->setGetText([this](int, int col, QString& t) {
        // A non-empty name cell holds a number chosen as text offset: "2" shows TexteQt(310002);
        // text that is not a number gives 0 and so 310000.
        if (dbgTitreValeurCumulDig->column(col).fieldName == "CRA_NOMCUMUL" && !t.isEmpty())
            t = TexteQt(310000 + t.toInt());
    });
    dbgValeurCumulDig->setGetText(
        [this](int row, int col, QString& t) { TexteCelluleCumul(*dbgValeurCumulDig, row, col, t); });
}

void TFmMinerauxMajeurs::FormShow()
{
    TFmAnalyse::FormShow();
    // The digestible grids line up like the raw ones.
    Panel13->setFixedHeight(Panel9->height());
    Panel2->setFixedWidth(Panel8->width());
    Actualiser();
}

void TFmMinerauxMajeurs::TranslateCaptions()
{
    setWindowTitle(TexteQt(1049));
    // Tabs are found by page, so the order in which they were added does not matter.
    const std::pair<QWidget*, int> pages[] = {{tsControle, 8000}, {tsDetailvaleur, 8006}, {TabSheet1, 8007}};
    for (const auto& [page, id] : pages)
        PageControl1->setTabText(PageControl1->indexOf(page), TexteQt(id));
}

void TFmMinerauxMajeurs::Actualiser()
{
    TranslateCaptions();
    // The base has fixed the raw totals panel's height in its refresh.
    if (pnCumul->minimumHeight() > 0)
        pnCumulDig->setFixedHeight(pnCumul->minimumHeight());
    std::array<std::string, 3> textes;
    // Without a ration, result file or application the three texts stay empty and every panel is
    // hidden.
    if (DmRation && DmRation->RatFichierResultatRation && RatApp)
        textes = TextesAbsorption(*DmRation->RatFichierResultatRation, RatApp->NoRation, TexteQt(100105).toStdString());
    // In the order TextesAbsorption returns them: calcium, phosphorus, magnesium.
    QLabel* panneaux[3] = {pnCARCa, pnCARP, pnCARMg};
    for (int i = 0; i < 3; ++i) {
        panneaux[i]->setText(QString::fromStdString(textes[i]));
        panneaux[i]->setVisible(!textes[i].empty());
    }
}
