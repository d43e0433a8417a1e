// The main window's actions: creation with their shortcuts, availability after
// each change of state, the current user's rights and the parameter marks.
#include "mainwindow/forms/FmPrincipale.h"

#include "core/RatApplication.h"
#include "core/Traductor.h"
#include "core/TypesCalcul.h"
#include "core/forms/Fenetres.h"
#include "core/forms/FenetresAnalyse.h"
#include "core/ZephraUser.h"
#include "feeds/ESFichierAliment.h"
#include "mainwindow/ControleParametres.h"
#include "mainwindow/DisponibiliteActions.h"
#include "mainwindow/forms/FmQuantite.h"
#include "ration/DmRation.h"
#include "ration/ESFichierRation.h"
#include "ration/RatFichierParamRation.h"
#include "ration/RatFichierRation.h"
#include "ration/forms/FmEditionRation.h"

#include <QAction>
#include <QApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QSet>
#include <QLabel>
#include <QMenu>
#include <QToolButton>

#include <vector>

namespace {

// One entry of the action table: the object name the action is created and looked up under, and
// its shortcut, where an empty key sequence means the action gets no shortcut.
struct DefinitionAction {
    const char* nom;
    QKeySequence touche;
};

// Every action of the action list, by menu. Each exists whether or not a menu
// shows it, so that other windows can run it.
const DefinitionAction kActions[] = {
    // File.
    {"acClasseurNouveau", {}}, {"acClasseurOuvrir", {}}, {"acClasseurFermer", {}}, {"acClasseurEnregistrer", {}},
    {"acClasseurEnregistrerSous", {}}, {"acClasseurEnregistrerCommeModele", {}}, {"acClasseurEnregistrerSousOld", {}},
    {"acFichierImprimer", {}}, {"acClasseurMail", {}}, {"acFichierChangerMotDePasse", {}}, {"acQuitter", {}},
    // Feeds.
    {"acAlimentPrincNouveau", {}}, {"acAlimentSecNouveau", {}}, {"acAlimentOuvrirFichierPrinc", {}},
    {"acAlimentOuvrirFichierSec", {}}, {"acAlimentEnregistrerPrinc", {}}, {"acAlimentEnregistrerSec", {}},
    {"acAlimentEnregistrerPrincSous", {}}, {"acAlimentEnregistrerSecSous", {}}, {"acAlimentPrincMail", {}},
    {"acAlimentSecMail", {}}, {"acAlimentEnregistrerPrincSousOld", {}}, {"acAlimentEnregistrerSecSousOld", {}},
    {"acAlimentListe", {}}, {"acAlimentChgMotDePassePrinc", {}}, {"acAlimentChgMotDePasseSec", {}},
    {"acAlimentImporter", {}}, {"acAlimentExporter", {}}, {"acAlimentVoir", QKeySequence(Qt::Key_F5)},
    {"acAlimentRechercher", QKeySequence(Qt::CTRL | Qt::Key_F)}, {"acAlimentSelection", {}}, {"acAlimentFermer", {}},
    // Ration.
    {"acRationNouvelle", {}}, {"acRationSupprimer", {}}, {"acRationListeRations", {}}, {"acRationCommentaires", {}},
    {"acRationCalculer", QKeySequence(Qt::Key_F3)}, {"acRationDefaireCalcul", QKeySequence(Qt::CTRL | Qt::Key_Z)},
    {"acRationAfficherResultat", {}}, {"acRationCloner", {}}, {"acRationCopierNouvelle", {}},
    {"acRationCopierVers", {}}, {"acRationCopierDepuis", {}}, {"acRationEffacer", {}}, {"acGenererRations", {}},
    {"acCourbeCroissanceGenisse", {}}, {"acRationParametresEnv", {}}, {"acRationParametresUser", {}},
    {"acRationParametresUserDefaut", {}}, {"acRationParametresEco", {}}, {"acRationParametresEcoDefaut", {}},
    {"acRationModeOptimisation", QKeySequence(Qt::Key_F9)},
    // Analysis.
    {"acAnalyseGlobale", {}}, {"acAnalyseQualitative", {}}, {"acAnalyseDeperditions", {}},
    {"acIndicateursPerformance", {}}, {"acAnalyseActiviteRuminale", {}}, {"acAnalyseApportIntestinaux", {}},
    {"acAnalyseMinerauxMajeurs", {}}, {"acAnalyseOligoVitamines", {}}, {"acAnalyseEconomique", {}},
    // Distribution.
    {"acDistributionAbreuvement", {}}, {"acDistributionConsommation", {}}, {"acRationsStock", {}},
    {"acPlanDeDistribution", {}}, {"acPlanDeDistriDebLact", {}}, {"acRationsSuccessives", {}}, {"acAnalyseEcoBV", {}},
    // Configuration and Help.
    {"acOptions", {}}, {"acUtilisateurs", {}}, {"acSetParams", {}}, {"acAideSommaire", QKeySequence(Qt::Key_F1)},
    {"acVerifierMisesAJour", {}}, {"acAideAPropos", {}},
};

} // namespace

// Builds every action of kActions first, then ties each to its command, then sets the initial
// availability. Brancher reads the action with m_actions.at, which throws std::out_of_range for a
// name not yet created, so the creation loop must come first.
void TFmPrincipale::CreerActions()
{
    for (const DefinitionAction& d : kActions) {
        auto* action = new QAction(this);
        action->setObjectName(QString::fromLatin1(d.nom));
        // Added to the frame, the shortcut works in the frame and its child windows,
        // not in a modal dialog in front of them.
        if (!d.touche.isEmpty())
            action->setShortcut(d.touche);
        // Adding the action to the frame is what makes its shortcut live even when no menu shows
        // the action.
        addAction(action);
        // The names in kActions must be unique: a second entry under the same name would take the
        // map slot, and the first action would stay in the frame unreachable by name.
        m_actions[d.nom] = action;
    }
    // Checkable, so each of these two holds the state of a view or window rather than just firing
    // once.
    m_actions["acRationModeOptimisation"]->setCheckable(true);
    m_actions["acRationAfficherResultat"]->setCheckable(true);

    Brancher("acClasseurNouveau", [this] { acClasseurNouveauExecute(); });
    Brancher("acClasseurOuvrir", [this] { acClasseurOuvrirExecute(); });
    Brancher("acClasseurEnregistrer", [this] { acClasseurEnregistrerExecute(); });
    Brancher("acClasseurEnregistrerSous", [this] { acClasseurEnregistrerSousExecute(); });
    Brancher("acClasseurEnregistrerSousOld", [this] { acClasseurEnregistrerSousOldExecute(); });
    Brancher("acClasseurEnregistrerCommeModele", [this] { acClasseurEnregistrerCommeModeleExecute(); });
    Brancher("acClasseurFermer", [this] { acClasseurFermerExecute(); });
    Brancher("acQuitter", [this] { acQuitterExecute(); });
    Brancher("acAlimentFermer", [this] { acAlimentFermerExecute(); });
    Brancher("acAideSommaire", [this] { acAideSommaireExecute(); });
    Brancher("acAideAPropos", [this] { acAProposExecute(); });
    Brancher("acSetParams", [this] { acSetParamsExecute(); });
    Brancher("acUtilisateurs", [this] { acUtilisateursExecute(); });
    Brancher("acFichierChangerMotDePasse", [this] { acFichierChangerMotDePasseExecute(); });
    Brancher("acOptions", [this] { acOptionsExecute(); });
    Brancher("acVerifierMisesAJour", [this] { MenuCheckUpdatesClick(); });
    Brancher("acFichierImprimer", [this] { ImprimerRation(this); });
    Brancher("acRationCalculer", [this] { acRationCalculerExecute(); });
    Brancher("acRationDefaireCalcul", [this] { acRationDefaireCalculExecute(); });
    Brancher("acRationAfficherResultat", [this] { acRationAfficherResultatExecute(); });
    Brancher("acRationModeOptimisation", [this] { acRationModeOptimisationExecute(); });
    Brancher("acPlanDeDistribution", [this] { acPlanDeDistributionExecute(); });
    Brancher("acPlanDeDistriDebLact", [this] { acPlanDeDistriDebLactExecute(); });
    Brancher("acRationsStock", [this] { acRationsStockExecute(); });
    Brancher("acDistributionConsommation", [this] { acDistributionConsommationExecute(); });
    Brancher("acRationsSuccessives", [this] { acRationsSuccessivesExecute(); });
    BrancherActionsAliments();
    BrancherActionsRations();
    BrancherActionsEnvironnement();
    BrancherActionsAnalyses();
    BrancherActionsParametres();
    BrancherActionsGenerateurs();
    // The first pass runs before any state is known, so the only rule applied here is
    // CommandeSansEffet: an action for which it holds starts disabled.
    for (const auto& [nom, action] : m_actions)
        action->setEnabled(!CommandeSansEffet(nom));
    // Nothing to undo before a calculation.
    DesactiverDefaireCalcul();
}

// The four lookups use find rather than operator[], so asking for an unknown name returns null
// without inserting an empty entry into the map.
QAction* TFmPrincipale::Action(const std::string& nom) const
{
    const auto it = m_actions.find(nom);
    return it == m_actions.end() ? nullptr : it->second;
}

QAction* TFmPrincipale::MenuItem(const std::string& nom) const
{
    const auto it = m_menuItems.find(nom);
    return it == m_menuItems.end() ? nullptr : it->second;
}

QMenu* TFmPrincipale::SousMenu(const std::string& nom) const
{
    const auto it = m_sousMenus.find(nom);
    return it == m_sousMenus.end() ? nullptr : it->second;
}

QToolButton* TFmPrincipale::Bouton(const std::string& nom) const
{
    const auto it = m_boutons.find(nom);
    return it == m_boutons.end() ? nullptr : it->second;
}

// Collects what the availability rules need into one snapshot. With no application object, every
// field keeps its default and every right is false.
EtatCommandes TFmPrincipale::EtatCourant() const
{
    EtatCommandes e;
    // Rights are cleared first, so that a session without a user leaves every right false rather
    // than unset.
    e.Droits.fill(false);
    if (!RatApp)
        return e;
    // A workbook counts as open only when the ration file exists and has a non-empty name.
    e.Classeur = RatApp->FichierRation && !RatApp->FichierRation->NomFichier.empty();
    // The ration count is read only from an active dataset; otherwise it keeps the default of
    // EtatCommandes.
    if (m_dmRation && m_dmRation->RatFichierRation->active())
        e.NombreRations = m_dmRation->RatFichierRation->recordCount();
    if (RatApp->FichierAliment) {
        e.FichierPrinc = !RatApp->FichierAliment->NomFichierPrinc.empty();
        e.FichierSec = !RatApp->FichierAliment->NomFichierSec.empty();
    }
    e.CalculEnCours = m_calculEnCours;
    e.TypeCalcul = RatApp->TypeCalcul;
    e.TypeRation = RatApp->TypeRation;
    if (RatApp->Utilisateur) {
        e.Utilisateur = RatApp->Utilisateur->UserName;
        e.Droits = RatApp->Utilisateur->DroitsUtilisateur;
    }
    return e;
}

// Applies one enabled state per name. An action takes precedence over a submenu of the same name,
// and an action for which CommandeSansEffet holds stays disabled even when its state says active.
void TFmPrincipale::AppliquerEtats(const std::vector<EtatCommande>& etats)
{
    for (const EtatCommande& c : etats) {
        const std::string nom(c.Nom);
        // A menu item bound to an action follows it; only submenus are set here.
        if (QAction* action = Action(nom))
            action->setEnabled(c.Actif && !CommandeSansEffet(nom));
        else if (QMenu* menu = SousMenu(nom))
            menu->menuAction()->setEnabled(c.Actif);
    }
    // A submenu none of whose commands can run is not opened onto a list of disabled items.
    for (const auto& [nom, menu] : m_sousMenus) {
        // The reopen list is skipped because it fills itself elsewhere. Menus whose parent is not
        // a menu, such as those of the menu bar, are skipped as well, so only nested submenus are
        // checked.
        if (nom == "MenuReouvrirClasseur" || !qobject_cast<QMenu*>(menu->parentWidget()))
            continue;
        bool unActif = false;
        // Separators, hidden entries and disabled entries do not count. A nested submenu counts
        // through its own menu action, as it stood when this loop reached it.
        for (QAction* a : menu->actions())
            unActif = unActif || (!a->isSeparator() && a->isVisible() && a->isEnabled());
        // This pass only ever disables. A submenu turned on by the first loop can still be turned
        // off here when all of its entries are off.
        if (!unActif)
            menu->menuAction()->setEnabled(false);
    }
}

// The full availability pass: the state rules, the generator item's visibility, the optimisation
// check and the parameter marks, in that order.
void TFmPrincipale::UpdateActions()
{
    const EtatCommandes etat = EtatCourant();
    AppliquerEtats(CommandesDisponibles(etat));
    if (QAction* item = MenuItem("MenuGenererDesRations"))
        item->setVisible(GenerationRationsVisible(etat));
    // The optimisation view cannot stay on without something to optimise.
    QAction* optimisation = Action("acRationModeOptimisation");
    // setChecked emits toggled but not triggered, so unchecking here does not run
    // acRationModeOptimisationExecute.
    if (optimisation && !optimisation->isEnabled())
        optimisation->setChecked(false);
    UpdateParamIndicators();
}

// Only the rights-dependent states are applied, and rights never enable an action for which
// CommandeSansEffet holds.
void TFmPrincipale::ApplyUserRights()
{
    // The same rule as UpdateActions, its rights part only. The quantities screen
    // and the feed table window apply their own part when they exist.
    AppliquerEtats(CommandesSelonDroits(EtatCourant()));
    // What the current line allows depends on the rights too.
    if (FmQuantite)
        FmQuantite->dsDetailDataChange(nullptr);
}

// Menu visibility and wording follow the calculation type. The open windows and the parameter
// marks are then brought up to date, because a change of species changes what they show.
void TFmPrincipale::UpdateSpeciesMenus()
{
    const EtatCommandes etat = EtatCourant();
    if (QAction* item = MenuItem("MenuDeperditions"))
        item->setVisible(DeperditionsVisible(etat.TypeCalcul));
    for (const char* nom : {"MenuPlanDistribution", "MenuPlanDistrDebLact"})
        if (QAction* item = MenuItem(nom))
            item->setVisible(PlansDistributionVisibles(etat.TypeCalcul));
    if (QAction* item = MenuItem("MenuGenererDesRations"))
        item->setVisible(GenerationRationsVisible(etat));
    // The performance indices item is hidden whatever the state.
    if (QAction* item = MenuItem("MenuIndicateursPerformance"))
        item->setVisible(false);
    if (QAction* item = MenuItem("MenuParEcoParDefaut")) {
        // The item's caption is one of two translation entries, chosen by typecalcul::Viande on
        // the calculation type. It is left empty when there is no translation table.
        const bool viande = typecalcul::Viande(etat.TypeCalcul);
        item->setText(QString::fromStdString(Traductor ? Traductor->Traduire(viande ? 1067 : 1071) : std::string()));
    }
    ActualiserFenetresOuvertes();
    UpdateParamIndicators();
}

// Windows already closing are skipped. Each remaining window is refreshed according to its object
// name.
void TFmPrincipale::ActualiserFenetresOuvertes()
{
    // In the screen's order: child windows first, then the free-standing ones.
    std::vector<QWidget*> fenetres;
    if (QMdiArea* zone = ZoneMDI())
        for (QMdiSubWindow* sub : zone->subWindowList(QMdiArea::CreationOrder))
            if (QWidget* w = sub->widget())
                fenetres.push_back(w);
    // Child windows are widgets inside subwindows and are not top-level, so this pass adds only
    // visible free-standing windows. Hidden ones are left alone.
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->isVisible())
            fenetres.push_back(w);
    static const QSet<QString> seules = {QStringLiteral("FmAnalyseGlobale"), QStringLiteral("FmAnalyseEconomique"),
                                         QStringLiteral("FmIndicateursPerf")};
    static const QSet<QString> avecContenu = {
        QStringLiteral("FmMinerauxMajeurs"),   QStringLiteral("FmDeperditions"),      QStringLiteral("FmApportIntestinaux"),
        QStringLiteral("FmActiviteRuminale"), QStringLiteral("FmAnalyseVelantix"), QStringLiteral("FmOligoVitamines")};
    for (QWidget* w : fenetres) {
        if (EstFenetreFermee(w))
            continue;
        const QString nom = w->objectName();
        if (nom == QLatin1String("FmEnvironnement")) {
            if (auto* e = dynamic_cast<IFenetreEnvironnement*>(w))
                e->ChargerEnvironnement();
        } else if (auto* a = dynamic_cast<IFenetreAnalyse*>(w)) {
            // Windows in seules get a full refresh only. Any other analysis window gets its gauges
            // refreshed, plus a full refresh when it is in avecContenu. For example,
            // FmDeperditions gets gauges then Actualiser; FmAnalyseGlobale gets Actualiser alone;
            // an analysis window in neither set gets gauges only.
            if (seules.contains(nom)) {
                a->Actualiser();
            } else {
                a->ActualiserJauges();
                if (avecContenu.contains(nom))
                    a->Actualiser();
            }
        }
    }
}

// Undo is only disabled here; it is enabled elsewhere once there is a calculation to undo.
void TFmPrincipale::DesactiverDefaireCalcul()
{
    if (QAction* action = Action("acRationDefaireCalcul"))
        action->setEnabled(false);
}

// Each mark shows only while a workbook is open and the matching check fails. Without a workbook,
// both marks are hidden whatever the parameters.
void TFmPrincipale::UpdateParamIndicators()
{
    const bool classeur = EtatCourant().Classeur;
    ImageEnv->setVisible(classeur && !CheckEnvParams());
    ImageCalc->setVisible(classeur && !CheckCalcParams());
}

bool TFmPrincipale::CheckEnvParams()
{
    // With no application or ration module there is nothing to check, so the parameters count as
    // valid and no mark shows.
    if (!RatApp || !m_dmRation)
        return true;
    return ::CheckEnvParams(RatApp->ParametresCourants, *m_dmRation->RatFichierParamRation);
}

bool TFmPrincipale::CheckCalcParams()
{
    if (!RatApp || !m_dmRation)
        return true;
    return ::CheckCalcParams(RatApp->ParametresCourants, *m_dmRation->RatFichierParamRation);
}
