#pragma once
// The real absorption coefficients the major-minerals window shows under its
// calcium, phosphorus and magnesium gauges.
#include <array>
#include <optional>
#include <string>

namespace vx {
class Dataset;
}

// libelle + " " + v x 100 as a whole number + " %" for a coefficient above 0;
// empty otherwise (the panel is then hidden).
std::string TexteAbsorption(std::optional<double> coefficient, const std::string& libelle);
// The three texts of the results "21" (Ca), "22" (P) and "23" (Mg) of the ration;
// all three empty when reading fails.
std::array<std::string, 3> TextesAbsorption(vx::Dataset& resultats, int noRation, const std::string& libelle);
