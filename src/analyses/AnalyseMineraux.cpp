#include "analyses/AnalyseMineraux.h"

#include "analyses/LectureRation.h"
#include "platform/text/NumberFormat.h"

#include <exception>

std::string TexteAbsorption(std::optional<double> coefficient, const std::string& libelle)
{
    if (!coefficient || !(*coefficient > 0))
        return {};
    return libelle + " " + vx::formatFloat("0", *coefficient * 100) + " %";
}

std::array<std::string, 3> TextesAbsorption(vx::Dataset& resultats, int noRation, const std::string& libelle)
{
    std::array<std::string, 3> t;
    try {
        const char* codes[3] = {"21", "22", "23"};
        for (int i = 0; i < 3; ++i)
            t[i] = TexteAbsorption(LireValeurResultat(resultats, noRation, codes[i]), libelle);
    } catch (const std::exception&) {
        return {};
    }
    return t;
}
