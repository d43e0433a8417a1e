#pragma once
// What the ration optimisation offers the main window and the quantities
// screen. The optimisation subsystem implements it; until it exists the
// screen runs without one: its view edits the constraints, and the
// commands that need the subsystem's dialogs do nothing.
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

    // The dialogs the quantities screen's optimisation view opens, each modal
    // over the screen and freed when closed.
    // The current line's candidate feeds, written back as a choice list (kind-2
    // lines of one DRA_ORDRE) or as a single feed line.
    virtual void ProposerListeAliments() = 0;
    // The custom-feed type and tariff; shown only when a choice is needed.
    // Cancel gives an empty path.
    struct ChoixAlimentCarte {
        std::string FichierAliments; // the manufacturer's feed file
        std::string Tarif;
        std::string TypeAliment;
        double Facteur = 0;          // tariff factor
    };
    virtual ChoixAlimentCarte ChoisirFichierAliCarte() = 0;
    // The custom compound feed of the current line (all empty and 0 when the
    // line is already a custom-feed head, whose components are then edited).
    virtual void CreateCarte(const std::string& FichierAliments, const std::string& TypeAliment,
                             const std::string& Tarif, double Facteur) = 0;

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
