#include "analyses/LectureRation.h"

#include "core/FieldAccess.h"
#include "core/ValeursVides.h"
#include "platform/dataset/DatasetScopes.h"

#include <array>
#include <cstdint>
#include <string>

namespace {

// Reads a field of the row [noRation, code] with the table's filter lifted; the
// display is suspended and the current row, the filter and the display come back
// however the read ends.
std::optional<double> lireLigne(vx::Dataset& t, std::string_view cleRation, std::string_view cleCode, int noRation,
                                std::string_view code, std::string_view champ)
{
    if (!t.active())
        return std::nullopt;
    vx::FilterLifted toutes(t, {.keepPosition = true, .refreshViews = false});
    const std::string cles = std::string(cleRation) + ";" + std::string(cleCode);
    const std::array<vx::Variant, 2> valeurs{vx::Variant(std::int32_t(noRation)), vx::Variant(std::string(code))};
    if (!t.locate(cles, valeurs))
        return std::nullopt;
    const double v = LireChampReel(t.fieldByName(champ));
    if (v == ValeurVide)
        return std::nullopt;
    return v;
}

} // namespace

std::optional<double> LireValeurResultat(vx::Dataset& resultats, int noRation, std::string_view code)
{
    return lireLigne(resultats, "RES_NORAT", "RES_LIBELLE", noRation, code, "RES_VALEUR");
}

std::optional<double> LireValeurCumul(vx::Dataset& cumuls, int noRation, std::string_view nomCumul,
                                      std::string_view champ)
{
    return lireLigne(cumuls, "CRA_NORAT", "CRA_NOMCUMUL", noRation, nomCumul, champ);
}
