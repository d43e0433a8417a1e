#include "ration/DmRation.h"

#include "core/RatApplication.h"
#include "core/Traductor.h"
#include "platform/dataset/DatasetObserver.h"
#include "platform/dataset/DatasetScopes.h"
#include "platform/fs/Files.h"
#include "platform/text/Dates.h"
#include "platform/text/NumberFormat.h"
#include "platform/ui/UiPort.h"
#include "ration/DmRationOutils.h"
#include "ration/ParametresCache.h"
#include "ration/RatFichierCumulRation.h"
#include "ration/RatFichierDetailRation.h"
#include "ration/RatFichierParamRation.h"
#include "ration/RatFichierRation.h"
#include "ration/RatFichierResultatRation.h"
#include "ration/RatParametres.h"
#include "ration/ServicesCalcul.h"
#include "ration/ServicesFenetrePrincipale.h"

#include <algorithm>
#include <cstdlib>

using namespace dmration;

TDmRation* DmRation = nullptr;

// Hears the posts of a table: the update-data event of its data source.
class TDmRation::Observateur : public vx::DatasetObserver {
public:
    Observateur(TDmRation& dm, bool lignes) : m_dm(dm), m_lignes(lignes) {}
    void updateData(vx::Dataset&) override
    {
        if (m_lignes)
            m_dm.dsDetailRationUpdateData();
        else
            m_dm.dsRationsUpdateData();
    }
private:
    TDmRation& m_dm;
    bool m_lignes;
};

TDmRation::TDmRation(IServicesCalcul* Calcul, IServicesFenetrePrincipale* Fenetre, TParametresCache* Cache)
    : m_calcul(Calcul), m_fenetre(Fenetre), m_cache(Cache)
{
    CreerTables();
    BrancherEvenements();
    BrancherValidations();

    const std::string formatKgMS = C(*RatRes, "CRA_KGMS").displayFormat();
    for (auto* t : {RatRes.get(), RatMin.get(), RatMax.get()}) {
        C(*t, "CRA_PMS").setDisplayFormat(formatKgMS);
        C(*t, "CRA_MGCAR").setDisplayFormat("0.0");
    }
    AppliquerFormatsMonnaie();
    C(*RatLignesRation, "DRA_PCTMEL").setDisplayFormat("0.000");
    C(*RatLignesRation, "DRA_KGMB").setDisplayFormat("0.000");

    RatFichierRation->open();
    for (auto* t : TablesDuClasseur().Optimisation())
        t->open();
    RatLignesRation->open();
}

TDmRation::~TDmRation()
{
    RatFichierRation->removeObserver(m_obsRations.get());
    RatFichierDetailRation->removeObserver(m_obsLignes.get());
}

void TDmRation::CreerTables()
{
    RatFichierRation = std::make_unique<TRatFichierRation>();
    RatFichierDetailRation = std::make_unique<TRatFichierDetailRation>();
    RatFichierCumulRation = std::make_unique<TRatFichierCumulRation>();
    RatFichierResultatRation = std::make_unique<TRatFichierResultatRation>();
    RatFichierParamRation = std::make_unique<TRatFichierParamRation>();
    RatRes = std::make_unique<TRatFichierCumulRation>();
    RatState = std::make_unique<TRatFichierCumulRation>();
    RatMin = std::make_unique<TRatFichierCumulRation>();
    RatMax = std::make_unique<TRatFichierCumulRation>();
    RatCout = std::make_unique<TRatFichierCumulRation>();
    ClipBoardRation = std::make_unique<TRatFichierDetailRation>();
    CompareRation = std::make_unique<TRatFichierDetailRation>();
    RatLignesRation = std::make_unique<TRatFichierDetailRation>();
    RatLignesRation->setTag(1);
    RatFichierRation->setName("RatFichierRation");
    RatFichierDetailRation->setName("RatFichierDetailRation");
    RatFichierCumulRation->setName("RatFichierCumulRation");
    RatFichierResultatRation->setName("RatFichierResultatRation");
    RatFichierParamRation->setName("RatFichierParamRation");
    RatRes->setName("RatRes");
    RatState->setName("RatState");
    RatMin->setName("RatMin");
    RatMax->setName("RatMax");
    RatCout->setName("RatCout");
    ClipBoardRation->setName("ClipBoardRation");
    CompareRation->setName("CompareRation");
    RatLignesRation->setName("RatLignesRation");
}

int TDmRation::NoRationCourant() const
{
    return RatApp ? RatApp->NoRation : 0;
}

void TDmRation::BrancherEvenements()
{
    auto& rat = *RatFichierRation;
    rat.MemAfterOpen = [](vx::Dataset& t) { t.sortOn("RAT_NORAT"); };
    rat.MemBeforeScroll = [this](vx::Dataset&) { RatFichierRationMemBeforeScroll(); };
    rat.MemAfterScroll = [this](vx::Dataset&) { RatFichierRationMemAfterScroll(); };
    rat.MemBeforeInsert = [this](vx::Dataset&) { RatFichierRationMemBeforeInsert(); };
    rat.MemOnNewRecord = [this](vx::Dataset&) { RatFichierRationMemOnNewRecord(); };
    rat.MemBeforeCancel = [](vx::Dataset&) {};
    m_obsRations = std::make_unique<Observateur>(*this, false);
    rat.addObserver(m_obsRations.get());

    auto& dra = *RatFichierDetailRation;
    dra.MemAfterOpen = [](vx::Dataset& t) { t.sortOn("DRA_NORAT;DRA_ORDRE"); };
    dra.MemOnFilterRecord = [this](vx::Dataset&, bool& a) { RatFichierDetailRationMemOnFilterRecord(a); };
    dra.setFilterIndex("DRA_NORAT", [this] { return std::int32_t(NoRationCourant()); });
    dra.MemOnNewRecord = [this](vx::Dataset&) { RatFichierDetailRationMemOnNewRecord(); };
    dra.MemBeforeCancel = [this](vx::Dataset&) { RatFichierDetailRationMemBeforeCancel(); };
    dra.MemAfterCancel = [this](vx::Dataset&) { RatFichierDetailRationMemAfterCancel(); };
    dra.MemAfterDelete = [this](vx::Dataset&) { RatFichierDetailRationMemAfterDelete(); };
    dra.MemBeforePost = [this](vx::Dataset&) { RatFichierDetailRationMemBeforePost(); };
    dra.MemAfterPost = [this](vx::Dataset&) { RatFichierDetailRationMemAfterPost(); };
    dra.MemAfterScroll = [this](vx::Dataset&) { RatFichierDetailRationMemAfterScroll(); };
    dra.MemOnCalcFields = [this](vx::Dataset&) { RatFichierDetailRationMemOnCalcFields(); };
    m_obsLignes = std::make_unique<Observateur>(*this, true);
    dra.addObserver(m_obsLignes.get());

    auto& cra = *RatFichierCumulRation;
    cra.MemAfterOpen = [](vx::Dataset& t) { t.sortOn("CRA_NORAT;CRA_ORDRE"); };
    cra.MemOnFilterRecord = [this, &cra](vx::Dataset&, bool& a) {
        a = C(cra, "CRA_NORAT").asInteger() == NoRationCourant() && C(cra, "CRA_ORDRE").asInteger() > 0;
    };
    cra.MemOnNewRecord = [this](vx::Dataset& t) { C(t, "CRA_NORAT").setAsInteger(NoRationCourant()); };
    cra.MemOnCalcFields = [this](vx::Dataset&) { RatFichierCumulRationMemBeforePost(); };

    auto& res = *RatFichierResultatRation;
    res.MemOnFilterRecord = [this, &res](vx::Dataset&, bool& a) {
        a = C(res, "RES_NORAT").asInteger() == NoRationCourant();
    };
    res.MemOnNewRecord = [this](vx::Dataset& t) { C(t, "RES_NORAT").setAsInteger(NoRationCourant()); };

    // The optimisation rows: one per ration and table.
    for (auto* t : TablesDuClasseur().Optimisation()) {
        t->MemOnNewRecord = [this](vx::Dataset& d) { C(d, "CRA_NORAT").setAsInteger(NoRationCourant()); };
        t->MemOnFilterRecord = [this, t](vx::Dataset&, bool& a) {
            a = C(*t, "CRA_NORAT").asInteger() == NoRationCourant();
        };
    }
    for (auto* t : {RatMin.get(), RatMax.get()}) {
        t->MemAfterPost = [this](vx::Dataset&) {
            if (!Occupe && !MiseAJourDistribution && !(RatApp && RatApp->CalculEnCours))
                MarquerRationModifiee();
        };
    }
}

void TDmRation::AppliquerFormatsMonnaie()
{
    const int d = RatApp ? RatApp->Monnaie1.NbDecimales : 2;
    std::string A, B;
    if (d > 0) {
        A = "0." + std::string(std::size_t(d), '0');
        B = A + "00";
    } else {
        A = "0";
        B = "0.00";
    }
    for (int i = 4; i < RatCout->fieldCount(); ++i)
        RatCout->field(i).setDisplayFormat(B);
    C(*RatFichierDetailRation, "DRA_OPTICOUTCONT").setDisplayFormat(B);
    C(*RatFichierDetailRation, "DRA_OPTICOUTINT").setDisplayFormat(A);
}

void TDmRation::MarquerRationModifiee()
{
    if (Occupe || !RatFichierRation->active() || RatFichierRation->isEmpty())
        return;
    const bool misEnEdition = !RatFichierRation->isEditing();
    if (misEnEdition && !RatFichierRation->edit())
        return;
    C(*RatFichierRation, "RAT_MODIF").setAsString(RatApp ? RatApp->NomUtilisateur : std::string());
    C(*RatFichierRation, "RAT_DATEMODIF").setAsDateTime(vx::nowAsDayCount());
    if (misEnEdition && !RatFichierRation->post())
        RatFichierRation->cancel();
}

std::string TDmRation::NouveauGuid()
{
    return vx::fs::newGuid();
}

void TDmRation::ChoisirParametresTypeRation(int TypeRation)
{
    if (!m_cache || !RatApp)
        return;
    m_cache->Choisir(TypeRation, RatApp->ParametresCourants, RatApp->TypeCalcul);
    // A production that cannot be read has been reported and is retried next
    // time; only when none can be read at all does the program end.
    if (TypeRation > 0 && !RatApp->ParametresCourants && m_cache->AucuneProductionUtilisable() && m_fenetre &&
        !m_finDemandee) {
        m_finDemandee = true;
        m_fenetre->TerminerProgramme();
    }
}

void TDmRation::MettreNoRation(int n)
{
    if (RatApp)
        RatApp->NoRation = n;
    RatFichierCumulRation->NoRation = n;
    for (auto* t : TablesDuClasseur().Optimisation())
        t->NoRation = n;
    RatFichierParamRation->NoRation = n;
}

// ---- current ration ----

void TDmRation::RatFichierRationMemBeforeScroll()
{
    if (Occupe)
        return;
    if (m_fenetre && m_fenetre->QuantiteOuverte() && RatApp && RatApp->ParametresCourants)
        m_fenetre->SaveGridLayout();
    m_attenteChangement = true;
    vx::ui::ui().setStatusText(2, Texte(100010));
    vx::ui::ui().processEvents();
    vx::ui::ui().setBusy(true);
}

void TDmRation::RatFichierRationMemAfterScroll()
{
    // The status text and hourglass of the before-scroll step come back also
    // when the change stops early or its first steps fail.
    struct Attente {
        bool& active;
        ~Attente()
        {
            if (!active)
                return;
            active = false;
            vx::ui::ui().setStatusText(2, {});
            vx::ui::ui().setBusy(false);
        }
    } attente{m_attenteChangement};
    auto& rat = *RatFichierRation;
    const int n = rat.isEmpty() ? 0 : C(rat, "RAT_NORAT").asInteger();
    MettreNoRation(n);
    if (n == 0)
        return;
    const int type = C(rat, "RAT_TYPERAT").asInteger();
    ChoisirParametresTypeRation(type);
    if (RatApp)
        RatApp->TypeRation = type;
    if (Occupe)
        return;
    m_attenteChangement = false; // the change restores them itself
    ChangerRationCourante();
}

void TDmRation::ChangerRationCourante()
{
    const auto tables = TablesDuClasseur().ParRation();
    // Whatever fails below, the displays, the status text and the cursor come back.
    struct Fin {
        TMvrRatMemTable* const* tables;
        bool desactivees[8] = {};
        ~Fin()
        {
            for (int i = 0; i < 8; ++i)
                if (desactivees[i])
                    tables[i]->enableControls();
            vx::ui::ui().setStatusText(2, {});
            vx::ui::ui().setBusy(false);
        }
    } fin{tables.data()};

    if (m_calcul)
        m_calcul->SetNoRation(NoRationCourant());
    for (int i = 0; i < 8; ++i) {
        auto* t = tables[i];
        if (!t->controlsDisabled()) {
            t->disableControls();
            fin.desactivees[i] = true;
        }
        if (t->active()) {
            if (t->filtered())
                t->setFiltered(false);
            t->setFiltered(true);
            t->first();
        }
    }
    ChargerParametresEspece();
    // Before the update of the parameter copies, which posts a ration being added:
    // that one gets its rows from whoever adds it.
    CompleterCumulsRation();
    MettreAJourParametresRation(false);
    if (m_fenetre && m_fenetre->QuantiteOuverte() && RatApp && RatApp->ParametresCourants)
        m_fenetre->RefreshQuantite();
    RecalculEnAttente = false;
    if (m_fenetre) {
        m_fenetre->DesactiverDefaireCalcul();
        m_fenetre->UpdateSpeciesMenus();
    }
}

void TDmRation::RatFichierRationMemBeforeInsert()
{
    auto& rat = *RatFichierRation;
    int maxi = 0;
    {
        // The walk is no change of ration: with the scroll handlers on, each
        // ration passed would become current and the new ration would take the
        // production of the last one instead of RatApp's TypeRation.
        vx::DetachedEvents detache{&rat.MemBeforeScroll, &rat.MemAfterScroll};
        vx::ControlsDisabled s(rat, true);
        for (rat.first(); !rat.eof(); rat.next())
            maxi = std::max(maxi, C(rat, "RAT_NORAT").asInteger());
    }
    MettreNoRation(maxi + 10);
}

void TDmRation::RatFichierRationMemOnNewRecord()
{
    auto& rat = *RatFichierRation;
    const int type = RatApp ? RatApp->TypeRation : 0;
    const std::string texteType = std::to_string(type);
    C(rat, "RAT_NORAT").setAsInteger(NoRationCourant());
    C(rat, "RAT_ESPECE").setAsInteger(std::atoi(texteType.substr(0, 2).c_str()));
    C(rat, "RAT_TYPERAT").setAsInteger(type);
    C(rat, "RAT_GUID").setAsString(NouveauGuid());
    const std::string nom = RatApp ? RatApp->NomUtilisateur : std::string();
    C(rat, "RAT_CREATEUR").setAsString(nom);
    C(rat, "RAT_MODIF").setAsString(nom);
    const double maintenant = vx::nowAsDayCount();
    C(rat, "RAT_DATECREATE").setAsDateTime(maintenant);
    C(rat, "RAT_DATEMODIF").setAsDateTime(maintenant);
    C(rat, "RAT_PARUPTODATE").setAsBoolean(false);
    if (RatApp) {
        const auto g = std::size_t(RatApp->GroupeCourant);
        int groupe = 0;
        if (g < RatApp->NumerosGroupes.size() && vx::tryStrToInt(RatApp->NumerosGroupes[g], groupe))
            C(rat, "RAT_GROUPNUMBER").setAsInteger(groupe);
        if (g < RatApp->LibellesGroupes.size())
            C(rat, "RAT_GROUPLIBELLE").setAsString(RatApp->LibellesGroupes[g]);
    }
    if (C(rat, "RAT_GROUPLIBELLE").asString().empty())
        C(rat, "RAT_GROUPLIBELLE").setAsString(Texte(100134));
    ChoisirParametresTypeRation(type);
}

void TDmRation::dsRationsUpdateData()
{
    if (Occupe || MiseAJourDistribution)
        return;
    MarquerRationModifiee();
    if (m_fenetre)
        m_fenetre->UpdateActions();
}

void TDmRation::dsDetailRationUpdateData()
{
    if (Occupe || MiseAJourDistribution || (RatApp && RatApp->CalculEnCours))
        return;
    // The engine posts every line of the ration: it runs once this post is done.
    if (RecalculEnAttente)
        m_recalculApresPost = true;
    MarquerRationModifiee();
    if (m_fenetre) {
        m_fenetre->UpdateActions();
        m_fenetre->DesactiverDefaireCalcul();
    }
}

// ---- creation rows of a new ration ----

void TDmRation::CreerCumulsRation()
{
    auto* p = RatApp ? RatApp->ParametresCourants : nullptr;
    if (!p)
        return;
    auto& cra = *RatFichierCumulRation;
    cra.disableControls();
    p->SetParamFilter(false, true, 80, "PAR_POS");
    for (p->first(); !p->eof(); p->next()) {
        if (!cra.insert())
            continue;
        C(cra, "CRA_ORDRE").setAsInteger(C(*p, "PAR_POS").asInteger());
        C(cra, "CRA_NOMCUMUL").setAsString(C(*p, "PAR_FORMULE").asString());
        if (!cra.post())
            cra.cancel();
    }
    p->ResetParamFilter();
    cra.enableControls();
}

void TDmRation::CompleterCumulsRation()
{
    auto& cra = *RatFichierCumulRation;
    // A ration being added gets its rows from the one adding it.
    if (!RatApp || !RatApp->ParametresCourants || !cra.active() || NoRationCourant() == 0
        || RatFichierRation->state() == vx::DatasetState::Insert)
        return;
    // Any row of the ration, whatever its order.
    {
        vx::FilterLifted toutes(cra);
        if (cra.locate("CRA_NORAT", vx::Variant(std::int32_t(NoRationCourant()))))
            return;
    }
    // Rows the production always had do not make the workbook count as modified.
    const bool modifie = cra.ModifiedSinceLastSave();
    CreerCumulsRation();
    if (!modifie)
        cra.MarkLoaded();
    cra.first();
}

void TDmRation::CreerLignesOptimisation()
{
    for (auto* t : TablesDuClasseur().Optimisation()) {
        if (t->append() && !t->post())
            t->cancel();
        C(*t, "CRA_PMS").setDisplayFormat("0.00");
    }
}

void TDmRation::CreerResultatsRation()
{
    auto& res = *RatFichierResultatRation;
    if (!res.filtered())
        res.setFiltered(true);
    while (!res.isEmpty()) {
        res.first();
        if (!res.remove())
            break;
    }
    auto* p = RatApp ? RatApp->ParametresCourants : nullptr;
    if (!p)
        return;
    p->SetParamFilter(true, false, 50, "");
    for (p->first(); !p->eof(); p->next()) {
        const int pos = C(*p, "PAR_POS").asInteger();
        if (pos < 0 || !res.insert())
            continue;
        C(res, "RES_ORDRE").setAsInteger(pos);
        C(res, "RES_LIBELLE").setAsString(C(*p, "PAR_FORMULE").asString());
        C(res, "RES_VALEUR").clear();
        if (!res.post())
            res.cancel();
    }
    p->ResetParamFilter();
}
