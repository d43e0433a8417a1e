#pragma once
// What the ration optimisation offers the main window and the quantities
// screen. The program's windows implement it over the optimisation command;
// tests fake it. Without one the optimisation view still edits the
// constraints, and the commands that need the subsystem do nothing.
#include <string>

namespace vx { class Dataset; }

class IServicesOptimisation {
public:
    virtual ~IServicesOptimisation() = default;

    // Least-cost quantities of the current ration with the engine's digestible
    // Ca/P/Mg weights: sets the four results below and writes RatRes (CRA_COUT1
    // the optimised cost), RatCout, RatState and the lines' quantities and
    // DRA_OPTISTATE; shows its own messages. The solver's model file and
    // listing are written only while Shift and Control are held.
    virtual void OptimiserRation(double PoidsCaDig, double PoidsPDig, double PoidsMgDig) = 0;
    // After the engine recalculated the optimised ration: the results take the
    // ration's fill as the engine forms it (the optimiser's fill rows use the
    // substitution rate of the pass before the last).
    virtual void ReporterCalculRation() {}

    // The dialogs the quantities screen's optimisation view opens, each modal
    // over the screen and freed when closed.
    // The current line's candidate feeds, written back as a choice list (kind-2
    // lines of one DRA_ORDRE) or as a single feed line.
    virtual void ProposerListeAliments() = 0;
    // The custom-feed type and tariff; shown only when a choice is needed.
    // Cancel gives an empty path.
    struct ChoixAlimentCarte {
        std::string FichierAliments; // the manufacturer's feed file
        std::string NomTarif;
        std::string TypeAliment;
        double Tarif = 0;            // the tariff's amount
    };
    virtual ChoixAlimentCarte ChoisirFichierAliCarte() = 0;
    // The custom compound feed of the current line (all empty and 0 when the
    // line is already a custom-feed head, whose components are then edited).
    virtual void CreateCarte(const std::string& FichierAliments, const std::string& TypeAliment,
                             const std::string& NomTarif, double Tarif) = 0;

    // Results of the last run.
    bool SolutionTrouvee = false;
    bool ModeChoix = false;           // the ration's choice groups were studied
    std::string TexteSolutions;       // the studied combinations and their costs
    int MeilleureCombinaison = -1;    // the cheapest of them (its record), -1 without one
    bool AlimentCarteTrouve = false;  // the ration holds a custom-feed head line
    // Without solution: the bounds that could not be met, one a line after a heading
    // (empty when the solver showed none). The ration was left as it was.
    std::string MotifEchec;
};

// The state codes the optimisation writes into RatState (per CRA_ field) and
// DRA_OPTISTATE (per line).
namespace etat_optim {
constexpr int MaximumAtteint = 1; // shown in the maximum grids; a line at its maximum quantity
constexpr int MinimumAtteint = 2; // shown in the minimum grids; a line at its minimum quantity
} // namespace etat_optim

// The one optimisation service; the main window installs its own while its data modules exist.
extern IServicesOptimisation* ServicesOptimisation;
