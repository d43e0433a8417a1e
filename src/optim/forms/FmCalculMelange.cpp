#include "optim/forms/FmCalculMelange.h"

#include "calc/CalculRation.h"
#include "calc/MelangesQuantite.h"
#include "core/Edition.h"
#include "core/FieldAccess.h"
#include "core/RatApplication.h"
#include "core/Routines.h"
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

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QScrollBar>
#include <QVBoxLayout>

#include <algorithm>
#include <array>
#include <cstdlib>

namespace {

using vx::qt::DbGrid;
using vx::qt::DbGridCellPaint;
using vx::qt::DbGridColumn;

// Said when the calculator is refused on the current line.
constexpr int TexteLigneSansMelange = 100160;

// The criteria of the nutrient grid after the cost, dry matter, fill and energy
// columns; the result and bound grids show the same from the fifth column on.
constexpr std::array Criteres = {
    "PDIN",     "PDIE",      "PDIA",      "CATOT",     "PTOT",        "MGTOT",  "CADIG",  "PDIG",      "MGDIG",
    "NATOT",    "MAT",       "IFIB",      "LC",        "CELLBRUTE",   "NDF",    "LIGNINE", "PECTINES", "AG",
    "AGMONO",   "AGSATURE",  "AGPOLY",    "AGMIL",     "AGPIL",       "MATGRA", "AGE",    "IT3",       "C160",
    "C181",     "C182",      "C183",      "AMIDRUMEN", "AMIDINTES",   "AMIDSOLUBLE", "SUCRE", "AMIDSUCRE",
    "AMIDTOT",  "LYSDI",     "METDI",     "PHEDI",     "HISDI",       "LEUDI",  "THRDI",  "ARGDI",     "PR",
    "I",        "CO",        "MN",        "FE",        "MO",          "ZN",     "CU",     "SE",        "KTOT",
    "CLTOT",    "S",         "MM",        "VITA",      "VITB1",       "VITD",   "VITE",   "PA",        "PT"};
constexpr int NbValeursLibres = 15;
// The first four columns of the criterion grids: cost, dry matter, fill, energy.
constexpr int ColonneEnergie = 3;
constexpr const char* PlaceVide = "DRA_VOLUME";

QString texte(int id) { return QString::fromStdString(Traductor ? Traductor->Traduire(id) : std::string()); }
QString titre(int id) { return texte(id).replace("\r\n", "\n").replace('\r', '\n'); }

std::string parametre(const char* id)
{
    return RatApp && RatApp->ParametresCourants ? GetParamField(RatApp->ParametresCourants, id, "PAR_FORMULE")
                                                : std::string();
}

int entier(vx::Dataset& t, const char* champ) { return t.fieldByName(champ).asInteger(); }

DbGridColumn colonne(const std::string& champ, int largeur = 55, bool lecture = true)
{
    DbGridColumn c;
    c.fieldName = champ;
    c.width = largeur;
    c.readOnly = lecture;
    return c;
}

bool optionnel(const std::string& code)
{
    if (!RatApp)
        return false;
    // The other edition shows the IT3 and AGE values.
    if (EstEditionAlternative() && (code == "IT3" || code == "AGE"))
        return false;
    const auto& o = RatApp->ChampsOptionnels;
    return std::find(o.begin(), o.end(), code) != o.end();
}

int rangAliment(const std::string& code)
{
    if (!RatApp)
        return -1;
    const auto& c = RatApp->ChampsAliment;
    const auto it = std::find(c.begin(), c.end(), code);
    return it == c.end() ? -1 : int(it - c.begin());
}

// The production's fill and energy codes, the dairy ones when it names none.
std::string codeUE(const std::string& code) { return code.empty() ? std::string("UEL") : code; }
std::string codeUF(const std::string& code) { return code.empty() ? std::string("UFL") : code; }

std::string codeColonne(const DbGridColumn& c) { return c.fieldName.size() > 4 ? c.fieldName.substr(4) : c.fieldName; }

// A one-record table keeps its record: the grid over it is where the user types.
void uneLigne(vx::Dataset& t)
{
    if (!t.isEmpty())
        return;
    t.append();
    t.post();
}

std::vector<LigneMelange> lignesMelange(vx::Dataset& t, std::vector<std::string>& noms)
{
    const vx::Bookmark b = t.bookmark();
    for (t.first(); !t.eof(); t.next())
        noms.push_back(t.fieldByName("DRA_NOM").asString());
    t.gotoBookmark(b);
    return LignesComposants(t);
}

ContexteTeteMelange contexteTete(const std::string& ue, const std::string& uf)
{
    ContexteTeteMelange c;
    c.TypeUE = ue;
    c.TypeUF = uf;
    if (RatApp) {
        c.TypeCalcul = RatApp->TypeCalcul;
        c.NbKgPourPrix1 = RatApp->Monnaie1.NbKgPourPrix;
        c.NbKgPourPrix2 = RatApp->Monnaie2.NbKgPourPrix;
        c.CoeffM1VersM2 = RatApp->CoeffM1VersM2;
    }
    return c;
}

// Without the engine (no workbook calculated yet) the concentrates bring no fill of their own.
class SansSubstitution : public ISubstitutionMelange {
public:
    double TauxLaitDef(double, double) override { return 0; }
    double TauxCalcule(double, double) override { return 0; }
};

void erreur(const std::string& message)
{
    vx::ui::ui().message(message, vx::ui::Error, vx::ui::ButtonOk, texte(100007).toStdString());
}

} // namespace

bool LigneAccepteCalculMelange(int TypeLigne) { return TypeLigne == 0 || TypeLigne == 1 || TypeLigne == 5; }

TFmCalculMelange::TFmCalculMelange(TDmRation& Dm, QWidget* parent) : TFmModale(parent), m_dm(Dm)
{
    setObjectName(QStringLiteral("FmCalculMelange"));
    auto table = [](const char* nom) {
        auto t = std::make_unique<TRatFichierDetailRation>();
        t->setName(nom);
        t->open();
        return t;
    };
    RatLignesMelRation = table("RatLignesMelRation");
    RatLignesMelRation->setTag(1);
    RatLignesMelRation->fieldByName("DRA_PCTMEL").setDisplayFormat("0.00");
    RatMelRes = table("RatMelRes");
    RatMelState = table("RatMelState");
    RatMelMin = table("RatMelMin");
    RatMelMax = table("RatMelMax");
    CreerControles();
    resize(1000, 560);
    FormCreate();
    // The form sees the keys first: F3, F4 and the decimal separator.
    qApp->installEventFilter(this);
}

TFmCalculMelange::~TFmCalculMelange()
{
    qApp->removeEventFilter(this);
    for (DbGrid* g : {dbgAlimOptim, dbgNutriAlimOptim, dbgRes, dbgMin, dbgMax})
        g->setDataset(nullptr);
}

void TFmCalculMelange::CreerControles()
{
    auto grille = [this](const char* nom) {
        auto* g = new DbGrid(this);
        g->setObjectName(QString::fromLatin1(nom));
        return g;
    };
    auto panneau = [this](const char* nom) {
        auto* p = new QLabel(this);
        p->setObjectName(QString::fromLatin1(nom));
        p->setAlignment(Qt::AlignCenter);
        p->setWordWrap(true);
        p->setAutoFillBackground(true);
        p->setFrameShape(QFrame::StyledPanel);
        return p;
    };
    dbgAlimOptim = grille("dbgAlimOptim");
    dbgAlimOptim->setMultiSelect(true);
    dbgAlimOptim->setTitleLines(2);
    dbgAlimOptim->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    dbgAlimOptim->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    dbgNutriAlimOptim = grille("dbgNutriAlimOptim");
    dbgNutriAlimOptim->setTitleLines(2);
    dbgNutriAlimOptim->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    dbgNutriAlimOptim->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    dbgNutriAlimOptim->linkScrolling(*dbgAlimOptim);
    PanelHD = panneau("PanelHD");
    PanelHG = panneau("PanelHG");

    dbgRes = grille("dbgRes");
    dbgRes->setTitleLines(2);
    dbgRes->setGridReadOnly(true);
    dbgMin = grille("dbgMin");
    dbgMax = grille("dbgMax");
    for (DbGrid* g : {dbgRes, dbgMin, dbgMax}) {
        g->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        g->setHorizontalScrollBarPolicy(g == dbgMax ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
    }
    dbgMin->horizontalHeader()->hide();
    dbgMax->horizontalHeader()->hide();
    // The four criterion grids show the same criterion in the same column.
    dbgMax->setMasterGrid(dbgNutriAlimOptim);
    dbgRes->setMasterGrid(dbgMax);
    dbgMin->setMasterGrid(dbgRes);

    lbConstraints = new QLabel(this);
    lbConstraints->setObjectName(QStringLiteral("lbConstraints"));
    cbChoixMBouMS = new QComboBox(this);
    cbChoixMBouMS->setObjectName(QStringLiteral("cbChoixMBouMS"));
    lbMin = new QLabel(this);
    lbMin->setObjectName(QStringLiteral("lbMin"));
    lbMax = new QLabel(this);
    lbMax->setObjectName(QStringLiteral("lbMax"));
    for (QLabel* l : {lbMin, lbMax})
        l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    cbOptimCout = new QCheckBox(this);
    cbOptimCout->setObjectName(QStringLiteral("cbOptimCout"));
    cbOptimCout->setVisible(false);
    auto bouton = [this](const char* nom) {
        auto* b = new QPushButton(this);
        b->setObjectName(QString::fromLatin1(nom));
        b->setMinimumWidth(90);
        return b;
    };
    btAdd = bouton("btAdd");
    btDelete = bouton("btDelete");
    btDelete->setEnabled(false);
    btCalc = bouton("btCalc");
    auto* boutons = new QHBoxLayout;
    boutons->addWidget(btAdd);
    boutons->addWidget(btDelete);
    boutons->addSpacing(12);
    boutons->addWidget(cbOptimCout);
    boutons->addWidget(btCalc);
    AjouterValiderAnnuler(*boutons, btValider, btAnnuler);
    for (QPushButton* b : {btValider, btAnnuler})
        b->setMinimumWidth(90);

    // Upper area: the feeds on the left, their values filling the rest.
    auto* racine = new QGridLayout(this);
    racine->setHorizontalSpacing(0);
    racine->setVerticalSpacing(4);
    racine->addWidget(dbgAlimOptim, 0, 0);
    racine->addWidget(PanelHD, 0, 0);
    racine->addWidget(dbgNutriAlimOptim, 0, 1);
    racine->addWidget(PanelHG, 0, 1);
    racine->setRowStretch(0, 1);
    racine->setColumnStretch(1, 1);

    // Lower area: the basis and the row labels on the left, beside the stacked grids.
    auto* gauche = new QWidget(this);
    gauche->setObjectName(QStringLiteral("pnBasGauche"));
    auto* lg = new QVBoxLayout(gauche);
    lg->setContentsMargins(0, 0, 4, 0);
    lg->setSpacing(0);
    auto* base = new QHBoxLayout;
    base->addWidget(lbConstraints);
    base->addWidget(cbChoixMBouMS, 1);
    m_hautRes = new QWidget(gauche);
    m_hautRes->setLayout(base);
    lg->addWidget(m_hautRes);
    lg->addWidget(lbMin);
    lg->addWidget(lbMax);
    lg->addStretch(1);
    racine->addWidget(gauche, 1, 0);
    pnBasDroit = new QWidget(this);
    pnBasDroit->setObjectName(QStringLiteral("pnBasDroit"));
    auto* ld = new QVBoxLayout(pnBasDroit);
    ld->setContentsMargins(0, 0, 0, 0);
    ld->setSpacing(0);
    ld->addWidget(dbgRes);
    ld->addWidget(dbgMin);
    ld->addWidget(dbgMax);
    pnBasDroit->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    pnBasDroit->setMinimumWidth(0);
    auto* bas = new QHBoxLayout;
    bas->setContentsMargins(0, 0, 0, 0);
    bas->addWidget(pnBasDroit, 1);
    bas->addStretch(0);
    racine->addLayout(bas, 1, 1);

    racine->addLayout(boutons, 2, 0, 1, 2);

    connect(btAdd, &QPushButton::clicked, this, [this] { btAddClick(); });
    connect(btDelete, &QPushButton::clicked, this, [this] { btDeleteClick(); });
    connect(btCalc, &QPushButton::clicked, this, [this] { Button1Click(); });
    connect(btValider, &QPushButton::clicked, this, [this] { btValiderClick(); });
    connect(btAnnuler, &QPushButton::clicked, this, [this] { btAnnulerClick(); });
    connect(cbChoixMBouMS, &QComboBox::currentIndexChanged, this, [this] { cbChoixMBouMSChange(); });
    connect(cbOptimCout, &QCheckBox::clicked, this, [this] { cbOptimCoutClick(); });
    dbgAlimOptim->onPaintCell = [this](DbGrid& g, DbGridCellPaint& c) { dbgAlimOptimPaintColumnCell(g, c); };
    dbgNutriAlimOptim->onPaintCell = [this](DbGrid& g, DbGridCellPaint& c) { dbgNutriAlimOptimPaintColumnCell(g, c); };
    dbgRes->onPaintCell = [this](DbGrid& g, DbGridCellPaint& c) { dbgResPaintColumnCell(g, c); };
    dbgMin->onPaintCell = [this](DbGrid& g, DbGridCellPaint& c) { dbgMinPaintColumnCell(g, c); };
    dbgMax->onPaintCell = [this](DbGrid& g, DbGridCellPaint& c) { dbgMinPaintColumnCell(g, c); };
    dbgRes->onKeyDown = [this](DbGrid& g, int& k, Qt::KeyboardModifiers) { dbgResKeyDown(g, k); };
    dbgMin->onKeyDown = [this](DbGrid& g, int& k, Qt::KeyboardModifiers) { dbgMinKeyDown(g, k); };
    dbgMax->onKeyDown = [this](DbGrid& g, int& k, Qt::KeyboardModifiers) { dbgMaxKeyDown(g, k); };
    // The mark column shows its image only.
    dbgAlimOptim->setGetText([this](int, int col, QString& t) {
        const std::string& champ = dbgAlimOptim->column(col).fieldName;
        if (champ == "DRA_READONLY")
            t.clear();
    });
    for (DbGrid* g : {dbgRes, dbgMin, dbgMax})
        g->setGetText([g](int, int col, QString& t) {
            if (g->column(col).fieldName == PlaceVide)
                t.clear();
        });
}

void TFmCalculMelange::FormCreate()
{
    TFmModale::FormCreate();
    setWindowTitle(texte(5014));
    PanelHD->setText(texte(31023));
    PanelHG->clear();
    cbOptimCout->setText(texte(31026));
    lbConstraints->setText(texte(100212));
    {
        const QSignalBlocker bloque(cbChoixMBouMS);
        cbChoixMBouMS->clear();
        cbChoixMBouMS->addItem(texte(100179));
        cbChoixMBouMS->addItem(texte(100178));
        cbChoixMBouMS->setCurrentIndex(0);
    }
    lbMin->setText(texte(302006));
    lbMax->setText(texte(302007));
    btAdd->setText(texte(31024));
    btDelete->setText(texte(31025));
    btCalc->setText(texte(1030).remove(QLatin1Char('&')));
    btValider->setText(texte(100135));
    btAnnuler->setText(texte(100126));
    cbOptimCout->setVisible(true);

    m_typeUE = parametre("TypeUE");
    m_typeUF = parametre("TypeUF");
    Colonnes();

    vx::Dataset& t = *m_dm.RatFichierDetailRation;
    if (t.active() && !t.isEmpty()) {
        m_noRat = entier(t, "DRA_NORAT");
        m_ordre = entier(t, "DRA_ORDRE");
        m_type = entier(t, "DRA_TYPE1LIGNE");
    }
    RestaurerMelange();
    dbgAlimOptim->setDataset(RatLignesMelRation.get());
    dbgNutriAlimOptim->setDataset(RatLignesMelRation.get());
    dbgRes->setDataset(RatMelRes.get());
    dbgMin->setDataset(RatMelMin.get());
    dbgMax->setDataset(RatMelMax.get());
    Titres();

    {
        const QSignalBlocker bloque(cbChoixMBouMS);
        const vx::Field& base = RatMelRes->fieldByName("DRA_PMS");
        cbChoixMBouMS->setCurrentIndex(!base.isNull() && base.asFloat() == 100 ? 1 : 0);
        const vx::Field& cout = RatMelRes->fieldByName("DRA_OPTICALC");
        cbOptimCout->setChecked(!cout.isNull() && cout.asBoolean());
    }
    cbChoixMBouMSChange();
    cbOptimCoutClick();
    MettreAJourPanneaux();
}

void TFmCalculMelange::Colonnes()
{
    std::vector<DbGridColumn> aliments = {colonne("DRA_NOALI", 45), colonne("DRA_NOM", 200),
                                          colonne("DRA_READONLY", 22), colonne("DRA_PCTMEL", 60),
                                          colonne("DRA_OPTIQTEMIN", 50, false), colonne("DRA_OPTIQTEMAX", 50, false)};
    aliments[2].checkBox = true;
    aliments[2].centred = true;
    dbgAlimOptim->setColumns(std::move(aliments));

    // Cost, dry matter and fill are typed; the energy column is bound to the production's unit.
    const std::string ue = "DRA_" + codeUE(m_typeUE);
    const std::string uf = "DRA_" + codeUF(m_typeUF);
    std::vector<DbGridColumn> nutriments = {colonne("DRA_COUT1", 55, false), colonne("DRA_PMS", 55, false),
                                            colonne(ue, 55, false), colonne(uf)};
    std::vector<DbGridColumn> res = {colonne("DRA_COUT1"), colonne(PlaceVide), colonne(PlaceVide), colonne(uf)};
    std::vector<DbGridColumn> bornes = {colonne(PlaceVide), colonne(PlaceVide), colonne(PlaceVide), colonne(uf, 55, false)};
    std::vector<std::string> criteres;
    for (const char* c : Criteres)
        criteres.push_back(std::string("DRA_") + c);
    for (int n = 1; n <= NbValeursLibres; ++n)
        criteres.push_back("DRA_VAL" + std::to_string(n));
    for (const std::string& c : criteres) {
        nutriments.push_back(colonne(c, 55, c != "DRA_MM"));
        res.push_back(colonne(c));
        bornes.push_back(colonne(c, 55, false));
    }
    dbgNutriAlimOptim->setColumns(std::move(nutriments));
    dbgRes->setColumns(std::move(res));
    dbgMin->setColumns(bornes);
    dbgMax->setColumns(std::move(bornes));
}

void TFmCalculMelange::Titres()
{
    const QFontMetrics fm = dbgNutriAlimOptim->horizontalHeader()->fontMetrics();
    auto largeur = [&fm](const QString& t) {
        int l = 0;
        for (const QString& ligne : t.split(QLatin1Char('\n')))
            l = std::max(l, fm.horizontalAdvance(ligne));
        return l + 12;
    };

    dbgAlimOptim->beginColumnsUpdate();
    for (int i = 0; i < dbgAlimOptim->columnCount(); ++i) {
        DbGridColumn c = dbgAlimOptim->column(i);
        if (i < 2) {
            c.title = titre(302000 + i);
            c.titleHint = texte(303000 + i);
        } else if (c.fieldName == "DRA_READONLY") {
            c.title = QStringLiteral(" ");
            c.titleHint = texte(303002);
        } else if (c.fieldName == "DRA_PCTMEL") {
            TitreColonneNutriment(c, QStringLiteral("%"));
        } else {
            const QLabel* l = c.fieldName == "DRA_OPTIQTEMIN" ? lbMin : lbMax;
            c.title = l->text() + " %";
            c.titleHint = c.title;
        }
        c.width = std::max(c.width, largeur(c.title));
        dbgAlimOptim->setColumn(i, c);
    }
    dbgAlimOptim->endColumnsUpdate();

    const int libres = dbgNutriAlimOptim->columnCount() - NbValeursLibres;
    dbgNutriAlimOptim->beginColumnsUpdate();
    dbgRes->beginColumnsUpdate();
    for (int i = 0; i < dbgNutriAlimOptim->columnCount(); ++i) {
        DbGridColumn n = dbgNutriAlimOptim->column(i);
        DbGridColumn r = dbgRes->column(i);
        const std::string code = codeColonne(n);
        TitreColonneNutriment(n, QString::fromStdString(code));
        if (i >= libres) {
            r.title = n.title;
            r.titleHint = n.titleHint;
        } else {
            n.visible = !optionnel(code);
            if (i == 0) {
                r.title = n.title;
                r.titleHint = n.titleHint;
            } else if (i == ColonneEnergie) {
                r.title = QString::fromStdString(code);
                r.titleHint = n.titleHint;
            } else if (i > ColonneEnergie) {
                const int kr = rangAliment(codeColonne(r));
                r.title = kr >= 0 ? titre(306000 + kr) : QString::fromStdString(codeColonne(r));
                r.titleHint = kr >= 0 ? texte(307000 + kr) : r.title;
            } else {
                r.title = QStringLiteral(" ");
            }
        }
        n.width = std::max({55, largeur(n.title), largeur(r.title)});
        dbgNutriAlimOptim->setColumn(i, n);
        dbgRes->setColumn(i, r);
    }
    dbgRes->endColumnsUpdate();
    dbgNutriAlimOptim->endColumnsUpdate();
    TitrePrix();
    AjusterLargeurs();
}

void TFmCalculMelange::TitrePrix()
{
    // Once the mix has shares, its price is the one its head line carries into
    // the ration: the title says on which basis.
    const std::vector<LigneMelange> composants = LignesComposants(*RatLignesMelRation);
    const bool parts = std::any_of(composants.begin(), composants.end(), [](const LigneMelange& l) {
        const auto p = l.find("DRA_PCTMEL");
        return p != l.end() && p->second != 0;
    });
    DbGridColumn r = dbgRes->column(0);
    if (parts) {
        const bool parKgMS = PrixDuMelange(composants, codeUE(m_typeUE), codeUF(m_typeUF)).ParKgMS;
        r.title = titre(parKgMS ? TexteCoutMelangeMS : TexteCoutMelangeBrut);
        if (RatApp)
            r.title = QString::fromStdString(RemplacerSymbolesMonnaie(r.title.toStdString()));
    } else {
        r.title = dbgNutriAlimOptim->column(0).title;
    }
    r.titleHint = r.title;
    dbgRes->setColumn(0, r);
}

void TFmCalculMelange::RestaurerMelange()
{
    for (vx::Dataset* t : {RatLignesMelRation.get(), RatMelRes.get(), RatMelState.get(), RatMelMin.get(),
                           RatMelMax.get()}) {
        t->close();
        t->open();
    }
    vx::Dataset& t = *m_dm.RatFichierDetailRation;
    if (m_type == 5 && t.active() && !t.isEmpty() && t.checkBrowseMode()) {
        vx::Dataset* cachees[4] = {RatMelRes.get(), RatMelState.get(), RatMelMin.get(), RatMelMax.get()};
        RatLignesMelRation->disableControls();
        const vx::Bookmark ici = t.bookmark();
        {
            const std::string tri = t.sortFields();
            vx::FilterLifted lignes(t);
            t.sortOn("DRA_NORAT;DRA_ORDRE;DRA_TYPE1LIGNE;DRA_TYPE2LIGNE");
            // Only this mix's own lines: its components, and its hidden lines by
            // their sub-line number; one that is missing leaves its table empty.
            for (t.first(); !t.eof(); t.next()) {
                if (entier(t, "DRA_NORAT") != m_noRat || entier(t, "DRA_ORDRE") != m_ordre)
                    continue;
                const int type = entier(t, "DRA_TYPE1LIGNE"), rang = entier(t, "DRA_TYPE2LIGNE");
                vx::Dataset* cible = nullptr;
                if (type == 6)
                    cible = RatLignesMelRation.get();
                else if (type == 7 && rang >= 0 && rang < 4 && cachees[rang]->isEmpty())
                    cible = cachees[rang];
                if (!cible)
                    continue;
                cible->append();
                CopierLigne(*cible, t);
                cible->post();
            }
            if (tri.empty())
                t.removeSort();
            else
                t.sortOn(tri);
        }
        t.gotoBookmark(ici);
        RatLignesMelRation->first();
        RatLignesMelRation->enableControls();
    }
    for (vx::Dataset* u : {RatMelRes.get(), RatMelState.get(), RatMelMin.get(), RatMelMax.get()})
        uneLigne(*u);
}

bool TFmCalculMelange::BaseMatiereSeche() const { return cbChoixMBouMS && cbChoixMBouMS->currentIndex() == 1; }

void TFmCalculMelange::MettreAJourPanneaux()
{
    const bool vide = RatLignesMelRation->isEmpty();
    PanelHD->setVisible(vide);
    PanelHG->setVisible(vide);
    btDelete->setEnabled(!vide);
    AjusterLargeurs();
}

void TFmCalculMelange::AjusterLargeurs()
{
    // The names whole, within reason; the feed grid as wide as its columns, and
    // the labels under it as wide.
    int nom = 200;
    const QFontMetrics fm = dbgAlimOptim->fontMetrics();
    for (int r = 0; r < dbgAlimOptim->gridModel().rowCount(); ++r)
        nom = std::max(nom, fm.horizontalAdvance(dbgAlimOptim->gridModel().displayText(r, 1)) + 16);
    nom = std::min(nom, 320);
    if (dbgAlimOptim->columnWidth(1) != nom)
        dbgAlimOptim->setColumnWidth(1, nom);
    int l = 2 * dbgAlimOptim->frameWidth();
    for (int i = 0; i < dbgAlimOptim->columnCount(); ++i)
        l += dbgAlimOptim->column(i).visible ? dbgAlimOptim->columnWidth(i) : 0;
    dbgAlimOptim->setFixedWidth(l);
    PanelHD->setFixedWidth(l);

    // Heights: a title and a row for the results, a row for each bound, the bar under the last.
    const int ligne = dbgRes->verticalHeader()->defaultSectionSize();
    const int cadre = 2 * dbgRes->frameWidth();
    dbgRes->setFixedHeight(dbgRes->horizontalHeader()->height() + ligne + cadre);
    dbgMin->setFixedHeight(ligne + cadre);
    dbgMax->setFixedHeight(ligne + cadre + dbgMax->horizontalScrollBar()->sizeHint().height());
    m_hautRes->setFixedHeight(dbgRes->height());
    lbMin->setFixedHeight(dbgMin->height());
    lbMax->setFixedHeight(ligne + cadre);
    FormResize();
}

void TFmCalculMelange::FormResize()
{
    // The stacked grids as wide as the nutrient grid's rows, its vertical bar
    // left aside, so that their columns stand under its own.
    if (!pnBasDroit || !dbgNutriAlimOptim)
        return;
    const QScrollBar* barre = dbgNutriAlimOptim->verticalScrollBar();
    const int l = dbgNutriAlimOptim->width() - (barre->isVisibleTo(dbgNutriAlimOptim) ? barre->sizeHint().width() : 0);
    // A ceiling, not a fixed width: the nutrient grid alone sizes the column.
    if (l > 0 && pnBasDroit->maximumWidth() != l)
        pnBasDroit->setMaximumWidth(l);
}

void TFmCalculMelange::resizeEvent(QResizeEvent* event)
{
    TFmModale::resizeEvent(event);
    FormResize();
}

void TFmCalculMelange::showEvent(QShowEvent* event)
{
    TFmModale::showEvent(event);
    AjusterLargeurs();
}

bool TFmCalculMelange::Poster()
{
    for (vx::Dataset* t : {RatLignesMelRation.get(), RatMelRes.get(), RatMelState.get(), RatMelMin.get(),
                           RatMelMax.get()})
        if (!t->checkBrowseMode())
            return false;
    return true;
}

void TFmCalculMelange::Button1Click()
{
    if (!Poster())
        return;
    ReglagesMelange r;
    r.BaseMatiereSeche = BaseMatiereSeche();
    r.OptimiserCout = cbOptimCout->isChecked();
    if (CalculRation) {
        r.PoidsCaDig = CalculRation->PonderationCaDig();
        r.PoidsPDig = CalculRation->PonderationPDig();
        r.PoidsMgDig = CalculRation->PonderationMgDig();
    }
    if (RatApp)
        r.NbKgPourPrix = RatApp->Monnaie1.NbKgPourPrix;
    r.TypeUE = codeUE(m_typeUE);
    r.TypeUF = codeUF(m_typeUF);
    const TablesMelange tables{RatLignesMelRation.get(), RatMelRes.get(), RatMelState.get(), RatMelMin.get(),
                               RatMelMax.get()};
    const ResultatMelange resultat = CalculerMelange(tables, r);
    TitrePrix();
    for (DbGrid* g : {dbgAlimOptim, dbgNutriAlimOptim, dbgRes, dbgMin, dbgMax})
        g->viewport()->update();
    if (!resultat.Message.empty())
        erreur(resultat.Message);
    else if (!resultat.Avertissement.empty())
        vx::ui::ui().message(resultat.Avertissement, vx::ui::Information, vx::ui::ButtonOk);
}

void TFmCalculMelange::btAddClick()
{
    vx::Dataset& lignes = *RatLignesMelRation;
    if (!lignes.checkBrowseMode())
        return;
    if (DmAliments && DmAliments->RatFichierAliment->active()) {
        vx::Dataset& aliments = *DmAliments->RatFichierAliment;
        aliments.first();
        if (!lignes.isEmpty() && !lignes.fieldByName("DRA_NOALI").isNull())
            aliments.locate("ALI_NO", vx::Variant(lignes.fieldByName("DRA_NOALI").asInteger()));
        TDmRation* dm = &m_dm;
        AfficherSelectionAliments(lignes, this,
                                  [dm](vx::Dataset& a, vx::Dataset& l) { dm->RemplirLigneDepuisAliment(a, l); });
    }
    // A new component starts with no share.
    const vx::Bookmark b = lignes.bookmark();
    lignes.disableControls();
    for (lignes.first(); !lignes.eof(); lignes.next())
        if (lignes.fieldByName("DRA_PCTMEL").isNull() && lignes.edit()) {
            lignes.fieldByName("DRA_PCTMEL").setAsFloat(0);
            lignes.post();
        }
    lignes.gotoBookmark(b);
    lignes.enableControls();
    lignes.refresh();
    MettreAJourPanneaux();
}

void TFmCalculMelange::btDeleteClick()
{
    vx::Dataset& lignes = *RatLignesMelRation;
    if (!lignes.isEmpty())
        lignes.remove();
    dbgAlimOptim->clearSelectedRows();
    MettreAJourPanneaux();
}

void TFmCalculMelange::cbChoixMBouMSChange()
{
    // The share bounds are shares of the mix as fed, as the shares shown: they
    // hold on either basis and stay editable.
    dbgAlimOptim->viewport()->update();
}

void TFmCalculMelange::cbOptimCoutClick()
{
    // dbgRes takes the cost column's visibility through the chain.
    dbgNutriAlimOptim->setColumnVisible(0, cbOptimCout->isChecked());
}

void TFmCalculMelange::btAnnulerClick() { close(); }

void TFmCalculMelange::btValiderClick()
{
    if (!Poster())
        return;
    vx::Dataset& t = *m_dm.RatFichierDetailRation;
    if (!t.active() || !t.checkBrowseMode())
        return;
    SansSubstitution aucune;
    std::unique_ptr<SubstitutionMoteur> moteur;
    if (CalculRation)
        moteur = std::make_unique<SubstitutionMoteur>(*CalculRation);
    ISubstitutionMelange& substitution = moteur ? static_cast<ISubstitutionMelange&>(*moteur) : aucune;
    ContexteTeteMelange contexte = contexteTete(m_typeUE, m_typeUF);
    const std::vector<LigneMelange> composants = lignesMelange(*RatLignesMelRation, contexte.NomsComposants);
    {
        // A component the head values cannot average is refused before the ration
        // changes; the closed table takes nothing else.
        TRatFichierDetailRation essai;
        std::string refus;
        EcrireValeursTeteMelange(essai, composants, contexte, substitution, &refus);
        if (!refus.empty()) {
            erreur(refus);
            return;
        }
    }

    bool ancienneTete = false;
    double kgMS = 0, kgMB = 0;
    bool calc = true;
    {
        vx::FilterLifted lignes(t);
        m_dm.MarquerRationModifiee();
        auto occupe = m_dm.Occuper();
        const std::array cle{vx::Variant(std::int32_t(m_noRat)), vx::Variant(std::int32_t(m_ordre))};
        // Bounded: a refused delete must not loop for ever.
        for (int garde = t.recordCount(); garde >= 0 && t.locate("DRA_NORAT;DRA_ORDRE", cle); --garde) {
            if (entier(t, "DRA_TYPE1LIGNE") == 5 && entier(t, "DRA_TYPE2LIGNE") == 0) {
                ancienneTete = true;
                kgMS = t.fieldByName("DRA_KGMS").asFloat();
                kgMB = t.fieldByName("DRA_KGMB").asFloat();
                calc = t.fieldByName("DRA_CALC").asBoolean();
            }
            if (!t.remove())
                break;
        }
        auto cle4 = [&](int type, int rang) {
            t.fieldByName("DRA_NORAT").setAsInteger(m_noRat);
            t.fieldByName("DRA_ORDRE").setAsInteger(m_ordre);
            t.fieldByName("DRA_TYPE1LIGNE").setAsInteger(type);
            t.fieldByName("DRA_TYPE2LIGNE").setAsInteger(rang);
        };
        t.append();
        cle4(5, 0);
        t.fieldByName("DRA_NOM").setAsString(Traductor ? Traductor->Traduire(27001) : "Mix");
        t.fieldByName("DRA_KGMS").setAsFloat(ancienneTete ? kgMS : 0);
        t.fieldByName("DRA_KGMB").setAsFloat(ancienneTete ? kgMB : 0);
        t.fieldByName("DRA_CALC").setAsBoolean(ancienneTete ? calc : true);
        t.post();

        vx::Dataset& c = *RatLignesMelRation;
        const vx::Bookmark b = c.bookmark();
        c.disableControls();
        int rang = 0;
        for (c.first(); !c.eof(); c.next()) {
            t.append();
            CopierLigne(t, c);
            cle4(6, rang++);
            t.post();
        }
        c.gotoBookmark(b);
        c.enableControls();

        if (RatMelRes->edit()) {
            if (BaseMatiereSeche())
                RatMelRes->fieldByName("DRA_PMS").setAsFloat(100);
            else
                RatMelRes->fieldByName("DRA_PMS").setAsFloat(0);
            // The cost switch is kept with the mix, as its basis is (the hidden
            // result line takes no part in the calculation or the optimisation).
            RatMelRes->fieldByName("DRA_OPTICALC").setAsBoolean(cbOptimCout->isChecked());
            RatMelRes->post();
        }
        vx::Dataset* cachees[4] = {RatMelRes.get(), RatMelState.get(), RatMelMin.get(), RatMelMax.get()};
        for (int k = 0; k < 4; ++k) {
            t.append();
            if (!cachees[k]->isEmpty()) {
                cachees[k]->first();
                CopierLigne(t, *cachees[k]);
            }
            cle4(7, k);
            t.post();
        }
        t.sortOn("DRA_NORAT;DRA_ORDRE");
    }
    const std::array tete{vx::Variant(std::int32_t(m_ordre)), vx::Variant(std::int32_t(5))};
    if (t.locate("DRA_ORDRE;DRA_TYPE1LIGNE", tete)) {
        auto occupe = m_dm.Occuper();
        EcrireValeursTeteMelange(t, composants, contexte, substitution);
    }
    close();
}

void ProposerCalculMelange(TDmRation& Dm, QWidget* parent)
{
    vx::Dataset& t = *Dm.RatFichierDetailRation;
    if (!t.active() || t.isEmpty())
        return;
    // Validation replaces every line of the order: a choice list, a custom feed
    // or a mix's own lines would be lost unseen.
    if (!LigneAccepteCalculMelange(t.fieldByName("DRA_TYPE1LIGNE").asInteger())) {
        vx::ui::ui().message(texte(TexteLigneSansMelange).toStdString(), vx::ui::Information, vx::ui::ButtonOk,
                             texte(5014).toStdString());
        return;
    }
    auto* dialogue = new TFmCalculMelange(Dm, parent);
    dialogue->exec(); // frees itself when closed
}
