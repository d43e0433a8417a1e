#pragma once
// The multiple-document main window: its frame with the tiled background, the
// menus, the action list, the button bar and the status bar through which every
// command starts; the engine and the data modules it owns; the hand-over from a
// second instance; the closing of the windows of a workbook or of the feed
// library; the shutdown. One class over several files:
//   FmPrincipale.cpp          creation, hand-over, closing and shutdown
//   FmPrincipaleActions.cpp   the actions, their availability and the user's rights
//   FmPrincipaleMenus.cpp     menus, button bar, captions and the reopen list
//   FmPrincipaleClasseur.cpp  opening and closing the workbook
//   FmPrincipaleAliments.cpp  the feed files and the feed screens
//   FmPrincipaleAide.cpp      the help pages
//   FmPrincipaleQuantite.cpp  the quantities screen's opening and what the ration module asks of it
//   FmPrincipaleRations.cpp   the Ration menu's commands on the open workbook, its dialogs' openers
//   FmPrincipaleCalcul.cpp    the calculate command, its undo and the synthesis window
//   FmPrincipalePresets.cpp   the optimisation view's constraint presets: their buttons and menus
//   FmPrincipaleMiseAJour.cpp the update check
//   FmPrincipaleEnvironnement.cpp the environment window and the current-parameters view
//   FmPrincipaleParamsFichiers.cpp the parameter-file manager
//   FmPrincipaleUtilisateurs.cpp the users screen and one's own password
//   FmPrincipaleOptions.cpp   the options dialog and what its close changes
//   FmPrincipaleParametres.cpp the ration's parameter editors and their defaults
//   FmPrincipaleGenerateurs.cpp the ration generators and what they drive on the quantities screen
#include "ration/ServicesFenetrePrincipale.h"

#include <QMainWindow>
#include <QRect>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

class QAction;
class QColor;
class QIcon;
class QLabel;
class QMdiArea;
class QMenu;
class QMenuBar;
class QStatusBar;
class QToolBar;
class QToolButton;
class TCalculRation;
class TDmAliments;
class TDmRation;
class TParametresCache;
class TDmAlimentsHote;
class ServicesOptimisationFenetres;
struct EtatCommandes;
struct EtatCommande;

class TFmPrincipale : public QMainWindow, public IServicesFenetrePrincipale {
    Q_OBJECT
public:
    explicit TFmPrincipale(std::vector<std::string> args, QWidget* parent = nullptr);
    ~TFmPrincipale() override;

    QMdiArea* ZoneClient = nullptr;
    QStatusBar* sbPrincipale = nullptr;
    QToolBar* PanelBtn = nullptr;
    QMenuBar* MainMenu = nullptr;
    QMenu* MenuReouvrir = nullptr; // the popup of btnReouvrir
    QLabel* ImageEnv = nullptr;    // marks: the ration's parameters need attention
    QLabel* ImageCalc = nullptr;
    // 1 between an activation and the show step it runs.
    int Tag = 0;

    // The action, menu item (an action or a submenu's action) or button of that
    // name; null when the window has none.
    QAction* Action(const std::string& nom) const;
    QAction* MenuItem(const std::string& nom) const;
    QMenu* SousMenu(const std::string& nom) const;
    QToolButton* Bouton(const std::string& nom) const;

    QString Panel(int index) const;
    void SetPanel(int index, const QString& texte);

    // A second instance knocked: restore, come to the front, run the show step.
    void RecevoirActivation();
    // Takes the handed-over path (or the first argument) and opens it.
    void FormShow();
    // The last path the show step took, read or not (tests look at it).
    const std::string& DernierChemin() const { return m_dernierChemin; }

    // Captions and hints from the translation table (again after a change of language).
    void TranslateCaptions();
    // Reopen list.
    void UpdateReopenMenu();
    void AddToReopenList();
    void acClasseurReouvrirExecute(QAction* item);
    void btnReouvrirClick();

    // Availability.
    void UpdateActions() override;
    void ApplyUserRights();
    void UpdateParamIndicators();
    bool CheckEnvParams();
    bool CheckCalcParams();
    // The menu items shown for some calculation types only.
    void UpdateSpeciesMenus() override;
    void DesactiverDefaireCalcul() override;

    // The calculation of the current ration and its undo (FmPrincipaleCalcul.cpp).
    void acRationCalculerExecute() override;
    void acRationDefaireCalculExecute();
    // The optimisation view of the quantities screen is shown.
    bool VueOptimisation() const;
    // The calculate command runs. The solver lets window events run meanwhile: the
    // commands that close, save, replace or quit the workbook are suspended, and a
    // close of the window waits for the end of the calculation.
    bool CalculEnCours() const { return m_calculEnCours; }
    // Opens the synthesis window as the position file places it, or closes it when open.
    void acRationAfficherResultatExecute();
    // F9 and the button spGoToOptimize: the optimisation view or the classic one.
    void acRationModeOptimisationExecute();
    // The constraint presets (FmPrincipalePresets.cpp): the button panel of the
    // optimisation view, each button dropping its menu of presets, and the
    // clear-all button. The panel shows with the optimisation view only.
    QWidget* pnOptimParamButtons = nullptr;
    void AfficherBoutonsOptimisation(bool Visible);
    void spOptimClick(QToolButton* Bouton);
    void spOptimEffaceContraintesClick();
    // The menus' handlers: each writes its preset into the current ration's
    // minima and maxima.
    void OptimSetParamBase();
    void OptimSetUE();
    void OptimSetUF();
    void OptimSetPDIE();
    void OptimSetPDIN();
    void OptimSetCaDig();
    void OptimSetPDig();
    void OptimSetProtRum();
    void OptimSetPDIA();
    void MenuOptimParamBaseEffacerClick();
    void OptimSetParamEqRum();
    void OptimSetADF();
    void OptimSetAmidSucre();
    void OptimSetIFIB();
    void OptimSetSoufre();
    void MenuOptimParamBaseEqRumEffacerClick();
    void OptimSetParamSanteRepro();
    void OptimSetMg();
    void OptiSetSodium();
    void OptimSetCu();
    void OptimSetZn();
    void OptimSetVitA();
    void OptimSetVitD();
    void MenuOptimParamSanteReproEffacerClick();
    void OptimSetParamImmu();
    void OptimSetSelenium();
    void OptimSetVitE();
    void MenuOptimParamImmuEffacerClick();
    void OptimSetParamTP();
    void OptimSetLysdi();
    void OptimSetMetdi();
    void OptimSetLeudi();
    void OptimSetHisdi();
    void OptimSetThrdi();
    void OptimSetPhedi();
    void MenuOptimParamTPEffacerClick();
    void MenuOptimEffAlimAGEClick();
    void MenuOptimEffAlimEffacerClick();
    void MenuOptimFiliereIT3Click();
    void MenuOptimFiliereEffacerClick();
    // Rebuilds the synthesis window when it is open.
    void RefreshSynthese();
    // The open analysis and environment windows brought up to the current ration.
    void ActualiserFenetresOuvertes();

    // Status panel 0: the open feed files.
    void ShowFeedFileNames();
    // Closes the feed library, asking to save each modified file first; false
    // (library left open) when a save asked for did not happen.
    bool acAlimentFermerExecute();
    // The feed files and screens (FmPrincipaleAliments.cpp).
    void acAlimentPrincNouveauFichierExecute();
    void acAlimentSecNouveauExecute();
    void acAlimentOuvrirFichierPrincExecute();
    void acAlimentOuvrirFichierSecExecute();
    bool SaveAlimentPrinc();
    bool SaveAlimentSec();
    void EnregistrerAlimentSous(bool principal, bool ancienFormat);
    void acAlimentListeExecute();
    void acAlimentVoirExecute();
    void acAlimentSelectionExecute();
    void acAlimentRechercherExecute();
    void ChangerMotDePasseAliment(bool principal);
    // Saves and frees the cached parameter tables, then saves the general and default ones.
    void FreeParamTables();
    // The parameter-file manager, modally; then the current ration's parameters
    // are chosen again and its copies brought up to date.
    void acSetParamsExecute();
    // Closes the windows that show the open workbook, or the feed library.
    void CloseRationWindows();
    void CloseFeedWindows();

    // Workbook: open a path; close (false when the user cancelled); quit.
    void OpenClasseur(const std::string& chemin);
    bool acClasseurFermerExecute();
    void acClasseurOuvrirExecute();
    void acQuitterExecute();
    // New workbook through the new-ration dialog and the label prompt.
    void acClasseurNouveauExecute();
    // True when the workbook was saved or needed no save.
    bool SaveClasseur();
    void acClasseurEnregistrerExecute();
    // True when the workbook was written under the chosen name.
    bool acClasseurEnregistrerSousExecute();
    void acClasseurEnregistrerSousOldExecute();
    void acClasseurEnregistrerCommeModeleExecute();
    // Runs the new-ration dialog; true when it ended with OK (tests replace it).
    std::function<bool()> ChoisirNouvelleRation;
    // Help: the HTML help folder beside the program, in the desktop's browser.
    void acAideSommaireExecute();
    // The about box, whose version line opens the file versions.
    void acAProposExecute();
    // The two feeding plans of the open workbook, modal, freed on return.
    void acPlanDeDistributionExecute();
    void acPlanDeDistriDebLactExecute();
    // Stock for several rations through the ration choice, modal; the current
    // ration's stock window, one instance (FmPrincipaleStock.cpp).
    void acRationsStockExecute();
    void acDistributionConsommationExecute();
    // The choice of 2 to 10 rations of the current family, then the successive-rations
    // window over them (FmPrincipaleRationsSuccessives.cpp).
    void acRationsSuccessivesExecute();
    // The options dialog; its close pushes the changes into the program (FmPrincipaleOptions.cpp).
    void acOptionsExecute();
    // The start page of the help; empty when the help is not installed.
    static std::string PageAide();
    // Opens a local page in the desktop's browser; false when it could not.
    // The desktop's own opener unless replaced (tests).
    std::function<bool(const std::string& page)> OuvrirNavigateur;

    // The users screen, then the current user's rights applied again; the
    // change of one's own password (FmPrincipaleUtilisateurs.cpp).
    void acUtilisateursExecute();
    void acFichierChangerMotDePasseExecute();

    // The update check against the information page the settings name
    // (FmPrincipaleMiseAJour.cpp).
    void MenuCheckUpdatesClick();
    // False when the system knows it has no network for that address (tests replace it).
    std::function<bool(const std::string& adresse)> ConnexionInternet;
    // Where an update is downloaded (empty: the user's download folder) and how long
    // the server may stay silent (tests shorten it).
    std::string DossierMiseAJour;
    int DelaiMiseAJourMs = 20000;

    // What the ration module asks of the window, passed on to the quantities
    // screen (FmPrincipaleQuantite.cpp).
    bool QuantiteOuverte() const override;
    void RefreshQuantite() override;
    void SaveGridLayout() override;
    void ApplyLineReadOnly() override;
    // Creates the quantities screen on the open workbook and shows its first ration.
    void OuvrirQuantite();
    // Closes the window as the user would, once the current event is done.
    void TerminerProgramme() override;

    // The ration generators (FmPrincipaleGenerateurs.cpp): the fattening plan
    // and the heifer growth plan, modal, freed on return; and what they drive.
    void acGenererRationsExecute();
    void acCourbeCroissanceGenisseExecute();
    void AfficherStatut(const std::string& Texte) override;
    int NombreOngletsRations() const override;
    void ViderOngletsRations() override;
    void AjouterOngletRationCourant(const std::string& Libelle) override;
    void AjouterOngletGroupe(const std::string& Libelle) override;
    void SelectionnerOngletGroupe(int Onglet) override;
    void RebuildTabs() override;
    void FillRationTabs() override;
    void FocusFirstObjective() override;
    void tsClasseurChange(int Onglet) override;
    void SetSaveLayoutEnabled(bool Actif) override;

    // The Ration menu (FmPrincipaleRations.cpp): add through the new-ration
    // dialog and the label prompt, clone, clear and delete the current ration.
    void acRationNouvelleExecute();
    void acRationClonerExecute();
    void acRationEffacerExecute();
    void acRationSupprimerExecute();
    // The current ration's comments, modally.
    void acRationCommentairesExecute();
    // The copy dialog from another ration, to another one, to a new one; the ration list.
    void acRationCopierDepuisExecute();
    void acRationCopierVersExecute();
    void acRationCopierNouvelleExecute();
    void acRationListeRationsExecute();

    // The ration's environment window, one instance (FmPrincipaleEnvironnement.cpp).
    void acRationParametresEnvExecute();
    // The current parameter tables as they stand, modally; its button shows only
    // under the developer switch.
    void spParamsCourantsClick();
    // The Analysis and Distribution commands this system shows
    // (FmPrincipaleAnalyses.cpp): the qualitative analysis and the losses, each
    // one window above the frame; the drinking water, modally.
    void BrancherActionsAnalyses();
    void acAnalyseQualitativeExecute();
    void acAnalyseDeperditionsExecute();
    void acDistributionAbreuvementExecute();
    // The economic analysis of the current ration, one window above the frame;
    // its menu item is not shown in this system (FmPrincipaleEconomie.cpp).
    void acAnalyseEconomiqueExecute();
    // The global ration window (FmPrincipaleAnalyseGlobale.cpp).
    void acAnalyseGlobaleExecute();
    // The performance indices, one window above the frame: created when none is
    // open, refreshed and shown (FmPrincipaleIndicateurs.cpp). Its menu stays hidden.
    void acIndicateursPerformanceExecute();
    // The parameter editors (FmPrincipaleParametres.cpp). The calculation
    // parameters ask the parameter password first, when there is one; true when
    // the parameters are (now) open for this run.
    bool AskCalcParamsPassword();
    void acRationParametresUserExecute();
    void acRationParametresUserDefautExecute();
    void acRationParametresEcoExecute();
    void acRationParametresEcoDefautExecute();

signals:
    void cheminRecu(const QString& chemin);

public:
    // The client area below the quantities screen's tabs, in screen
    // coordinates: where windows open (empty while the window is hidden).
    QRect ZoneLibre() const;

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void FormCreate();
    // False when the user cancelled: the window stays open as it was.
    bool FormClose();

    // Building the frame (FmPrincipaleMenus.cpp, FmPrincipaleActions.cpp).
    void CreerActions();
    void CreerMenus();
    void CreerBarreBoutons();
    void CreerBoutonsPresets();
    static QIcon GlypheDessine(const QString& Symbole, const QColor& Fond);
    // The preset of the menus' handler of that name.
    void ExecuterPreset(const char* Gestionnaire);
    void MiseEnPageSysteme();
    void AppliquerEtats(const std::vector<EtatCommande>& etats);
    EtatCommandes EtatCourant() const;
    void MettreTitre();

    void ChargerFichiersAlimentDefaut();
    // The open workbook carries the untitled name.
    bool ClasseurSansTitre() const;
    // Says that the workbook could not be written, with the writer's reason.
    void SignalerEchecEcriture(const std::string& chemin);
    // The workbook written to chemin (its current name): a read-only file is
    // refused and a failed write reported; true when it is written.
    bool EcrireClasseur(const std::string& chemin);
    void BrancherActionsAliments();
    void BrancherActionsRations();
    void BrancherActionsEnvironnement();
    void CreerBoutonParamsCourants();
    void BrancherActionsParametres();
    void BrancherActionsGenerateurs();
    // The ration label prompt, the answer cut to 30 characters; nothing on Cancel.
    std::optional<std::string> DemanderLibelleRation(const std::string& defaut);
    // Appends a ration (from the chosen model or empty) under that label, the
    // module silenced; its number, 0 when none was made.
    int CreerRationLibellee(const std::string& libelle, bool depuisModele);
    // The new ration's tab at the end of the current group, and its number.
    void AjouterOngletRation(const std::string& libelle, int no, bool selectionner);
    void CopierRationMode(int Mode);
    void NouveauFichierAliment(bool principal);
    void OuvrirFichierAliment(bool principal);
    bool SaveAliment(bool principal);
    // Frees the engine and the modules in the closing order; saves the cached
    // parameter tables on the way when asked (a window freed without closing does not).
    void LibererModules(bool sauverParametres);

    std::vector<std::string> m_args;
    // Owned for the window's life; freed in the closing order.
    std::unique_ptr<TDmAlimentsHote> m_hoteAliments;
    std::unique_ptr<TCalculRation> m_calcul;
    std::unique_ptr<TParametresCache> m_cache;
    std::unique_ptr<TDmRation> m_dmRation;
    std::unique_ptr<TDmAliments> m_dmAliments;
    // The optimisation over the ration module and the engine, installed as ServicesOptimisation.
    std::unique_ptr<ServicesOptimisationFenetres> m_optimisation;
    QLabel* m_panels[3] = {};
    // The tool bar's place of the preset panel.
    QAction* m_actionPresets = nullptr;
    bool m_montre = false;
    bool m_ferme = false;
    bool m_calculEnCours = false;
    struct GardeCalculEnCoursFenetre;
    void SuspendreReouverture(bool suspendre);
    bool m_fermerApresCalcul = false; // a close asked for during the calculation
    // Set while the new-workbook or add-ration command runs.
    bool CreationGuard = false;
    std::string m_dernierChemin;
    // The rations last chosen in the early-lactation plan and the workbook
    // they belong to: kept while the window lives, written nowhere.
    std::string m_classeurPlanDebLact;
    std::vector<int> m_rationsPlanDebLact;
    std::map<std::string, QAction*> m_actions;
    std::map<std::string, QAction*> m_menuItems;
    std::map<std::string, QMenu*> m_sousMenus;
    std::map<std::string, QToolButton*> m_boutons;
    // Ties an action to the command it runs. The value being typed in a cell
    // is written first, as leaving the cell does (a shortcut or a button leaves
    // the editor open): the command works on what the user typed, and a value
    // refused stops it, the user told why.
    template <class F>
    void Brancher(const char* nom, F&& f)
    {
        connect(m_actions.at(nom), &QAction::triggered, this, [this, f = std::forward<F>(f)]() mutable {
            if (SaisieEnCoursEcrite())
                f();
        });
    }
    bool SaisieEnCoursEcrite();
};

// The one main window while it exists.
extern TFmPrincipale* FmPrincipale;
