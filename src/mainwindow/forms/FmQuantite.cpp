// The quantities screen's creation, captions, refresh after a change of
// ration, the optimisation view's display options, closing and docking.
#include "core/forms/TexteQt.h"
#include "mainwindow/forms/FmQuantite.h"
#include "mainwindow/forms/FmQuantiteTextes.h"

#include "core/RatApplication.h"
#include "core/Traductor.h"
#include "core/forms/Fenetres.h"
#include "feeds/forms/FmConfigurerGrilles.h"
#include "mainwindow/ReglesOptimisation.h"
#include "mainwindow/ReglesQuantite.h"
#include "mainwindow/forms/FmPrincipale.h"
#include "mainwindow/forms/FmResultat.h"
#include "platform/qt/DatasetTableModel.h"
#include "platform/qt/DbGrid.h"
#include "ration/DmRation.h"
#include "ration/ParametresCache.h"
#include "ration/RatFichierCumulRation.h"
#include "ration/RatFichierDetailRation.h"
#include "ration/RatFichierRation.h"

#include <QAction>
#include <QCloseEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QScrollBar>
#include <QTabBar>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>

using vx::qt::DbGrid;
using vx::qt::DbGridColumn;

// Set by the constructor. The destructor and an allowed close clear it only while it still points
// at this screen, so a newer screen's pointer is never erased.
TFmQuantite* FmQuantite = nullptr;

namespace {

using quantite::titre;
using quantite::hint;

// An input title on two lines: the unit in brackets goes below the name.
QString titreDeuxLignes(QString t)
{
    // lastIndexOf splits only at the last bracket. "Poids (kg)" gives p = 5 and becomes
    // "Poids\n(kg)". A title starting with " (" (p = 0), a title with no bracket, and a title that
    // already has a line break are all left as they are.
    const int p = t.lastIndexOf(QLatin1String(" ("));
    if (p > 0 && !t.contains(QLatin1Char('\n')))
        t[p] = QLatin1Char('\n');
    return t;
}

DbGridColumn colonne(const std::string& champ, int largeur, bool visible = true)
{
    DbGridColumn c;
    c.fieldName = champ;
    c.width = largeur;
    c.visible = visible;
    return c;
}

QWidget* panneau(QWidget* parent, const char* nom)
{
    auto* w = new QWidget(parent);
    w->setObjectName(QString::fromLatin1(nom));
    return w;
}

DbGrid* grille(QWidget* parent, const char* nom)
{
    auto* g = new DbGrid(parent);
    g->setObjectName(QString::fromLatin1(nom));
    return g;
}

QPixmap imageLectureSeule()
{
    // A 12×12 transparent icon: a filled rectangle with a half arc above it. 180 * 16 is half a
    // turn, since QPainter angles are in sixteenths of a degree.
    QPixmap p(12, 12);
    p.fill(Qt::transparent);
    QPainter painter(&p);
    painter.setPen(QColor(0x60, 0x60, 0x60));
    painter.setBrush(QColor(0xB0, 0x80, 0x20));
    painter.drawRect(1, 5, 9, 6);
    painter.setBrush(Qt::NoBrush);
    painter.drawArc(3, 1, 5, 8, 0, 180 * 16);
    return p;
}

// The value columns as designed: every criterion of a line and the free
// values, hidden until the production's layout places them.
std::vector<std::string> ChampsValeursLignes()
{
    std::vector<std::string> v;
    static const char* const exclus[] = {"KGMS", "KGMB", "CAT", "TYPE", "TYPSPE", "COMMENT", "CAKG", "PKG"};
    // A blank detail table, used only to check which DRA_ fields exist.
    TRatFichierDetailRation modele;
    // Example: ChampsAliment {"KGMS", "A", "B"} where only DRA_A exists gives {"A", "VAL1", …,
    // "VAL15"}, 16 entries. KGMS is excluded, and B has no field.
    for (const std::string& c : RatApp ? RatApp->ChampsAliment : std::vector<std::string>{}) {
        if (std::find(std::begin(exclus), std::end(exclus), c) != std::end(exclus))
            continue;
        if (modele.findField("DRA_" + c))
            v.push_back(c);
    }
    for (int n = 1; n <= 15; ++n)
        v.push_back("VAL" + std::to_string(n));
    return v;
}

} // namespace

TFmQuantite::TFmQuantite(QWidget* parent) : TFmFille(parent)
{
    setObjectName(QStringLiteral("FmQuantite"));
    // The global is set first, so code reached while the screen is being built already finds this
    // screen.
    FmQuantite = this;
    CreerComposants();
    // The menus need the tab bars and grids from CreerComposants. FormCreate comes after the
    // command creators because it captions menu items that are looked up by name.
    CreerMenus();
    CreerCommandesLignes();
    CreerCommandesMelanges();
    CreerCommandesOptimisation();
    FormCreate();
    CreerCommandesAliments();
}

TFmQuantite::~TFmQuantite()
{
    // The mix commands are detached before anything else. The global is cleared only if it still
    // points here.
    DetacherCommandesMelanges();
    if (FmQuantite == this)
        FmQuantite = nullptr;
}

QAction* TFmQuantite::nouvelItem(QMenu* menu, const char* nom)
{
    auto* a = new QAction(this);
    a->setObjectName(QString::fromLatin1(nom));
    if (menu)
        menu->addAction(a);
    // Every item is recorded under its name, so Item can find it later for captions and
    // visibility. An item with no menu is still recorded.
    m_items.emplace_back(nom, a);
    return a;
}

QAction* TFmQuantite::Item(const std::string& nom) const
{
    // A linear search that returns the first item with that name, or nullptr when none has it.
    for (const auto& [n, a] : m_items)
        if (n == nom)
            return a;
    return nullptr;
}

void TFmQuantite::CreerComposants()
{
    auto* racine = new QHBoxLayout(this);
    racine->setContentsMargins(0, 0, 0, 0);
    racine->setSpacing(0);
    auto* centre = panneau(this, "pnCentre");
    pnDockRight = panneau(this, "pnDockRight");
    // The two dock panes start at zero size. DockDrop and DockUndock open and close them.
    pnDockRight->setFixedWidth(0);
    racine->addWidget(centre, 1);
    racine->addWidget(pnDockRight);
    auto* colonneCentre = new QVBoxLayout(centre);
    colonneCentre->setContentsMargins(0, 0, 0, 0);
    colonneCentre->setSpacing(0);

    pntsRations = panneau(centre, "pntsRations");
    pntsRations->setFixedHeight(21);
    auto* lGroupes = new QHBoxLayout(pntsRations);
    lGroupes->setContentsMargins(5, 0, 0, 0);
    // This bar holds the groups: its popup is the group menu, and acRationSupprimer counts its
    // tabs to tell whether a group is being emptied.
    tsRations = new QTabBar(pntsRations);
    tsRations->setObjectName(QStringLiteral("tsRations"));
    tsRations->setShape(QTabBar::RoundedNorth);
    tsRations->setDrawBase(false);
    tsRations->setExpanding(false);
    lGroupes->addWidget(tsRations);
    lGroupes->addStretch(1);
    colonneCentre->addWidget(pntsRations);

    auto* pnOnglets = panneau(centre, "pnOnglets");
    auto* lOnglets = new QHBoxLayout(pnOnglets);
    lOnglets->setContentsMargins(5, 0, 0, 0);
    // The ration tabs of the shown group. A tab's index is its position in NumerosRationsGroupe.
    tsClasseur = new QTabBar(pnOnglets);
    tsClasseur->setObjectName(QStringLiteral("tsClasseur"));
    tsClasseur->setExpanding(false);
    tsClasseur->setDrawBase(false);
    lOnglets->addWidget(tsClasseur);
    lOnglets->addStretch(1);
    colonneCentre->addWidget(pnOnglets);

    dbgObjectifs = grille(centre, "dbgObjectifs");
    // 55 px holds one row of inputs under a two-line title, so the grid has no scroll bars.
    dbgObjectifs->setFixedHeight(55);
    dbgObjectifs->setTitleLines(2);
    dbgObjectifs->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    dbgObjectifs->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    colonneCentre->addWidget(dbgObjectifs);

    pnGlobal = panneau(centre, "pnGlobal");
    colonneCentre->addWidget(pnGlobal, 1);
    pnDockBottom = panneau(centre, "pnDockBottom");
    pnDockBottom->setFixedHeight(0);
    colonneCentre->addWidget(pnDockBottom);
    auto* lGlobal = new QVBoxLayout(pnGlobal);
    lGlobal->setContentsMargins(0, 0, 0, 0);

    // Classic view: the lines above the totals.
    pnClassic = panneau(pnGlobal, "pnClassic");
    lGlobal->addWidget(pnClassic);
    auto* lClassic = new QVBoxLayout(pnClassic);
    lClassic->setContentsMargins(0, 0, 0, 0);
    lClassic->setSpacing(0);
    PanelHaut = panneau(pnClassic, "PanelHaut");
    PanelBas = panneau(pnClassic, "PanelBas");
    lClassic->addWidget(PanelHaut, 1);
    lClassic->addWidget(PanelBas);
    auto* lHaut = new QHBoxLayout(PanelHaut);
    lHaut->setContentsMargins(0, 0, 0, 0);
    lHaut->setSpacing(0);
    dbgDetailTitre = grille(PanelHaut, "dbgDetailTitre");
    dbgDetailTitre->setMultiSelect(true);
    dbgDetailTitre->setTitleLines(2);
    dbgDetailTitre->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    dbgDetailTitre->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    dbgAlimentsRation = grille(PanelHaut, "dbgAlimentsRation");
    dbgAlimentsRation->setTitleLines(2);
    dbgAlimentsRation->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Only the values grid has a vertical bar. It is linked to the title grid, and Panel8 in the
    // totals row takes that bar's width so the total columns stay under the line columns.
    dbgAlimentsRation->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    lHaut->addWidget(dbgDetailTitre);
    lHaut->addWidget(dbgAlimentsRation, 1);

    auto* lBas = new QHBoxLayout(PanelBas);
    lBas->setContentsMargins(0, 0, 0, 0);
    lBas->setSpacing(0);
    pnTitreCumul = panneau(PanelBas, "pnTitreCumul");
    auto* lTitreCumul = new QVBoxLayout(pnTitreCumul);
    lTitreCumul->setContentsMargins(0, 0, 0, 0);
    lTitreCumul->setSpacing(0);
    dbgCumulTitre = grille(pnTitreCumul, "dbgCumulTitre");
    dbgCumulTitre->setGridReadOnly(true);
    // The totals' title rows have one height, that of the lines' titles: a total
    // titled on two lines (a price and its currency) keeps the rows beside their labels.
    dbgCumulTitre->setTitleLines(2);
    dbgCumulTitre->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    dbgCumulTitre->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // MvrPanel5 sits under the totals' titles and takes the height of the totals' horizontal bar
    // (see FormCreate), so the title rows line up with the total rows.
    MvrPanel5 = panneau(pnTitreCumul, "MvrPanel5");
    lTitreCumul->addWidget(dbgCumulTitre, 1);
    lTitreCumul->addWidget(MvrPanel5);
    dbgCumulRation = grille(PanelBas, "dbgCumulRation");
    dbgCumulRation->setGridReadOnly(true);
    dbgCumulRation->setTitleLines(2);
    // The totals grid carries the one horizontal bar. The lines grid's bar is off and follows it
    // through the connections below.
    dbgCumulRation->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    dbgCumulRation->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    Panel8 = panneau(PanelBas, "Panel8");
    lBas->addWidget(pnTitreCumul);
    lBas->addWidget(dbgCumulRation, 1);
    lBas->addWidget(Panel8);

    // Optimisation view: its grids and constraint stacks (FmQuantiteOptimisation.cpp).
    pnOptimize = panneau(pnGlobal, "pnOptimize");
    // Starts hidden. AppliquerVueOptimisation in FormCreate picks the view the screen opens in.
    pnOptimize->hide();
    lGlobal->addWidget(pnOptimize);
    CreerVueOptimisation();

    // Columns as designed.
    // The quantity columns hold "000.00" in the grid's font.
    const int largeurKg = std::max(52, dbgDetailTitre->fontMetrics().horizontalAdvance(QStringLiteral("0000.00")) + 8);
    std::vector<DbGridColumn> titres = {colonne("DRA_NOALI", 40), colonne("DRA_NOM", 190),
                                        colonne("DRA_READONLY", 18), colonne("DRA_CALC", 22),
                                        colonne("DRA_KGMS", largeurKg), colonne("DRA_KGMB", largeurKg)};
    // The indexes matter: 0 gets the ellipsis button, 2 the read-only image, 3 the check box.
    // Later code reads columns 2 and 0–5 by these positions.
    titres[0].ellipsisButton = true;
    titres[2].readOnly = true;
    titres[2].images = {imageLectureSeule()};
    titres[3].checkBox = true;
    dbgDetailTitre->setColumns(titres);
    // The header may widen a narrow column to its minimum section size: its length,
    // not the sum of the widths asked for, is what the grid must show.
    int largeurTitres = 0;
    for (const auto& c : titres)
        largeurTitres += c.width;
    // With a 52 px quantity width the widths add up to 40+190+18+22+52+52 = 374. The frames and 2
    // px are then added to the larger of that sum and the header's length.
    largeurTitres = std::max(largeurTitres, dbgDetailTitre->horizontalHeader()->length());
    dbgDetailTitre->setFixedWidth(largeurTitres + 2 * dbgDetailTitre->frameWidth() + 2);
    // The totals' titles copy the six widths of the lines' titles. CRA_VIDE0 fills the places that
    // have no total, and the panel takes the same width so the labels sit under the line titles.
    std::vector<DbGridColumn> titresCumul = {colonne("CRA_VIDE0", 40), colonne("CRA_NOMCUMUL", 190),
                                             colonne("CRA_VIDE0", 18), colonne("CRA_VIDE0", 22),
                                             colonne("CRA_KGMS", largeurKg), colonne("CRA_KGMB", largeurKg)};
    dbgCumulTitre->setColumns(titresCumul);
    pnTitreCumul->setFixedWidth(largeurTitres + 2 * dbgDetailTitre->frameWidth() + 2);
    CreerGrilleValeurs();

    std::vector<DbGridColumn> objectifs;
    for (const std::string& c : RatApp ? RatApp->ChampsSaisieRation : std::vector<std::string>{}) {
        // One input per ChampsSaisieRation entry, 80 px wide, centred and hidden at first.
        // RAT_VELAGE stores "1" or "0" and accepts only those entries.
        DbGridColumn col = colonne(c, 80, false);
        col.centred = true;
        if (c == "RAT_VELAGE") {
            col.pickList = {QStringLiteral("1"), QStringLiteral("0")};
            col.listEntriesOnly = true;
        }
        objectifs.push_back(col);
    }
    dbgObjectifs->setColumns(objectifs);
    // What an input takes, on its cell: its title with the unit, and for a
    // choice the choices its drop-down offers.
    dbgObjectifs->setCellHint([this](int, int colonne) {
        const DbGridColumn& c = dbgObjectifs->column(colonne);
        // Translated choices win over stored values. A hint H with choices A and B gives "H : A /
        // B"; with no choices, only H.
        const QStringList& choix = c.pickTexts.isEmpty() ? c.pickList : c.pickTexts;
        return choix.isEmpty() ? c.titleHint : c.titleHint + QStringLiteral(" : ") + choix.join(QStringLiteral(" / "));
    });

    // Without a data module the grids are left with no dataset. The detail table feeds two grids
    // and the totals table feeds two more, so each title grid scrolls with its values grid.
    if (DmRation) {
        dbgObjectifs->setDataset(DmRation->RatFichierRation.get());
        dbgDetailTitre->setDataset(DmRation->RatFichierDetailRation.get());
        dbgAlimentsRation->setDataset(DmRation->RatFichierDetailRation.get());
        dbgCumulTitre->setDataset(DmRation->RatFichierCumulRation.get());
        dbgCumulRation->setDataset(DmRation->RatFichierCumulRation.get());
    }
    dbgDetailTitre->linkScrolling(*dbgAlimentsRation);
    dbgCumulTitre->linkScrolling(*dbgCumulRation);
    // The totals scroll sideways with the lines above them.
    connect(dbgCumulRation->horizontalScrollBar(), &QScrollBar::valueChanged,
            dbgAlimentsRation->horizontalScrollBar(), &QScrollBar::setValue);
    connect(dbgAlimentsRation->horizontalScrollBar(), &QScrollBar::valueChanged,
            dbgCumulRation->horizontalScrollBar(), &QScrollBar::setValue);
    // A total column follows the width of the line column above it.
    dbgAlimentsRation->onColumnResize = [this](DbGrid&, int col, int largeur) {
        // Columns are matched by index. CreerGrilleValeurs builds the two grids in parallel for
        // this reason, and the bound check covers a totals grid with fewer columns.
        if (col < dbgCumulRation->columnCount())
            dbgCumulRation->setColumnWidth(col, largeur);
    };
    dbgCumulTitre->setGetText([this](int row, int col, QString& t) {
        // Column 1 holds a numeric code, so code "4" shows text 310004. Quantity cells go blank on
        // rows whose CRA_NOMCUMUL code should not show quantities.
        if (col == 1 && !t.isEmpty())
            t = TexteQt(310000 + t.toInt());
        const std::string& champ = dbgCumulTitre->column(col).fieldName;
        if ((champ == "CRA_KGMS" || champ == "CRA_KGMB") && !t.isEmpty()) {
            const vx::Variant code = dbgCumulTitre->gridModel().value(row, "CRA_NOMCUMUL");
            if (code.isString() && !TRatFichierCumulRation::MontreQuantites(code.string()))
                t.clear();
        }
    });
    auto readOnly = dbgDetailTitre->column(2);
    readOnly.imageIndex = [this](int row) {
        const vx::Variant v = dbgDetailTitre->gridModel().value(row, "DRA_READONLY");
        // Image 0, the icon, only for a true boolean. Null or false shows nothing (-1).
        return v.isBoolean() && v.boolean() ? 0 : -1;
    };
    dbgDetailTitre->setColumn(2, readOnly);
    // The titles' texts: FmQuantiteOptimisation.cpp.

    connect(tsRations, &QTabBar::currentChanged, this, [this](int i) { tsRationsChange(i); });
    connect(tsClasseur, &QTabBar::currentChanged, this, [this](int i) { tsClasseurChange(i); });
}

void TFmQuantite::CreerGrilleValeurs()
{
    std::vector<DbGridColumn> lignes, cumuls;
    const std::vector<std::string> champs = RatApp ? RatApp->ChampsAliment : std::vector<std::string>{};
    for (const std::string& c : ChampsValeursLignes()) {
        DbGridColumn l = colonne("DRA_" + c, 60, false);
        // NOMEL and PCTMEL have no total, so the totals grid gets CRA_VIDE0 at the same index and
        // the indexes of the two grids stay aligned.
        DbGridColumn t = colonne(c == "NOMEL" || c == "PCTMEL" ? "CRA_VIDE0" : "CRA_" + c, 60, false);
        // Titled while hidden: the grid configuration offers them by these titles
        // (the free values take theirs from SetValColumnCaptions).
        if (const auto pos = std::find(champs.begin(), champs.end(), c); pos != champs.end()) {
            // Ids follow the position k in ChampsAliment. With k = 7 the line gets 304007 and
            // 305007 and the total gets 306007 and 307007; a CRA_VIDE0 filler gets neither.
            const int k = int(pos - champs.begin());
            l.title = titre(304000 + k);
            l.titleHint = hint(305000 + k);
            if (t.fieldName != "CRA_VIDE0") {
                t.title = titre(306000 + k);
                t.titleHint = hint(307000 + k);
            }
        }
        lignes.push_back(std::move(l));
        cumuls.push_back(std::move(t));
    }
    dbgAlimentsRation->setColumns(lignes);
    dbgCumulRation->setColumns(cumuls);
}

void TFmQuantite::CreerMenus()
{
    pmRations = new QMenu(this);
    pmRations->setObjectName(QStringLiteral("pmRations"));
    pmTabGroupes = new QMenu(this);
    pmTabGroupes->setObjectName(QStringLiteral("pmTabGroupes"));
    pmCumuls = new QMenu(this);
    pmCumuls->setObjectName(QStringLiteral("pmCumuls"));
    pmAlimentRation = new QMenu(this);
    pmAlimentRation->setObjectName(QStringLiteral("pmAlimentRation"));
    pmOptimisation = new QMenu(this);
    pmOptimisation->setObjectName(QStringLiteral("pmOptimisation"));

    // The ration popup: the main window's ration commands, then the moves.
    auto commande = [this](const char* nom, const char* action) {
        QAction* a = nouvelItem(pmRations, nom);
        // The action is looked up by name at click time, and it fires only if the main window has
        // it and has it enabled, so the popup follows the main window's enabling.
        connect(a, &QAction::triggered, this, [action] {
            if (FmPrincipale)
                if (QAction* ac = FmPrincipale->Action(action); ac && ac->isEnabled())
                    ac->trigger();
        });
        return a;
    };
    commande("pmAjouterRation", "acRationNouvelle");
    commande("pmSupprimerRation", "acRationSupprimer");
    QMenu* copier = pmRations->addMenu(QString());
    copier->setObjectName(QStringLiteral("pmCopierRation"));
    // The submenu is recorded through its menuAction, so Item can caption it like any other item.
    m_items.emplace_back("pmCopierRation", copier->menuAction());
    for (auto [nom, action] : {std::pair{"pmClonerRation", "acRationCloner"},
                               std::pair{"pmCopierNlleRation", "acRationCopierNouvelle"},
                               std::pair{"pmCopierVersRation", "acRationCopierVers"},
                               std::pair{"pmCopierDepuisRation", "acRationCopierDepuis"}}) {
        QAction* a = nouvelItem(copier, nom);
        connect(a, &QAction::triggered, this, [action] {
            if (FmPrincipale)
                if (QAction* ac = FmPrincipale->Action(action); ac && ac->isEnabled())
                    ac->trigger();
        });
    }
    pmRations->addSeparator();
    // Kept as a member: RefreshQuantite shows or hides it.
    pmGenererRations = commande("pmGenererRations", "acGenererRations");
    pmCourbeDeCroissanceGenisse = nouvelItem(pmRations, "pmCourbeDeCroissanceGenisse");
    pmCourbeDeCroissanceGenisse->setVisible(false);
    pmRations->addSeparator();
    MenuEnvoyerVersGroupe = pmRations->addMenu(QString());
    MenuEnvoyerVersGroupe->setObjectName(QStringLiteral("MenuEnvoyerVersGroupe"));
    m_items.emplace_back("MenuEnvoyerVersGroupe", MenuEnvoyerVersGroupe->menuAction());
    MenuDeplacerAvant = nouvelItem(MenuEnvoyerVersGroupe, "MenuDeplacerAvant");
    MenuDeplacerApres = nouvelItem(MenuEnvoyerVersGroupe, "MenuDeplacerApres");
    MenuEnvoyerVersGroupe->addSeparator()->setObjectName(QStringLiteral("N8"));
    MenuEnvoyerVersNouveauGroupe = nouvelItem(MenuEnvoyerVersGroupe, "MenuEnvoyerVersNouveauGroupe");
    MenuEnvoyerVersGroupe->addSeparator()->setObjectName(QStringLiteral("N9"));
    // 5 at this point: the two moves, the two separators and the new-group item, since separators
    // count among a menu's actions.
    m_itemsGroupesDebut = int(MenuEnvoyerVersGroupe->actions().size());
    connect(MenuDeplacerAvant, &QAction::triggered, this, [this] { MenuDeplacerAvantClick(); });
    connect(MenuDeplacerApres, &QAction::triggered, this, [this] { MenuDeplacerApresClick(); });
    connect(MenuEnvoyerVersNouveauGroupe, &QAction::triggered, this, [this] { MenuEnvoyerVersGroupeClick(); });
    QAction* renommer = nouvelItem(pmRations, "pmRenommerRation");
    connect(renommer, &QAction::triggered, this, [this] { pmRenommerRationClick(); });
    commande("pmCommentairesRation", "acRationCommentaires");

    QAction* renommerGroupe = nouvelItem(pmTabGroupes, "pmRenommerGroupe");
    connect(renommerGroupe, &QAction::triggered, this, [this] { pmRenommerGroupeClick(); });
    QAction* supprimerGroupe = nouvelItem(pmTabGroupes, "pmSupprimerGroupe");
    connect(supprimerGroupe, &QAction::triggered, this, [this] { pmSupprimerGroupeClick(); });

    tsClasseur->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(tsClasseur, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& p) { pmRations->popup(tsClasseur->mapToGlobal(p)); });
    tsRations->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(tsRations, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& p) { pmTabGroupes->popup(tsRations->mapToGlobal(p)); });

    // The total-row popup: the two moves, a separator, one item per total-row code.
    AcCumulVersleHaut = nouvelItem(pmCumuls, "MenuCumulDeplacerLigneVersHaut");
    AcCumulVersleHaut->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Up));
    AcCumulVersleBas = nouvelItem(pmCumuls, "MenuCumulDeplacerLigneVersBas");
    AcCumulVersleBas->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Down));
    for (QAction* a : {AcCumulVersleHaut, AcCumulVersleBas}) {
        // A widget shortcut fires only while dbgCumulTitre, to which the action is added, has
        // focus.
        a->setShortcutContext(Qt::WidgetShortcut);
        dbgCumulTitre->addAction(a);
    }
    connect(AcCumulVersleHaut, &QAction::triggered, this, [this] { AcCumulVersleHautExecute(); });
    connect(AcCumulVersleBas, &QAction::triggered, this, [this] { AcCumulVersleBasExecute(); });
    pmCumuls->addSeparator();
    // Ten checkable entries, pm1 to pm10, hidden here and kept in ItemsCumul in order. Each click
    // handler is given its own action.
    for (int i = 1; i <= 10; ++i) {
        const std::string nom = "pm" + std::to_string(i);
        QAction* a = new QAction(this);
        a->setObjectName(QString::fromStdString(nom));
        a->setCheckable(true);
        a->setVisible(false);
        pmCumuls->addAction(a);
        m_items.emplace_back(nom, a);
        ItemsCumul.push_back(a);
        connect(a, &QAction::triggered, this, [this, a] { pmItemCumulClick(a); });
    }
    for (DbGrid* g : {dbgCumulTitre, dbgCumulRation}) {
        g->setContextMenuPolicy(Qt::CustomContextMenu);
        connect(g, &QWidget::customContextMenuRequested, this,
                [this, g](const QPoint& p) { pmCumuls->popup(g->viewport()->mapToGlobal(p)); });
    }
    {
        // The value and total grids' columns, kept in step by the column chooser.
        QAction* configurer = nouvelItem(pmAlimentRation, "MenuDetailConfigurerGrille");
        configurer->setVisible(false);
        connect(configurer, &QAction::triggered, this, [this] {
            // The dialog works on the values grid and is also given the totals grid.
            TFmConfigurerGrilles dlg(*dbgAlimentsRation, dbgCumulRation, this);
            dlg.setAttribute(Qt::WA_DeleteOnClose, false);
            dlg.exec();
            // Kept at once in the production's layout, which every refresh (a
            // calculation's among them) loads again.
            ElargirColonnesAuxTitres();
            SaveGridLayout();
        });
    }
    for (const char* nom : {"MenuCumulParametresBase", "MenuCumulParametresEquilibreRuminal", "MenuCumulParamtressantrepro1",
                            "MenuCumulParametresImmunite", "MenuCumulParamtresTPMuscu", "MenuCumulParametresEffAlim",
                            "MenuCumulParametresFiliere"})
        nouvelItem(pmOptimisation, nom);
    // Both items are found by name right after being added above, so Item returns them here.
    Item("MenuCumulParametresEffAlim")->setVisible(false);
    Item("MenuCumulParametresFiliere")->setVisible(false);
    // This item has no entry in TranslateQuantiteCaptions's table, so its text is set here and
    // stays the same in every language.
    Item("MenuCumulParamtressantrepro1")->setText(QStringLiteral("Paramètres santé / repro"));
}

void TFmQuantite::FormCreate()
{
    // The captions come first, since the menu items and columns they name already exist.
    TranslateQuantiteCaptions();
    QPalette p = dbgObjectifs->palette();
    p.setColor(QPalette::Text, Qt::black);
    dbgObjectifs->setPalette(p);
    // With CloseAllowed false, closeEvent turns a close of this screen into quitting the program.
    CloseAllowed = false;
    SaveLayoutEnabled = true;
    HauteurLigne = HauteurLigneGrille();
    // All five grids share one row height, so the title grids' rows stay level with the value
    // grids' rows.
    for (DbGrid* g : {dbgObjectifs, dbgDetailTitre, dbgAlimentsRation, dbgCumulTitre, dbgCumulRation})
        g->setRowHeight(HauteurLigne);

    // The totals panel: its base height holds the title row (two text lines,
    // as the lines' titles), the grid's frame and the scroll bar; each total
    // row shown adds a row height.
    const int barre = dbgCumulRation->horizontalScrollBar()->sizeHint().height();
    // Example: a 17 px bar, a 34 px header limit and a 1 px frame give titres = 36 and
    // HauteurBaseCumuls = 53.
    const int titres = dbgCumulRation->horizontalHeader()->maximumHeight() + 2 * dbgCumulRation->frameWidth();
    if (barre > 0) {
        HauteurBaseCumuls = barre + titres;
        MvrPanel5->setFixedHeight(barre);
        const int vert = dbgAlimentsRation->verticalScrollBar()->sizeHint().width();
        Panel7->setFixedWidth(vert);
        Panel8->setFixedWidth(vert);
    } else {
        HauteurBaseCumuls = titres + 18;
        MvrPanel5->setFixedHeight(18);
        Panel7->setFixedWidth(18);
        Panel8->setFixedWidth(18);
    }
    // With large fonts the objectives shrink by 3 px, the totals base grows by 2 px and the side
    // panels widen by 3 px.
    if (EstEcranGrandesPolices()) {
        dbgObjectifs->setFixedHeight(dbgObjectifs->height() - 3);
        HauteurBaseCumuls += 2;
        MvrPanel5->setFixedHeight(MvrPanel5->height() + 2);
        Panel7->setFixedWidth(Panel7->width() + 3);
        Panel8->setFixedWidth(Panel8->width() + 3);
    }
    PanelBas->setFixedHeight(HauteurBaseCumuls);

    if (DmRation && DmRation->RatFichierRation->active()) {
        RebuildTabs();
        auto& rat = *DmRation->RatFichierRation;
        // The ration numbers are compared as text. When the table's current ration is not the
        // first of the group, the table moves to it.
        if (RatApp && !RatApp->NumerosRationsGroupe.empty() && !rat.isEmpty()
            && RatApp->NumerosRationsGroupe.front() != rat.fieldByName("RAT_NORAT").asString())
            rat.locate("RAT_NORAT", vx::Variant(std::int32_t(std::atoi(RatApp->NumerosRationsGroupe.front().c_str()))));
    }
    // The base screen's own setup runs after the tabs are built and the table has moved.
    TFmFille::FormCreate();
    if (QAction* a = Item("MenuDetailConfigurerGrille"))
        a->setEnabled(false);
    DimensionnerVueOptimisation();
    const bool optimisation = RatApp && RatApp->ActivationAutoOptim;
    // The view button shows the view the screen opens in.
    if (FmPrincipale)
        if (QAction* a = FmPrincipale->Action("acRationModeOptimisation"))
            a->setChecked(optimisation);
    AppliquerVueOptimisation(optimisation);
    setWindowState(windowState() | Qt::WindowMaximized);
}

void TFmQuantite::TranslateQuantiteCaptions()
{
    if (RatApp) {
        const auto& saisie = RatApp->ChampsSaisieRation;
        for (int c = 0; c < dbgObjectifs->columnCount(); ++c) {
            DbGridColumn col = dbgObjectifs->column(c);
            const auto it = std::find(saisie.begin(), saisie.end(), col.fieldName);
            if (it == saisie.end())
                continue;
            col.title = titreDeuxLignes(titre(301000 + int(it - saisie.begin())));
            col.titleHint = hint(301000 + int(it - saisie.begin()));
            // Its title alone does not say what the duration is for.
            constexpr int kIdIndiceDuree = 109740;
            if (col.fieldName == "RAT_DUREE")
                col.titleHint = TexteQt(kIdIndiceDuree);
            if (col.fieldName == "RAT_VELAGE")
                col.pickTexts = {TexteQt(100163), TexteQt(100164)};
            dbgObjectifs->setColumn(c, col);
        }
    }
    for (int i = 0; i < 6; ++i) {
        DbGridColumn t = dbgDetailTitre->column(i);
        t.title = titre(302000 + i);
        t.titleHint = hint(303000 + i);
        dbgDetailTitre->setColumn(i, t);
        DbGridColumn c = dbgCumulTitre->column(i);
        c.title = titre(308000 + i);
        c.titleHint = hint(309000 + i);
        dbgCumulTitre->setColumn(i, c);
    }
    for (int i = 0; i <= 10; ++i) {
        if (i == 2 || i == 3)
            continue;
        DbGridColumn c = dbgAlimOptim->column(i);
        c.title = titre(302000 + i);
        c.titleHint = hint(303000 + i);
        dbgAlimOptim->setColumn(i, c);
    }
    TitresVueOptimisation();
    SetValColumnCaptions();
    struct Libelle {
        const char* nom;
        int id;
    };
    static const Libelle libelles[] = {
        {"pmCopierRation", 1033}, {"pmClonerRation", 1034}, {"pmCopierNlleRation", 1035},
        {"pmCopierVersRation", 1036}, {"pmCopierDepuisRation", 1037}, {"MenuDetailConfigurerGrille", 5029},
        {"MenuCumulDeplacerLigneVersHaut", 5007}, {"MenuCumulDeplacerLigneVersBas", 5008},
        {"MenuCumulParametresBase", 1091}, {"MenuCumulParametresEquilibreRuminal", 1095},
        {"MenuCumulParametresImmunite", 1096}, {"MenuCumulParamtresTPMuscu", 1097},
        {"MenuCumulParametresEffAlim", 1105}, {"MenuCumulParametresFiliere", 1106}, {"pmRenommerGroupe", 5030},
        {"pmSupprimerGroupe", 5031}, {"pmAjouterRation", 1026}, {"pmSupprimerRation", 1027},
        {"pmGenererRations", 1039}, {"MenuEnvoyerVersGroupe", 5032}, {"MenuDeplacerAvant", 5033},
        {"MenuDeplacerApres", 5034}, {"MenuEnvoyerVersNouveauGroupe", 5035}, {"pmRenommerRation", 5036},
        {"pmCommentairesRation", 5037}};
    for (const Libelle& l : libelles)
        if (QAction* a = Item(l.nom))
            a->setText(TexteQt(l.id));
    lbOptiMin->setText(TexteQt(5038));
    lbOptiMax->setText(TexteQt(5039));
    lbCoutCont->setText(TexteQt(5040));
    lbOptiApports->setText(TexteQt(5041));
    lbOptiTot->setText(TexteQt(5042));
}

void TFmQuantite::SetValColumnCaptions()
{
    if (!RatApp)
        return;
    auto libelle = [](const std::vector<std::string>& v, int n) {
        return n - 1 < int(v.size()) ? v[std::size_t(n - 1)] : std::to_string(n);
    };
    for (int n = 1; n <= 15; ++n) {
        const std::string l = libelle(RatApp->LibellesValeurs, n);
        const std::string u = n - 1 < int(RatApp->UnitesValeurs.size()) ? RatApp->UnitesValeurs[std::size_t(n - 1)] : "";
        const std::string suffixe = "VAL" + std::to_string(n);
        for (DbGrid* g : {dbgAlimentsRation, dbgCumulRation}) {
            const bool lignes = g == dbgAlimentsRation;
            if (const int c = g->columnOfField((lignes ? "DRA_" : "CRA_") + suffixe); c >= 0) {
                DbGridColumn col = g->column(c);
                col.title = QString::fromStdString(TitreValeurLibre(l, u, lignes));
                col.titleHint = QString::fromStdString(l);
                g->setColumn(c, col);
            }
        }
        if (const int c = dbgNutriAlimOptim->columnOfField("DRA_" + suffixe); c >= 0) {
            DbGridColumn col = dbgNutriAlimOptim->column(c);
            col.title = QString::fromStdString(TitreValeurLibre(l, u, true));
            col.titleHint = QString::fromStdString(l);
            dbgNutriAlimOptim->setColumn(c, col);
        }
        if (const int c = dbgRes->columnOfField("CRA_" + suffixe); c >= 0) {
            DbGridColumn col = dbgRes->column(c);
            col.title = QString::fromStdString(TitreValeurLibre(l, u, false));
            col.titleHint = QString::fromStdString(l);
            dbgRes->setColumn(c, col);
        }
    }
}

void TFmQuantite::RefreshQuantite()
{
    // Skipped while the data module reports busy, and without RatApp.
    if (!DmRation || DmRation->EstOccupe() || !RatApp)
        return;
    // Shown for TypeCalcul 3 or 15 with TypeRation outside 20305–20307. TypeCalcul 3 with
    // TypeRation 20306 hides it.
    pmGenererRations->setVisible((RatApp->TypeCalcul == 3 || RatApp->TypeCalcul == 15)
                                 && (RatApp->TypeRation < 20305 || RatApp->TypeRation > 20307));
    pmCourbeDeCroissanceGenisse->setVisible(false);
    LoadObjectiveColumns();
    // The layout is loaded before the columns are widened to their titles, so the loaded widths
    // are widened and not the other way round.
    LoadGridLayout();
    AdapterLibellesMonnaie(this);
    LoadCumulRows();
    auto& rat = *DmRation->RatFichierRation;
    // An empty table gives species code 0 for the title.
    const int espece = rat.isEmpty() ? 0 : rat.fieldByName("RAT_ESPECE").asInteger();
    setWindowTitle(QString::fromStdString(
        CaptionQuantite(TRatApplication::LibelleCode(espece), NomProduction(RatApp->TypeRation))));
    ShowOptimCost();
    ApplyHiddenCriteria();
    ElargirColonnesAuxTitres();
    AlignerColonnesContraintes();
    NoterDispositionChargee();
    if (FmResultat)
        FmResultat->RefreshSynthese();
}

void TFmQuantite::ShowOptimCost()
{
    if (!DmRation || !RatApp)
        return;
    lbCout->setText(QString::fromStdString(TexteCoutVueOptimisation(*DmRation)));
}

void TFmQuantite::ApplyOptimColumnOptions()
{
    if (!RatApp)
        return;
    // The heights change only when the cost column changes state. Calling again with the same
    // setting only sets visibilities.
    const bool visible9 = dbgAlimOptim->column(9).visible;
    const bool agrandir = RatApp->AfficherCoutContrainte && !visible9;
    const bool reduire = !RatApp->AfficherCoutContrainte && visible9;
    dbgAlimOptim->setColumnVisible(9, RatApp->AfficherCoutContrainte);
    dbgAlimOptim->setColumnVisible(10, RatApp->AfficherPxi);
    lbCoutCont->setVisible(RatApp->AfficherCoutContrainte);
    dbgCout->setVisible(RatApp->AfficherCoutContrainte);
    XDBGridCout->setVisible(RatApp->AfficherCoutContrainte);
    // Shown: dbgMax loses its bar and takes dbgMin's height, and pnOptimizeBas grows by that
    // height. Hidden: the reverse, with the panel height kept at 0 or above.
    if (agrandir) {
        dbgMax->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        dbgMax->setFixedHeight(dbgMin->height());
        pnOptimizeBas->setFixedHeight(pnOptimizeBas->height() + dbgMin->height());
    } else if (reduire) {
        dbgMax->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
        dbgMax->setFixedHeight(dbgCout->height());
        pnOptimizeBas->setFixedHeight(std::max(0, pnOptimizeBas->height() - dbgMin->height()));
    }
    // The totals stack keeps the rows of the nutrient stack.
    XDBGridMax->setFixedHeight(dbgMax->height());
    XDBGridMax->setHorizontalScrollBarPolicy(dbgMax->horizontalScrollBarPolicy());
    AlignerColonnesContraintes();
}

void TFmQuantite::showEvent(QShowEvent* event)
{
    TFmFille::showEvent(event);
    // The column options and the heights they adjust are applied on the first show only.
    if (!m_montre) {
        m_montre = true;
        ApplyOptimColumnOptions();
    }
}

void TFmQuantite::closeEvent(QCloseEvent* event)
{
    // Either the member or a dynamic property of the same name allows the close.
    if (!CloseAllowed && !property("CloseAllowed").toBool()) {
        // Closing the screen by itself means quitting the program, save question included.
        event->ignore();
        if (FmPrincipale)
            QTimer::singleShot(0, FmPrincipale, [] {
                if (FmPrincipale)
                    if (QAction* a = FmPrincipale->Action("acQuitter"))
                        a->trigger();
            });
        return;
    }
    // The layout is saved before anything is torn down.
    SaveGridLayout();
    if (FmPrincipale) {
        if (QAction* a = FmPrincipale->Action("acRationAfficherResultat"))
            a->setEnabled(false);
        // The presets have no ration to act on once the screen is gone.
        FmPrincipale->AfficherBoutonsOptimisation(false);
    }
    if (FmQuantite == this)
        FmQuantite = nullptr;
    TFmFille::closeEvent(event);
}

void TFmQuantite::DockDrop(bool Bas)
{
    // The bottom pane opens 32 px high and the right pane 110 px wide. DockSide records the side
    // as "Bas" or "Droite".
    if (Bas)
        pnDockBottom->setFixedHeight(32);
    else
        pnDockRight->setFixedWidth(110);
    setProperty("DockSide", Bas ? QStringLiteral("Bas") : QStringLiteral("Droite"));
}

void TFmQuantite::DockUndock(bool Bas)
{
    if (Bas)
        pnDockBottom->setFixedHeight(0);
    else
        pnDockRight->setFixedWidth(0);
    // An empty DockSide means that nothing is docked.
    setProperty("DockSide", QString());
}
