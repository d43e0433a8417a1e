#pragma once
// What the ration optimisation offers the main window and the quantities
// screen. The optimisation subsystem implements it; until it exists the
// screen runs without one (no optimisation view commands).
#include <string>

namespace vx { class Dataset; }

class IServicesOptimisation {
public:
    virtual ~IServicesOptimisation() = default;

    // Least-cost quantities of the current ration. Reads the diagnostics flag
    // and the three digestible Ca/P/Mg weights, sets the four results below and
    // writes RatRes (CRA_COUT1 the optimised cost), RatCout, RatState and the
    // lines' quantities and DRA_OPTISTATE; shows its own messages.
    virtual void OptimiserRation() = 0;

    // Set by the calculate command before a run: the solver's model file and
    // listing may be written.
    bool DiagnosticsOptimAutorises = false;
    double PoidsCaDig = 0, PoidsPDig = 0, PoidsMgDig = 0;

    // Results of the last run.
    bool OptimisationReussie = false;
    bool ModeChoix = false;            // the ration's choice lists were compared
    std::string SolutionsChoix;        // the solutions of the compared combinations
    bool BalayageAlimentCarte = false; // a custom compound feed's quantity was scanned
};

// The state codes the optimisation writes into RatState (per CRA_ field) and
// DRA_OPTISTATE (per line).
namespace etat_optim {
constexpr int MaximumAtteint = 1; // shown in the maximum grids; a line at its maximum quantity
constexpr int MinimumAtteint = 2; // shown in the minimum grids; a line at its minimum quantity
} // namespace etat_optim

// The one optimisation service while it exists; null before the subsystem is built.
extern IServicesOptimisation* ServicesOptimisation;
