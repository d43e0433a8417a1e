#pragma once
// The ruminal and metabolic acidosis indicators of the ruminal-activity window,
// from the ration's supplies per kg of dry matter (total row "0").
#include <optional>

namespace vx { class Dataset; }

struct DonneesAcidose {
    double IFIB = 0, PR = 0, BIOPH = 0, S = 0, PA = 0, PT = 0, PTM = 0, KGMS = 0;
};

struct IndicateursAcidose {
    double PAH = 0;   // acidogenic power
    double D = 0;     // intermediate term of the buffering power
    double PTH = 0;   // ruminal buffering power
    double AR = 0;    // ruminal acidosis, never below 0
    double PAM = 0;   // metabolic acidogenic power
    double PTMet = 0; // metabolic buffering power
    double AM = 0;    // metabolic acidosis
};

// Productions whose code starts with "10" correct the fibrosity index for the intake.
bool EstFamilleDix(int TypeRation);

// The six indicators, in double precision and in the order of the published
// equations; a dry-matter intake of 0 drops the PTM term instead of dividing by 0.
IndicateursAcidose CalculerAcidose(const DonneesAcidose& Donnees, int TypeRation);

// The inputs from the total-row table as filtered on the current ration: its row
// "0", when that row's CRA_PA is filled (nothing otherwise: no row, not
// calculated). The table's current row is kept.
std::optional<DonneesAcidose> LireDonneesAcidose(vx::Dataset& Cumuls);
