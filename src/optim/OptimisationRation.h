#pragma once
// The least-cost optimisation command of the current ration: the line pass
// that prepares the work lists, the solver passes with the concentrate fill
// loop, the study of the choice groups' combinations, and the read-back of a
// pass's solution into the ration's lines and optimisation tables.
#include "optim/ContexteOptimisation.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

class TDmRation;
class TCalculRation;

// Texts of a run without solution: the heading, then one line a bound.
inline constexpr int TexteBornesEnEchec = 100781;
inline constexpr int TexteEchecBornesLigne = 100782;    // "%s" the line
inline constexpr int TexteEchecBornesCroisees = 100783; // "%s" the line
inline constexpr int TexteEchecNutrimentMin = 100784;   // "%s" the criterion
inline constexpr int TexteEchecNutrimentMax = 100785;
inline constexpr int TexteEchecIngestionMin = 100786;   // "%s" what is bounded
inline constexpr int TexteEchecIngestionMax = 100787;
inline constexpr int TexteMatiereSecheTotale = 100788;
inline constexpr int TexteMatiereSecheFourrages = 311010;
inline constexpr int TexteConcentresBrut = 100789;
// A choice study leaves the custom compound feed at 0.
inline constexpr int TexteAlimentCarteHorsEtude = 100791;
struct ValeursMelange;
struct TLpModel;

// The progress window of the long modes (choice study, custom-feed scan).
// The window lets pending events run at each step; a click on its cancel
// button is read back through Annulation between passes.
class IProgressionOptim {
public:
    virtual ~IProgressionOptim() = default;
    // Shown with its bar maximum and the cancel button's caption.
    virtual void Montrer(int Maximum, const std::string& TexteBouton) = 0;
    // Steps the bar by one.
    virtual void Avancer() = 0;
    // Shows the quantity being tried, then steps the bar.
    virtual void AfficherQuantite(double Q) = 0;
    // Shows that a better solution was found.
    virtual void AfficherMeilleure() = 0;
    // The user asked to cancel.
    virtual bool Annulation() = 0;
};

// A progress window that shows nothing and is never cancelled (tool, tests).
class ProgressionSilencieuse : public IProgressionOptim {
public:
    void Montrer(int, const std::string&) override {}
    void Avancer() override {}
    void AfficherQuantite(double) override {}
    void AfficherMeilleure() override {}
    bool Annulation() override { return false; }
};

class TOptimisationRation {
public:
    // Works on the data module's current ration and the engine's parameter set.
    TOptimisationRation(TDmRation& Dm, TCalculRation& Calcul);
    ~TOptimisationRation();
    TOptimisationRation(const TOptimisationRation&) = delete;
    TOptimisationRation& operator=(const TOptimisationRation&) = delete;

    ContexteOptimisation Ctx;

    // Makes the progress window of a study or scan; without one a silent one is used.
    std::function<std::unique_ptr<IProgressionOptim>()> CreerProgression;
    // Folder of the diagnostic files (model "ZEPHRA.MAT", listing "ZEPHRA.LOS").
    std::string DossierDiagnostic;
    // Writes them at every final pass without asking the keyboard (tool).
    bool DiagnosticToujours = false;

    // The command: results in Ctx.SolutionTrouvee, ModeChoix, AlimentCarteTrouve,
    // TexteSolutions, CoutOptimal and the ration's tables; shows its own messages.
    void OptimiserRation(double PoidsCaDig, double PoidsPDig, double PoidsMgDig);

    // Runs.
    void PreparerLignesOptim();
    void LibererListesOptim();
    void ExecuterOptimisation(bool Final, bool Encombrement, bool Construire, double Q);
    void OptimiserAvecDose(bool Final, bool Construire, double Q);
    // Summary of the pass's solution for the adjuvant loop: Pb, Qb, Sb, Rb.
    void BilanAlimentCarte(double Q);
    void EtudierChoix();
    // The quantity scan of a custom compound feed (no choice group): the cheapest of
    // 11 quantities from the head's minimum to its maximum, run once more as final.
    void BalayerAlimentCarte();
    void DecoderCombinaison(int64_t N);
    std::string FormatCoutChoix() const;
    void InitSolveurOptim();
    void ResoudreOptim();
    double ValeurEncombrementConcentre();
    double EncombrementMoyenFourrage() const;

    // Read-back of the pass's solution; writes the ration only when final.
    void LireSolutionOptim(bool Final, double Q);
    // Positions the line table on the line a column name designates.
    bool LocaliserLigneColonne(const std::string& Colonne);
    // Makes the study's cheapest alternative of each group its head line.
    void AppliquerChoix();

    // The custom feed's head line after the final run at quantity X (kg as fed)
    // of daily cost Cout: quantity, dry matter, fill values, the components'
    // share-weighted values, price, version and state; RatRes.CRA_COUT1 := Cout.
    void EcrireSolutionOptim(double X, double Cout);
    // The head line when no quantity had a solution: no quantity, no values.
    void ViderAlimentCarte();
    // The custom feed's values from its components' shares (DRA_PCTMEL).
    ValeursMelange ValeursAlimentCarte();

    // After the engine recalculated the optimised ration: the fill total of the
    // results becomes the ration's (total row "1"), when the run wrote one.
    void ReporterEncombrementRation();

    // The bounds a pass without solution could not meet, one text a line (empty
    // when the pass shows none): the lines' bounds, the nutrient rows, the intake.
    std::string DecrireEchec();

    // Solver passes made since the command began (tests, benchmarks).
    int NbPassages = 0;
    // The pass's model (valid between InitSolveurOptim and the end of the pass).
    TLpModel& Modele() { return *m_modele; }

private:
    // Positions the line table on the custom feed's head line.
    bool LocaliserTeteAlimentCarte();
    // The line pass's refusals, made before anything of the ration changes.
    bool LignesAcceptables();
    // The work lists, the choice groups and the resets of the lines.
    void PasseLignes();
    // The current line becomes the custom feed's adjuvant component.
    void PrendreAdjuvant();
    // The adjuvant loop's passes; Construire is cleared after the first.
    void BoucleAdjuvant(bool Encombrement, bool& Construire, double Q);
    // The current ration's lines and result rows as they were before the run,
    // put back when the run finds no solution.
    void MemoriserRation();
    void RestaurerRation();
    // Fill per kg as fed of the concentrates from the pass's totals.
    double CoefficientEncombrement();
    // The fill code has a minimum or a maximum.
    bool AvecBornesEncombrement() const;

    TDmRation& m_dm;
    TCalculRation& m_calcul;
    std::unique_ptr<TLpModel> m_modele;
    // Set from the preparation to the release.
    bool m_preparee = false;
    // The ration is left as it is (no workbook, no production codes).
    bool m_refusee = false;
    // The first component naming no known adjuvant product (the user is told after the command).
    std::string m_adjuvantInconnu;
    std::shared_ptr<struct RationAvantOptim> m_avant;
    bool m_occupeAvant = false, m_toutesAvant = false, m_calculEnCoursAvant = false;
};
