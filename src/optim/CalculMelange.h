#pragma once
// The mix calculator without its window: a feed mix's shares by linear
// programming over the dialog's tables, and the head values of the mix once it
// is written into the ration.
#include "calc/MelangesQuantite.h"   // LigneMelange, ISubstitutionMelange
#include "optim/ValeursModele.h"
#include <string>
#include <vector>
namespace vx { class Dataset; }

// The dialog's five tables, all of the ration-line class.
struct TablesMelange {
    vx::Dataset* Lignes = nullptr; // RatLignesMelRation, the components
    vx::Dataset* Res = nullptr;    // RatMelRes
    vx::Dataset* State = nullptr;  // RatMelState
    vx::Dataset* Min = nullptr;    // RatMelMin
    vx::Dataset* Max = nullptr;    // RatMelMax
};
struct ReglagesMelange {
    bool BaseMatiereSeche = false; // cbChoixMBouMS item 1
    bool OptimiserCout = false;    // cbOptimCout
    double PoidsCaDig = 1, PoidsPDig = 1, PoidsMgDig = 1; // the engine's weights
    double NbKgPourPrix = 1;       // currency 1's kg basis
    // The production's fill and energy codes: a feed with a fill value is a
    // forage, its price per kg of its dry matter, as the ration reads it.
    std::string TypeUE = "UEL", TypeUF = "UFL";
};
struct ResultatMelange {
    bool Solution = false;
    std::string Message;  // shown by the dialog (caption 100007, error icon) when not empty
    bool Refuse = false;  // nothing was calculated (a component with a share and no dry matter, named in Message)
    double DureeSolveur = 0; // seconds spent preparing and solving the programme
    // With a solution: the components with a share and no price, named (the mix's
    // cost leaves them out); shown by the dialog as information when not empty.
    std::string Avertissement;
    // With a solution and the cost ticked: the objective reached, the mix's price
    // per kg of the constraints' basis (as fed, or of its dry matter).
    double CoutBase = 0;
};
// Renumbers the components 10, 20 ..., solves, writes shares, states, RatMelRes/RatMelState.
// Every component with a feed may take a share: one without dry matter is refused
// before anything changes.
ResultatMelange CalculerMelange(const TablesMelange& Tables, const ReglagesMelange& Reglages);

// "No solution", shown with caption 100007.
inline constexpr int TexteMelangeSansSolution = 100085;
// A component without dry matter, its "%s" replaced by the feed's name.
inline constexpr int TexteComposantSansMatiereSeche = 100161;
// The name (else the feed number) of the first component with a feed and a dry
// matter of 0 or empty; empty when there is none. The current line is kept.
// AvecPart: only a component with a share counts (the check before validating).
std::string ComposantSansMatiereSeche(vx::Dataset& Lignes, bool AvecPart = false);
std::string MessageComposantSansMatiereSeche(const std::string& Nom);
// The first number of the components or of the bounds that the model cannot use.
std::optional<ValeurRefusee> ValeurRefuseeMelange(const TablesMelange& Tables);

// The names (else feed numbers) of the lines with a feed and no price in
// currency 1 (DRA_COUT1 empty or 0), in line order; the current line is kept.
// AvecPart: only lines with a share count.
std::vector<std::string> AlimentsSansPrix(vx::Dataset& Lignes, bool AvecPart = false);
// The message naming them; empty when there is none.
std::string MessageAlimentsSansPrix(const std::vector<std::string>& Noms);
inline constexpr int TexteAlimentsSansPrix = 109710;

// The price of a mix as its head line carries it into the ration, from the
// components' as-fed shares (DRA_PCTMEL): per kg of the mix's dry matter when it
// holds a forage with a fill value (the ration then reads its quantity of dry
// matter), else per kg as fed; in currency 1 per its price basis.
struct PrixMelange {
    double Prix = 0;
    bool ParKgMS = false;
};
PrixMelange PrixDuMelange(const std::vector<LigneMelange>& Composants, const std::string& TypeUE,
                          const std::string& TypeUF);
// The components of the table as the head values read them.
std::vector<LigneMelange> LignesComposants(vx::Dataset& Lignes);
// The result grid's price title once the price is known: "...brut" or "...MS".
inline constexpr int TexteCoutMelangeBrut = 109840;
inline constexpr int TexteCoutMelangeMS = 109841;

// The head values of a validated mix, from the components as written into the ration.
struct ContexteTeteMelange {
    std::string TypeUE, TypeUF;   // the production's fill and energy codes
    int TypeCalcul = 0;
    double NbKgPourPrix1 = 1, NbKgPourPrix2 = 1, CoeffM1VersM2 = 0;
    // The components' names (DRA_NOM), in the same order, for the refusal's message;
    // without one the feed number names it.
    std::vector<std::string> NomsComposants;
};
// Writes DRA_PMS, DRA_UEL/DRA_UEB (when above 0), every item's field (emptied when no component
// has a value for it, a price excepted) and DRA_COUT2 into the
// current record of Tete (edited and posted) when the shares total 99.5 to 100.5 %; false and
// nothing written otherwise. A component with a share and no dry matter: false, Erreur names it.
bool EcrireValeursTeteMelange(vx::Dataset& Tete, const std::vector<LigneMelange>& Composants,
                              const ContexteTeteMelange& Contexte, ISubstitutionMelange& Substitution,
                              std::string* Erreur = nullptr);
