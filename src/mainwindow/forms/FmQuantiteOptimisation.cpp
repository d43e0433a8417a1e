// The quantities screen's optimisation view: the lines with their bounds, the
// stacked one-row grids of results, minima, maxima and constraint costs, the
// rules the line grids of both views share (read-only cells, the
// to-calculate toggles, the texts shown), the choice lists and the custom
// compound feed.
#include "core/forms/TexteQt.h"
#include "mainwindow/forms/FmQuantite.h"
#include "mainwindow/forms/FmQuantiteTextes.h"

#include "core/RatApplication.h"
#include "core/ZephraUser.h"
#include "mainwindow/ReglesOptimisation.h"
#include "mainwindow/forms/FmPrincipale.h"
#include "optim/ServicesOptimisation.h"
#include "platform/qt/DatasetTableModel.h"
#include "platform/qt/DbGrid.h"
#include "ration/DmRation.h"
#include "ration/RatFichierCumulRation.h"
#include "ration/RatFichierDetailRation.h"
#include "ration/forms/FmEditionRation.h"
#include "ration/forms/PeintureLignes.h"

#include <QAction>
#include <QApplication>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QScrollBar>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <filesystem>

using vx::qt::DbGrid;
using vx::qt::DbGridCellPaint;
using vx::qt::DbGridColumn;

namespace {

using quantite::hint;
using quantite::titre;

// The optimisation's second weight total is the forages' dry matter: its title
// ("kg MS" over "fourrages") and hint.
constexpr int TexteTitreFourrages = 100792;
constexpr int TexteMatiereSecheFourrages = 311010;

// Null when there is no ration module, so callers go through lignesPresentes before reading a
// field of the current line.
vx::Dataset* lignes() { return DmRation ? DmRation->RatFichierDetailRation.get() : nullptr; }

bool lignesPresentes()
{
    vx::Dataset* t = lignes();
    // True only when the detail table exists, is open and holds at least one record; every helper
    // below reads the current record only after this test.
    return t && t->active() && !t->isEmpty();
}

// An absent line counts as kind 0, so every kind test below simply fails when the table is empty
// or closed.
int typeLigne() { return lignesPresentes() ? lignes()->fieldByName("DRA_TYPE1LIGNE").asInteger() : 0; }

// True only when the current line carries a feed number, that is when DRA_NOALI is not null.
bool ligneAvecAliment() { return lignesPresentes() && !lignes()->fieldByName("DRA_NOALI").isNull(); }

std::string champColonne(const DbGrid& g, int col)
{
    // An out-of-range column, such as -1 when nothing is selected, gives an empty name, so
    // comparisons against field names fail rather than index past the columns.
    return col >= 0 && col < g.columnCount() ? g.column(col).fieldName : std::string();
}

// Null and text values give 0; numbers are truncated toward zero, so 3.7 gives 3 and -2.5 gives
// -2.
int entier(const vx::Variant& v) { return v.isNumber() ? static_cast<int>(v.number()) : 0; }

bool droitDetailAdjuvant()
{
    // Without a user (tests, first start) nothing is hidden, as for the default user.
    return !RatApp || !RatApp->Utilisateur || RatApp->Utilisateur->Droit(DroitDetailAdjuvant);
}

DbGridColumn colonne(const std::string& champ, int largeur)
{
    DbGridColumn c;
    c.fieldName = champ;
    c.width = largeur;
    return c;
}

DbGrid* grille(QWidget* parent, const char* nom)
{
    // The parent owns the grid through Qt's object tree; the object name is the one menus and
    // lookups use.
    auto* g = new DbGrid(parent);
    g->setObjectName(QString::fromLatin1(nom));
    return g;
}

QLabel* etiquette(QWidget* parent, const char* nom, Qt::Alignment alignement)
{
    auto* l = new QLabel(parent);
    l->setObjectName(QString::fromLatin1(nom));
    // The given vertical alignment is kept and every label is left-aligned, with 4 px of margin on
    // each side.
    l->setAlignment(alignement | Qt::AlignLeft);
    l->setContentsMargins(4, 0, 4, 0);
    return l;
}

// Horizontal scrolling shared by every grid of the list.
void lierDefilement(const std::vector<DbGrid*>& grilles)
{
    // Each ordered pair gets its own connection, so 5 grids make 20; the equality test stops the
    // echo, because the receiving bar emits valueChanged back to a sender already at v.
    for (DbGrid* de : grilles)
        for (DbGrid* vers : grilles)
            if (de != vers)
                QObject::connect(de->horizontalScrollBar(), &QScrollBar::valueChanged, vers, [vers](int v) {
                    if (vers->horizontalScrollBar()->value() != v)
                        vers->horizontalScrollBar()->setValue(v);
                });
}

} // namespace

void TFmQuantite::CreerVueOptimisation()
{
    // The view is a top band (lines with their values) over a fixed-height bottom band (labels,
    // total stacks, nutrient stacks), the top band taking the spare height.
    auto* lOpt = new QVBoxLayout(pnOptimize);
    lOpt->setContentsMargins(0, 0, 0, 0);
    lOpt->setSpacing(0);
    auto* pnOptimizeHaut = new QWidget(pnOptimize);
    pnOptimizeHaut->setObjectName(QStringLiteral("pnOptimizeHaut"));
    auto* lHaut = new QHBoxLayout(pnOptimizeHaut);
    lHaut->setContentsMargins(0, 0, 0, 0);
    lHaut->setSpacing(0);
    // The line grid has no scroll bars of its own: it scrolls vertically with dbgNutriAlimOptim
    // through linkScrolling below.
    dbgAlimOptim = grille(pnOptimizeHaut, "dbgAlimOptim");
    dbgAlimOptim->setMultiSelect(true);
    dbgAlimOptim->setTitleLines(2);
    dbgAlimOptim->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    dbgAlimOptim->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    dbgNutriAlimOptim = grille(pnOptimizeHaut, "dbgNutriAlimOptim");
    dbgNutriAlimOptim->setTitleLines(2);
    dbgNutriAlimOptim->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    dbgNutriAlimOptim->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    lHaut->addWidget(dbgAlimOptim);
    lHaut->addWidget(dbgNutriAlimOptim, 1);

    pnOptimizeBas = new QWidget(pnOptimize);
    pnOptimizeBas->setObjectName(QStringLiteral("pnOptimizeBas"));
    auto* lBas = new QHBoxLayout(pnOptimizeBas);
    lBas->setContentsMargins(0, 0, 0, 0);
    lBas->setSpacing(0);
    // The row labels, each beside the row of its grid.
    pnBasOptim = new QWidget(pnOptimizeBas);
    pnBasOptim->setObjectName(QStringLiteral("pnBasOptim"));
    auto* lLabels = new QVBoxLayout(pnBasOptim);
    lLabels->setContentsMargins(0, 0, 0, 0);
    lLabels->setSpacing(0);
    lbOptiTot = etiquette(pnBasOptim, "lbOptiTot", Qt::AlignVCenter);
    lbCout = etiquette(pnBasOptim, "lbCout", Qt::AlignVCenter);
    lbOptiApports = etiquette(pnBasOptim, "lbOptiApports", Qt::AlignVCenter);
    lbOptiMin = etiquette(pnBasOptim, "lbOptiMin", Qt::AlignVCenter);
    lbOptiMax = etiquette(pnBasOptim, "lbOptiMax", Qt::AlignVCenter);
    lbCoutCont = etiquette(pnBasOptim, "lbCoutCont", Qt::AlignTop);
    QFont gras = lbCout->font();
    gras.setBold(true);
    lbCout->setFont(gras);
    for (QLabel* l : {lbOptiTot, lbCout, lbOptiApports, lbOptiMin, lbOptiMax, lbCoutCont})
        lLabels->addWidget(l);
    lLabels->addStretch(1);

    // Builds four one-row grids stacked in order result, minimum, maximum, cost: only the first
    // keeps its header, only the last has a horizontal bar (the others follow it through
    // lierDefilement), and the first and last are read-only so only minima and maxima take typing.
    auto pile = [](QWidget* parent, const char* noms[4], DbGrid** grilles[4]) {
        auto* l = new QVBoxLayout(parent);
        l->setContentsMargins(0, 0, 0, 0);
        l->setSpacing(0);
        for (int i = 0; i < 4; ++i) {
            DbGrid* g = grille(parent, noms[i]);
            g->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
            g->setHorizontalScrollBarPolicy(i == 3 ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
            if (i > 0)
                g->horizontalHeader()->hide();
            if (i == 0 || i == 3)
                g->setGridReadOnly(true);
            l->addWidget(g);
            *grilles[i] = g;
        }
        l->addStretch(1);
    };
    pnTotauxKgOptim = new QWidget(pnOptimizeBas);
    pnTotauxKgOptim->setObjectName(QStringLiteral("pnTotauxKgOptim"));
    const char* nomsTotaux[4] = {"XDBGridRes", "XDBGridMin", "XDBGridMax", "XDBGridCout"};
    // Names and destination members are paired by index; pile writes each new grid through its
    // pointer, so the members are set once it returns.
    DbGrid** totaux[4] = {&XDBGridRes, &XDBGridMin, &XDBGridMax, &XDBGridCout};
    pile(pnTotauxKgOptim, nomsTotaux, totaux);
    auto* Panel3 = new QWidget(pnOptimizeBas);
    Panel3->setObjectName(QStringLiteral("Panel3"));
    const char* nomsNutriments[4] = {"dbgRes", "dbgMin", "dbgMax", "dbgCout"};
    DbGrid** nutriments[4] = {&dbgRes, &dbgMin, &dbgMax, &dbgCout};
    pile(Panel3, nomsNutriments, nutriments);
    XDBGridRes->setTitleLines(2);
    dbgRes->setTitleLines(2);
    Panel7 = new QWidget(pnOptimizeBas);
    Panel7->setObjectName(QStringLiteral("Panel7"));
    lBas->addWidget(pnBasOptim);
    lBas->addWidget(pnTotauxKgOptim);
    lBas->addWidget(Panel3, 1);
    lBas->addWidget(Panel7);
    lOpt->addWidget(pnOptimizeHaut, 1);
    lOpt->addWidget(pnOptimizeBas);

    // The lines with their bounds.
    // The number column holds the head marks ">>>>" and "<<>>" whole.
    const int largeurNumero = std::max(40, dbgAlimOptim->fontMetrics().horizontalAdvance(QStringLiteral(">>>>")) + 10);
    // The indexes used below and in CreerCommandesOptimisation and TitresVueOptimisation (0
    // number, 2 read-only mark, 3 to-calculate flag, 8 unit, 9 and 10 costs) rest on this order.
    std::vector<DbGridColumn> titres = {colonne("DRA_NOALI", largeurNumero),       colonne("DRA_NOM", 150),
                                        colonne("DRA_READONLY", 18),    colonne("DRA_OPTICALC", 22),
                                        colonne("DRA_KGMS", 50),        colonne("DRA_KGMB", 50),
                                        colonne("DRA_OPTIQTEMIN", 50),  colonne("DRA_OPTIQTEMAX", 50),
                                        colonne("DRA_OPTIUNITE", 70),   colonne("DRA_OPTICOUTCONT", 60),
                                        colonne("DRA_OPTICOUTINT", 60)};
    titres[0].ellipsisButton = true;
    titres[2].readOnly = true;
    titres[3].checkBox = true;
    // A click toggles the flag by the line's kind, not the check box by itself.
    titres[3].readOnly = true;
    // The unit cell offers only these two choices, centred in the cell.
    titres[8].pickList = {QStringLiteral("%"), QStringLiteral("Kg")};
    titres[8].centred = true;
    titres[9].readOnly = titres[10].readOnly = true;
    // As designed the constraint costs show; the display options hide them (ApplyOptimColumnOptions).
    titres[10].visible = false;
    dbgAlimOptim->setColumns(titres);

    // The line values and the constraint rows: one column per criterion, same order.
    const std::vector<std::string>& codes = CodesNutrimentsOptimisation();
    std::vector<DbGridColumn> valeurs, contraintes;
    for (const std::string& c : codes) {
        DbGridColumn v = colonne(ChampLigneNutriment(c), 60);
        // These five criteria show in the line values but cannot be typed there.
        v.readOnly = c == "AGINSATURES" || c == "AGMIL" || c == "AGPIL" || c == "AMIDSUCRE" || c == "AMIDTOT";
        valeurs.push_back(v);
        // A constraint field is "CRA_" plus the criterion code; TitresVueOptimisation strips these
        // four characters to find the criterion's rank.
        contraintes.push_back(colonne("CRA_" + c, 60));
    }
    dbgNutriAlimOptim->setColumns(valeurs);
    for (DbGrid* g : {dbgRes, dbgMin, dbgMax, dbgCout})
        g->setColumns(contraintes);
    std::vector<DbGridColumn> kg;
    for (const std::string& c : ChampsTotauxOptimisation())
        kg.push_back(colonne(c, 60));
    for (DbGrid* g : {XDBGridRes, XDBGridMin, XDBGridMax, XDBGridCout})
        g->setColumns(kg);

    // Without a ration module the grids stay unbound and show nothing.
    if (DmRation) {
        for (DbGrid* g : {dbgAlimOptim, dbgNutriAlimOptim})
            g->setDataset(DmRation->RatFichierDetailRation.get());
        // Each nutrient grid and the total grid beside it show the same one-row table, so the two
        // halves of a stacked row always come from one record.
        for (DbGrid* g : {dbgRes, XDBGridRes})
            g->setDataset(DmRation->RatRes.get());
        for (DbGrid* g : {dbgMin, XDBGridMin})
            g->setDataset(DmRation->RatMin.get());
        for (DbGrid* g : {dbgMax, XDBGridMax})
            g->setDataset(DmRation->RatMax.get());
        for (DbGrid* g : {dbgCout, XDBGridCout})
            g->setDataset(DmRation->RatCout.get());
    }
    dbgAlimOptim->linkScrolling(*dbgNutriAlimOptim);
    lierDefilement({dbgNutriAlimOptim, dbgRes, dbgMin, dbgMax, dbgCout});
    lierDefilement({XDBGridRes, XDBGridMin, XDBGridMax, XDBGridCout});
    // A constraint column follows the width of the line column above it.
    dbgNutriAlimOptim->onColumnResize = [this](DbGrid&, int col, int largeur) {
        for (DbGrid* g : {dbgRes, dbgMin, dbgMax, dbgCout})
            if (col < g->columnCount() && g->columnWidth(col) != largeur)
                g->setColumnWidth(col, largeur);
    };

    // Texts shown.
    dbgAlimOptim->setGetText([this](int row, int col, QString& t) {
        const std::string champ = champColonne(*dbgAlimOptim, col);
        const auto& m = dbgAlimOptim->gridModel();
        if (champ == "DRA_NOALI") {
            // The number is rebuilt from the line's kind and its raw value; the classic title grid
            // below makes the same call with false and no text.
            t = QString::fromStdString(TexteNumeroAliment(entier(m.value(row, "DRA_TYPE1LIGNE")), t.toStdString(),
                                                          true, Texte(100177)));
        } else if (champ == "DRA_OPTIUNITE") {
            const vx::Variant uel = m.value(row, "DRA_UEL");
            // The unit text depends on which bounds are empty and on DRA_UEL, taken as 0.0 when it
            // is not a number.
            t = QString::fromStdString(TexteUniteOptimisation(
                t.toStdString(), m.value(row, "DRA_OPTIQTEMIN").isNull(), m.value(row, "DRA_OPTIQTEMAX").isNull(),
                uel.isNumber() ? uel.number() : 0.0, Texte(100178), Texte(100179)));
        } else if (champ == "DRA_READONLY") {
            // This column shows only the image set in CreerCommandesOptimisation, never its
            // boolean text.
            t.clear();
        }
    });
    dbgDetailTitre->setGetText([this](int row, int col, QString& t) {
        const std::string champ = champColonne(*dbgDetailTitre, col);
        if (champ == "DRA_NOALI")
            t = QString::fromStdString(TexteNumeroAliment(
                entier(dbgDetailTitre->gridModel().value(row, "DRA_TYPE1LIGNE")), t.toStdString(), false, {}));
        else if (champ == "DRA_READONLY")
            t.clear();
    });
    for (DbGrid* g : {dbgNutriAlimOptim, dbgAlimentsRation})
        g->setGetText([g](int row, int col, QString& t) {
            if (ValeurLigneMasquee(droitDetailAdjuvant(), entier(g->gridModel().value(row, "DRA_TYPE1LIGNE")),
                                   champColonne(*g, col)))
                t.clear();
        });

    // Typing rules and the flag toggles.
    for (DbGrid* g : {dbgNutriAlimOptim, dbgAlimentsRation}) {
        // Entering a column or clicking a cell re-decides whether the whole grid is read-only,
        // from that column's field and the tag set by ApplyLineReadOnly.
        g->onColEnter = [this](DbGrid& grille, int col) { dbgAlimColEnter(grille, col); };
        g->onCellClick = [this](DbGrid& grille, int, int col) { dbgAlimCellClick(grille, col); };
    }
    for (DbGrid* g : {dbgAlimOptim, dbgDetailTitre})
        g->onColEnter = [this](DbGrid& grille, int col) { dbgAlimOptimColEnter(grille, col); };
    dbgAlimOptim->onCellClick = [this](DbGrid&, int, int col) { dbgAlimOptimCellClick(col); };
    dbgDetailTitre->onCellClick = [this](DbGrid&, int, int col) { dbgDetailTitreCellClick(col); };

    // The stacked grids: arrows between them, colours from the cell states.
    for (DbGrid* g : {dbgRes, dbgMin, dbgMax, dbgCout, XDBGridRes, XDBGridMin, XDBGridMax, XDBGridCout}) {
        // The key is passed by reference so the handler can consume it by setting it to 0.
        g->onKeyDown = [this](DbGrid& grille, int& touche, Qt::KeyboardModifiers m) {
            dbgContrainteKeyDown(grille, touche, m);
        };
        g->setContextMenuPolicy(Qt::CustomContextMenu);
        // Both stacks share one popup menu, placed at the clicked point in screen coordinates.
        connect(g, &QWidget::customContextMenuRequested, this,
                [this, g](const QPoint& p) { pmOptimisation->popup(g->viewport()->mapToGlobal(p)); });
    }
    // The result grids are left out, so they keep the default cell colours; only minima, maxima
    // and costs show states.
    for (DbGrid* g : {dbgMin, dbgMax, dbgCout, XDBGridMin, XDBGridMax, XDBGridCout})
        g->onPaintCell = [this](DbGrid& grille, DbGridCellPaint& p) { PeindreCelluleContrainte(grille, p); };
}

void TFmQuantite::CreerCommandesOptimisation()
{
    // The read-only mark's image, as in the classic titles.
    DbGridColumn marque = dbgAlimOptim->column(2);
    marque.images = dbgDetailTitre->column(2).images;
    marque.imageIndex = [this](int row) {
        const vx::Variant v = dbgAlimOptim->gridModel().value(row, "DRA_READONLY");
        // Image 0 only when DRA_READONLY holds a true boolean; null or a non-boolean value gives
        // -1, no image.
        return v.isBoolean() && v.boolean() ? 0 : -1;
    };
    dbgAlimOptim->setColumn(2, marque);
    // The classic to-calculate flag is toggled by a click too, by the line's kind.
    DbGridColumn calc = dbgDetailTitre->column(3);
    // Typing never changes the flag; dbgDetailTitreCellClick toggles it after checking the line's
    // kind.
    calc.readOnly = true;
    dbgDetailTitre->setColumn(3, calc);

    // Every action starts disabled until MettreAJourCommandesOptimisation enables it; a shortcut
    // is added to the form with a widget-with-children context, so it fires only while focus is
    // inside the form.
    auto action = [this](QAction*& a, const char* nom, const char* legende, QKeySequence touche) {
        a = new QAction(QString::fromUtf8(legende), this);
        a->setObjectName(QString::fromLatin1(nom));
        a->setEnabled(false);
        if (!touche.isEmpty()) {
            a->setShortcut(touche);
            a->setShortcutContext(Qt::WidgetWithChildrenShortcut);
            addAction(a);
        }
    };
    action(acDetailProposerUneListe, "acDetailProposerUneListe", "Définir/Modifier la liste", QKeySequence(Qt::Key_F7));
    action(acDetailValiderChoixAliment, "acDetailValiderChoixAliment", "Valider le choix de l'aliment",
           QKeySequence(Qt::Key_F8));
    action(MenuCreerAlimentCarte, "MenuCreerAlimentCarte", "Définir/Modifier les composants", QKeySequence(Qt::Key_F10));
    action(MenuImprimeAlimentCarte, "MenuImprimeAlimentCarte", "Imprimer", QKeySequence(Qt::Key_F11));
    connect(acDetailProposerUneListe, &QAction::triggered, this, [this] { acDetailProposerUneListeExecute(); });
    connect(acDetailValiderChoixAliment, &QAction::triggered, this, [this] { acDetailValiderChoixAlimentExecute(); });
    connect(MenuCreerAlimentCarte, &QAction::triggered, this, [this] { MenuAlimentCarteClick(); });
    connect(MenuImprimeAlimentCarte, &QAction::triggered, this,
            [this] { ImprimerAlimentCarte(this, windowTitle().toStdString()); });

    auto sousMenu = [this](const char* nom) {
        QMenu* m = new QMenu(this);
        m->setObjectName(QString::fromLatin1(nom));
        // The menu's own action takes the menu's name, so it can be found by that name when
        // inserted into another menu.
        m->menuAction()->setObjectName(QString::fromLatin1(nom));
        return m;
    };
    MenuListeChoixAliments = sousMenu("MenuListeChoixAliments");
    MenuListeChoixAliments->addAction(acDetailProposerUneListe);
    MenuListeChoixAliments->addAction(acDetailValiderChoixAliment);
    MenuAlimentCarte = sousMenu("MenuAlimentCarte");
    MenuAlimentCarte->addAction(MenuCreerAlimentCarte);
    MenuAlimentCarte->addAction(MenuImprimeAlimentCarte);
    MenuExportAlimentCarte = sousMenu("MenuExportAlimentCarte");
    QAction* format = MenuExportAlimentCarte->addAction(QStringLiteral("Vers Format"));
    format->setObjectName(QStringLiteral("MenuAliCarteExportFormat"));
    connect(format, &QAction::triggered, this, [this] { ExporterAlimentCarteFormat(this); });
    QAction* csv = MenuExportAlimentCarte->addAction(QStringLiteral("Vers un fichier csv"));
    csv->setObjectName(QStringLiteral("MenuAliCarteExportCsv"));
    connect(csv, &QAction::triggered, this, [this] { ExporterAlimentCarteCsv(this); });
    MenuAlimentCarte->addMenu(MenuExportAlimentCarte);
    for (auto [nom, id, a] : {std::tuple{"MenuListeChoixAliments", 5015, MenuListeChoixAliments->menuAction()},
                              std::tuple{"MenuAlimentCarte", 5018, MenuAlimentCarte->menuAction()},
                              std::tuple{"MenuCreerAlimentCarte", 5019, MenuCreerAlimentCarte},
                              std::tuple{"MenuImprimeAlimentCarte", 5020, MenuImprimeAlimentCarte},
                              std::tuple{"MenuExportAlimentCarte", 5021, MenuExportAlimentCarte->menuAction()}}) {
        // The built-in caption is replaced by the text of the given id, and registering the action
        // lets Item find it by name.
        a->setText(TexteQt(id));
        m_items.emplace_back(nom, a);
    }
    // These two keep the captions they were given above.
    m_items.emplace_back("acDetailProposerUneListe", acDetailProposerUneListe);
    m_items.emplace_back("acDetailValiderChoixAliment", acDetailValiderChoixAliment);

    // In the line popup after the line commands, before its closing separator.
    QAction* fin = Item("MenuDetailConfigurerGrille");
    const QList<QAction*> items = pmAlimentRation->actions();
    const auto i = items.indexOf(fin);
    // With actions [A, B, separator, configure] the menus go between B and the separator; with no
    // separator they go right before the configure item.
    QAction* avant = i > 0 && items[i - 1]->isSeparator() ? items[i - 1] : fin;
    pmAlimentRation->insertMenu(avant, MenuListeChoixAliments);
    pmAlimentRation->insertMenu(avant, MenuAlimentCarte);
    // Hidden until AppliquerVueOptimisation shows them in the optimisation view.
    MenuListeChoixAliments->menuAction()->setVisible(false);
    MenuAlimentCarte->menuAction()->setVisible(false);
}

void TFmQuantite::DimensionnerVueOptimisation()
{
    for (DbGrid* g : {dbgAlimOptim, dbgNutriAlimOptim, dbgRes, dbgMin, dbgMax, dbgCout, XDBGridRes, XDBGridMin,
                      XDBGridMax, XDBGridCout})
        g->setRowHeight(HauteurLigne);
    // Both borders count, so a 1 px frame adds 2 px to each grid.
    const int cadre = 2 * dbgRes->frameWidth();
    const int barre = dbgCout->horizontalScrollBar()->sizeHint().height();
    // The result row also holds the header: with a 34 px header, 18 px rows and a 1 px frame, hRes
    // = 54 and hLigne = 20.
    const int hRes = dbgRes->horizontalHeader()->height() + HauteurLigne + cadre;
    const int hLigne = HauteurLigne + cadre;
    // As designed the cost rows are shown; the display options take them away.
    for (auto [nutriment, total, hauteur] : {std::tuple{dbgRes, XDBGridRes, hRes}, std::tuple{dbgMin, XDBGridMin, hLigne},
                                             std::tuple{dbgMax, XDBGridMax, hLigne},
                                             std::tuple{dbgCout, XDBGridCout, hLigne + barre}}) {
        nutriment->setFixedHeight(hauteur);
        total->setFixedHeight(hauteur);
    }
    // The panel is exactly the four stacked grids: with the numbers above and a 16 px bar, 54 +
    // 2·20 + 20 + 16 = 130.
    pnOptimizeBas->setFixedHeight(hRes + 2 * hLigne + hLigne + barre);
    const int ligneTexte = dbgRes->horizontalHeader()->height() / 2;
    lbOptiTot->setFixedHeight(ligneTexte);
    // lbCout takes the remainder, so a 35 px header gives 17 px above and 18 px to lbCout.
    lbCout->setFixedHeight(dbgRes->horizontalHeader()->height() - ligneTexte);
    lbOptiApports->setFixedHeight(hLigne);
    lbOptiMin->setFixedHeight(hLigne);
    lbOptiMax->setFixedHeight(hLigne);
    lbCoutCont->setFixedHeight(hLigne);
    // Runs after the heights because the header's length and the frames enter the widths.
    AlignerColonnesContraintes();
}

void TFmQuantite::TitresVueOptimisation()
{
    // Without an application the list is empty, every rank is -1 and every criterion title comes
    // out blank.
    const std::vector<std::string> champs = RatApp ? RatApp->ChampsAliment : std::vector<std::string>{};
    auto rang = [&champs](const std::string& champ) {
        // The first four characters, the table prefix, are dropped before the search: "CRA_PDIN"
        // is looked up as "PDIN".
        const auto it = std::find(champs.begin(), champs.end(), champ.size() > 4 ? champ.substr(4) : champ);
        return it == champs.end() ? -1 : int(it - champs.begin());
    };
    const QFontMetrics fm = dbgRes->horizontalHeader()->fontMetrics();
    auto largeur = [&fm](const QString& t) {
        int l = 0;
        for (const QString& ligne : t.split(QLatin1Char('\n')))
            l = std::max(l, fm.horizontalAdvance(ligne));
        // The widest line of a multi-line title plus 12 px of padding.
        return l + 12;
    };
    dbgNutriAlimOptim->beginColumnsUpdate();
    dbgRes->beginColumnsUpdate();
    for (int i = 0; i < dbgNutriAlimOptim->columnCount() && i < dbgRes->columnCount(); ++i) {
        DbGridColumn n = dbgNutriAlimOptim->column(i);
        DbGridColumn r = dbgRes->column(i);
        // rfind from position 0 tests only whether the name starts with "CRA_VAL".
        if (r.fieldName.rfind("CRA_VAL", 0) == 0)
            continue; // the free values: SetValColumnCaptions
        // A line column is titled after the constraint it stands over: the line's calcium and
        // phosphorus show again above the per-kg totals, where the daily totals' title would
        // head two columns.
        const int kr = rang(r.fieldName);
        // A constraint with a known rank gives its rank to the line column above it; otherwise the
        // line column falls back to the rank of its own field.
        const int kn = kr >= 0 && rang("DRA_" + r.fieldName.substr(4)) >= 0 ? kr : rang(n.fieldName);
        // Each title and hint id is a base plus the rank; no rank leaves both empty.
        n.title = kn >= 0 ? titre(304000 + kn) : QString();
        n.titleHint = kn >= 0 ? hint(305000 + kn) : QString();
        r.title = kr >= 0 ? titre(306000 + kr) : QString();
        r.titleHint = kr >= 0 ? hint(307000 + kr) : QString();
        // The two columns share one width, the widest of 55 px and both titles, so titles of 40
        // and 70 px give 70.
        n.width = r.width = std::max({55, largeur(n.title), largeur(r.title)});
        dbgNutriAlimOptim->setColumn(i, n);
        dbgRes->setColumn(i, r);
    }
    dbgNutriAlimOptim->endColumnsUpdate();
    dbgRes->endColumnsUpdate();
    const std::vector<int> titresKg = {4, 5};
    XDBGridRes->beginColumnsUpdate();
    for (int i = 0; i < XDBGridRes->columnCount(); ++i) {
        DbGridColumn c = XDBGridRes->column(i);
        const int k = rang(c.fieldName);
        // Total dry matter under the title of the line quantities; the second
        // total is the forages' dry matter, whatever the lines' as-fed title says.
        if (i == 0) {
            c.title = titre(302000 + titresKg[std::size_t(i)]);
            c.titleHint = hint(303000 + titresKg[std::size_t(i)]);
        } else if (c.fieldName == "CRA_KGMB") {
            c.title = titre(302004) + QLatin1Char('\n') + titre(TexteTitreFourrages);
            c.titleHint = hint(TexteMatiereSecheFourrages);
            c.width = std::max(c.width, largeur(c.title));
        } else {
            // Totals that no criterion names go by their code.
            c.title = k >= 0 ? titre(306000 + k) : QString::fromStdString(c.fieldName.substr(4));
            c.titleHint = k >= 0 ? hint(307000 + k) : c.title;
        }
        XDBGridRes->setColumn(i, c);
    }
    XDBGridRes->endColumnsUpdate();
    // The mark and the flag columns: an image and a check box under a blank title;
    // the others as wide as their titles.
    for (int i = 0; i < dbgAlimOptim->columnCount(); ++i) {
        DbGridColumn c = dbgAlimOptim->column(i);
        // One space rather than an empty string as title, with a hint taken by column index.
        if (i == 2 || i == 3) {
            c.title = QStringLiteral(" ");
            c.titleHint = hint(303000 + i);
        } else {
            c.width = std::max(c.width, largeur(c.title));
        }
        dbgAlimOptim->setColumn(i, c);
    }
    AlignerColonnesContraintes();
}

void TFmQuantite::AlignerColonnesContraintes()
{
    // Also called before the view is built, so it returns until the grids exist.
    if (!dbgRes || !dbgNutriAlimOptim)
        return;
    // A line column is never narrower than its title or its result's title (currency
    // symbols change the price titles after the captions).
    const QFontMetrics fm = dbgRes->horizontalHeader()->fontMetrics();
    auto largeurTitre = [&fm](const QString& t) {
        int l = 0;
        for (const QString& ligne : t.split(QLatin1Char('\n')))
            l = std::max(l, fm.horizontalAdvance(ligne));
        return l + 12;
    };
    dbgNutriAlimOptim->beginColumnsUpdate();
    for (int i = 0; i < dbgNutriAlimOptim->columnCount() && i < dbgRes->columnCount(); ++i) {
        const DbGridColumn& n = dbgNutriAlimOptim->column(i);
        const int l = std::max(largeurTitre(n.title), largeurTitre(dbgRes->column(i).title));
        // Widens only: a column the user made wider than its titles keeps its width.
        if (n.width < l)
            dbgNutriAlimOptim->setColumnWidth(i, l);
    }
    dbgNutriAlimOptim->endColumnsUpdate();
    // Every constraint column stands under the line column of the same rank.
    for (DbGrid* g : {dbgRes, dbgMin, dbgMax, dbgCout}) {
        g->beginColumnsUpdate();
        for (int i = 0; i < g->columnCount() && i < dbgNutriAlimOptim->columnCount(); ++i) {
            const DbGridColumn& n = dbgNutriAlimOptim->column(i);
            const DbGridColumn& c = g->column(i);
            // Visibility is copied too, so hiding a line column also hides the constraints beneath
            // it; unchanged columns are not reset.
            if (c.visible != n.visible || c.width != n.width) {
                DbGridColumn d = c;
                d.visible = n.visible;
                d.width = n.width;
                g->setColumn(i, d);
            }
        }
        g->endColumnsUpdate();
    }
    // The total stacks follow the result totals column by column; all four grids got the same
    // columns when the view was built.
    for (DbGrid* g : {XDBGridMin, XDBGridMax, XDBGridCout})
        for (int i = 0; i < g->columnCount(); ++i)
            if (g->columnWidth(i) != XDBGridRes->columnWidth(i))
                g->setColumnWidth(i, XDBGridRes->columnWidth(i));
    // The stacks start where the line values start above them.
    int titres = 0, totaux = 0;
    // Visible columns count at least their minimum width; the header's length wins if larger, plus
    // both frames and 2 px.
    for (int i = 0; i < dbgAlimOptim->columnCount(); ++i)
        titres += dbgAlimOptim->column(i).visible ? std::max(dbgAlimOptim->columnWidth(i), dbgAlimOptim->column(i).minWidth) : 0;
    titres = std::max(titres, dbgAlimOptim->horizontalHeader()->length()) + 2 * dbgAlimOptim->frameWidth() + 2;
    for (int i = 0; i < XDBGridRes->columnCount(); ++i)
        totaux += XDBGridRes->columnWidth(i);
    totaux += 2 * XDBGridRes->frameWidth() + 2;
    dbgAlimOptim->setFixedWidth(titres);
    pnTotauxKgOptim->setFixedWidth(totaux);
    // The label panel fills the gap so that labels plus totals are as wide as the line grid, which
    // puts dbgRes under dbgNutriAlimOptim: 600 and 150 give 450, and the width never goes below 0.
    pnBasOptim->setFixedWidth(std::max(0, titres - totaux));
}

void TFmQuantite::AppliquerVueOptimisation(bool Optimisation)
{
    pnOptimize->setVisible(Optimisation);
    pnClassic->setVisible(!Optimisation);
    if (FmPrincipale)
        FmPrincipale->AfficherBoutonsOptimisation(Optimisation);
    if (QAction* a = Item("MenuDetailConfigurerGrille"))
        a->setVisible(!Optimisation);
    // MettreAJourCommandesOptimisation reads this visibility, so it must run after these two
    // lines.
    MenuListeChoixAliments->menuAction()->setVisible(Optimisation);
    MenuAlimentCarte->menuAction()->setVisible(Optimisation);
    MettreAJourCommandesOptimisation();
}

void TFmQuantite::ActualiserContraintes()
{
    // The grids follow their tables; the state colours and the cost are read at painting.
    for (DbGrid* g : {dbgRes, dbgMin, dbgMax, dbgCout, XDBGridRes, XDBGridMin, XDBGridMax, XDBGridCout})
        g->viewport()->update();
    // Repainting alone is enough, since painting reads the state table afresh for every cell.
    ShowOptimCost();
}

void TFmQuantite::MettreAJourCommandesOptimisation()
{
    if (!MenuAlimentCarte)
        return; // the screen is still being built
    // The menus are visible only in the optimisation view, so every command below stays off in the
    // classic view.
    const bool vue = MenuAlimentCarte && MenuAlimentCarte->menuAction()->isVisible();
    const int k = typeLigne();
    MenuCreerAlimentCarte->setEnabled(vue);
    // Kind 4 is only reported when a line is present, so lignes() is not null when the field is
    // read.
    const bool carte = vue && k == 4 && !lignes()->fieldByName("DRA_PDIN").isNull();
    MenuExportAlimentCarte->menuAction()->setEnabled(carte);
    MenuImprimeAlimentCarte->setEnabled(carte);
    acDetailProposerUneListe->setEnabled(vue);
    // Validating a choice needs a line of kind 2.
    acDetailValiderChoixAliment->setEnabled(vue && k == 2);
}

void TFmQuantite::ApplyLineReadOnly()
{
    if (!dbgNutriAlimOptim)
        return;
    // False when there is no current line, so an empty table unlocks the grids.
    const bool r = lignesPresentes() && lignes()->fieldByName("DRA_READONLY").asBoolean();
    for (DbGrid* g : {dbgAlimentsRation, dbgNutriAlimOptim}) {
        // Tag 1 marks the current line read-only; dbgAlimColEnter reads it.
        g->setTag(r ? 1 : 0);
        if (g->hasFocus() || g->isAncestorOf(QApplication::focusWidget()))
            dbgAlimColEnter(*g, g->selectedColumn());
    }
    for (DbGrid* g : {dbgDetailTitre, dbgAlimOptim}) {
        const int c = g->columnOfField("DRA_NOM");
        // The name column is rewritten only when its read-only flag changes.
        if (c >= 0 && g->column(c).readOnly != r) {
            DbGridColumn col = g->column(c);
            col.readOnly = r;
            g->setColumn(c, col);
        }
    }
    MettreAJourCommandesOptimisation();
}

void TFmQuantite::dbgAlimColEnter(DbGrid& Grille, int Colonne)
{
    // The whole grid's read-only state follows the entered column and the line's tag.
    Grille.setGridReadOnly(ValeurLigneEnLectureSeule(champColonne(Grille, Colonne), Grille.tag() == 1));
}

void TFmQuantite::dbgAlimCellClick(DbGrid& Grille, int Colonne) { dbgAlimColEnter(Grille, Colonne); }

void TFmQuantite::dbgAlimOptimColEnter(DbGrid& Grille, int Colonne)
{
    // Title grids allow editing only in the columns ColonneTitreEditable accepts.
    Grille.setEditing(ColonneTitreEditable(champColonne(Grille, Colonne)));
}

void TFmQuantite::dbgAlimOptimCellClick(int Colonne)
{
    if (champColonne(*dbgAlimOptim, Colonne) != "DRA_OPTICALC")
        return;
    // Repainted even when the toggle is refused, so the check box shows the stored value again.
    dbgAlimOptim->viewport()->update();
    if (!lignesPresentes() || !BasculeCalculPermise(ligneAvecAliment(), typeLigne(), true))
        return;
    vx::Dataset& t = *lignes();
    // When the table cannot enter edit mode, the click does nothing.
    if (!t.isEditing() && !t.edit())
        return;
    vx::Field& f = t.fieldByName("DRA_OPTICALC");
    // Left in edit: posted when the user leaves the line.
    f.setAsBoolean(!f.asBoolean());
}

void TFmQuantite::dbgDetailTitreCellClick(int Colonne)
{
    if (champColonne(*dbgDetailTitre, Colonne) != "DRA_CALC")
        return;
    // The classic flag checks the same rule, with false for the view.
    if (!lignesPresentes() || !BasculeCalculPermise(ligneAvecAliment(), typeLigne(), false))
        return;
    vx::Dataset& t = *lignes();
    if (!t.isEditing() && !t.edit())
        return;
    vx::Field& f = t.fieldByName("DRA_CALC");
    f.setAsBoolean(!f.asBoolean());
    // Unlike the optimisation flag, this one is posted at once; a failed post is cancelled,
    // restoring the old value.
    if (!t.post())
        t.cancel();
}

void TFmQuantite::dbgContrainteKeyDown(DbGrid& Grille, int& Touche, Qt::KeyboardModifiers)
{
    // Only Up and Down are handled; every other key goes on to the grid unchanged.
    if (Touche != Qt::Key_Up && Touche != Qt::Key_Down)
        return;
    const std::vector<DbGrid*> nutriments = {dbgRes, dbgMin, dbgMax, dbgCout};
    const std::vector<DbGrid*> totaux = {XDBGridRes, XDBGridMin, XDBGridMax, XDBGridCout};
    // The grid is looked for among the nutrient stack, then among the totals; a grid in neither is
    // left alone.
    const std::vector<DbGrid*>* pile = &nutriments;
    auto it = std::find(nutriments.begin(), nutriments.end(), &Grille);
    if (it == nutriments.end()) {
        pile = &totaux;
        it = std::find(totaux.begin(), totaux.end(), &Grille);
        if (it == totaux.end())
            return;
    }
    // The position in the stack, 0 for results to 3 for costs, picks the constraint grid, so both
    // vector orders must follow the enum's.
    const auto de = GrilleContrainte(int(it - pile->begin()));
    // Both stacks ask the nutrient cost grid: the two are shown and hidden together.
    const DeplacementFleche d = FlecheContrainte(de, Touche == Qt::Key_Up, !dbgCout->isHidden());
    if (d.Vers) {
        // The target is in the same stack and keeps the current column, so an arrow moves straight
        // up or down.
        DbGrid* vers = (*pile)[std::size_t(int(*d.Vers))];
        vers->setSelectedColumn(Grille.selectedColumn());
        vers->setFocus();
    }
    // A consumed key is set to 0 so the grid does not also move its own row.
    if (d.Consomme)
        Touche = 0;
}

void TFmQuantite::PeindreCelluleContrainte(DbGrid& Grille, DbGridCellPaint& p)
{
    // The current cell of the grid being typed in, in bold red on the same white as the others.
    if (p.selected && (Grille.hasFocus() || Grille.isAncestorOf(QApplication::focusWidget()))) {
        p.bold = true;
        p.foreground = Qt::red;
    }
    // The selection colours are always dropped, so only the focused grid's current cell stands
    // out.
    p.selected = false;
    // Cost is the default because this painter is installed only on minimum, maximum and cost
    // grids.
    GrilleContrainte g = GrilleContrainte::Cout;
    if (&Grille == dbgMin || &Grille == XDBGridMin)
        g = GrilleContrainte::Minimum;
    else if (&Grille == dbgMax || &Grille == XDBGridMax)
        g = GrilleContrainte::Maximum;
    std::optional<int> etat;
    if (DmRation && DmRation->RatState->active() && !DmRation->RatState->isEmpty())
        if (vx::Field* f = DmRation->RatState->findField(champColonne(Grille, p.column)); f && !f->isNull())
            etat = static_cast<int>(std::lround(f->asFloat()));
    const CouleurRgb c = FondCelluleContrainte(g, etat);
    p.background = QCouleur(c);
}

void TFmQuantite::acDetailProposerUneListeExecute()
{
    if (ServicesOptimisation)
        ServicesOptimisation->ProposerListeAliments();
    // The selection is cleared once the list is proposed.
    dbgAlimOptim->clearSelectedRows();
}

void TFmQuantite::acDetailValiderChoixAlimentExecute()
{
    if (DmRation)
        ValiderChoixAliment(*DmRation);
    // Validating can change the current line, so the commands are re-enabled from it.
    MettreAJourCommandesOptimisation();
}

void TFmQuantite::MenuAlimentCarteClick()
{
    if (!lignesPresentes())
        return;
    IServicesOptimisation::ChoixAlimentCarte choix;
    // A line of kind 4 is edited with an empty choice; any other kind starts a new custom feed.
    if (typeLigne() != 4) {
        // A new custom feed: its type and tariff first; nothing without an existing feed file.
        if (!ServicesOptimisation)
            return;
        choix = ServicesOptimisation->ChoisirFichierAliCarte();
        std::error_code ec;
        // The error code keeps is_regular_file from throwing; an empty or missing path ends the
        // command.
        if (choix.FichierAliments.empty() || !std::filesystem::is_regular_file(choix.FichierAliments, ec))
            return;
    }
    // With no optimisation services nothing is created, even for a line of kind 4.
    if (ServicesOptimisation)
        ServicesOptimisation->CreateCarte(choix.FichierAliments, choix.TypeAliment, choix.NomTarif, choix.Tarif);
    dbgAlimOptim->clearSelectedRows();
}
