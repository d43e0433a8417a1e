#pragma once
// What the performance indices window shows, without the window: the dairy
// ration's deviations from its requirements and recommendations, what each
// costs or brings in milk (litres a day), protein and fat rates (g/kg of milk)
// by fixed response equations, the effect of a fixed further step, and the
// horizontal bar of each effect around its page's base line.
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace vx {
class Dataset;
}

// The figures of the current ration the effects are computed from: LAIT the
// permitted milk (result "7"), then the total rows' fields (suffix b
// requirement per day, r recommendation per kg DM, a supply per day, s supply
// per kg DM, e balance).
struct EntreesIndicateursPerf {
    double LAIT = 0;
    double UFLb = 0, PDIEb = 0, AGEb = 0;                            // row "3"
    double PRr = 0, PDIAr = 0, IFr = 0, LCr = 0, LYSr = 0, METr = 0; // row "2"
    double PDIEa = 0, AGEa = 0, LCa = 0;                             // row "1"
    double LYSs = 0, METs = 0, BIOs = 0;                             // row "0"
    double UFLe = 0, PDIEe = 0, AGEe = 0;                            // row "5"
    double PRe = 0, PDIAe = 0, IFe = 0, LCe = 0, LYSe = 0, METe = 0; // row "4"
};

// The biophase has no recommendation of its own.
inline constexpr double RecommandationBiophase = 200;

// The total rows' fields of the ration, the rows located in the order "3", "2",
// "1", "0", "5", "4" with the table's filter lifted; a missing row or an empty
// field counts as 0. The table's filter, current row and display come back
// however the read ends. LAIT is left at 0.
EntreesIndicateursPerf LireEntreesIndicateursPerf(vx::Dataset& cumuls, int noRation);

// One bar and its shadow, in window pixels, from the base line's x.
struct BarreEffet {
    int Gauche = 0, Largeur = 0;
    int OmbreGauche = 0, OmbreLargeur = 0;
    std::uint32_t Couleur = 0; // 0xRRGGBB
};
inline constexpr std::uint32_t CouleurEffetVert = 0x00FF00, CouleurEffetJaune = 0xFFFF00,
                               CouleurEffetRouge = 0xFF0000;
// The longest bar: a full-scale effect.
inline constexpr int LargeurBarreMax = 60;

// The bar of effect e at full scale s from base line x: a gain grows right in
// green; a loss grows left in yellow, red past half the scale (strict: only at
// full scale). The shadow is two pixels longer.
BarreEffet AfficherBarreEffet(int x, double e, double s, bool strict);

// One criterion's row: the names of its labels and bar, its fixed step caption,
// its texts, and the effect its bar shows (nothing: no bar).
struct LigneIndicateur {
    std::string Critere;       // the label naming the criterion ("lbUFL")
    std::string NomReco;       // "rPLUFL"
    std::string NomEcart;      // "ePLUFL"
    std::string NomEffet;      // "rUFLPL"
    std::string NomEffetPas;   // "rUFL1PL"; empty when the step's effect is a fixed caption
    std::string NomBarre;      // "HistoPLUFL"; its shadow "OmbreHisto" + the same
    std::string Pas;           // the step, fixed: "+1"
    std::string TexteReco, TexteEcart, TexteEffet, TexteEffetPas;
    std::optional<double> Effet, EffetPas;
};

struct PageIndicateursPerf {
    std::string Code;          // "PL", "TP", "TB"; the base line is "LigneBase" + Code
    int Titre = 0;             // text id of the page and its heading
    double PleineEchelle = 0;  // the effect a full bar shows
    bool Strict = false;
    std::vector<std::string> Echelle; // the five captions under the bars, left to right
    std::vector<LigneIndicateur> Lignes;
};

// The three pages (milk, protein rate, fat rate) with every text and effect.
std::array<PageIndicateursPerf, 3> CalculerIndicateursPerf(const EntreesIndicateursPerf& e);

// The same pages with their names, captions and steps but no figures: what the
// window builds before anything is computed.
std::array<PageIndicateursPerf, 3> PagesIndicateursPerf();
