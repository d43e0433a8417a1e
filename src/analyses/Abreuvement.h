#pragma once
// The drinking-water dialog's figures without the dialog: the water the feeds
// bring, the animal's need at a temperature and what is left to drink.
#include <string>
#include <string_view>

namespace vx {
class Dataset;
}

// RES_VALEUR of the ration's result row code, rounded half-even to 1, 2 or 3
// decimals (any other decimals: a whole number); 0 when the row is missing or empty.
double LireResultatArrondi(vx::Dataset& resultats, int noRation, std::string_view code, int decimales);

// The need is never taken below 15 degrees.
int TemperatureBesoin(int temperature);

struct TextesAbreuvement {
    std::string ApportAliment; // litres from the feeds, 15 significant digits
    std::string Besoin;        // "0.0"
    std::string Total;         // "0.0", never below 0
};
// The texts from the feeds' water and the need, the total read back from the
// two texts as the dialog shows them.
TextesAbreuvement CalculerAbreuvement(double eauAliments, double besoin);
// The feeds' water of the ration: total as-fed quantity (result "12") less the
// dry-matter intake (result "1"), each rounded to one decimal.
double EauAliments(vx::Dataset& resultats, int noRation);
