/*
 * Runs the dialog that builds or edits a custom compound feed from the data module's work table
 * (RatLignesRation) and writes it into the ration's line table (RatFichierDetailRation).
 * FormCreate fills the work table with candidates, from the manufacturer file for a new feed or
 * from the feed's kind-3 lines for an existing one. It then binds both grids to that table, which
 * share its current row and scroll together. User edits reach the work table's beforePost hook,
 * which sets DRA_NOMEL to 1 on the changed candidate; writes the dialog makes itself are counted
 * in m_interne so the hook leaves them unmarked. Validation writes the head, then the components,
 * while the line table's filter is lifted.
 */
#include "optim/forms/FmListeAlimentsCarte.h"

#include "core/FieldAccess.h"
#include "core/RatApplication.h"
#include "core/Routines.h"
#include "core/UnitePrix.h"
#include "core/Traductor.h"
#include "core/ZephraUser.h"
#include "feeds/DmAliments.h"
#include "feeds/ESFichierAliment.h"
#include "feeds/RatFichierAliment.h"
#include "feeds/forms/GrilleAliments.h"
#include "optim/AlimentCarte.h"
#include "optim/ServicesOptimisation.h"
#include "platform/dataset/DatasetScopes.h"
#include "platform/dataset/Field.h"
#include "platform/qt/DatasetTableModel.h"
#include "platform/qt/DbGrid.h"
#include "platform/text/NumberFormat.h"
#include "platform/ui/UiPort.h"
#include "ration/CouleursLignes.h"
#include "ration/DmRation.h"
#include "ration/RatFichierDetailRation.h"
#include "ration/RatParametres.h"
#include "ration/forms/PeintureLignes.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QScrollBar>
#include <QShowEvent>
#include <QVBoxLayout>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <filesystem>

namespace {

using vx::qt::DbGrid;
using vx::qt::DbGridCellPaint;
using vx::qt::DbGridColumn;

// The nutrient grid after the sale price, the cost and the minimum
// incorporation; the first of them follows the production's energy unit.
constexpr std::array ColonnesNutriments = {
    "DRA_UFL", "DRA_PDIN", "DRA_PDIE", "DRA_PDIA", "DRA_CADIG", "DRA_PDIG", "DRA_MGDIG", "DRA_CATOT", "DRA_PTOT",
    "DRA_MGTOT", "DRA_PMS", "DRA_MAT", "DRA_IFIB", "DRA_LC", "DRA_CELLBRUTE", "DRA_NDF", "DRA_LIGNINE", "DRA_MATGRA",
    "DRA_MATGRALIBRE", "DRA_AG", "DRA_AGLIBRE", "DRA_AGSATURE", "DRA_AGMONO", "DRA_AGPOLY", "DRA_AGINSATURES",
    "DRA_AGMIL", "DRA_AGPIL", "DRA_AGE", "DRA_IT3", "DRA_C160", "DRA_C181", "DRA_C182", "DRA_C183", "DRA_AMIDRUMEN",
    "DRA_AMIDINTES", "DRA_AMIDSOLUBLE", "DRA_SUCRE", "DRA_AMIDSUCRE", "DRA_LYSDI", "DRA_METDI", "DRA_PHEDI",
    "DRA_HISDI", "DRA_LEUDI", "DRA_THRDI", "DRA_ARGDI", "DRA_PR", "DRA_I", "DRA_CO", "DRA_MN", "DRA_FE", "DRA_MO",
    "DRA_ZN", "DRA_CU", "DRA_SE", "DRA_NADIG", "DRA_KDIG", "DRA_CLDIG", "DRA_NATOT", "DRA_KTOT", "DRA_CLTOT", "DRA_S",
    "DRA_VITA", "DRA_VITD", "DRA_VITE"};

// Background colours of the candidate grid.
const QColor FondBorneAtteinte = QCouleur(CouleurLimiteAtteinte);
// Colours of a selected candidate: with a share, with a share below its minimum incorporation, and
// without a share; unselected rows are white.
const QColor FondRetenu(0xBF, 0xDB, 0xF9);
const QColor FondSousMinimum(0xFF, 0xCC, 0x99);
const QColor FondSansPart(0xDE, 0xF7, 0xC9);

// The first field a component takes from its candidate (the fields before it
// say where the line stands).
constexpr int PremierChampComposant = 5;

// Empty text when no translator is installed, so titles and captions become blank rather than
// failing.
QString texte(int id) { return QString::fromStdString(Traductor ? Traductor->Traduire(id) : std::string()); }
// Titles are normalised to '\n' line breaks, because the width measure in TraduireColonnesCarte
// splits them on '\n' only.
QString titre(int id) { return texte(id).replace("\r\n", "\n").replace('\r', '\n'); }

// Grants every right when no application or no user is set.
bool droit(TDroitUtilisateur d) { return !RatApp || !RatApp->Utilisateur || RatApp->Utilisateur->Droit(d); }

// Empty when no current parameters exist; Colonnes then keeps the default energy column.
std::string parametre(const char* id)
{
    return RatApp && RatApp->ParametresCourants ? GetParamField(RatApp->ParametresCourants, id, "PAR_FORMULE")
                                                : std::string();
}

vx::Field& C(vx::Dataset& t, const char* nom) { return t.fieldByName(nom); }
int entier(vx::Dataset& t, const char* nom) { return C(t, nom).asInteger(); }
// A null field gives nullopt rather than 0, so an unset bound or share stays distinct from a zero
// one.
std::optional<double> reel(vx::Dataset& t, const char* nom)
{
    const vx::Field& f = C(t, nom);
    return f.isNull() ? std::nullopt : std::optional<double>(f.asFloat());
}

// The line table unfiltered and silent for a scope, its order kept; filtered
// and refreshed after.
class LignesNonFiltrees {
public:
    // m_tri is read after m_leve is built (member order), so it holds the sort in force once the
    // filter is lifted.
    explicit LignesNonFiltrees(vx::Dataset& t) : m_t(t), m_leve(t), m_tri(t.sortFields()) {}
    // Must be called inside the scope, while still unfiltered; an empty saved sort means the table
    // had none.
    void remettreTri()
    {
        if (m_tri.empty())
            m_t.removeSort();
        else
            m_t.sortOn(m_tri);
    }

private:
    vx::Dataset& m_t;
    vx::FilterLifted m_leve;
    std::string m_tri;
};

// A counter up for a scope.
class Interne {
public:
    // While any Interne is alive, m_interne is above zero and the work table's beforePost hook
    // skips the change mark.
    explicit Interne(int& n) : m_n(n) { ++m_n; }
    ~Interne() { --m_n; }
    Interne(const Interne&) = delete;
    Interne& operator=(const Interne&) = delete;

private:
    int& m_n;
};

// The share bounds of a candidate from its feed.
void appliquerBornes(vx::Dataset& Travail, vx::Dataset& Aliment)
{
    // Bounds come from the feed's default minimum, maximum and unit, either of which may be null.
    const BornesCandidatCarte b = BornesPartCandidatCarte(reel(Aliment, "ALI_DEFOPTIMIN"),
                                                          reel(Aliment, "ALI_DEFOPTIMAX"),
                                                          C(Aliment, "ALI_OPTIUNITE").asString());
    // The unit is written before the quantities.
    C(Travail, "DRA_OPTIUNITE").setAsString(b.Unite);
    // The minimum first: the table raises a lower maximum to it.
    C(Travail, "DRA_OPTIQTEMIN").setAsFloat(b.Min);
    C(Travail, "DRA_OPTIQTEMAX").setAsFloat(b.Max);
}

void appliquerPrixVente(vx::Dataset& Travail, vx::Dataset& Aliment, const std::string& NomTarif, double Tarif)
{
    // The sale price is derived from DRA_COUT1 already on the work line, so callers must set the
    // cost first.
    C(Travail, "DRA_OPTIPXVENTE").setAsFloat(PrixVenteCandidatCarte(
        C(Travail, "DRA_COUT1").asFloat(), NomTarif, Tarif, reel(Aliment, "ALI_OPTIMARGE"),
        C(Aliment, "ALI_OPTITYPEMARGE").asString()));
}

} // namespace

// Builds the widgets, connects the handlers, then loads the data through FormCreate; Charge tells
// whether that load succeeded.
TFmListeAlimentsCarte::TFmListeAlimentsCarte(TDmRation& Dm, QWidget* Owner, const std::string& TypeAliment_,
                                             const std::string& FichierAliments_, const std::string& NomTarif_,
                                             double Tarif_)
    : TFmModale(Owner), m_dm(Dm), TypeAliment(TypeAliment_), FichierAliments(FichierAliments_), NomTarif(NomTarif_),
      Tarif(Tarif_)
{
    setObjectName(QStringLiteral("FmListeAlimentsCarte"));
    auto* racine = new QVBoxLayout(this);
    auto* grilles = new QHBoxLayout;
    grilles->setSpacing(0);

    pnGauche = new QWidget(this);
    pnGauche->setObjectName(QStringLiteral("pnGauche"));
    auto* gauche = new QVBoxLayout(pnGauche);
    gauche->setContentsMargins(0, 0, 0, 0);
    gauche->setSpacing(0);
    dbgAlimOptim = new DbGrid(pnGauche);
    dbgAlimOptim->setObjectName(QStringLiteral("dbgAlimOptim"));
    dbgAlimOptim->setTitleLines(3);
    // The candidate grid has no scroll bars of its own: it scrolls vertically with the nutrient
    // grid, and pnHeightScroll below it takes the height of that grid's horizontal bar.
    dbgAlimOptim->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    dbgAlimOptim->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    pnHeightScroll = new QWidget(pnGauche);
    pnHeightScroll->setObjectName(QStringLiteral("pnHeightScroll"));
    pnHeightScroll->setFixedHeight(18);
    gauche->addWidget(dbgAlimOptim, 1);
    gauche->addWidget(pnHeightScroll);
    grilles->addWidget(pnGauche);

    dbgNutriAlimOptim = new DbGrid(this);
    dbgNutriAlimOptim->setObjectName(QStringLiteral("dbgNutriAlimOptim"));
    dbgNutriAlimOptim->setTitleLines(3);
    // Linked scrolling keeps row N of both grids on the same screen line.
    dbgNutriAlimOptim->linkScrolling(*dbgAlimOptim);
    grilles->addWidget(dbgNutriAlimOptim, 1);
    racine->addLayout(grilles, 1);

    auto* bas = new QHBoxLayout;
    btUpdatePrix = new QPushButton(this);
    btUpdatePrix->setObjectName(QStringLiteral("btUpdatePrix"));
    btUpdateContraintes = new QPushButton(this);
    btUpdateContraintes->setObjectName(QStringLiteral("btUpdateContraintes"));
    btCalcPrix = new QPushButton(this);
    btCalcPrix->setObjectName(QStringLiteral("btCalcPrix"));
    bas->addWidget(btUpdatePrix);
    bas->addWidget(btUpdateContraintes);
    bas->addWidget(btCalcPrix);
    AjouterValiderAnnuler(*bas, btValider, btAnnuler);
    for (QPushButton* b : {btUpdatePrix, btUpdateContraintes, btCalcPrix, btValider, btAnnuler})
        b->setMinimumWidth(90);
    racine->addLayout(bas);
    connect(btValider, &QPushButton::clicked, this, [this] { btOKClick(); });
    connect(btAnnuler, &QPushButton::clicked, this, [this] { btAnnulerClick(); });
    connect(btCalcPrix, &QPushButton::clicked, this, [this] { btCalcPrixClick(); });
    connect(btUpdatePrix, &QPushButton::clicked, this, [this] { btUpdatePrixClick(); });
    connect(btUpdateContraintes, &QPushButton::clicked, this, [this] { btUpdateContraintesClick(); });
    dbgAlimOptim->onKeyPress = [this](DbGrid& g, QChar& ch) { dbgAlimOptimKeyPress(g, ch); };
    dbgAlimOptim->setGetText([this](int r, int c, QString& t) { dbgAlimOptimColGetText(r, c, t); });
    dbgAlimOptim->onPaintCell = [this](DbGrid& g, DbGridCellPaint& c) { dbgAlimOptimPaintColumnCell(g, c); };
    // Only the candidate grid receives key presses and cell text; the nutrient grid only repaints
    // cells.
    dbgNutriAlimOptim->onPaintCell = [this](DbGrid& g, DbGridCellPaint& c) { dbgNutriAlimOptimPaintColumnCell(g, c); };

    resize(1000, 480);
    FormCreate();
}

TFmListeAlimentsCarte::~TFmListeAlimentsCarte()
{
    // Both grids are detached from the work table, which belongs to the data module and outlives
    // the dialog.
    dbgAlimOptim->setDataset(nullptr);
    dbgNutriAlimOptim->setDataset(nullptr);
    // m_charge is true exactly when FormCreate installed its beforePost hook, so only then is the
    // previous handler put back; that way no hook capturing this outlives the dialog.
    if (m_charge)
        m_dm.RatLignesRation->beforePost = std::move(m_avantPostTravail);
}

void TFmListeAlimentsCarte::CreateCarte(TDmRation& Dm, QWidget* Owner, const std::string& TypeAliment,
                                        const std::string& FichierAliments, const std::string& NomTarif, double Tarif)
{
    auto* dialogue = new TFmListeAlimentsCarte(Dm, Owner, TypeAliment, FichierAliments, NomTarif, Tarif);
    // No load (no current line, or a file that does not load) means no dialog is shown.
    if (!dialogue->Charge()) {
        delete dialogue;
        return;
    }
    dialogue->exec(); // frees itself when closed
}

void TFmListeAlimentsCarte::FormCreate()
{
    setWindowTitle(texte(5018));
    btUpdatePrix->setText(texte(100207));
    btUpdateContraintes->setText(texte(100208));
    btCalcPrix->setText(texte(100209));
    btValider->setText(texte(100125));
    btAnnuler->setText(texte(100126));
    TFmModale::FormCreate();

    vx::Dataset& t = *m_dm.RatFichierDetailRation;
    // Nothing loads without an active, non-empty line table whose current line can be brought to
    // browse mode; m_charge then stays false.
    if (!t.active() || t.isEmpty() || !t.checkBrowseMode())
        return;
    // A line of kind 4 is already a custom feed head, so it is edited; any other line becomes the
    // head of a new feed.
    m_enModification = entier(t, "DRA_TYPE1LIGNE") == 4;
    m_noRat = entier(t, "DRA_NORAT");
    m_ordre = entier(t, "DRA_ORDRE");
    // For a new feed this bookmark is where EcrireTete will write the head; for an existing one it
    // is where CandidatsExistants returns.
    m_ligne = t.bookmark();
    if (m_enModification) {
        // A feed without identity gets one, written with the rest on validation.
        m_nomTete = C(t, "DRA_NOM").asString();
        // The third argument is a fresh GUID, used only when the stored identity is incomplete;
        // Nouvelle then flags that it still has to be written.
        const IdentiteAlimentCarte id = CompleterIdentiteAlimentCarte(
            C(t, "DRA_OPTIGUID").asString(), C(t, "DRA_OPTIVERSION").asString(), TDmRation::NouveauGuid());
        m_guid = id.Guid;
        m_version = id.Version;
        m_identiteEnAttente = id.Nouvelle;
        setWindowTitle(QString::fromStdString(TitreAlimentCarteExistant(m_nomTete, m_guid, m_version)));
    } else {
        // The quantities screen opens no dialog on a file that does not load.
        if (!DmAliments || !DmAliments->LoadFichierAlimentsUsine(FichierAliments))
            return;
        const std::string description =
            RatApp && RatApp->FichierAliment ? RatApp->FichierAliment->EnteteUsine.description() : std::string();
        const std::string titreNouveau =
            TitreNouvelAlimentCarte(TypeAliment, description, texte(100215).toStdString(), NomTarif);
        // An empty generated title leaves the default window title set above.
        if (!titreNouveau.empty())
            setWindowTitle(QString::fromStdString(titreNouveau));
    }
    m_charge = true;

    vx::Dataset& travail = *m_dm.RatLignesRation;
    {
        Interne interne(m_interne);
        travail.disableControls();
        if (travail.active())
            travail.close();
        // The work table is closed and reopened before the candidates are appended.
        travail.open();
        if (m_enModification)
            CandidatsExistants();
        else
            CandidatsNouveaux();
        // Sort keys: selection mark, share, price difference, then line order.
        travail.sortOn("DRA_SELECTED;DRA_PCTMEL;DRA_OPTIDELTAPRIX;DRA_TYPE2LIGNE", true);
        travail.first();
        travail.enableControls();
        travail.refresh();
    }
    // A cell typed into marks its candidate changed.
    m_avantPostTravail = travail.beforePost;
    // The earlier handler runs first, then the change mark is set; the mark is set under Interne
    // so nothing it triggers marks again.
    travail.beforePost = [this](vx::Dataset& d) {
        if (m_avantPostTravail)
            m_avantPostTravail(d);
        if (m_interne == 0) {
            Interne interne(m_interne);
            dbgAlimOptimColSetText();
        }
    };

    Colonnes();
    dbgAlimOptim->setDataset(&travail);
    dbgNutriAlimOptim->setDataset(&travail);
    TraduireColonnesCarte();
    AppliquerDroits();
}

// Builds the column lists: identity, share and bounds on the left, then sale price, cost, minimum
// incorporation, the nutrients and DRA_VAL1 to DRA_VAL15 on the right.
void TFmListeAlimentsCarte::Colonnes()
{
    auto colonne = [](const char* champ, int largeur, bool lecture) {
        DbGridColumn c;
        c.fieldName = champ;
        c.width = largeur;
        c.readOnly = lecture;
        return c;
    };
    std::vector<DbGridColumn> gauche = {colonne("DRA_NOALI", 55, true),      colonne("DRA_NOM", 200, true),
                                        colonne("DRA_KGMB", 55, true),       colonne("DRA_PCTMEL", 50, true),
                                        colonne("DRA_OPTIQTEMIN", 50, false), colonne("DRA_OPTIQTEMAX", 50, false),
                                        colonne("DRA_OPTIUNITE", 45, false), colonne("DRA_OPTICOUTINT", 70, true)};
    // Index 6 is DRA_OPTIUNITE, the only column with a pick list.
    gauche[6].pickList = {QStringLiteral("%"), QStringLiteral("Kg")};
    std::vector<DbGridColumn> nutriments = {colonne("DRA_OPTIPXVENTE", 70, false), colonne("DRA_COUT1", 70, false),
                                            colonne("DRA_OPTIMININC", 60, false)};
    for (const char* champ : ColonnesNutriments)
        nutriments.push_back(colonne(champ, 55, false));
    for (int n = 1; n <= 15; ++n)
        nutriments.push_back(colonne(("DRA_VAL" + std::to_string(n)).c_str(), 55, false));
    // The energy column of the production.
    const std::string uf = parametre("TypeUF");
    // nutriments[3] is the first entry of ColonnesNutriments, after the three fixed columns; a
    // TypeUF of "X" makes it "DRA_X" in place of DRA_UFL.
    if (!uf.empty())
        nutriments[3].fieldName = "DRA_" + uf;
    for (DbGridColumn& c : nutriments)
        c.checkBox = c.fieldName.rfind("DRA_CALCAUTO", 0) == 0;
    dbgAlimOptim->setColumns(std::move(gauche));
    dbgNutriAlimOptim->setColumns(std::move(nutriments));
}

void TFmListeAlimentsCarte::CandidatsExistants()
{
    vx::Dataset& travail = *m_dm.RatLignesRation;
    vx::Dataset& t = *m_dm.RatFichierDetailRation;
    {
        // The detail table is searched unfiltered so that all of the feed's lines are reachable.
        LignesNonFiltrees lignes(t);
        t.sortOn("DRA_NORAT;DRA_ORDRE;DRA_TYPE1LIGNE;DRA_TYPE2LIGNE");
        // Key (ration, order, kind 3): the sort puts the feed's component lines together, and the
        // loop walks on while the ration and order still match.
        const std::array cle{vx::Variant(std::int32_t(m_noRat)), vx::Variant(std::int32_t(m_ordre)),
                             vx::Variant(std::int32_t(3))};
        if (t.locate("DRA_NORAT;DRA_ORDRE;DRA_TYPE1LIGNE", cle))
            for (; !t.eof() && entier(t, "DRA_NORAT") == m_noRat && entier(t, "DRA_ORDRE") == m_ordre; t.next()) {
                // Lines without a feed number are not candidates.
                if (C(t, "DRA_NOALI").isNull())
                    continue;
                travail.append();
                CopierLigne(travail, t);
                // In the work table DRA_NOMEL is the change mark: 0 loaded, 1 edited;
                // EcrireComposants writes back only marked lines.
                C(travail, "DRA_NOMEL").setAsInteger(0);
                travail.post();
            }
        lignes.remettreTri();
    }
    // Filtered again, the table stands on its first line: back to the user's.
    t.gotoBookmark(m_ligne);
}

void TFmListeAlimentsCarte::CandidatsNouveaux()
{
    vx::Dataset& travail = *m_dm.RatLignesRation;
    vx::Dataset& usine = *DmAliments->RatFichierAlimentsUsine;
    // d counts down, so the file's rows get DRA_TYPE2LIGNE N, N-1, … 1; with 3 rows that is 3, 2,
    // 1.
    int d = usine.recordCount();
    for (usine.first(); !usine.eof(); usine.next(), --d) {
        travail.append();
        CopierChamp(C(travail, "DRA_NOALI"), C(usine, "ALI_NO"));
        m_dm.RemplirLigneDepuisAliment(usine, travail);
        C(travail, "DRA_TYPE2LIGNE").setAsInteger(d);
        appliquerBornes(travail, usine);
        const std::string adjuvant = C(usine, "ALI_OPTIADJUV").asString();
        // An empty adjuvant becomes null, so the number column shows no angle brackets.
        if (adjuvant.empty())
            C(travail, "DRA_OPTIADJUV").clear();
        else
            C(travail, "DRA_OPTIADJUV").setAsString(adjuvant);
        // Preselection comes from the file's default selection flag.
        C(travail, "DRA_SELECTED").setAsBoolean(C(usine, "ALI_OPTIDEFSELECT").asBoolean());
        appliquerPrixVente(travail, usine, NomTarif, Tarif);
        C(travail, "DRA_KGMB").clear();
        travail.post();
    }
}

void TFmListeAlimentsCarte::TraduireColonnesCarte()
{
    // Width of a title is its widest line plus 12 pixels of padding.
    const QFontMetrics fm = dbgNutriAlimOptim->horizontalHeader()->fontMetrics();
    auto largeur = [&fm](const QString& t) {
        int l = 0;
        for (const QString& ligne : t.split(QLatin1Char('\n')))
            l = std::max(l, fm.horizontalAdvance(ligne));
        return l + 12;
    };
    // Measures every loaded row's name in column 1; this works because the grids were bound to the
    // filled table before this method runs.
    auto largeurNoms = [this] {
        const QFontMetrics texte = dbgAlimOptim->fontMetrics();
        int l = 0;
        for (int r = 0; r < dbgAlimOptim->gridModel().rowCount(); ++r)
            l = std::max(l, texte.horizontalAdvance(dbgAlimOptim->gridModel().displayText(r, 1)));
        return l + 12;
    };
    dbgAlimOptim->beginColumnsUpdate();
    for (int i = 0; i < dbgAlimOptim->columnCount(); ++i) {
        DbGridColumn c = dbgAlimOptim->column(i);
        // Maps field name to offset n: title text 302000+n, hint text 303000+n; DRA_KGMB, for
        // example, takes 302005 and 303005.
        static const std::vector<std::pair<std::string, int>> ids = {
            {"DRA_NOALI", 0},      {"DRA_NOM", 1},        {"DRA_KGMB", 5},       {"DRA_OPTIQTEMIN", 6},
            {"DRA_OPTIQTEMAX", 7}, {"DRA_OPTIUNITE", 8}, {"DRA_OPTICOUTINT", 10}};
        const auto it = std::find_if(ids.begin(), ids.end(), [&c](const auto& p) { return p.first == c.fieldName; });
        if (it != ids.end()) {
            c.title = titre(302000 + it->second);
            c.titleHint = texte(303000 + it->second);
        } else {
            // Columns not listed here (DRA_PCTMEL) are titled as a nutrient with unit "%".
            TitreColonneNutriment(c, QStringLiteral("%"));
        }
        if (i != 1)
            c.width = std::max(c.width, largeur(c.title));
        else // the names whole, within reason
            c.width = std::clamp(largeurNoms(), 200, 420);
        dbgAlimOptim->setColumn(i, c);
    }
    dbgAlimOptim->endColumnsUpdate();

    dbgNutriAlimOptim->beginColumnsUpdate();
    for (int i = 0; i < dbgNutriAlimOptim->columnCount(); ++i) {
        DbGridColumn c = dbgNutriAlimOptim->column(i);
        if (c.fieldName == "DRA_OPTIPXVENTE") {
            c.title = titre(100206);
            c.titleHint = texte(100206);
        } else if (c.fieldName == "DRA_OPTIMININC") {
            c.title = titre(100210);
            c.titleHint = texte(100210);
        } else {
            // substr(4) drops the "DRA_" prefix, so DRA_PDIN is titled with unit "PDIN".
            TitreColonneNutriment(c, QString::fromStdString(c.fieldName.substr(4)));
        }
        c.width = std::max({c.width, 55, largeur(c.title)});
        dbgNutriAlimOptim->setColumn(i, c);
    }
    dbgNutriAlimOptim->endColumnsUpdate();
}

// Fixes the left panel to the sum of visible column widths plus frame, so its columns are seen
// whole without a horizontal bar.
void TFmListeAlimentsCarte::AjusterLargeur()
{
    int l = 2 * dbgAlimOptim->frameWidth();
    for (int i = 0; i < dbgAlimOptim->columnCount(); ++i)
        if (!dbgAlimOptim->isColumnHidden(i))
            l += dbgAlimOptim->columnWidth(i);
    if (dbgAlimOptim->verticalScrollBarPolicy() != Qt::ScrollBarAlwaysOff) {
        const int barre = dbgAlimOptim->verticalScrollBar()->sizeHint().width();
        // A scroll bar reporting no width counts as 18 pixels.
        l += barre > 0 ? barre : 18;
    }
    pnGauche->setFixedWidth(l);
}

void TFmListeAlimentsCarte::AppliquerDroits()
{
    // Without the margin right, sale price, cost and the internal cost column are hidden.
    if (!droit(DroitVoirMargesCarte)) {
        for (const char* champ : {"DRA_OPTIPXVENTE", "DRA_COUT1"})
            dbgNutriAlimOptim->setColumnVisible(dbgNutriAlimOptim->columnOfField(champ), false);
        dbgAlimOptim->setColumnVisible(dbgAlimOptim->columnOfField("DRA_OPTICOUTINT"), false);
    }
    // Without the optimisation right only the candidate grid is shown, and the window is resized
    // to fit it.
    if (!droit(DroitOptimisationCarte)) {
        // The candidate list alone, with its own scroll bar.
        dbgNutriAlimOptim->hide();
        pnHeightScroll->setFixedHeight(0);
        dbgAlimOptim->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
        AjusterLargeur();
        const QMargins m = layout()->contentsMargins();
        resize(pnGauche->width() + m.left() + m.right(), height() + 2);
        return;
    }
    // Width set here, after TraduireColonnesCarte and the hiding above, so that it reflects final
    // widths.
    AjusterLargeur();
    if (!droit(DroitFichiersExpert)) {
        dbgNutriAlimOptim->beginColumnsUpdate();
        // Without the expert right every nutrient column becomes read-only; the candidate grid
        // keeps its bound and unit columns editable.
        for (int i = 0; i < dbgNutriAlimOptim->columnCount(); ++i) {
            DbGridColumn c = dbgNutriAlimOptim->column(i);
            c.readOnly = true;
            dbgNutriAlimOptim->setColumn(i, c);
        }
        dbgNutriAlimOptim->endColumnsUpdate();
    }
}

void TFmListeAlimentsCarte::showEvent(QShowEvent* event)
{
    TFmModale::showEvent(event);
    // When the nutrient grid is hidden, the spacer stays at the zero height set in
    // AppliquerDroits.
    if (dbgNutriAlimOptim->isHidden())
        return;
    // The candidate rows end where the nutrient grid's rows end.
    QScrollBar* barre = dbgNutriAlimOptim->horizontalScrollBar();
    // Sized on show, once the bar's visibility is known; 18 when the bar is not shown.
    pnHeightScroll->setFixedHeight(barre->isVisible() ? barre->height() : 18);
}

// Called from the beforePost hook, when the row is normally already in edit; edit is attempted
// otherwise, and the mark is dropped if it fails.
void TFmListeAlimentsCarte::dbgAlimOptimColSetText()
{
    m_modifie = true;
    vx::Dataset& travail = *m_dm.RatLignesRation;
    if (!travail.isEditing() && !travail.edit())
        return;
    C(travail, "DRA_NOMEL").setAsInteger(1);
}

// Space toggles the current candidate's selection and is consumed, so the grid does not also take
// it as typed text.
void TFmListeAlimentsCarte::dbgAlimOptimKeyPress(DbGrid&, QChar& Touche)
{
    if (Touche != QLatin1Char(' '))
        return;
    Touche = QChar();
    vx::Dataset& travail = *m_dm.RatLignesRation;
    if (travail.isEmpty())
        return;
    // The post below is internal, because this method sets the change mark itself.
    Interne interne(m_interne);
    if (!travail.isEditing() && !travail.edit())
        return;
    C(travail, "DRA_SELECTED").setAsBoolean(!C(travail, "DRA_SELECTED").asBoolean());
    C(travail, "DRA_NOMEL").setAsInteger(1);
    m_modifie = true;
    travail.post();
}

// Only the feed number column is altered: a candidate with a non-empty adjuvant shows as <1234>
// instead of 1234.
void TFmListeAlimentsCarte::dbgAlimOptimColGetText(int Ligne, int Colonne, QString& Texte)
{
    if (dbgAlimOptim->column(Colonne).fieldName != "DRA_NOALI")
        return;
    const vx::Variant adjuvant = dbgAlimOptim->gridModel().value(Ligne, "DRA_OPTIADJUV");
    if (adjuvant.isString() && !adjuvant.string().empty())
        Texte = "<" + Texte + ">";
}

// Closing writes nothing: heads, identities and prices wait for btOKClick.
void TFmListeAlimentsCarte::btAnnulerClick() { close(); }

bool TFmListeAlimentsCarte::AllerTete()
{
    vx::Dataset& t = *m_dm.RatFichierDetailRation;
    // A new feed's head is the line the dialog opened on; an existing one is found by ration,
    // order and kind 4.
    if (!m_enModification)
        return t.gotoBookmark(m_ligne);
    const std::array cle{vx::Variant(std::int32_t(m_noRat)), vx::Variant(std::int32_t(m_ordre)),
                         vx::Variant(std::int32_t(4))};
    return t.locate("DRA_NORAT;DRA_ORDRE;DRA_TYPE1LIGNE", cle);
}

// Writes the head only if it can be found and edited, otherwise nothing is written.
void TFmListeAlimentsCarte::EcrireTete()
{
    vx::Dataset& t = *m_dm.RatFichierDetailRation;
    if (!AllerTete() || !t.edit())
        return;
    // A new head takes kind 4, the renamed or window title as name, default bounds (0 to 10 kg)
    // and identity version "0"; its GUID is the renamed one or a fresh one.
    if (!m_enModification) {
        C(t, "DRA_TYPE1LIGNE").setAsInteger(4);
        C(t, "DRA_TYPE2LIGNE").setAsInteger(0);
        C(t, "DRA_NOM").setAsString(m_renomme ? m_nomTete : windowTitle().toStdString());
        C(t, "DRA_OPTICALC").setAsBoolean(true);
        C(t, "DRA_OPTIQTEMIN").setAsFloat(0);
        C(t, "DRA_OPTIQTEMAX").setAsFloat(10);
        C(t, "DRA_OPTIUNITE").setAsString("kg");
        C(t, "DRA_OPTIGUID").setAsString(m_renomme ? m_guid : TDmRation::NouveauGuid());
        C(t, "DRA_OPTIVERSION").setAsString("0");
    } else if (m_identiteEnAttente || m_renomme) {
        if (m_renomme)
            C(t, "DRA_NOM").setAsString(m_nomTete);
        C(t, "DRA_OPTIGUID").setAsString(m_guid);
        C(t, "DRA_OPTIVERSION").setAsString(m_version);
    }
    // Written only after Calculate price was used.
    if (m_prix)
        C(t, "DRA_COUT1").setAsFloat(*m_prix);
    t.post();
}

void TFmListeAlimentsCarte::EcrireComposants()
{
    vx::Dataset& travail = *m_dm.RatLignesRation;
    vx::Dataset& t = *m_dm.RatFichierDetailRation;
    // The work table's change mark is not the line's mix number.
    const int marque = travail.fieldIndex("DRA_NOMEL");
    // b counts down as in CandidatsNouveaux, numbering new components in the work table's current
    // sort order.
    int b = travail.recordCount();
    for (travail.first(); !travail.eof(); travail.next(), --b) {
        if (m_enModification) {
            // In edit mode only candidates marked changed are written, each onto its own kind-3
            // line found by feed number.
            if (C(travail, "DRA_NOMEL").asInteger() <= 0)
                continue;
            const std::array cle{vx::Variant(std::int32_t(m_noRat)), vx::Variant(std::int32_t(m_ordre)),
                                 C(travail, "DRA_NOALI").value(), vx::Variant(std::int32_t(3))};
            if (!t.locate("DRA_NORAT;DRA_ORDRE;DRA_NOALI;DRA_TYPE1LIGNE", cle) || !t.edit())
                continue;
        } else {
            // For a new feed each candidate becomes a new kind-3 line; a failed append stops the
            // loop.
            if (!t.append())
                break;
            C(t, "DRA_NORAT").setAsInteger(m_noRat);
            C(t, "DRA_ORDRE").setAsInteger(m_ordre);
            C(t, "DRA_TYPE1LIGNE").setAsInteger(3);
            C(t, "DRA_TYPE2LIGNE").setAsInteger(b);
            CopierChamp(C(t, "DRA_NOALI"), C(travail, "DRA_NOALI"));
        }
        // Fields are paired by position from PremierChampComposant on, so both tables must share
        // their field order; only data fields that differ are copied.
        for (int i = PremierChampComposant; i < travail.fieldCount() && i < t.fieldCount(); ++i)
            if (i != marque && t.field(i).kind() == vx::FieldKind::Data && t.field(i).value() != travail.field(i).value())
                CopierChamp(t.field(i), travail.field(i));
        t.post();
    }
}

void TFmListeAlimentsCarte::btOKClick()
{
    vx::Dataset& travail = *m_dm.RatLignesRation;
    vx::Dataset& t = *m_dm.RatFichierDetailRation;
    // Nothing happens while pending edits cannot be settled in either table.
    if (!m_charge || !travail.checkBrowseMode() || !t.checkBrowseMode())
        return;
    // A new feed writes everything; an existing one writes components only if edited and the head
    // only if its identity, name or price changed.
    const bool composants = !m_enModification || m_modifie;
    const bool tete = !m_enModification || m_identiteEnAttente || m_renomme || m_prix;
    {
        LignesNonFiltrees lignes(t);
        if (composants || tete) {
            vx::ui::BusyCursor sablier;
            m_dm.MarquerRationModifiee();
            // The busy object, Interne and disabled controls last until the writes end, so the
            // hook leaves these posts unmarked.
            auto occupe = m_dm.Occuper();
            Interne interne(m_interne);
            travail.disableControls();
            const vx::Bookmark ici = travail.bookmark();
            // Head first, while the work table's position is saved and the line table's filter is
            // lifted.
            EcrireTete();
            if (composants)
                EcrireComposants();
            travail.gotoBookmark(ici);
            travail.enableControls();
            travail.refresh();
            // This sort replaces the saved one, because remettreTri is not called, and it stays
            // once the filter returns.
            t.sortOn("DRA_NORAT;DRA_ORDRE");
        }
    }
    // Back in the filtered table, the cursor is put on the first line with the feed's order.
    t.locate("DRA_ORDRE", vx::Variant(std::int32_t(m_ordre)));
    close();
}

void TFmListeAlimentsCarte::btCalcPrixClick()
{
    vx::Dataset& travail = *m_dm.RatLignesRation;
    if (!travail.checkBrowseMode())
        return;
    std::vector<PartCandidatCarte> parts;
    const vx::Bookmark ici = travail.bookmark();
    travail.disableControls();
    // Collects each candidate's share (null allowed) and sale price; the cursor is restored
    // afterwards.
    for (travail.first(); !travail.eof(); travail.next())
        parts.push_back({reel(travail, "DRA_PCTMEL"), C(travail, "DRA_OPTIPXVENTE").asFloat()});
    travail.gotoBookmark(ici);
    travail.enableControls();
    const double prix = PrixAlimentCarte(parts);
    // A compound feed is priced as fed, per the kg basis of currency 1.
    vx::ui::ui().message(texte(100205).toStdString() + " " + vx::formatFloat("0.00", prix) + " "
                             + UnitePrixAliment(1, false),
                         vx::ui::Information,
                         vx::ui::ButtonOk, texte(100007).toStdString());
    // The head takes it on validation.
    m_prix = prix;
}

void TFmListeAlimentsCarte::btUpdatePrixClick() { MettreAJourDepuisFichier(false); }

void TFmListeAlimentsCarte::btUpdateContraintesClick() { MettreAJourDepuisFichier(true); }

void TFmListeAlimentsCarte::MettreAJourDepuisFichier(bool Contraintes)
{
    vx::Dataset& travail = *m_dm.RatLignesRation;
    // Without the optimisation services nothing can be picked.
    if (!m_charge || !travail.checkBrowseMode() || !ServicesOptimisation)
        return;
    const IServicesOptimisation::ChoixAlimentCarte choix = ServicesOptimisation->ChoisirFichierAliCarte();
    std::error_code ec;
    // The error_code form means a bad path yields false instead of an exception.
    if (choix.FichierAliments.empty() || !std::filesystem::is_regular_file(choix.FichierAliments, ec))
        return;
    if (!DmAliments || !DmAliments->LoadFichierAlimentsUsine(choix.FichierAliments))
        return;
    // The file's tariff replaces the dialog's for later updates, and the feed is renamed with a
    // new identity.
    m_modifie = true;
    FichierAliments = choix.FichierAliments;
    TypeAliment = choix.TypeAliment;
    NomTarif = choix.NomTarif;
    Tarif = choix.Tarif;
    // The name stays the current one unless the chosen file gives a feed type to build a title
    // from.
    std::string nom = m_enModification ? m_nomTete : windowTitle().toStdString();
    if (!TypeAliment.empty()) {
        const std::string description =
            RatApp && RatApp->FichierAliment ? RatApp->FichierAliment->EnteteUsine.description() : std::string();
        nom = TitreNouvelAlimentCarte(TypeAliment, description, texte(100215).toStdString(), NomTarif);
    }
    RenommerAlimentCarte(nom);

    Interne interne(m_interne);
    vx::Dataset& usine = *DmAliments->RatFichierAlimentsUsine;
    const vx::Bookmark ici = travail.bookmark();
    travail.disableControls();
    // Only file rows whose feed number is already a candidate are updated; no candidate is added
    // or removed.
    for (usine.first(); !usine.eof(); usine.next()) {
        if (C(usine, "ALI_NO").isNull() || !travail.locate("DRA_NOALI", C(usine, "ALI_NO").value()) || !travail.edit())
            continue;
        if (Contraintes) {
            appliquerBornes(travail, usine);
        } else {
            // The cost is copied before the sale price, since appliquerPrixVente reads it.
            CopierChamp(C(travail, "DRA_COUT1"), C(usine, "ALI_COUT1"));
            appliquerPrixVente(travail, usine, NomTarif, Tarif);
        }
        // Marked changed so EcrireComposants writes these lines back.
        C(travail, "DRA_NOMEL").setAsInteger(1);
        travail.post();
    }
    travail.gotoBookmark(ici);
    travail.enableControls();
    travail.refresh();
}

void TFmListeAlimentsCarte::RenommerAlimentCarte(const std::string& Nom)
{
    // The head takes the new name and identity on validation.
    m_nomTete = Nom;
    // A rename always receives a new GUID and version "0", so the edited feed is saved as a new
    // identity.
    m_guid = TDmRation::NouveauGuid();
    m_version = "0";
    m_renomme = true;
    setWindowTitle(QString::fromStdString(TitreAlimentCarteExistant(m_nomTete, m_guid, m_version)));
}

void TFmListeAlimentsCarte::dbgAlimOptimPaintColumnCell(DbGrid& Grille, DbGridCellPaint& Cellule)
{
    const auto& modele = Grille.gridModel();
    const std::string champ = Grille.column(Cellule.column).fieldName;
    auto nombre = [&modele, &Cellule](const char* nom) {
        const vx::Variant v = modele.value(Cellule.row, nom);
        return v.isNumber() ? std::optional<double>(v.number()) : std::nullopt;
    };
    // The selection may arrive as a boolean or a number; any non-zero number counts as selected.
    const vx::Variant choisi = modele.value(Cellule.row, "DRA_SELECTED");
    const bool retenu = choisi.isBoolean() ? choisi.boolean() : choisi.isNumber() && choisi.number() != 0;
    const int etat = int(nombre("DRA_OPTISTATE").value_or(0));
    const std::optional<double> part = nombre("DRA_PCTMEL");
    // A bound reached by the optimisation is coloured on its own column, before the selection is
    // considered.
    if (champ == "DRA_OPTIQTEMIN" && etat == etat_optim::MinimumAtteint)
        Cellule.background = FondBorneAtteinte;
    else if (champ == "DRA_OPTIQTEMAX" && etat == etat_optim::MaximumAtteint)
        Cellule.background = FondBorneAtteinte;
    else if (!retenu)
        Cellule.background = Qt::white;
    else if (part && *part > 0)
        Cellule.background = champ == "DRA_PCTMEL" && nombre("DRA_OPTIMININC").value_or(0) - *part > 0.01
                               ? FondSousMinimum
                               : FondRetenu;
    else
        Cellule.background = FondSansPart;
    // Row highlight drawn with Surbrillance::Otee, after the background is chosen.
    PeindreSelectionLigne(Grille, Cellule, Surbrillance::Otee);
}

void TFmListeAlimentsCarte::dbgNutriAlimOptimPaintColumnCell(DbGrid& Grille, DbGridCellPaint& Cellule)
{
    // Nutrient cells are coloured from each column's own value through PeindreValeurLigne.
    PeindreValeurLigne(Grille, Cellule, Grille.column(Cellule.column).fieldName, Surbrillance::Otee);
}
