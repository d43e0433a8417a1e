// The Ration menu's commands on the open workbook: add, clone, copy, clear and
// delete a ration, the ration list and the comments. The data module does the rows; here come
// the questions, the labels, the quantities screen's tabs and the order of the refreshes.
#include "mainwindow/forms/FmPrincipale.h"

#include "core/RatApplication.h"
#include "core/Routines.h"
#include "core/SaisieBornee.h"
#include "core/Traductor.h"
#include "core/forms/Fenetres.h"
#include "core/forms/TexteQt.h"
#include "mainwindow/forms/FmListeRations.h"
#include "mainwindow/forms/FmQuantite.h"
#include "mainwindow/forms/FmRationCopier.h"
#include "platform/dataset/DatasetScopes.h"
#include "platform/text/Cp1252.h"
#include "platform/ui/UiPort.h"
#include "ration/DmRation.h"
#include "ration/RatFichierRation.h"
#include "ration/forms/FmCommentRation.h"
#include "ration/forms/FmNouvelleRation.h"

#include <QAction>
#include <QTabBar>

#include <algorithm>
#include <cstdlib>

namespace {

// The status text comes back empty however the command ends.
struct StatutTemporaire {
    explicit StatutTemporaire(int id)
    {
        // Pane 2 of the status bar gets the text for the given id. processEvents lets the status
        // bar paint it before the command's work holds the event loop.
        vx::ui::ui().setStatusText(2, Texte(id));
        vx::ui::ui().processEvents();
    }
    ~StatutTemporaire() { vx::ui::ui().setStatusText(2, {}); }
    // Copying is forbidden: a copy's destructor would clear the status text while the original
    // still expects it to be shown.
    StatutTemporaire(const StatutTemporaire&) = delete;
    StatutTemporaire& operator=(const StatutTemporaire&) = delete;
};

} // namespace

// Ties nine Ration-menu action names to the handlers in this file. Each lambda captures this, so
// each binding is only as valid as this window.
void TFmPrincipale::BrancherActionsRations()
{
    Brancher("acRationNouvelle", [this] { acRationNouvelleExecute(); });
    Brancher("acRationCloner", [this] { acRationClonerExecute(); });
    Brancher("acRationEffacer", [this] { acRationEffacerExecute(); });
    Brancher("acRationSupprimer", [this] { acRationSupprimerExecute(); });
    Brancher("acRationCommentaires", [this] { acRationCommentairesExecute(); });
    Brancher("acRationCopierDepuis", [this] { acRationCopierDepuisExecute(); });
    Brancher("acRationCopierVers", [this] { acRationCopierVersExecute(); });
    Brancher("acRationCopierNouvelle", [this] { acRationCopierNouvelleExecute(); });
    Brancher("acRationListeRations", [this] { acRationListeRationsExecute(); });
}

std::optional<std::string> TFmPrincipale::DemanderLibelleRation(const std::string& defaut)
{
    // Asks for a non-empty name, with prompt texts 100013 and 100014, prefilled with defaut. An
    // empty optional comes back when no name is given, and callers treat that as giving up.
    std::optional<std::string> r = DemanderNomNonVide(
        [](const std::string& d) { return SaisirTexte(Texte(100013), Texte(100014), d); },
        NomDeLibelle(Texte(100014)), defaut);
    // A kept name is cut to 30 characters: a 40-character label keeps its first 30.
    if (r)
        r = vx::truncateToChars(*r, 30);
    return r;
}

// Returns the new ration's RAT_NORAT, or 0 when the ration table is empty afterwards. Everything
// runs inside the Occuper scope, so the busy state, the detached scroll handlers and the grid
// layout save all end before the return, early return included.
int TFmPrincipale::CreerRationLibellee(const std::string& libelle, bool depuisModele)
{
    auto& rat = *m_dmRation->RatFichierRation;
    int no = 0;
    {
        auto occupe = m_dmRation->Occuper();
        m_dmRation->AbandonnerRecalcul();
        // The grid layout is saved before rows are added, while the view still matches the current
        // ration.
        SaveGridLayout();
        // The before- and after-scroll handlers are detached while rows are added and the cursor
        // moves, so those moves refresh no view. Callers that need the refresh fire MemAfterScroll
        // themselves afterwards.
        vx::DetachedEvents detache{&rat.MemBeforeScroll, &rat.MemAfterScroll};
        if (depuisModele) {
            // A model number that is zero or negative becomes 10 before the import runs.
            if (RatApp->NoRationModele <= 0)
                RatApp->NoRationModele = 10;
            m_dmRation->ImporterRationsModele(false);
        } else {
            m_dmRation->AjouterRation();
        }
        // The new ration is taken to be the last row, whichever path created it.
        rat.last();
        if (rat.eof() && rat.isEmpty())
            return 0;
        no = rat.fieldByName("RAT_NORAT").asInteger();
        // If the label cannot be posted, the edit is cancelled. The ration still exists and its
        // number is still returned, only without the new label.
        if (rat.edit()) {
            rat.fieldByName("RAT_LIBELLE").setAsString(libelle);
            if (!rat.post())
                rat.cancel();
        }
        // The ration's parameters are brought up to date while the module is still busy.
        m_dmRation->MettreAJourParametresRation(false);
    }
    return no;
}

void TFmPrincipale::AjouterOngletRation(const std::string& libelle, int no, bool selectionner)
{
    if (!RatApp)
        return;
    // The number is added to the group list even when the quantities screen is closed, so the list
    // holds every ration created. Numbers are stored as text, for example 12 becomes "12".
    RatApp->NumerosRationsGroupe.push_back(std::to_string(no));
    if (!QuantiteOuverte())
        return;
    TFmQuantite& q = *FmQuantite;
    {
        // The new tab is no change of ration by the user.
        auto occupe = m_dmRation->Occuper();
        // The busy scope covers adding the tab as well as selecting it, so the tab bar's change
        // signal reaches the screen while the module reports busy.
        q.tsClasseur->addTab(QString::fromStdString(libelle));
        if (selectionner)
            q.tsClasseur->setCurrentIndex(q.tsClasseur->count() - 1);
    }
    // The new tab is the last one in the bar. MenuDeplacerAvant is switched on and
    // MenuDeplacerApres off to match that position.
    q.MenuDeplacerAvant->setEnabled(true);
    q.MenuDeplacerApres->setEnabled(false);
    q.MenuEnvoyerVersNouveauGroupe->setEnabled(true);
}

void TFmPrincipale::acRationNouvelleExecute()
{
    // CreationGuard blocks a second run while one is already in progress, for example when the
    // action fires again from within a dialog opened here.
    if (CreationGuard || !m_dmRation || !RatApp || !m_dmRation->RatFichierRation->active())
        return;
    struct Garde {
        TFmPrincipale& w;
        bool cree = false;
        // Garde's destructor runs on every return below, so UpdateActions and the reset of
        // CreationGuard happen on cancel, on failure and on success alike.
        ~Garde()
        {
            // The new ration's tab is shown; after a cancel or a failure the view
            // stays on the ration it showed.
            w.UpdateActions();
            if (cree && w.QuantiteOuverte() && FmQuantite->tsClasseur->count() > 0)
                FmQuantite->tsClasseur->setCurrentIndex(FmQuantite->tsClasseur->count() - 1);
            w.CreationGuard = false;
        }
    } garde{*this};
    CreationGuard = true;

    // A ChoisirNouvelleRation hook, when set on the window, replaces the free function. The free
    // function is handed a callback that frees the parameter tables.
    const bool choisi = ChoisirNouvelleRation ? ChoisirNouvelleRation()
                                              : ::ChoisirNouvelleRation([this] { FreeParamTables(); });
    if (!choisi)
        return;
    const auto libelle = DemanderLibelleRation(RatApp->LibelleProduction);
    if (!libelle)
        return;
    StatutTemporaire statut(100017);
    // A non-empty FichierModele makes the ration an import from the model. Otherwise a plain
    // ration row is added.
    const int no = CreerRationLibellee(*libelle, !RatApp->FichierModele.empty());
    if (no == 0)
        return;
    garde.cree = true;
    // The tab is added without being selected. Garde selects the last tab once UpdateActions has
    // run.
    AjouterOngletRation(*libelle, no, false);
    m_dmRation->AbandonnerRecalcul();
    auto& rat = *m_dmRation->RatFichierRation;
    // The after-scroll handler is called by hand because it was detached while the ration was
    // created, so the views have not yet seen the move to the new row.
    if (rat.MemAfterScroll)
        rat.MemAfterScroll(rat);
}

void TFmPrincipale::acRationClonerExecute()
{
    if (!m_dmRation || !RatApp || !m_dmRation->RatFichierRation->active()
        || m_dmRation->RatFichierRation->isEmpty())
        return;
    auto& rat = *m_dmRation->RatFichierRation;
    // Label, number and type are read before anything is created: creating the ration moves the
    // cursor to the new last row.
    const std::string libelleSource = rat.fieldByName("RAT_LIBELLE").asString();
    const int source = rat.fieldByName("RAT_NORAT").asInteger();
    const int type = rat.fieldByName("RAT_TYPERAT").asInteger();
    const auto libelle = DemanderLibelleRation(libelleSource);
    if (!libelle)
        return;
    // RatApp->TypeRation takes the source's type before the new row is created.
    RatApp->TypeRation = type;
    int no = 0;
    {
        // The status text is scoped to the creation only. It is cleared before the copy runs.
        StatutTemporaire statut(100017);
        no = CreerRationLibellee(*libelle, false);
        if (no == 0)
            return;
        // Unlike a new ration, the clone's tab is selected at once.
        AjouterOngletRation(*libelle, no, true);
        m_dmRation->AbandonnerRecalcul();
    }
    // Copies from the source number into the new one, with every one of the eight options set to
    // true.
    m_dmRation->CopierRation(source, no, true, true, true, true, true, true, true, true);
    UpdateActions();
}

void TFmPrincipale::acRationEffacerExecute()
{
    if (!m_dmRation || !m_dmRation->RatFichierRation->active() || m_dmRation->RatFichierRation->isEmpty())
        return;
    if (vx::ui::ui().message(Texte(100056), vx::ui::Confirmation, vx::ui::ButtonYes | vx::ui::ButtonNo)
        != vx::ui::ResultYes)
        return;
    // The layout is saved before the ration's parts are cleared. The ration row itself stays; only
    // the header, lines, totals, optimisation and results are emptied, in that order.
    SaveGridLayout();
    m_dmRation->EffacerEnTeteRation();
    m_dmRation->EffacerLignesRation();
    m_dmRation->EffacerCumulsRation();
    m_dmRation->EffacerOptimisationRation();
    m_dmRation->EffacerResultatsRation();
    auto& rat = *m_dmRation->RatFichierRation;
    // The after-scroll handler is fired so that every view reloads the emptied ration.
    if (rat.MemAfterScroll)
        rat.MemAfterScroll(rat);
}

void TFmPrincipale::acRationSupprimerExecute()
{
    if (!m_dmRation || !RatApp || !QuantiteOuverte() || m_dmRation->RatFichierRation->isEmpty())
        return;
    TFmQuantite& q = *FmQuantite;
    // The ration tab's index is also the index into NumerosRationsGroupe. An index outside that
    // list stops the command before any question is asked.
    const int courant = q.tsClasseur->currentIndex();
    const auto& numeros = RatApp->NumerosRationsGroupe;
    if (courant < 0 || courant >= int(numeros.size()))
        return;
    if (vx::ui::ui().message(Texte(100057) + "\n" + q.tsClasseur->tabText(courant).toStdString(),
                             vx::ui::Confirmation, vx::ui::ButtonYes | vx::ui::ButtonNo)
        != vx::ui::ResultYes)
        return;
    {
        StatutTemporaire statut(100018);
        vx::ui::BusyCursor sablier;
        // g names a group only when there are at least two group tabs and this ration is the last
        // one left in its tab bar; otherwise it is -1. Example: 3 group tabs and 1 ration tab give
        // GroupeCourant; 1 group tab gives -1.
        const int g = q.tsRations->count() >= 2 && q.tsClasseur->count() == 1 ? RatApp->GroupeCourant : -1;
        const int n = std::atoi(numeros[std::size_t(courant)].c_str());
        int s = 0;
        // s is the neighbouring ration: the previous tab, or the next one when the first tab is
        // deleted. With tabs 12, 15, 20, deleting index 0 or index 2 gives 15. A lone tab leaves s
        // at 0.
        if (q.tsClasseur->count() >= 2)
            s = std::atoi(numeros[std::size_t(courant == 0 ? 1 : courant - 1)].c_str());
        m_dmRation->SupprimerRation(n, s);
        q.RebuildGroupTabs(g);
        // An emptied group's tab gone, the group shown may not hold the ration the
        // module made current: the shown tab's ration becomes the current one.
        const int t = q.tsClasseur->currentIndex();
        auto& rat = *m_dmRation->RatFichierRation;
        // numeros is a reference to the group list, so it is read after the delete and the
        // rebuild, with any changes they made.
        if (t >= 0 && std::size_t(t) < numeros.size()) {
            const int vue = std::atoi(numeros[std::size_t(t)].c_str());
            if (rat.fieldByName("RAT_NORAT").asInteger() != vue)
                rat.locate("RAT_NORAT", vx::Variant(std::int32_t(vue)));
        }
    }
    UpdateActions();
}

void TFmPrincipale::acRationCommentairesExecute()
{
    if (!m_dmRation || !m_dmRation->RatFichierRation->active() || m_dmRation->RatFichierRation->isEmpty())
        return;
    TFmCommentRation* fiche = nullptr;
    // AfficherDialogueModal is given a null pointer of the comment dialog's type.
    AfficherDialogueModal(fiche);
}

void TFmPrincipale::CopierRationMode(int Mode)
{
    if (!m_dmRation || !m_dmRation->RatFichierRation->active() || m_dmRation->RatFichierRation->isEmpty())
        return;
    // The dialog is created with new and not freed here. Mode selects one of the three copy
    // directions and is set before exec.
    auto* fiche = new TFmRationCopier(this);
    fiche->Mode = Mode;
    fiche->exec(); // frees itself when closed
}

void TFmPrincipale::acRationCopierDepuisExecute()
{
    CopierRationMode(TFmRationCopier::DepuisAutre);
}

void TFmPrincipale::acRationCopierVersExecute()
{
    CopierRationMode(TFmRationCopier::VersAutre);
}

void TFmPrincipale::acRationCopierNouvelleExecute()
{
    CopierRationMode(TFmRationCopier::VersNouvelle);
}

void TFmPrincipale::acRationListeRationsExecute()
{
    if (!m_dmRation || !m_dmRation->RatFichierRation->active() || m_dmRation->RatFichierRation->isEmpty())
        return;
    TFmListeRations* fiche = nullptr;
    AfficherDialogueModal(fiche);
    // The actions are refreshed after the list dialog closes, whatever was done in it.
    UpdateActions();
}
