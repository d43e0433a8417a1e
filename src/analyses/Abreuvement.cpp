#include "analyses/Abreuvement.h"

#include "analyses/LectureRation.h"
#include "platform/text/NumberFormat.h"

#include <algorithm>

double LireResultatArrondi(vx::Dataset& resultats, int noRation, std::string_view code, int decimales)
{
    const std::optional<double> v = LireValeurResultat(resultats, noRation, code);
    if (!v)
        return 0;
    if (decimales >= 1 && decimales <= 3)
        return vx::roundHalfEven(*v, decimales);
    return double(vx::roundToIntegerHalfEven(*v));
}

int TemperatureBesoin(int temperature) { return std::max(temperature, 15); }

TextesAbreuvement CalculerAbreuvement(double eauAliments, double besoin)
{
    TextesAbreuvement t;
    // 45.3 - 21.0 is 24.299999999999997 in binary: 15 digits show 24.3.
    t.ApportAliment = vx::floatToStr(eauAliments);
    t.Besoin = vx::formatFloat("0.0", besoin);
    double b = 0, a = 0;
    if (!vx::tryStrToFloat(t.Besoin, b))
        b = 0;
    if (!vx::tryStrToFloat(t.ApportAliment, a))
        a = 0;
    t.Total = vx::formatFloat("0.0", std::max(b - a, 0.0));
    return t;
}

double EauAliments(vx::Dataset& resultats, int noRation)
{
    return LireResultatArrondi(resultats, noRation, "12", 1) - LireResultatArrondi(resultats, noRation, "1", 1);
}
