// The least-cost optimisation command: the line pass that prepares the work
// lists, the solver passes and their concentrate fill loop, and the study of
// the choice groups' combinations. The read-back of a pass's solution lives in
// OptimisationRationLecture.cpp.
#include "optim/OptimisationRation.h"

#include "calc/CalculRation.h"
#include "calc/solver/LpModel.h"
#include "core/FieldAccess.h"
#include "core/RatApplication.h"
#include "core/Routines.h"
#include "core/Traductor.h"
#include "core/TypesCalcul.h"
#include "optim/ModeleOptimisation.h"
#include "platform/dataset/Dataset.h"
#include "platform/text/NumberFormat.h"
#include "platform/ui/UiPort.h"
#include "ration/DmRation.h"
#include "ration/RatFichierCumulRation.h"
#include "ration/RatFichierDetailRation.h"
#include "ration/RatFichierRation.h"
#include "ration/RatParametres.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>
#include <exception>
#include <string>

namespace {

// Order the detail table keeps while the command runs: a choice group's head and its alternatives
// share one DRA_ORDRE and come together, which lets PasseLignes close a group as soon as DRA_ORDRE
// changes.
constexpr const char* TriOptimisation = "DRA_ORDRE;DRA_TYPE1LIGNE;DRA_TYPE2LIGNE";
// Order LibererListesOptim puts back once the command ends: per ration, then by DRA_ORDRE.
constexpr const char* TriLignes = "DRA_NORAT;DRA_ORDRE";
// Fill passes of a run (or of a combination) after the first pass without fill rows.
constexpr int PassagesEncombrementMax = 10;
// Passes of the adjuvant loop, and the pass from which an oscillation sets the protein floor.
constexpr int PassagesAdjuvantMax = 16;
// From this pass on, BoucleAdjuvant compares the incoming Pb with the one stored two passes
// earlier, so both parities already hold a value from an earlier pass.
constexpr int PassageDebutPlancher = 6;
// Quantities the scan of a custom compound feed tries, bounds included.
constexpr int PasBalayage = 11;

// True only when the field is non-null and its text is not empty; a product name made only of an
// empty string counts as none.
bool TexteValeur(const vx::Dataset& t, const char* champ)
{
    const vx::Field& f = t.fieldByName(champ);
    return !f.isNull() && !f.asString().empty();
}

// A value the solver cannot take counts as none here: the model's own check names it.
double Nombre(const vx::Dataset& t, const std::string& champ)
{
    // NaN or infinity become 0, so a refused value cannot spread into totals or bounds before
    // ValeurRefuseeOptim reports it.
    const double v = NombreOuZero(t, champ);
    return std::isfinite(v) ? v : 0.0;
}

// Line kind; kinds 2 to 7 are each tested by value below.
int Sorte(const vx::Dataset& t)
{
    return t.fieldByName("DRA_TYPE1LIGNE").asInteger();
}

// Lines the optimisation never looks at: mix parts, hidden lines, and lines
// without a feed number other than mix heads.
bool LignePassee(const vx::Dataset& t)
{
    const int sorte = Sorte(t);
    // For example, a kind 5 line without DRA_NOALI is kept, while a kind 4 line without DRA_NOALI
    // is passed, though LignesAcceptables and PasseLignes read kind 4 before this test.
    return sorte == 6 || sorte == 7 || (t.fieldByName("DRA_NOALI").isNull() && sorte != 5);
}

// a x b, held at INT64_MAX instead of overflowing.
int64_t ProduitSature(int64_t a, int64_t b)
{
    // A non-positive operand gives 0; DecoderCombinaison and EtudierChoix pass counts of at least
    // 1, so they never get 0 here.
    if (a <= 0 || b <= 0)
        return 0;
    // Overflow is tested by division before multiplying: a = 2^62 and b = 4 exceed INT64_MAX / 4,
    // so INT64_MAX is returned.
    return a > INT64_MAX / b ? INT64_MAX : a * b;
}

// Text 100136 with its "%d" replaced by the number of combinations.
std::string TexteCombinaisons(int64_t n)
{
    std::string t = Texte(100136);
    // Only the first "%d" is replaced; a text without one is returned unchanged.
    const auto p = t.find("%d");
    if (p != std::string::npos)
        t.replace(p, 2, std::to_string(n));
    return t;
}

// Text 100169 with its "%s" replaced by the name the component gives.
std::string TexteAdjuvantInconnu(const std::string& nom)
{
    std::string t = Texte(TexteAdjuvantNonReconnu);
    // Only the first "%s" is replaced; a text without one is returned unchanged.
    const auto p = t.find("%s");
    if (p != std::string::npos)
        t.replace(p, 2, nom);
    return t;
}

} // namespace

// The single model object is owned here and reused by every pass; each pass opens it with LpInit
// and closes it with LpFree.
TOptimisationRation::TOptimisationRation(TDmRation& Dm, TCalculRation& Calcul)
    : m_dm(Dm), m_calcul(Calcul), m_modele(std::make_unique<TLpModel>())
{
}

// Defined in this file, where LpModel.h is included, so the unique_ptr destroys a complete
// TLpModel.
TOptimisationRation::~TOptimisationRation() = default;

// ---- the command ----

void TOptimisationRation::OptimiserRation(double PoidsCaDig, double PoidsPDig, double PoidsMgDig)
{
    // Counts the solver runs of this command; ResoudreOptim adds one per pass.
    NbPassages = 0;
    Ctx.PoidsCaDig = PoidsCaDig;
    Ctx.PoidsPDig = PoidsPDig;
    Ctx.PoidsMgDig = PoidsMgDig;
    // Without an application object, prices are taken per single kg.
    Ctx.NbKgPourPrix1 = RatApp ? RatApp->Monnaie1.NbKgPourPrix : 1;
    Ctx.NbKgPourPrix2 = RatApp ? RatApp->Monnaie2.NbKgPourPrix : 1;
    vx::Dataset* params = RatApp ? RatApp->ParametresCourants : nullptr;
    // The fill and energy formula codes; LignesAcceptables refuses the ration when either is
    // empty.
    Ctx.CodeEncombrement = GetParamField(params, "TypeUE", "PAR_FORMULE");
    Ctx.CodeEnergie = GetParamField(params, "TypeUF", "PAR_FORMULE");

    // Every flag and text of the previous command is reset, so messages and the adjuvant effect of
    // an earlier run are never shown again.
    Ctx.SolutionTrouvee = false;
    Ctx.ModeChoix = false;
    Ctx.Annulation = false;
    Ctx.TexteSolutions.clear();
    Ctx.TexteEffetAdjuvant.clear();
    Ctx.MotifEchec.clear();
    Ctx.AlimentCarteHorsEtude = false;
    m_avant.reset();
    // Whatever ends the command, the tables and the data module's flags come back;
    // a run without solution leaves the ration as it found it.
    try {
        // Preparation may return early with m_refusee set or with MessageErreurOptim filled; no
        // pass runs in either case.
        PreparerLignesOptim();
        // Choice mode applies when PasseLignes opened at least one group.
        Ctx.ModeChoix = !Ctx.GroupesChoix.empty();
        if (Ctx.MessageErreurOptim.empty() && !m_refusee) {
            if (Ctx.ModeChoix) {
                // The study only picks a combination; the final run below takes it with Q = 0, so
                // the custom feed is not scanned in choice mode.
                EtudierChoix();
                OptimiserAvecDose(true, true, 0);
                AppliquerChoix();
                // The user is told below that the custom feed stayed outside the study.
                Ctx.AlimentCarteHorsEtude = Ctx.AlimentCarteTrouve;
            } else if (Ctx.AlimentCarteTrouve) {
                // A custom feed without choice groups is priced over its quantity range instead of
                // in one run.
                BalayerAlimentCarte();
            } else {
                OptimiserAvecDose(true, true, 0);
            }
        }
        // A found solution clears any failure reason left by an earlier pass of the study or scan.
        if (Ctx.SolutionTrouvee)
            Ctx.MotifEchec.clear();
        else
            RestaurerRation();
    } catch (...) {
        // On any exception, RestaurerRation runs, then the tables are released, and the exception
        // goes on to the caller.
        RestaurerRation();
        LibererListesOptim();
        throw;
    }
    // Cleared before the release, whether or not the run succeeded.
    m_avant.reset();
    LibererListesOptim();

    if (Ctx.SolutionTrouvee && !Ctx.TexteEffetAdjuvant.empty()) {
        const vx::ui::KeyboardState k = vx::ui::ui().keyboardState();
        // The adjuvant effect text is shown only when both shift keys are held as the command
        // ends.
        if (k.shiftLeft && k.shiftRight)
            vx::ui::ui().message(Ctx.TexteEffetAdjuvant, vx::ui::Information, vx::ui::ButtonOk, "Adjuvant");
    }
    // An error message takes precedence: the unknown adjuvant note is then not shown.
    if (!Ctx.MessageErreurOptim.empty())
        vx::ui::ui().message(Ctx.MessageErreurOptim, vx::ui::Error, vx::ui::ButtonOk, Texte(100006));
    else if (!m_adjuvantInconnu.empty())
        vx::ui::ui().message(TexteAdjuvantInconnu(m_adjuvantInconnu), vx::ui::Information, vx::ui::ButtonOk,
                             Texte(31015));
    // The study optimises the ration without the custom feed: the user is told why it stays at 0.
    if (Ctx.AlimentCarteHorsEtude)
        vx::ui::ui().message(Texte(TexteAlimentCarteHorsEtude), vx::ui::Information, vx::ui::ButtonOk,
                             Texte(100007));
}

// ---- preparation and release ----

void TOptimisationRation::PreparerLignesOptim()
{
    // Every per-command value of the context is reset before the tables are checked, so an early
    // return leaves no list of an earlier command.
    Ctx.ComposantAdjuvant.clear();
    Ctx.ProduitAdjuvant.clear();
    Ctx.DoseMiniAdjuvant = Ctx.MSAdjuvant = 0;
    Ctx.AdjuvantUFL = Ctx.AdjuvantUFV = Ctx.AdjuvantPDIN = Ctx.AdjuvantPDIE = Ctx.AdjuvantPDIA = Ctx.AdjuvantPR = 0;
    Ctx.AdjuvantLYSDI = Ctx.AdjuvantMETDI = Ctx.AdjuvantLEUDI = Ctx.AdjuvantPHEDI = Ctx.AdjuvantHISDI = 0;
    Ctx.AdjuvantTHRDI = Ctx.AdjuvantAMIDSOLUBLE = Ctx.AdjuvantAMIDRUMEN = Ctx.AdjuvantAMIDINTES = 0;
    Ctx.AlimentCarteTrouve = false;
    Ctx.OrdreAlimentCarte = 0;
    Ctx.MessageErreurOptim.clear();
    Ctx.QteMinAlimentCarte = Ctx.QteMaxAlimentCarte = -1;
    Ctx.ColonnesLignes.clear();
    Ctx.ColonnesComposants.clear();
    Ctx.GroupesChoix.clear();
    Ctx.NbAlternatives.clear();
    Ctx.AlternativesCourantes.clear();
    Ctx.LibelleCombinaison.clear();
    Ctx.ScriptModele.clear();
    Ctx.LignesProgramme.Vider();
    Ctx.ColonnesPassage.clear();
    Ctx.PMSPassage.clear();
    m_refusee = false;
    m_adjuvantInconnu.clear();

    // All five result tables plus the detail and ration files must be active; any inactive one
    // refuses the command.
    vx::Dataset* optim[] = {m_dm.RatRes.get(), m_dm.RatState.get(), m_dm.RatMin.get(), m_dm.RatMax.get(),
                            m_dm.RatCout.get()};
    // No workbook open: there is no ration to optimise.
    for (vx::Dataset* t : optim)
        if (!t->active())
            m_refusee = true;
    if (!m_dm.RatFichierDetailRation->active() || !m_dm.RatFichierRation->active())
        m_refusee = true;
    if (m_refusee)
        return;
    // Pending edits are posted so the scans below read the user's latest bounds.
    for (vx::Dataset* t : {m_dm.RatMin.get(), m_dm.RatMax.get()})
        if (t->isEditing())
            t->post();
    vx::Dataset& l = *m_dm.RatFichierDetailRation;
    if (l.isEditing())
        l.post();

    // From here on LibererListesOptim puts everything back.
    m_preparee = true;
    // Paired with enableControls in LibererListesOptim; the many edits below then happen without
    // display updates.
    for (vx::Dataset* t : optim)
        t->disableControls();
    l.disableControls();
    // The busy state, the display-all setting and the computing flag are kept, and
    // LibererListesOptim restores them.
    m_occupeAvant = m_dm.EstOccupe();
    m_toutesAvant = m_dm.AfficherToutesLignes;
    m_calculEnCoursAvant = RatApp && RatApp->CalculEnCours;
    m_dm.DefinirOccupe(true);
    if (RatApp)
        RatApp->CalculEnCours = true;
    // All line kinds are shown so the scans below reach every line, including those LignePassee
    // later skips.
    m_dm.AfficherLignes(true);
    l.sortOn(TriOptimisation);

    // Called before any refusal check or edit.
    MemoriserRation();
    // Nothing of the ration changes before the refusals are known.
    if (!LignesAcceptables())
        return;

    // An empty table gets one row; when posting it fails, the append is cancelled.
    for (vx::Dataset* t : optim) {
        if (t->isEmpty()) {
            if (t->append() && !t->post())
                t->cancel();
            continue;
        }
    }
    // Only the first row is edited; fields from index 2 on are emptied, except that RatState's
    // non-text fields are set to 0.
    for (vx::Dataset* t : {m_dm.RatRes.get(), m_dm.RatCout.get(), m_dm.RatState.get()}) {
        t->first();
        if (t->eof() || !t->edit())
            continue;
        const bool etats = t == m_dm.RatState.get();
        for (int i = 2; i < t->fieldCount(); ++i) {
            vx::Field& f = t->field(i);
            if (etats && f.type() != vx::FieldType::String)
                f.setAsInteger(0);
            else
                f.clear();
        }
        t->post();
    }

    // The line pass runs only once the tables are ready and every check has passed.
    PasseLignes();
}

bool TOptimisationRation::LignesAcceptables()
{
    vx::Dataset& l = *m_dm.RatFichierDetailRation;
    // Without the production's codes no line can be read as a forage or an energy source.
    if (Ctx.CodeEncombrement.empty() || Ctx.CodeEnergie.empty() || !l.findField("DRA_" + Ctx.CodeEncombrement) ||
        !m_dm.RatMin->findField("CRA_" + Ctx.CodeEncombrement)) {
        m_refusee = true;
        return false;
    }
    int tetes = 0, adjuvants = 0, erreurDose = 0;
    for (l.first(); !l.eof(); l.next()) {
        const int sorte = Sorte(l);
        // Heads are counted before the skip test, so a head without a feed number still counts.
        if (sorte == 4)
            ++tetes;
        if (LignePassee(l))
            continue;
        // Only optimisable components that name a product are checked; only the first unknown name
        // is kept, and only the first known product has its dose checked.
        if (sorte == 3 && LigneOptimisable(Ctx, l) && TexteValeur(l, "DRA_OPTIADJUV")) {
            const std::string produit = l.fieldByName("DRA_OPTIADJUV").asString();
            if (!EstProduitAdjuvant(produit)) {
                // Not one of the products: an ordinary component.
                if (m_adjuvantInconnu.empty())
                    m_adjuvantInconnu = produit;
            } else if (++adjuvants == 1) {
                erreurDose = ErreurDoseAdjuvant(produit, Nombre(l, "DRA_OPTIQTEMIN"));
            }
        }
    }
    // Set here for the checks; PasseLignes sets it again along with the head's bounds.
    Ctx.AlimentCarteTrouve = tetes > 0;
    // One message at most, in this order: more than one head, then more than one adjuvant, then
    // the dose error of the first adjuvant.
    if (tetes > 1)
        Ctx.MessageErreurOptim = Texte(100165);
    else if (adjuvants > 1)
        Ctx.MessageErreurOptim = Texte(100166);
    else if (erreurDose != 0)
        Ctx.MessageErreurOptim = Texte(erreurDose);
    // A number the solver cannot use is named before any pass, whatever it would do there.
    if (Ctx.MessageErreurOptim.empty())
        if (const auto refus = ValeurRefuseeOptim({l, *m_dm.RatMin, *m_dm.RatMax}))
            Ctx.MessageErreurOptim = MessageValeurRefusee(*refus);
    // A ration with a refused value, several heads or a dose error never reaches PasseLignes.
    return Ctx.MessageErreurOptim.empty() && !m_refusee;
}

void TOptimisationRation::PasseLignes()
{
    vx::Dataset& l = *m_dm.RatFichierDetailRation;
    // State of the group being read; groups follow one another because of TriOptimisation.
    bool groupeOuvert = false;
    std::string ordreGroupe;
    bool groupeMin = false, groupeMax = false;
    double groupeQteMin = 0, groupeQteMax = 0;
    int compte = 0;
    const auto fermer = [&] {
        // The group gets its last alternative's DRA_TYPE2LIGNE plus 1 alternatives: alternatives
        // with sub-kinds 1, 2 and 3 give 4, and a group with no alternative gives 1.
        if (groupeOuvert)
            Ctx.NbAlternatives.push_back(compte + 1);
        groupeOuvert = false;
    };

    for (l.first(); !l.eof(); l.next()) {
        const int sorte = Sorte(l);
        // The custom feed's head takes its quantity range from its bounds, and its kg are set to 0
        // before any pass, even when LignePassee then skips it.
        if (sorte == 4) {
            Ctx.AlimentCarteTrouve = true;
            Ctx.OrdreAlimentCarte = l.fieldByName("DRA_ORDRE").asInteger();
            Ctx.QteMinAlimentCarte = Nombre(l, "DRA_OPTIQTEMIN");
            Ctx.QteMaxAlimentCarte = Nombre(l, "DRA_OPTIQTEMAX");
            if (l.edit()) {
                l.fieldByName("DRA_KGMS").setAsFloat(0);
                l.fieldByName("DRA_KGMB").setAsFloat(0);
                l.post();
            }
        }
        if (LignePassee(l))
            continue;
        // A component joins the lists only when it is optimisable under the current alternatives;
        // other kept kinds always join.
        if (sorte == 3) {
            if (LigneOptimisable(Ctx, l)) {
                AjouterLigneListes(Ctx, l);
                // Only the first component whose product is known becomes the adjuvant.
                if (EstProduitAdjuvant(l.fieldByName("DRA_OPTIADJUV").asString()) && Ctx.ComposantAdjuvant.empty())
                    PrendreAdjuvant();
            }
        } else {
            AjouterLigneListes(Ctx, l);
        }

        const std::string ordre = l.fieldByName("DRA_ORDRE").asString();
        // A change of DRA_ORDRE ends the open group before the current line is edited, so the line
        // is never read as a member of the previous group.
        if (groupeOuvert && ordre != ordreGroupe)
            fermer();
        if (l.edit()) {
            // A member takes its group's bounds, or has them cleared when the head has none, and
            // its sub-kind updates the alternative count; a skipped line or a failed edit leaves
            // the count unchanged.
            if (groupeOuvert) {
                l.fieldByName("DRA_OPTICALC").setAsBoolean(true);
                vx::Field& mn = l.fieldByName("DRA_OPTIQTEMIN");
                vx::Field& mx = l.fieldByName("DRA_OPTIQTEMAX");
                groupeMin ? mn.setAsFloat(groupeQteMin) : mn.clear();
                groupeMax ? mx.setAsFloat(groupeQteMax) : mx.clear();
                compte = l.fieldByName("DRA_TYPE2LIGNE").asInteger();
            } else if (sorte == 2 && l.fieldByName("DRA_TYPE2LIGNE").asInteger() == 0 &&
                       l.fieldByName("DRA_OPTICALC").asBoolean()) {
                groupeOuvert = true;
                ordreGroupe = ordre;
                Ctx.GroupesChoix.push_back(ordre);
                groupeMin = AValeur(l, "DRA_OPTIQTEMIN");
                groupeMax = AValeur(l, "DRA_OPTIQTEMAX");
                groupeQteMin = Nombre(l, "DRA_OPTIQTEMIN");
                groupeQteMax = Nombre(l, "DRA_OPTIQTEMAX");
                compte = 0;
            }
            // A line is fixed by the user only when both its bounds hold the same quantity.
            vx::Field& etat = l.fieldByName("DRA_OPTISTATE");
            // This test reads the bounds just written in the same edit, so a group with equal
            // bounds fixes each member; for example min 2 and max 2 give state 5, while min 2 and
            // max 3 clear the state.
            if (AValeur(l, "DRA_OPTIQTEMIN") && AValeur(l, "DRA_OPTIQTEMAX") &&
                Nombre(l, "DRA_OPTIQTEMIN") == Nombre(l, "DRA_OPTIQTEMAX"))
                etat.setAsInteger(5);
            else
                etat.clear();
            l.fieldByName("DRA_OPTICOUTCONT").clear();
            l.fieldByName("DRA_OPTICOUTINT").clear();
            // Every line the solver will set starts the command at 0 kg.
            if (l.fieldByName("DRA_OPTICALC").asBoolean()) {
                l.fieldByName("DRA_KGMS").setAsFloat(0);
                l.fieldByName("DRA_KGMB").setAsFloat(0);
            }
            if (sorte == 3)
                l.fieldByName("DRA_PCTMEL").setAsFloat(0);
            l.post();
        }
    }
    // The last group has no following DRA_ORDRE to close it.
    fermer();
    // The group's alternative under study; the study sets it per combination.
    Ctx.AlternativesCourantes.assign(Ctx.GroupesChoix.size(), "0");
}

void TOptimisationRation::PrendreAdjuvant()
{
    vx::Dataset& l = *m_dm.RatFichierDetailRation;
    // The adjuvant's column must stay in the model: its minimum is never 0.
    if (Nombre(l, "DRA_OPTIQTEMIN") == 0 && l.edit()) {
        l.fieldByName("DRA_OPTIQTEMIN").setAsFloat(DoseMiniPreparation);
        l.post();
        if (!Ctx.ColonnesComposants.empty())
            Ctx.ColonnesComposants.back().QteMin = ValeurModele(DoseMiniPreparation);
    }
    Ctx.ComposantAdjuvant = NomColonneOptim(l);
    Ctx.ProduitAdjuvant = l.fieldByName("DRA_OPTIADJUV").asString();
    // Read after the possible write above, so a dose of 0 never reaches the context.
    Ctx.DoseMiniAdjuvant = Nombre(l, "DRA_OPTIQTEMIN");
    // Kept as a fraction: a DRA_PMS of 88 gives 0.88.
    Ctx.MSAdjuvant = Nombre(l, "DRA_PMS") / 100;
    Ctx.AdjuvantUFL = Nombre(l, "DRA_UFL");
    Ctx.AdjuvantUFV = Nombre(l, "DRA_UFV");
    Ctx.AdjuvantPDIN = Nombre(l, "DRA_PDIN");
    Ctx.AdjuvantPDIE = Nombre(l, "DRA_PDIE");
    Ctx.AdjuvantPDIA = Nombre(l, "DRA_PDIA");
    Ctx.AdjuvantPR = Nombre(l, "DRA_PR");
    Ctx.AdjuvantLYSDI = Nombre(l, "DRA_LYSDI");
    Ctx.AdjuvantMETDI = Nombre(l, "DRA_METDI");
    Ctx.AdjuvantLEUDI = Nombre(l, "DRA_LEUDI");
    Ctx.AdjuvantPHEDI = Nombre(l, "DRA_PHEDI");
    Ctx.AdjuvantHISDI = Nombre(l, "DRA_HISDI");
    Ctx.AdjuvantTHRDI = Nombre(l, "DRA_THRDI");
    Ctx.AdjuvantAMIDSOLUBLE = Nombre(l, "DRA_AMIDSOLUBLE");
    Ctx.AdjuvantAMIDRUMEN = Nombre(l, "DRA_AMIDRUMEN");
    Ctx.AdjuvantAMIDINTES = Nombre(l, "DRA_AMIDINTES");
}

void TOptimisationRation::LibererListesOptim()
{
    // Runs only after PreparerLignesOptim has disabled the controls, and at most once per
    // preparation.
    if (!m_preparee)
        return;
    m_preparee = false;
    for (vx::Dataset* t : {m_dm.RatRes.get(), m_dm.RatState.get(), m_dm.RatMin.get(), m_dm.RatMax.get(),
                           m_dm.RatCout.get()})
        t->enableControls();
    vx::Dataset& l = *m_dm.RatFichierDetailRation;
    // A pending edit is dropped, never posted.
    if (l.isEditing())
        l.cancel();
    m_dm.DefinirOccupe(m_occupeAvant);
    if (RatApp)
        RatApp->CalculEnCours = m_calculEnCoursAvant;
    m_dm.AfficherLignes(m_toutesAvant);
    // The detail table is sorted back before its controls come back.
    l.sortOn(TriLignes);
    l.enableControls();
    // The lists and the script are emptied so no model data outlives the command.
    Ctx.ColonnesLignes.clear();
    Ctx.ColonnesComposants.clear();
    Ctx.ScriptModele.clear();
    Ctx.LignesProgramme.Vider();
    Ctx.ColonnesPassage.clear();
    Ctx.PMSPassage.clear();
}

// ---- one pass ----

void TOptimisationRation::ExecuterOptimisation(bool Final, bool Encombrement, bool Construire, double Q)
{
    // Each pass starts from zero totals; the fill coefficient and the scan compare totals from one
    // pass to the next.
    Ctx.Totaux = {};
    // The pass's column lists are those of the last build: the replayed script has
    // the same columns.
    InitSolveurOptim();
    TLpModel& m = *m_modele;
    try {
        const TablesOptimisation tables{*m_dm.RatFichierDetailRation, *m_dm.RatMin, *m_dm.RatMax};
        // Without a build, the script and column lists of the last build are replayed; callers
        // build again when the alternatives or the Q bounds change.
        if (Construire)
            ConstruireModeleLP(Ctx, tables);
        RejouerScriptModele(Ctx, m);
        // The per-pass rows are added after the replay: fill rows only on fill passes, custom-feed
        // rows on every pass even at Q = 0, and the protein floor row once BoucleAdjuvant has set
        // it.
        if (Encombrement)
            AjouterLignesEncombrement(Ctx, tables, m);
        AjouterLignesAlimCarte(Ctx, tables, m, Q);
        if (Ctx.PlancherProteines != 0)
            AjouterLigneSpeMatu(Ctx, m, Q);

        ResoudreOptim();
        // The failure reason is taken before the read-back, while the solver state is still that
        // of this pass.
        if (!Ctx.SolutionTrouvee)
            Ctx.MotifEchec = DecrireEchec();
        LireSolutionOptim(Final, Q);
        BilanAlimentCarte(Q);

        if (Final) {
            const vx::ui::KeyboardState k = vx::ui::ui().keyboardState();
            // The MPS file and the solution go to DossierDiagnostic, else to the application
            // folder, else to an empty path.
            if (DiagnosticToujours || (k.shift() && k.control)) {
                const std::string dossier = !DossierDiagnostic.empty() ? DossierDiagnostic
                                            : RatApp                   ? RatApp->RepertoireApplication
                                                                       : std::string();
                LpWriteMps(m, dossier);
                LpWriteSolution(m, dossier);
            }
        }
    } catch (...) {
        // The model is freed on every path, because the next pass calls LpInit on the same object.
        LpFree(m);
        throw;
    }
    LpFree(m);
}

void TOptimisationRation::InitSolveurOptim()
{
    TLpModel& m = *m_modele;
    // Tracing is set off both before LpInit and after it, so the pass runs without trace whatever
    // state LpInit leaves.
    m.LpTraceEnabled = false;
    LpInit(m);
    m.LpTraceEnabled = false;
    m.ProblemName = "ZEPHRA";
}

void TOptimisationRation::ResoudreOptim()
{
    TLpModel& m = *m_modele;
    // "COUT" names the objective row the script defines.
    const TLpStatus statut = LpPrepareAndSolve(m, "COUT");
    ++NbPassages;
    // A run stopped by the solver's limits has no solution, whatever its counters say.
    Ctx.SolutionTrouvee = LpSolutionFound(statut);
    // Every solved pass gives its cost, whether or not the objective's logical column is basic.
    if (Ctx.SolutionTrouvee && std::isfinite(m.ObjectiveValue))
        Ctx.CoutOptimal = m.ObjectiveValue;
}

// ---- concentrate fill ----

double TOptimisationRation::EncombrementMoyenFourrage() const
{
    // Mean fill per kg of forage dry matter, from this pass's totals.
    return DivisionSure(Ctx.Totaux.FourragesEncombrement, Ctx.Totaux.FourragesMS);
}

double TOptimisationRation::ValeurEncombrementConcentre()
{
    const TotauxPassage& t = Ctx.Totaux;
    const int type = RatApp ? RatApp->TypeCalcul : 0;
    double sg = 0;
    // The substitution rate comes from the formula of the calculation type; other types keep 0,
    // which makes the coefficient 0.
    if (typecalcul::VacheLaitiere(type)) {
        const double lait = Nombre(*m_dm.RatFichierRation, "RAT_PRODLAIT");
        sg = m_calcul.TauxSubstitutionLaitDef(lait, DivisionSure(t.FourragesUFL, t.FourragesEncombrement));
    } else if (typecalcul::Viande(type)) {
        sg = m_calcul.TauxSubstitutionCalcule(EncombrementMoyenFourrage(),
                                              DivisionSure(t.ConcentresMS, t.ConcentresMS + t.FourragesMS + t.AutresMS));
    } else if (typecalcul::Caprin(type)) {
        sg = m_calcul.TauxSubstitutionFormule();
    } else if (type >= 9 && type <= 14) {
        sg = m_calcul.TauxSubstitutionUEFourrage(EncombrementMoyenFourrage());
    }
    // A non-finite rate counts as 0.
    return std::isfinite(sg) ? sg : 0.0;
}

double TOptimisationRation::CoefficientEncombrement()
{
    const TotauxPassage& t = Ctx.Totaux;
    // Fill per kg as fed of concentrate: a rate of 0.5, 4 kg of concentrate DM, a mean forage fill
    // of 1.1 and 5 kg of concentrate as fed give 0.5 × 4 × 1.1 / 5 = 0.44.
    return DivisionSure(ValeurEncombrementConcentre() * t.ConcentresMS * EncombrementMoyenFourrage(), t.ConcentresBrut);
}

bool TOptimisationRation::AvecBornesEncombrement() const
{
    const std::string champ = "CRA_" + Ctx.CodeEncombrement;
    // The fill loop runs only when the ration's minimum or maximum row holds a value in the fill
    // field.
    return AValeur(*m_dm.RatMin, champ) || AValeur(*m_dm.RatMax, champ);
}

// ---- one run ----

void TOptimisationRation::OptimiserAvecDose(bool Final, bool Construire, double Q)
{
    // Fixed starting values, identical for every run, so runs of a scan or a study can be
    // compared.
    Ctx.P = 22;
    Ctx.Pb = 22;
    Ctx.S = 15;
    Ctx.R = 6;
    Ctx.PlancherProteines = 0;
    // The summary starts from the same inputs every run: an earlier run (or an
    // earlier command) must not change this one's result.
    Ctx.Sb = Ctx.S;
    Ctx.Rb = Ctx.R;
    Ctx.Qb = 0;
    const bool adjuvant = !Ctx.ComposantAdjuvant.empty();

    // Path with fill rows: a first pass without fill rows, which may build the script, supplies
    // the totals for the first coefficient.
    if (AvecBornesEncombrement()) {
        int passages = 0;
        ExecuterOptimisation(false, false, Construire, Q);
        double c = CoefficientEncombrement();
        double cAvant = c;
        for (;;) {
            ++passages;
            const double t2Avant = Ctx.Totaux.ConcentresBrut;
            cAvant = c;
            Ctx.CoefEncombrementConcentre = c;
            ExecuterOptimisation(false, true, false, Q);
            c = CoefficientEncombrement();
            // The loop stops on a failure, after more than PassagesEncombrementMax fill passes, or
            // once both the concentrate as fed and the coefficient change by less than 0.01.
            if (passages > PassagesEncombrementMax || !Ctx.SolutionTrouvee)
                break;
            if (std::fabs(t2Avant - Ctx.Totaux.ConcentresBrut) < 0.01 && std::fabs(cAvant - c) < 0.01)
                break;
        }
        if (!Ctx.SolutionTrouvee)
            return;
        // The final pass takes the coefficient the last solved pass used, not the one computed
        // from that pass's result.
        Ctx.CoefEncombrementConcentre = cAvant;
        if (adjuvant) {
            // The script already exists, so the adjuvant loop does not build it again.
            bool construire = false;
            BoucleAdjuvant(true, construire, Q);
        }
        ExecuterOptimisation(Final, true, false, Q);
    } else {
        // The adjuvant loop resets Construire after its first pass, so the final pass replays the
        // script the loop built.
        if (adjuvant)
            BoucleAdjuvant(false, Construire, Q);
        ExecuterOptimisation(Final, false, Construire, Q);
    }
}

void TOptimisationRation::BoucleAdjuvant(bool Encombrement, bool& Construire, double Q)
{
    // Pb of the last two passes of each parity: an oscillation between two values
    // is damped by a floor at their mean.
    double memoires[2] = {0, 0};
    for (int passages = 1;; ++passages) {
        // Each pass starts from the values the previous pass left in Pb, Sb and Rb; the loop ends
        // once Pb changes by less than 0.1 over a pass, or after PassagesAdjuvantMax passes.
        Ctx.P = Ctx.Pb;
        Ctx.S = Ctx.Sb;
        Ctx.R = Ctx.Rb;
        const int parite = passages % 2;
        // If Pb alternates 20, 24, 20, 24, the incoming Pb matches the value two passes back, and
        // the floor becomes (20 + 24) / 2 = 22; once set, it stays for the rest of the run.
        if (passages >= PassageDebutPlancher && std::fabs(Ctx.Pb - memoires[parite]) < 0.1)
            Ctx.PlancherProteines = (memoires[0] + memoires[1]) / 2;
        memoires[parite] = Ctx.Pb;
        ExecuterOptimisation(false, Encombrement, Construire, Q);
        // Only the first pass may build the script; the caller sees the reset through the
        // reference.
        Construire = false;
        if (passages >= PassagesAdjuvantMax || std::fabs(Ctx.P - Ctx.Pb) < 0.1)
            break;
    }
}

// ---- custom-feed quantity scan ----

void TOptimisationRation::BalayerAlimentCarte()
{
    Ctx.Annulation = false;
    const double qmin = Ctx.QteMinAlimentCarte, qmax = Ctx.QteMaxAlimentCarte;
    // Ten intervals between the head's bounds; equal bounds make one run without window.
    const bool fenetre = qmin != qmax;
    const int pas = fenetre ? PasBalayage : 1;
    // Bounds 2 and 7 give a step of 0.5 and tries at 2, 2.5, ..., 7; equal bounds give one try at
    // that quantity and no progress window.
    const double increment = fenetre ? (qmax - qmin) / (PasBalayage - 1) : 0;
    std::unique_ptr<IProgressionOptim> progression;
    if (fenetre) {
        progression = CreerProgression ? CreerProgression() : nullptr;
        if (!progression)
            progression = std::make_unique<ProgressionSilencieuse>();
        progression->Montrer(PasBalayage, Texte(100137));
    }

    bool meilleur = false;
    double coutMeilleur = 0, qMeilleure = 0;
    for (int i = 1; i <= pas; ++i) {
        if (!Ctx.Annulation && progression && progression->Annulation())
            Ctx.Annulation = true;
        if (Ctx.Annulation)
            break;
        const double q = qmin + (i - 1) * increment;
        // Only the first quantity builds the script; later tries change only the custom-feed rows
        // that depend on Q.
        OptimiserAvecDose(false, i == 1, q);
        // Failures before any solution keep the scan going; the first failure, equal cost or
        // higher cost after a solution ends it, so a tie keeps the lower quantity.
        if (!Ctx.SolutionTrouvee) {
            if (meilleur)
                break;
        } else if (!meilleur || Ctx.CoutOptimal < coutMeilleur) {
            meilleur = true;
            coutMeilleur = Ctx.CoutOptimal;
            qMeilleure = q;
        } else {
            // The cost no longer falls.
            break;
        }
        if (progression)
            progression->AfficherQuantite(qmin + i * increment);
    }
    if (meilleur) {
        if (progression)
            progression->AfficherMeilleure();
        // The best quantity is run again as the final pass with a fresh build, then written out.
        OptimiserAvecDose(true, true, qMeilleure);
        EcrireSolutionOptim(qMeilleure, coutMeilleur);
    } else {
        Ctx.SolutionTrouvee = false;
        // With no solution at any quantity, the custom feed is emptied and the command reports
        // failure.
        ViderAlimentCarte();
    }
}

// ---- choice study ----

std::string TOptimisationRation::FormatCoutChoix() const
{
    const int decimales = RatApp ? std::max(RatApp->Monnaie1.NbDecimales, 0) : 0;
    const std::string symbole = RatApp ? RatApp->Monnaie1.Symbole : std::string();
    // One decimal more than the currency: 2 decimals give "0.000" followed by the symbol.
    return "0." + std::string(std::size_t(decimales) + 1, '0') + " " + symbole;
}

void TOptimisationRation::DecoderCombinaison(int64_t N)
{
    const std::size_t g = Ctx.NbAlternatives.size();
    Ctx.AlternativesCourantes.assign(Ctx.GroupesChoix.size(), "0");
    if (N < 0)
        N = 0;
    int64_t suite = 1; // product of the counts of the groups after k
    // Mixed-radix decoding with the last group changing fastest: counts {2, 3} and N = 4 give
    // alternative 1 for the last group and (4 % 6) / 3 = 1 for the first, since 1 × 3 + 1 = 4.
    for (std::size_t k = g; k-- > 0;) {
        const int64_t c = std::max(Ctx.NbAlternatives[k], 1);
        const int64_t bloc = ProduitSature(c, suite);
        const int64_t alternative = (N % bloc) / suite;
        // A group index beyond the list of groups is not written.
        if (k < Ctx.AlternativesCourantes.size())
            Ctx.AlternativesCourantes[k] = std::to_string(alternative);
        suite = bloc;
    }
}

void TOptimisationRation::EtudierChoix()
{
    Ctx.Annulation = false;
    Ctx.MeilleureCombinaison = -1;
    const std::string masque = FormatCoutChoix();
    // The count of combinations is saturated, so a huge product stays at INT64_MAX.
    int64_t n = 1;
    for (int c : Ctx.NbAlternatives)
        n = ProduitSature(n, std::max(c, 1));
    // Refusing the confirmation cancels the study before its first pass; the command still runs
    // its final pass on combination 0.
    if (n > 100 &&
        vx::ui::ui().message(TexteCombinaisons(n), vx::ui::Confirmation, vx::ui::ButtonYes | vx::ui::ButtonNo,
                             Texte(100007)) != vx::ui::ResultYes)
        Ctx.Annulation = true;

    std::unique_ptr<IProgressionOptim> progression =
        CreerProgression ? CreerProgression() : std::make_unique<ProgressionSilencieuse>();
    if (!progression)
        progression = std::make_unique<ProgressionSilencieuse>();
    // The progress maximum is held at INT_MAX.
    progression->Montrer(int(std::min<int64_t>(n, INT_MAX)), Texte(100126));

    bool meilleur = false;
    double coutMeilleur = 0;
    int64_t indiceMeilleur = 0;
    const bool encombrement = AvecBornesEncombrement();
    for (int64_t i = 0; i < n; ++i) {
        if (!Ctx.Annulation && progression->Annulation())
            Ctx.Annulation = true;
        if (Ctx.Annulation)
            break;
        // Each combination starts its fill loop from a coefficient of 0.
        Ctx.CoefEncombrementConcentre = 0;
        DecoderCombinaison(i);
        progression->Avancer();
        // The label is emptied before the combination's last pass; the text appended below takes
        // it as it stands after that pass.
        if (!encombrement) {
            Ctx.LibelleCombinaison.clear();
            ExecuterOptimisation(false, false, true, 0);
        } else {
            int passages = 0;
            // Every pass of a combination builds the model again; the loop stops on a failure,
            // after more than PassagesEncombrementMax fill passes, or once the concentrate as fed
            // changes by less than 0.01, with no coefficient test.
            ExecuterOptimisation(false, false, true, 0);
            for (;;) {
                ++passages;
                const double t2Avant = Ctx.Totaux.ConcentresBrut;
                Ctx.CoefEncombrementConcentre = CoefficientEncombrement();
                ExecuterOptimisation(false, true, true, 0);
                if (passages > PassagesEncombrementMax || !Ctx.SolutionTrouvee ||
                    std::fabs(t2Avant - Ctx.Totaux.ConcentresBrut) < 0.01)
                    break;
            }
            Ctx.LibelleCombinaison.clear();
            // Repeats the last loop pass with the coefficient it used.
            ExecuterOptimisation(false, true, true, 0);
        }
        if (Ctx.SolutionTrouvee) {
            // Ties keep the lower combination.
            if (!meilleur || Ctx.CoutOptimal < coutMeilleur) {
                progression->AfficherMeilleure();
                meilleur = true;
                coutMeilleur = Ctx.CoutOptimal;
                indiceMeilleur = i;
            }
            // Each combination adds "label@@@cost###"; a failed one carries text 100085 in place
            // of the cost.
            Ctx.TexteSolutions += Ctx.LibelleCombinaison + "@@@" + vx::formatFloat(masque, Ctx.CoutOptimal) + "###";
        } else {
            Ctx.TexteSolutions += Ctx.LibelleCombinaison + "@@@" + Texte(100085) + "###";
        }
    }
    progression.reset();
    Ctx.MeilleureCombinaison = meilleur ? indiceMeilleur : -1;
    // A study with no solution, or a cancelled one even after finding a best, leaves combination 0
    // under study, while MeilleureCombinaison keeps the best index found.
    DecoderCombinaison(!meilleur || Ctx.Annulation ? 0 : indiceMeilleur);
}
