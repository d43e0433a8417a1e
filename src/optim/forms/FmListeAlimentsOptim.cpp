/*
 * Edits the candidate feeds of the current ration line in a modal dialog, then writes them back to
 * the ration. FormCreate records the line's ration number, order and kind, copies that order's
 * feed lines from the detail table into the data module's work table, and binds two grids to it:
 * names on the left, cost and nutrients on the right, scrolling together. Adding, deleting and
 * typing a cost only touch the work table and set m_modifie. When m_modifie is set, btOKClick
 * replaces the order's detail lines with the candidates. The dialog installs its own handler on
 * the cost field and puts the previous one back when it is destroyed.
 */
#include "optim/forms/FmListeAlimentsOptim.h"

#include "core/FieldAccess.h"
#include "core/RatApplication.h"
#include "core/Traductor.h"
#include "feeds/DmAliments.h"
#include "feeds/RatFichierAliment.h"
#include "feeds/forms/FmSelectionAliments.h"
#include "feeds/forms/GrilleAliments.h"
#include "optim/CalculMelange.h"
#include "platform/dataset/Dataset.h"
#include "platform/dataset/DatasetScopes.h"
#include "platform/qt/DatasetTableModel.h"
#include "platform/qt/DbGrid.h"
#include "platform/ui/UiPort.h"
#include "ration/DmRation.h"
#include "ration/RatFichierDetailRation.h"
#include "ration/RatParametres.h"
#include "ration/forms/PeintureLignes.h"

#include <QApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QScrollBar>
#include <QShowEvent>
#include <QVBoxLayout>

#include <algorithm>
#include <array>
#include <cstdlib>

namespace {

using vx::qt::DbGrid;
using vx::qt::DbGridCellPaint;
using vx::qt::DbGridColumn;

// Text shown when the list is refused on the current line.
constexpr int TexteLigneSansListe = 31033;

// The nutrient grid after the cost; the second and third follow the production's
// fill and energy units.
constexpr std::array ColonnesNutriments = {
    "DRA_UEL", "DRA_UFL", "DRA_PDIN", "DRA_PDIE", "DRA_PDIA", "DRA_CADIG", "DRA_PDIG", "DRA_MGDIG", "DRA_CATOT",
    "DRA_PTOT", "DRA_MGTOT", "DRA_MAT", "DRA_IFIB", "DRA_LC", "DRA_CELLBRUTE", "DRA_NDF", "DRA_LIGNINE", "DRA_AG",
    "DRA_AGSATURE", "DRA_AGMONO", "DRA_AGPOLY", "DRA_AGINSATURES", "DRA_C182", "DRA_C183", "DRA_AMIDRUMEN",
    "DRA_AMIDINTES", "DRA_AMIDSOLUBLE", "DRA_SUCRE", "DRA_AMIDSUCRE", "DRA_LYSDI", "DRA_METDI", "DRA_PHEDI",
    "DRA_HISDI", "DRA_LEUDI", "DRA_THRDI", "DRA_ARGDI", "DRA_PR", "DRA_I", "DRA_CO", "DRA_MN", "DRA_FE", "DRA_MO",
    "DRA_ZN", "DRA_CU", "DRA_SE", "DRA_NADIG", "DRA_KDIG", "DRA_CLDIG", "DRA_NATOT", "DRA_KTOT", "DRA_CLTOT", "DRA_S",
    "DRA_VITA", "DRA_VITD", "DRA_VITE"};

// Gives an empty text when Traductor is null, so the dialog still builds without translations.
QString texte(int id) { return QString::fromStdString(Traductor ? Traductor->Traduire(id) : std::string()); }

std::string parametre(const char* id)
{
    // Reads the named setting from the PAR_FORMULE field of the current parameters. It is empty
    // without an application or parameters, which leaves the default column in place.
    return RatApp && RatApp->ParametresCourants ? GetParamField(RatApp->ParametresCourants, id, "PAR_FORMULE")
                                                : std::string();
}

int entier(vx::Dataset& t, const char* champ) { return t.fieldByName(champ).asInteger(); }

} // namespace

// Accepts kinds 0, 1 and 2 only; any other kind makes ProposerListeAlimentsOptim refuse the
// dialog.
bool LigneAccepteListeAliments(int TypeLigne) { return TypeLigne == 0 || TypeLigne == 1 || TypeLigne == 2; }

TFmListeAlimentsOptim::TFmListeAlimentsOptim(TDmRation& Dm, QWidget* parent) : TFmModale(parent), m_dm(Dm)
{
    setObjectName(QStringLiteral("FmListeAlimentsOptim"));
    auto* racine = new QVBoxLayout(this);

    auto* grilles = new QHBoxLayout;
    grilles->setSpacing(0);
    auto* gauche = new QGridLayout;
    gauche->setSpacing(0);
    // The names grid has no scroll bars of its own; linkScrolling below ties it to the nutrient
    // grid so their rows move together.
    dbgAlimOptim = new DbGrid(this);
    dbgAlimOptim->setObjectName(QStringLiteral("dbgAlimOptim"));
    dbgAlimOptim->setGridReadOnly(true);
    dbgAlimOptim->setMultiSelect(true);
    dbgAlimOptim->setTitleLines(3);
    dbgAlimOptim->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    dbgAlimOptim->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Fills the space under the names that the nutrient grid's horizontal scroll bar takes, so the
    // rows of both grids line up; showEvent sets its real height.
    pnHeightScroll = new QWidget(this);
    pnHeightScroll->setObjectName(QStringLiteral("pnHeightScroll"));
    pnHeightScroll->setFixedHeight(18);
    // Shares cell (0, 0) with the names grid and covers it when the list is empty; AjusterNoms
    // gives both the same width.
    pnPasDAliment = new QLabel(this);
    pnPasDAliment->setObjectName(QStringLiteral("pnPasDAliment"));
    pnPasDAliment->setAlignment(Qt::AlignCenter);
    pnPasDAliment->setWordWrap(true);
    pnPasDAliment->setAutoFillBackground(true);
    pnPasDAliment->setFrameShape(QFrame::StyledPanel);
    gauche->addWidget(dbgAlimOptim, 0, 0);
    gauche->addWidget(pnPasDAliment, 0, 0);
    gauche->addWidget(pnHeightScroll, 1, 0);
    grilles->addLayout(gauche);

    dbgNutriAlimOptim = new DbGrid(this);
    dbgNutriAlimOptim->setObjectName(QStringLiteral("dbgNutriAlimOptim"));
    dbgNutriAlimOptim->setTitleLines(3);
    dbgNutriAlimOptim->linkScrolling(*dbgAlimOptim);
    grilles->addWidget(dbgNutriAlimOptim, 1);
    racine->addLayout(grilles, 1);

    auto* bas = new QHBoxLayout;
    btAdd = new QPushButton(this);
    btAdd->setObjectName(QStringLiteral("btAdd"));
    btDelete = new QPushButton(this);
    btDelete->setObjectName(QStringLiteral("btDelete"));
    // MettreAJourBoutons enables it once the work table holds a row.
    btDelete->setEnabled(false);
    bas->addWidget(btAdd);
    bas->addWidget(btDelete);
    AjouterValiderAnnuler(*bas, btValider, btAnnuler);
    for (QPushButton* b : {btAdd, btDelete, btValider, btAnnuler})
        b->setMinimumWidth(90);
    racine->addLayout(bas);
    connect(btAdd, &QPushButton::clicked, this, [this] { BtAjouterClick(); });
    connect(btDelete, &QPushButton::clicked, this, [this] { btDeleteClick(); });
    connect(btValider, &QPushButton::clicked, this, [this] { btOKClick(); });
    connect(btAnnuler, &QPushButton::clicked, this, [this] { btAnnulerClick(); });
    dbgAlimOptim->onPaintCell = [this](DbGrid& g, DbGridCellPaint& c) { dbgAlimOptimPaintColumnCell(g, c); };
    dbgNutriAlimOptim->onPaintCell = [this](DbGrid& g, DbGridCellPaint& c) { dbgNutriAlimOptimPaintColumnCell(g, c); };

    resize(780, 380);
    // Runs last, once every widget it fills exists.
    FormCreate();
}

TFmListeAlimentsOptim::~TFmListeAlimentsOptim()
{
    // Both grids let go of the work table, which belongs to the data module rather than to the
    // dialog.
    dbgAlimOptim->setDataset(nullptr);
    dbgNutriAlimOptim->setDataset(nullptr);
    // Puts back the handler saved in FormCreate, because the handler installed there captures this
    // and must not run after the dialog is gone.
    if (vx::Field* f = m_dm.RatLignesRation->findField("DRA_COUT1"))
        f->setOnChange(std::move(m_changementCoutAvant));
}

void TFmListeAlimentsOptim::FormCreate()
{
    TFmModale::FormCreate();
    setWindowTitle(texte(5015));
    pnPasDAliment->setText(texte(31023));
    btAdd->setText(texte(31024));
    btDelete->setText(texte(31025));
    btValider->setText(texte(100135));
    btAnnuler->setText(texte(100126));

    // The current detail line decides which ration and order the dialog edits; with an inactive or
    // empty table the three keys stay 0.
    vx::Dataset& t = *m_dm.RatFichierDetailRation;
    if (t.active() && !t.isEmpty()) {
        m_noRat = entier(t, "DRA_NORAT");
        m_ordre = entier(t, "DRA_ORDRE");
        m_type = entier(t, "DRA_TYPE1LIGNE");
    }

    std::vector<DbGridColumn> gauche(3);
    gauche[0].fieldName = "DRA_NOALI";
    gauche[0].width = 45;
    gauche[1].fieldName = "DRA_NOM";
    gauche[1].width = 200;
    gauche[2].fieldName = "DRA_READONLY";
    gauche[2].width = 22;
    gauche[2].checkBox = true;
    gauche[2].centred = true;
    std::vector<DbGridColumn> nutriments;
    // The cost comes first and is the only editable nutrient column. Its index 0 puts DRA_UEL and
    // DRA_UFL at indexes 1 and 2, which the settings below may replace.
    DbGridColumn cout;
    cout.fieldName = "DRA_COUT1";
    cout.width = 70;
    nutriments.push_back(cout);
    for (const char* champ : ColonnesNutriments) {
        DbGridColumn c;
        c.fieldName = champ;
        c.readOnly = true;
        nutriments.push_back(c);
    }
    for (int n = 1; n <= 15; ++n) {
        DbGridColumn c;
        c.fieldName = "DRA_VAL" + std::to_string(n);
        c.readOnly = true;
        nutriments.push_back(c);
    }
    // The fill and energy columns of the production.
    const std::string ue = parametre("TypeUE"), uf = parametre("TypeUF");
    // A TypeUE value X turns column 1 from DRA_UEL into DRA_X; an empty setting keeps the default.
    if (!ue.empty())
        nutriments[1].fieldName = "DRA_" + ue;
    if (!uf.empty())
        nutriments[2].fieldName = "DRA_" + uf;
    dbgAlimOptim->setColumns(std::move(gauche));
    dbgNutriAlimOptim->setColumns(std::move(nutriments));

    // The work table is filled before the grids are bound to it. Titres comes after binding
    // because AjusterNoms measures the names through the grid's model.
    CopierCandidats();
    dbgAlimOptim->setDataset(m_dm.RatLignesRation.get());
    dbgNutriAlimOptim->setDataset(m_dm.RatLignesRation.get());
    Titres();
    // A cost typed in the grid is a change of the list.
    if (vx::Field* f = m_dm.RatLignesRation->findField("DRA_COUT1")) {
        m_changementCoutAvant = f->onChange();
        // The previous handler still runs first; only then is the list marked as changed.
        f->setOnChange([this](vx::Field& champ) {
            if (m_changementCoutAvant)
                m_changementCoutAvant(champ);
            dbgNutriAlimOptimColSetText();
        });
    }
    MettreAJourBoutons();
}

void TFmListeAlimentsOptim::CopierCandidats()
{
    vx::Dataset& travail = *m_dm.RatLignesRation;
    // The table is reopened first, so the work table is open even when the early return below is
    // taken.
    travail.close();
    travail.open();
    vx::Dataset& t = *m_dm.RatFichierDetailRation;
    // Nothing is copied unless the detail table is active, non-empty and able to reach browse
    // mode.
    if (!t.active() || t.isEmpty() || !t.checkBrowseMode())
        return;
    travail.disableControls();
    const vx::Bookmark ici = t.bookmark();
    {
        const std::string tri = t.sortFields();
        vx::FilterLifted lignes(t);
        // With this full key, an order's lines follow one another by kind and then by rank, so the
        // scan below reads them in rank order.
        t.sortOn("DRA_NORAT;DRA_ORDRE;DRA_TYPE1LIGNE;DRA_TYPE2LIGNE");
        const std::array cle{vx::Variant(std::int32_t(m_noRat)), vx::Variant(std::int32_t(m_ordre)),
                             vx::Variant(std::int32_t(m_type))};
        // Starts at the first line of the saved ration, order and kind, then reads on while ration
        // and order still match; lines without a feed number are skipped.
        if (t.locate("DRA_NORAT;DRA_ORDRE;DRA_TYPE1LIGNE", cle))
            for (; !t.eof() && entier(t, "DRA_NORAT") == m_noRat && entier(t, "DRA_ORDRE") == m_ordre; t.next()) {
                if (t.fieldByName("DRA_NOALI").isNull())
                    continue;
                travail.append();
                CopierLigne(travail, t);
                travail.post();
            }
        // The ration's order as it was, on the same line.
        if (tri.empty())
            t.removeSort();
        else
            t.sortOn(tri);
    }
    // Filtered again, the table stands on its first line: back to the user's.
    t.gotoBookmark(ici);
    // The work table is left on its first candidate and refreshed for the grids.
    travail.first();
    travail.enableControls();
    travail.refresh();
}

void TFmListeAlimentsOptim::Titres()
{
    // Returns the widest line of a multi-line title plus 12 pixels: lines of 30 and 40 pixels give
    // 52.
    auto largeur = [this](const QString& titre) {
        const QFontMetrics fm = dbgNutriAlimOptim->horizontalHeader()->fontMetrics();
        int l = 0;
        for (const QString& ligne : titre.split(QLatin1Char('\n')))
            l = std::max(l, fm.horizontalAdvance(ligne));
        return l + 12;
    };
    // Line breaks in the translations, whether CR-LF or a lone CR, become LF so that the split in
    // largeur sees every line.
    auto titre = [](int id) { return texte(id).replace("\r\n", "\n").replace('\r', '\n'); };
    dbgAlimOptim->beginColumnsUpdate();
    // Columns 0 and 1 take their titles and hints from the text ids 302000 and 303000 plus the
    // column index; the check box column gets a blank title.
    for (int i = 0; i < 2; ++i) {
        DbGridColumn c = dbgAlimOptim->column(i);
        c.title = titre(302000 + i);
        c.titleHint = texte(303000 + i);
        dbgAlimOptim->setColumn(i, c);
    }
    DbGridColumn lecture = dbgAlimOptim->column(2);
    lecture.title = QStringLiteral(" ");
    dbgAlimOptim->setColumn(2, lecture);
    dbgAlimOptim->endColumnsUpdate();

    dbgNutriAlimOptim->beginColumnsUpdate();
    for (int i = 0; i < dbgNutriAlimOptim->columnCount(); ++i) {
        DbGridColumn c = dbgNutriAlimOptim->column(i);
        // substr(4) drops the DRA_ prefix, so DRA_PDIN is titled from PDIN. Each column is then at
        // least 55 pixels wide and at least as wide as its title.
        TitreColonneNutriment(c, QString::fromStdString(c.fieldName.substr(4)));
        c.width = std::max({c.width, 55, largeur(c.title)});
        dbgNutriAlimOptim->setColumn(i, c);
    }
    dbgNutriAlimOptim->endColumnsUpdate();
    AjusterNoms();
}

void TFmListeAlimentsOptim::AjusterNoms()
{
    // The names whole, within reason; the list as wide as its columns.
    int nom = 200;
    // The name column is the widest shown name plus 16, kept between 200 and 360: a 250-pixel name
    // gives 266, and a 400-pixel one gives 360.
    const QFontMetrics fm = dbgAlimOptim->fontMetrics();
    for (int r = 0; r < dbgAlimOptim->gridModel().rowCount(); ++r)
        nom = std::max(nom, fm.horizontalAdvance(dbgAlimOptim->gridModel().displayText(r, 1)) + 16);
    nom = std::min(nom, 360);
    if (dbgAlimOptim->columnWidth(1) != nom)
        dbgAlimOptim->setColumnWidth(1, nom);
    // The grid and the overlay panel both get the sum of the column widths plus 2, so the panel
    // covers the grid exactly.
    int l = 2;
    for (int i = 0; i < dbgAlimOptim->columnCount(); ++i)
        l += dbgAlimOptim->columnWidth(i);
    dbgAlimOptim->setFixedWidth(l);
    pnPasDAliment->setFixedWidth(l);
}

void TFmListeAlimentsOptim::showEvent(QShowEvent* event)
{
    TFmModale::showEvent(event);
    // The left list ends where the nutrient grid's rows end.
    QScrollBar* barre = dbgNutriAlimOptim->horizontalScrollBar();
    // The height is measured only when the dialog is shown; without a visible bar the default of
    // 18 stays.
    pnHeightScroll->setFixedHeight(barre->isVisible() ? barre->height() : 18);
}

void TFmListeAlimentsOptim::MettreAJourBoutons()
{
    const bool vide = m_dm.RatLignesRation->isEmpty();
    // Names may change width after an add or a delete, so the columns are measured again.
    AjusterNoms();
    pnPasDAliment->setVisible(vide);
    btDelete->setEnabled(!vide);
}

void TFmListeAlimentsOptim::BtAjouterClick()
{
    // The flag is set before the picker opens, even if no feed ends up added, so validating after
    // any add attempt rewrites the line.
    m_modifie = true;
    vx::Dataset& travail = *m_dm.RatLignesRation;
    // Without the feed module or with its table inactive, nothing opens and only the buttons are
    // refreshed.
    if (DmAliments && DmAliments->RatFichierAliment->active()) {
        vx::Dataset& aliments = *DmAliments->RatFichierAliment;
        // The picker opens on the current candidate's feed when it has one, otherwise on the first
        // feed.
        aliments.first();
        if (!travail.isEmpty() && !travail.fieldByName("DRA_NOALI").isNull())
            aliments.locate("ALI_NO", vx::Variant(travail.fieldByName("DRA_NOALI").asInteger()));
        TDmRation* dm = &m_dm;
        // The picker receives the work table. Each line is filled from a feed through the data
        // module's RemplirLigneDepuisAliment, and the busy state goes to DefinirOccupe.
        AfficherSelectionAliments(
            travail, this, [dm](vx::Dataset& a, vx::Dataset& l) { dm->RemplirLigneDepuisAliment(a, l); },
            [dm](bool occupe) { dm->DefinirOccupe(occupe); });
    }
    MettreAJourBoutons();
}

void TFmListeAlimentsOptim::btDeleteClick()
{
    vx::Dataset& travail = *m_dm.RatLignesRation;
    // Only a row with a feed can be removed, and the list counts as changed only when the removal
    // succeeds.
    if (!travail.isEmpty() && !travail.fieldByName("DRA_NOALI").isNull() && travail.remove())
        m_modifie = true;
    // The grid's multiple selection is cleared whatever the outcome.
    dbgAlimOptim->clearSelectedRows();
    MettreAJourBoutons();
}

// Called by the cost field's handler installed in FormCreate, so a typed cost counts as a change
// of the list.
void TFmListeAlimentsOptim::dbgNutriAlimOptimColSetText() { m_modifie = true; }

void TFmListeAlimentsOptim::btOKClick()
{
    vx::Dataset& travail = *m_dm.RatLignesRation;
    vx::Dataset& t = *m_dm.RatFichierDetailRation;
    // When either table cannot reach browse mode, the dialog stays open and nothing is written.
    if (!travail.checkBrowseMode() || !t.checkBrowseMode())
        return;
    // The optimisation prices the ration from these candidates: any without a price is named.
    const std::string sansPrix = m_modifie ? MessageAlimentsSansPrix(AlimentsSansPrix(travail)) : std::string();
    {
        vx::FilterLifted lignes(t);
        // Without a change nothing in this block runs and the ration is left untouched; the dialog
        // still returns to its line and closes.
        if (m_modifie) {
            m_dm.MarquerRationModifiee();
            auto occupe = m_dm.Occuper();
            // Every detail line with this ration and order is removed, whatever its kind, before
            // the candidates are written back.
            const std::array cle{vx::Variant(std::int32_t(m_noRat)), vx::Variant(std::int32_t(m_ordre))};
            // Bounded: a refused delete must not loop for ever.
            for (int garde = t.recordCount(); garde >= 0 && t.locate("DRA_NORAT;DRA_ORDRE", cle); --garde)
                if (!t.remove())
                    break;
            // Only rows with a feed count as candidates.
            int candidats = 0;
            for (travail.first(); !travail.eof(); travail.next())
                if (!travail.fieldByName("DRA_NOALI").isNull())
                    ++candidats;
            // The keys are set after CopierLigne, so each written line takes this ration, order,
            // kind and rank whatever the copy carried; then it is posted.
            auto ecrire = [&](int type, int rang) {
                t.fieldByName("DRA_NORAT").setAsInteger(m_noRat);
                t.fieldByName("DRA_ORDRE").setAsInteger(m_ordre);
                t.fieldByName("DRA_TYPE1LIGNE").setAsInteger(type);
                t.fieldByName("DRA_TYPE2LIGNE").setAsInteger(rang);
                t.post();
            };
            // Three candidates give three kind-2 lines ranked 0, 1 and 2. One candidate gives a
            // kind-1 line with its feed, and none gives a kind-1 line with nothing copied into it.
            if (candidats > 1) {
                int rang = 0;
                for (travail.first(); !travail.eof(); travail.next()) {
                    if (travail.fieldByName("DRA_NOALI").isNull())
                        continue;
                    t.append();
                    CopierLigne(t, travail);
                    ecrire(2, rang++);
                }
            } else {
                t.append();
                for (travail.first(); !travail.eof(); travail.next())
                    if (!travail.fieldByName("DRA_NOALI").isNull()) {
                        CopierLigne(t, travail);
                        break;
                    }
                ecrire(1, 0);
            }
            travail.refresh();
            // Returns the ration to its line order once the lines are rewritten.
            t.sortOn("DRA_NORAT;DRA_ORDRE");
        }
    }
    // Once the filter is back, the order is located again so the ration screen stands on the
    // edited line.
    t.locate("DRA_ORDRE", vx::Variant(std::int32_t(m_ordre)));
    close();
    // The missing-price message is shown only after the dialog has closed.
    if (!sansPrix.empty())
        vx::ui::ui().message(sansPrix, vx::ui::Information, vx::ui::ButtonOk);
}

void TFmListeAlimentsOptim::btAnnulerClick() { close(); }

void TFmListeAlimentsOptim::dbgAlimOptimPaintColumnCell(DbGrid& Grille, DbGridCellPaint& Cellule)
{
    // Uses the line category's background, turns the name pale yellow when MiseAJourAttendue holds
    // for that row, and removes the selection highlight.
    Cellule.background = FondCategorieLigne(Grille, Cellule.row);
    if (Cellule.column == Grille.columnOfField("DRA_NOM") && MiseAJourAttendue(Grille, Cellule.row))
        Cellule.background = QColor(255, 255, 204);
    PeindreSelectionLigne(Grille, Cellule, Surbrillance::Otee);
}

void TFmListeAlimentsOptim::dbgNutriAlimOptimPaintColumnCell(DbGrid& Grille, DbGridCellPaint& Cellule)
{
    // Each nutrient cell is painted from the value of the field its column shows.
    PeindreValeurLigne(Grille, Cellule, Grille.column(Cellule.column).fieldName, Surbrillance::Otee);
}

void ProposerListeAlimentsOptim(TDmRation& Dm, QWidget* parent)
{
    vx::Dataset& t = *Dm.RatFichierDetailRation;
    // Nothing happens without a current line.
    if (!t.active() || t.isEmpty())
        return;
    // A mix or a custom feed would lose its head and hidden lines to the list.
    if (!LigneAccepteListeAliments(t.fieldByName("DRA_TYPE1LIGNE").asInteger())) {
        // The message takes the dialog's own title text, id 5015, as its title.
        vx::ui::ui().message(texte(TexteLigneSansListe).toStdString(), vx::ui::Information, vx::ui::ButtonOk,
                             texte(5015).toStdString());
        return;
    }
    auto* dialogue = new TFmListeAlimentsOptim(Dm, parent);
    dialogue->exec(); // frees itself when closed
}
