#pragma once
// What one least-cost optimisation command keeps between its passes: the
// production's codes, the caller's weights, the work lists built from the
// ration's lines, the model script replayed into every pass, and the results
// the calculate action reads afterwards.
#include "optim/EffetAdjuvant.h"
#include "optim/ProgrammeMoindreCout.h"

#include <array>
#include <optional>
#include <string>
#include <vector>

// One line of the model as the per-pass rows read it: its values as the model
// takes them (ValeurModele), the starches per kg of dry matter.
struct ColonneLigne {
    std::string Colonne;      // "ALI_" + order + "_" + feed + "_" + kind + "_" + sub-line
    bool Fourrage = false;    // its fill value is present
    double Encombrement = 0;  // the fill value of a forage
    double UFL = 0;           // the energy values when above 0, else 0
    double UFV = 0;
    bool AvecPMS = false;     // its dry matter is present
    double PMS = 0;           // dry matter %
    double AmidonSoluble = 0; // per kg DM
    double AmidonRumen = 0;   // per kg DM
};

// Sums of a pass's solution, in kg of dry matter unless said.
struct TotauxPassage {
    double ConcentresMS = 0;   // non-forage lines with energy
    double ConcentresBrut = 0; // the same, as fed
    double AutresMS = 0;       // the other non-forage lines
    double FourragesMS = 0;
    double FourragesEncombrement = 0; // forage fill
    double FourragesUFL = 0;
};

// A custom-feed component that takes part in the model.
struct ColonneComposant {
    std::string Colonne;
    std::string Unite; // "%" or "Kg"
    std::optional<double> QteMin, QteMax; // as the model takes them; none when empty
    double ProteineTannable = 0; // per kg DM; 0 unless the component's protein is tannable
    double AmidonSoluble = 0;    // per kg DM
};

struct ContexteOptimisation {
    // Production codes, read once per command ("UEL", "UFL" ...).
    std::string CodeEncombrement, CodeEnergie;
    // Digestibility weights handed over by the caller.
    double PoidsCaDig = 1, PoidsPDig = 1, PoidsMgDig = 1;
    // Kilograms the prices of currencies 1 and 2 refer to.
    int NbKgPourPrix1 = 1, NbKgPourPrix2 = 1;

    bool SolutionTrouvee = false;
    bool ModeChoix = false;
    bool Annulation = false;
    double CoutOptimal = 0; // currency 1 per day

    // Custom compound feed: its head line, its quantities (-1 without a head).
    bool AlimentCarteTrouve = false;
    int OrdreAlimentCarte = 0;
    double QteMinAlimentCarte = -1, QteMaxAlimentCarte = -1;

    // The first selected component naming a tanning adjuvant (its column), the
    // product, its minimum dose, its dry matter / 100 and its values.
    std::string ComposantAdjuvant, ProduitAdjuvant;
    double DoseMiniAdjuvant = 0, MSAdjuvant = 0;
    double AdjuvantUFL = 0, AdjuvantUFV = 0, AdjuvantPDIN = 0, AdjuvantPDIE = 0, AdjuvantPDIA = 0, AdjuvantPR = 0,
           AdjuvantLYSDI = 0, AdjuvantMETDI = 0, AdjuvantLEUDI = 0, AdjuvantPHEDI = 0, AdjuvantHISDI = 0,
           AdjuvantTHRDI = 0, AdjuvantAMIDSOLUBLE = 0, AdjuvantAMIDRUMEN = 0, AdjuvantAMIDINTES = 0;
    // The adjuvant's effects of the latest pass, for the read-back and the head line.
    EffetsAdjuvant Effets;

    // Sums of the latest pass's solution.
    TotauxPassage Totaux;
    // Fill per kg as fed of the concentrates, used by the fill rows.
    double CoefEncombrementConcentre = 0;

    // Adjuvant loop: regression inputs, protein floor, and the latest summary.
    double P = 22, S = 15, R = 6;
    double PlancherProteines = 0;
    double Pb = 0, Qb = 0, Sb = 0, Rb = 0;

    // Work lists built from the lines.
    std::vector<ColonneLigne> ColonnesLignes;
    std::vector<ColonneComposant> ColonnesComposants;

    // Choice study: group orders, their alternative counts, the alternative of
    // each group under study (as text, compared with the sub-line number).
    std::vector<std::string> GroupesChoix;
    std::vector<int> NbAlternatives;
    std::vector<std::string> AlternativesCourantes;
    std::string LibelleCombinaison, TexteSolutions;
    // The study's cheapest combination (its record in TexteSolutions), -1 without one.
    long long MeilleureCombinaison = -1;

    std::string TexteEffetAdjuvant, MessageErreurOptim;
    // Without solution: the bounds that could not be met, for the user.
    std::string MotifEchec;
    // The custom feed stayed at 0 because the choice study ran.
    bool AlimentCarteHorsEtude = false;

    // Criteria that no line of the model gives a value for: their totals are unknown.
    std::vector<std::string> CriteresSansValeur;

    // The stable part of the model, one entry per solver call, its values at 15
    // significant digits: the optimum the user sees is that of these values.
    std::vector<std::string> ScriptModele;
    // Every row the passes' models hold: the script's and each pass's own.
    TableLignesProgramme LignesProgramme;
    // The pass's columns and their dry matters as the model takes them (0 when empty), in column order.
    std::vector<std::string> ColonnesPassage;
    std::vector<double> PMSPassage;

    const ColonneLigne* ColonneLigneDe(const std::string& colonne) const;
    bool EstComposant(const std::string& colonne) const;
};
