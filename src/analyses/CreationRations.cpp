/*
 * Drives the writing of a ration series into the workbook through the data module and the main
 * window. Commencer prepares the group and the reference ration. Then, for each ration,
 * NouvelleRation copies the reference, EcrireRation writes its header and adds its tab, and
 * Calculer runs the calculation; Terminer restores the window at the end. The two generator
 * functions run this sequence for the fattening and heifer plans and report progress through the
 * TSuiviCreation callbacks. m_commence and m_termine make Terminer run once, and let the
 * destructor finish a run that an exception cut short.
 */
#include "analyses/CreationRations.h"

#include "analyses/CourbeGenisse.h"
#include "analyses/GenerationRations.h"
#include "core/RatApplication.h"
#include "core/Traductor.h"
#include "platform/dataset/DatasetScopes.h"
#include "platform/text/NumberFormat.h"
#include "platform/ui/UiPort.h"
#include "ration/DmRation.h"
#include "ration/RatFichierDetailRation.h"
#include "ration/RatFichierParamRation.h"
#include "ration/RatFichierRation.h"
#include "ration/ServicesFenetrePrincipale.h"

#include <cstdint>
#include <cstdlib>

namespace {

vx::Field& champ(vx::Dataset& t, const char* nom) { return t.fieldByName(nom); }

// Pending UI events are processed so that status texts appear while the long run is under way.
void evenements() { vx::ui::ui().processEvents(); }

} // namespace

TCreationRations::TCreationRations(TDmRation& Dm, IServicesFenetrePrincipale& Fenetre, TSuiviCreation Suivi)
    : m_dm(Dm), m_fenetre(Fenetre), m_suivi(std::move(Suivi))
{
}

TCreationRations::~TCreationRations()
{
    // A run stopped by an exception still leaves the program usable.
    if (m_commence && !m_termine) {
        // Any exception from Terminer is swallowed, because a destructor that throws during stack
        // unwinding would end the program.
        try {
            Terminer();
        } catch (...) {
        }
    }
}

void TCreationRations::Commencer()
{
    auto& rat = *m_dm.RatFichierRation;
    // A group that already holds several rations gets the plan beside it, in a group of its own.
    if (m_fenetre.NombreOngletsRations() > 1 && RatApp) {
        auto occupe = m_dm.Occuper();
        // The new group takes the last group number plus one; an empty list gives 0 (-1 + 1).
        const int dernier = RatApp->NumerosGroupes.empty() ? -1 : std::atoi(RatApp->NumerosGroupes.back().c_str());
        RatApp->NumerosGroupes.push_back(std::to_string(dernier + 1));
        const std::string libelle = Texte(32013);
        RatApp->LibellesGroupes.push_back(libelle);
        m_fenetre.AjouterOngletGroupe(libelle);
        // The new group becomes current, so each ration EcrireRation writes carries its number and
        // label.
        RatApp->GroupeCourant = int(RatApp->LibellesGroupes.size()) - 1;
    }
    // The reference ration becomes the workbook's last; the new rations follow it.
    const int n = rat.recordCount();
    // With 4 rations the reference gets number 40. Only with two or more rations is the current
    // ration actually renumbered and located.
    m_reference = n * 10;
    if (n >= 2) {
        const int courante = RatApp ? RatApp->NoRation : champ(rat, "RAT_NORAT").asInteger();
        m_dm.RenumeroterRation(courante, m_reference);
        rat.locate("RAT_NORAT", vx::Variant(std::int32_t(m_reference)));
        // The after-scroll handler is called by hand when the application's current number does
        // not yet match, so it follows the renumbered ration.
        if (RatApp && RatApp->NoRation != m_reference && rat.MemAfterScroll)
            rat.MemAfterScroll(rat);
    }
    m_commence = true;
    // Stays true for the whole run; Terminer resets it.
    if (RatApp)
        RatApp->RationCopiee = true;
    m_fenetre.AfficherStatut(Texte(100017));
    evenements();
    // Any pending recalculation is dropped before the ration tabs are cleared.
    m_dm.AbandonnerRecalcul();
    m_fenetre.ViderOngletsRations();
}

void TCreationRations::Ration(const std::string& Libelle, const std::string& Poids, const std::string& Gmq)
{
    if (m_suivi.Ration)
        m_suivi.Ration(Libelle, Poids, Gmq);
}

void TCreationRations::Statut(const std::string& Texte, bool Pas)
{
    if (m_suivi.Statut)
        m_suivi.Statut(Texte, Pas);
    evenements();
}

void TCreationRations::NouvelleRation()
{
    auto& rat = *m_dm.RatFichierRation;
    // The grids show the new ration once it is copied, not each line copied.
    vx::ControlsDisabled silenceRations(rat), silenceLignes(*m_dm.RatFichierDetailRation);
    {
        auto occupe = m_dm.Occuper();
        m_fenetre.SetSaveLayoutEnabled(false);
        // Scroll handlers stay detached only for this block, so appending the ration triggers none
        // of them.
        vx::DetachedEvents detache{&rat.MemBeforeScroll, &rat.MemAfterScroll};
        m_dm.AjouterRation();
    }
    // The handlers are back: moving to the new ration makes it current.
    rat.last();
    const int no = champ(rat, "RAT_NORAT").asInteger();
    // Copies from the reference ration into the new number. After the first pass, the reference
    // holds the first plan ration as it was written and calculated.
    m_dm.CopierRation(m_reference, no, true, true, true, true, true, true, true, true);
}

void TCreationRations::EcrireRation(const std::string& Libelle, const std::function<void(vx::Dataset&)>& Ecrire)
{
    auto& rat = *m_dm.RatFichierRation;
    {
        auto occupe = m_dm.Occuper();
        m_fenetre.AjouterOngletRationCourant(Libelle);
        // When the edit cannot start, nothing is written or posted, but the tab has already been
        // added.
        if (!rat.edit())
            return;
        champ(rat, "RAT_LIBELLE").setAsString(Libelle);
        if (Ecrire)
            Ecrire(rat);
        if (RatApp) {
            const int g = RatApp->GroupeCourant;
            champ(rat, "RAT_GROUPNUMBER").setAsInteger(g);
            // The group label is written only when the current group index is in range.
            if (g >= 0 && g < int(RatApp->LibellesGroupes.size()))
                champ(rat, "RAT_GROUPLIBELLE").setAsString(RatApp->LibellesGroupes[std::size_t(g)]);
        }
    }
    // A failed post is cancelled so that the dataset does not stay in edit state.
    if (!rat.post())
        rat.cancel();
}

void TCreationRations::OptionTypeLot(const std::string& Code)
{
    m_dm.RatFichierParamRation->SetParamValue("ENVRATLOT", Code, 140);
    // Coefficients are recomputed after the option changes, so the next calculation uses them.
    m_dm.CalculerCoefficientsEnvironnement();
}

void TCreationRations::Calculer() { m_fenetre.acRationCalculerExecute(); }

void TCreationRations::Terminer()
{
    if (m_termine)
        return;
    // Set before any work, so a throw inside Terminer does not bring the destructor back into it.
    m_termine = true;
    auto& rat = *m_dm.RatFichierRation;
    m_dm.AbandonnerRecalcul();
    if (rat.MemAfterScroll)
        rat.MemAfterScroll(rat);
    m_fenetre.AfficherStatut(Texte(100006));
    evenements();
    // Tabs are rebuilt, then filled while the data module is busy, with the current group's tab
    // selected.
    m_fenetre.RebuildTabs();
    {
        auto occupe = m_dm.Occuper();
        if (RatApp)
            m_fenetre.SelectionnerOngletGroupe(RatApp->GroupeCourant);
        m_fenetre.FillRationTabs();
    }
    m_fenetre.AfficherStatut({});
    if (RatApp)
        RatApp->RationCopiee = false;
    m_fenetre.FocusFirstObjective();
    m_fenetre.UpdateActions();
    m_fenetre.SetSaveLayoutEnabled(true);
    m_fenetre.tsClasseurChange(0);
}

void GenererRationsEngraissement(TCreationRations& c, const TPlanEngraissement& Plan, const TEntreesPlan& e,
                                 const std::string& Libelle)
{
    // Each writer copies its ration but reads e by reference. This works because EcrireRation
    // calls it before GenererRationsEngraissement returns.
    const auto ecrire = [&e](const TRationPlan& r) {
        return [&e, r](vx::Dataset& rat) {
            champ(rat, "RAT_PDSVIF").setAsFloat(r.PoidsMilieu);
            champ(rat, "RAT_PDSDEB").setAsFloat(r.PoidsDebut);
            champ(rat, "RAT_PDSFIN").setAsFloat(r.PoidsFin);
            champ(rat, "RAT_GMQ").setAsInteger(r.Gmq);
            champ(rat, "RAT_NBREANX").setAsInteger(e.NbAnimaux);
            champ(rat, "RAT_DUREE").setAsInteger(r.Duree);
            champ(rat, "RAT_DATERATION").setAsDateTime(r.Date);
        };
    };
    c.Commencer();
    // The pre-fattening ration is written over the current ration, which after Commencer is the
    // reference. Its status shows rank 0.
    if (Plan.PreEngraissement) {
        const std::string libelle = Libelle + " " + Texte(32014);
        c.Ration(libelle, "...", "...");
        // Every ration advances the progress bar by two steps: two calls with Pas true.
        c.Statut(Texte(32015) + "0", true);
        c.EcrireRation(libelle, ecrire(Plan.Pre));
        c.Statut(Texte(32016) + "0", true);
        c.Calculer();
    }
    int i = 0;
    for (const TRationPlan& r : Plan.Rations) {
        ++i;
        const std::string libelle = Libelle + " " + std::to_string(i);
        // Weight and gain are shown as whole numbers.
        c.Ration(libelle, vx::formatFloat("0", r.PoidsMilieu), vx::formatFloat("0", r.Gmq));
        c.Statut(Texte(32015) + std::to_string(i) + " ...", false);
        // The first plan ration reuses the current ration only when no pre-fattening ration took
        // it. Every other ration is a new copy of the reference.
        if (i == 1 && !Plan.PreEngraissement) {
            c.Statut(Texte(32015) + std::to_string(i) + " ...", true);
        } else {
            c.NouvelleRation();
            c.Statut(Texte(32017) + std::to_string(i) + " ...", true);
        }
        c.EcrireRation(libelle, ecrire(r));
        c.Statut(Texte(32016) + std::to_string(i) + " ...", true);
        c.Calculer();
    }
    c.Terminer();
}

void GenererRationsGenisse(TCreationRations& c, const std::vector<TRationGenisse>& Rations,
                           const std::string& CodeTypeLot)
{
    c.Commencer();
    int compteur = 0;
    for (const TRationGenisse& r : Rations) {
        ++compteur;
        const std::string n = std::to_string(compteur);
        c.Ration(r.Libelle, std::to_string(r.Poids), std::to_string(r.Gmq));
        c.Statut(Texte(32015) + n + " ...", false);
        // As in the fattening plan, the first ration is written over the reference itself and the
        // later ones are copies of it.
        if (compteur == 1) {
            c.Statut(Texte(32015) + n + " ...", true);
        } else {
            c.NouvelleRation();
            c.Statut(Texte(32017) + n + " ...", true);
        }
        // The option is set on each ration before it is written and calculated.
        c.OptionTypeLot(CodeTypeLot);
        c.EcrireRation(r.Libelle, [&r](vx::Dataset& rat) {
            champ(rat, "RAT_PDSVIF").setAsFloat(r.Poids);
            champ(rat, "RAT_GMQ").setAsInteger(r.Gmq);
            champ(rat, "RAT_DUREE").setAsInteger(r.Duree);
        });
        c.Statut(Texte(32016) + n + " ...", true);
        c.Calculer();
    }
    c.Terminer();
}
