#pragma once
// The quantities screen: the editing surface of the open workbook. It shows
// the current ration only: the group and ration tabs, the animal inputs in a
// one-row grid, the feed lines in a titles grid beside a values grid, the total
// rows below them, and the optimisation view in place of the classic one. One
// class over several files:
//   FmQuantite.cpp             creation, captions, refresh, closing and docking
//   FmQuantiteOnglets.cpp      the group and ration tabs and their commands
//   FmQuantiteAliments.cpp     the line's feed: its detail, feeds made from it, what the line allows
//   FmQuantiteDisposition.cpp  the columns and total rows kept in the parameter table
//   FmQuantiteLignes.cpp       the line commands, the grids' keys, typing rules and colours
//   FmQuantiteMelanges.cpp     the feed mixes: detail, saved as a feed, completed, the calculator's entry
//   FmQuantiteOptimisation.cpp the optimisation view: its grids' rules, the constraint
//                              stacks, the choice lists and the custom compound feed
#include "core/forms/FmFille.h"

#include <functional>
#include <optional>
#include <string>
#include <vector>

class QAction;
class QLabel;
class QMenu;
class QTabBar;
class QWidget;
class TRatParametres;
struct EtatColonneValeur;
namespace vx { class Field; }
namespace vx::qt { class DbGrid; struct DbGridCellPaint; }

class TFmQuantite : public TFmFille {
    Q_OBJECT
public:
    explicit TFmQuantite(QWidget* parent = nullptr);
    ~TFmQuantite() override;

    // Components.
    QWidget* pntsRations = nullptr;
    QTabBar* tsRations = nullptr;
    QTabBar* tsClasseur = nullptr;
    vx::qt::DbGrid* dbgObjectifs = nullptr;
    QWidget* pnGlobal = nullptr;
    QWidget* pnClassic = nullptr;
    QWidget* PanelHaut = nullptr;
    QWidget* PanelBas = nullptr;
    vx::qt::DbGrid* dbgDetailTitre = nullptr;
    vx::qt::DbGrid* dbgAlimentsRation = nullptr;
    QWidget* pnTitreCumul = nullptr;
    vx::qt::DbGrid* dbgCumulTitre = nullptr;
    QWidget* MvrPanel5 = nullptr;
    vx::qt::DbGrid* dbgCumulRation = nullptr;
    QWidget* Panel8 = nullptr;
    // The optimisation view (FmQuantiteOptimisation.cpp).
    QWidget* pnOptimize = nullptr;
    vx::qt::DbGrid* dbgAlimOptim = nullptr;
    vx::qt::DbGrid* dbgNutriAlimOptim = nullptr;
    vx::qt::DbGrid* dbgRes = nullptr;
    vx::qt::DbGrid* dbgMin = nullptr;
    vx::qt::DbGrid* dbgMax = nullptr;
    vx::qt::DbGrid* dbgCout = nullptr;
    QWidget* pnTotauxKgOptim = nullptr;
    vx::qt::DbGrid* XDBGridRes = nullptr;
    vx::qt::DbGrid* XDBGridMin = nullptr;
    vx::qt::DbGrid* XDBGridMax = nullptr;
    vx::qt::DbGrid* XDBGridCout = nullptr;
    QWidget* pnBasOptim = nullptr;
    QWidget* pnOptimizeBas = nullptr;
    QWidget* Panel7 = nullptr;
    QLabel* lbOptiMin = nullptr;
    QLabel* lbOptiMax = nullptr;
    QLabel* lbOptiApports = nullptr;
    QLabel* lbCoutCont = nullptr;
    QLabel* lbCout = nullptr;
    QLabel* lbOptiTot = nullptr;
    QWidget* pnDockRight = nullptr;
    QWidget* pnDockBottom = nullptr;
    QMenu* pmRations = nullptr;
    QMenu* pmTabGroupes = nullptr;
    QMenu* pmCumuls = nullptr;
    QMenu* pmAlimentRation = nullptr;
    QMenu* pmOptimisation = nullptr;
    QMenu* MenuEnvoyerVersGroupe = nullptr;
    QAction* MenuDeplacerAvant = nullptr;
    QAction* MenuDeplacerApres = nullptr;
    QAction* MenuEnvoyerVersNouveauGroupe = nullptr;
    QAction* pmGenererRations = nullptr;
    QAction* pmCourbeDeCroissanceGenisse = nullptr;
    QAction* AcCumulVersleHaut = nullptr;
    QAction* AcCumulVersleBas = nullptr;
    // pm1 .. pm10 of the total-row popup.
    std::vector<QAction*> ItemsCumul;
    // A menu item or action of the screen by its name; null when none.
    QAction* Item(const std::string& nom) const;

    // Set by the main window just before it closes the screen; any other close quits.
    bool CloseAllowed = false;
    // While false SaveGridLayout stores nothing (the ration generators clear it).
    bool SaveLayoutEnabled = true;
    int HauteurBaseCumuls = 0;
    int HauteurLigne = 19;

    // Refresh after a change of current ration.
    void RefreshQuantite();
    void ShowOptimCost();
    void ApplyOptimColumnOptions();
    void SetValColumnCaptions();
    void TranslateQuantiteCaptions();

    // Tabs (FmQuantiteOnglets.cpp).
    void RebuildGroupTabs(int Supprime);
    void RebuildTabs() { RebuildGroupTabs(-1); }
    void FillRationTabs();
    void tsRationsChange(int Onglet);
    void tsClasseurChange(int Onglet);
    void pmRenommerGroupeClick();
    void pmSupprimerGroupeClick();
    void MenuDeplacerAvantClick();
    void MenuDeplacerApresClick();
    void EnvoyerVersGroupexClick(int Groupe);
    void MenuEnvoyerVersGroupeClick();
    void pmRenommerRationClick();

    // Layout (FmQuantiteDisposition.cpp).
    void LoadObjectiveColumns();
    void LoadGridLayout();
    void ApplyHiddenCriteria();
    // Widens the value columns shown, and the totals under them, to their titles.
    void ElargirColonnesAuxTitres();
    void SaveGridLayout();
    void LoadCumulRows();
    void pmItemCumulClick(QAction* Item);
    void AcCumulVersleHautExecute();
    void AcCumulVersleBasExecute();
    int NombreLignesCumulAffichees() const;

    // The line's feed (FmQuantiteAliments.cpp).
    QAction* acDetailAliment = nullptr;
    QAction* acDetailAlimentDupliquer = nullptr;
    QAction* acDetailAlimentSauverMemeNumero = nullptr;
    QMenu* MenuCreerAliment = nullptr;
    void acDetailAlimentExecute();
    void acDetailAlimentDupliquerExecute();
    void acDetailAlimentSauverMemeNumeroExecute();
    // What the current line allows, recomputed at every move or change of the line.
    void dsDetailDataChange(const vx::Field* Champ);
    // After a title column is resized, the titles grid and the totals' titles panel fit the columns.
    void dbgDetailTitreColumnResize();

    // Line editing (FmQuantiteLignes.cpp).
    QAction* AcDetailVersleHaut = nullptr;
    QAction* AcDetailVersleBas = nullptr;
    QAction* acDetailInsererAliment = nullptr;
    QAction* acDetailEffacerLigne = nullptr;
    QAction* acDetailRechargerAliment = nullptr;
    QAction* acDetailSupprimerLigne = nullptr;
    QAction* acDetailSelectionAliment = nullptr;
    QAction* AcDetailCut = nullptr;
    QAction* acDetailCopy = nullptr;
    QAction* AcDetailPaste = nullptr;
    QAction* MenuCalculerLaRation = nullptr;
    QAction* MenuEditionAliment = nullptr;
    // Whether one of the four line grids has the focus; the line commands do nothing otherwise.
    bool DetailGridFocused() const;
    void FocusFirstObjective();
    void AcDetailVersleHautExecute();
    void AcDetailVersleBasExecute();
    void acDetailInsererAlimentExecute();
    void acDetailSupprimerLigneExecute();
    void acDetailEffacerLigneExecute();
    void acDetailRechargerAlimentExecute();
    void acDetailSelectionAlimentExecute();
    void MenuCalculerLaRationClick();
    // Cut, copy and paste whole lines with their sub-lines: the rows selected in
    // the titles grid of the view shown, else the current line.
    void AcDetailCutExecute();
    void acDetailCopyExecute();
    void AcDetailPasteExecute();
    void dbgGrilleDetailRationEnter();
    void dbgGrilleDetailRationExit();
    void dbgKeyDown(vx::qt::DbGrid& Grille, int& Touche, Qt::KeyboardModifiers Modificateurs);
    void dbgCumulTitreKeyDown(int& Touche, Qt::KeyboardModifiers Modificateurs);
    void dbgObjectifsKeyDown(int& Touche, Qt::KeyboardModifiers Modificateurs);
    void dbgAlimentsRationKeyPress(vx::qt::DbGrid& Grille, QChar& Touche);
    void dbgDetailTitreKeyPress(vx::qt::DbGrid& Grille, QChar& Touche);
    void dbgDetailTitreColExit(vx::qt::DbGrid& Grille, int Colonne);
    void dbgDetailTitreEditButtonClick(vx::qt::DbGrid& Grille, int Colonne);

    // Feed mixes (FmQuantiteMelanges.cpp). The detail, the mix as a new feed and
    // the completion need a line with a mix number.
    QAction* acDetailMelange = nullptr;
    QAction* acDetailNouveauMelange = nullptr;
    QAction* acDetailCompleterMelange = nullptr;
    QAction* acDetailCreerMelange = nullptr;
    // The mix calculator, opened with the screen as owner; installed by the
    // optimisation's services, the command is disabled without it.
    std::function<void(QWidget* Proprietaire)> CalculateurMelange;
    void acDetailMelangeExecute();
    void acDetailNouveauMelangeExecute();
    void acDetailCompleterMelangeExecute();
    void acDetailCreerMelangeExecute();
    // The mix commands' availability on the current line.
    void ActualiserCommandesMelange();

    // Optimisation view (FmQuantiteOptimisation.cpp).
    QAction* acDetailProposerUneListe = nullptr;
    QAction* acDetailValiderChoixAliment = nullptr;
    QMenu* MenuListeChoixAliments = nullptr;
    QMenu* MenuAlimentCarte = nullptr;
    QAction* MenuCreerAlimentCarte = nullptr;
    QAction* MenuImprimeAlimentCarte = nullptr;
    QMenu* MenuExportAlimentCarte = nullptr;
    // Shows the optimisation view (true) or the classic view, with the commands of each.
    void AppliquerVueOptimisation(bool Optimisation);
    // The current line's read-only mark applied to the line grids.
    void ApplyLineReadOnly();
    // The constraint grids shown again after their tables changed behind them.
    void ActualiserContraintes();
    // The commands that follow the current line and the view.
    void MettreAJourCommandesOptimisation();
    void dbgAlimColEnter(vx::qt::DbGrid& Grille, int Colonne);
    void dbgAlimCellClick(vx::qt::DbGrid& Grille, int Colonne);
    void dbgAlimOptimColEnter(vx::qt::DbGrid& Grille, int Colonne);
    void dbgAlimOptimCellClick(int Colonne);
    void dbgDetailTitreCellClick(int Colonne);
    void dbgContrainteKeyDown(vx::qt::DbGrid& Grille, int& Touche, Qt::KeyboardModifiers Modificateurs);
    void acDetailProposerUneListeExecute();
    void acDetailValiderChoixAlimentExecute();
    void MenuAlimentCarteClick();


    // Docking of the synthesis window ("Bas", "Droite" or empty).
    void DockDrop(bool Bas);
    void DockUndock(bool Bas);

protected:
    void FormCreate() override;
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void CreerComposants();
    void CreerMenus();
    void CreerGrilleValeurs();
    void CreerCommandesLignes();
    void CreerCommandesMelanges();
    // Stops following the line table before the screen goes.
    void DetacherCommandesMelanges();
    void CreerVueOptimisation();
    void CreerCommandesOptimisation();
    void DimensionnerVueOptimisation();
    void TitresVueOptimisation();
    void AlignerColonnesContraintes();
    void PeindreCelluleContrainte(vx::qt::DbGrid& Grille, vx::qt::DbGridCellPaint& Cellule);
    std::vector<vx::qt::DbGrid*> GrillesLignes() const;
    vx::qt::DbGrid* GrilleClipboard() const;
    void PeindreCelluleTitre(vx::qt::DbGrid& Grille, vx::qt::DbGridCellPaint& Cellule);
    static void PeindreCelluleValeur(vx::qt::DbGrid& Grille, vx::qt::DbGridCellPaint& Cellule);
    static void PeindreCelluleCumul(vx::qt::DbGrid& Grille, vx::qt::DbGridCellPaint& Cellule);
    void SuivreOngletRation(int Onglet);
    void CreerCommandesAliments();
    void ConstruireItemsGroupes(int Exclu);
    void AllerOngletSansChangement(QTabBar* Onglets, int Index);
    QAction* nouvelItem(QMenu* menu, const char* nom);
    std::vector<std::pair<std::string, QAction*>> m_items;
    int m_itemsGroupesDebut = 0; // index of the first group item in MenuEnvoyerVersGroupe
    bool m_montre = false;
    // The value grid's layout as the last refresh loaded it (or the last save
    // stored it), and the parameter set it came from.
    std::vector<EtatColonneValeur> EtatsColonnesValeurs() const;
    std::string SignatureDisposition() const;
    void NoterDispositionChargee();
    const TRatParametres* m_jeuDisposition = nullptr;
    std::string m_dispositionChargee;
};

// The one quantities screen while it exists.
extern TFmQuantite* FmQuantite;
