#pragma once
// Reading one value of the current ration from the result and total-row tables,
// whatever their filter and without moving their cursor for the screens.
#include <optional>
#include <string_view>

namespace vx {
class Dataset;
}

// RES_VALEUR of the ration's result row whose RES_LIBELLE is code; nothing when
// the row is missing or its value empty.
std::optional<double> LireValeurResultat(vx::Dataset& resultats, int noRation, std::string_view code);
// The field champ of the ration's total row whose CRA_NOMCUMUL is nomCumul;
// nothing when the row is missing or the value empty.
std::optional<double> LireValeurCumul(vx::Dataset& cumuls, int noRation, std::string_view nomCumul,
                                      std::string_view champ);
