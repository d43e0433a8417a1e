/*
 * Computes the heifer growth plan from the dialog's entries. The text helpers turn entries into
 * derived gains, insemination age and insemination weight, each falling back to TexteIncalculable.
 * SeriesGenisse and RationsGenisse then build chart points and per-stage rations from whole-number
 * values. SeriesGenisse applies the same age and count tests that RefusPlanGenisse applies for
 * RationsGenisse, so both give empty results for the same refused values.
 */
#include "analyses/CourbeGenisse.h"

#include "platform/text/NumberFormat.h"

#include <cmath>

namespace {

// Text that parses to infinity or NaN is rejected like text that does not parse, so no derived
// value is built from it.
bool nombre(const std::string& t, double& v) { return vx::tryStrToFloat(t, v) && std::isfinite(v); }

// Half-even rounding: 2.5 gives 2 and 3.5 gives 4.
double arrondi(double v) { return double(vx::roundToIntegerHalfEven(v)); }

std::string entier(double v)
{
    return std::isfinite(v) ? vx::formatFloat("0", v) : std::string(TexteIncalculable);
}

} // namespace

// Gain in g/day over the first six months: 45 kg at birth and 250 kg at 6 months give 205 * 1000 /
// 182.4 = 1123.9, shown as "1124".
std::string CalculerGmq0a6(const std::string& PoidsNaiss, const std::string& Poids6Mois)
{
    double w0 = 0, w6 = 0;
    if (!nombre(PoidsNaiss, w0) || !nombre(Poids6Mois, w6))
        return TexteIncalculable;
    return entier((w6 - w0) * 1000 / (6 * JoursParMois));
}

std::string CalculerAgeIA(const std::string& AgeAuVelage)
{
    int a = 0;
    if (!vx::tryStrToInt(AgeAuVelage, a))
        return TexteIncalculable;
    // Insemination age is the calving age less nine months: 30 gives "21".
    return std::to_string(a - 9);
}

std::string CalculerPoidsIA(const std::string& PoidsAuVelage, const std::string& GmqIAVelage)
{
    double w = 0, g = 0;
    if (!nombre(PoidsAuVelage, w) || !nombre(GmqIAVelage, g))
        return TexteIncalculable;
    // Calving weight less nine months of gain at the given g/day: 650 - 0.7 * 9 * 30.4 = 458.48,
    // shown as "458".
    return entier(w - g / 1000 * 9 * JoursParMois);
}

std::string CalculerGmq6aIA(const std::string& PoidsIA, const std::string& Poids6Mois, const std::string& AgeIA)
{
    double wia = 0, w6 = 0, age = 0;
    // An insemination age of 6 is refused because it would make the divisor below zero.
    if (!nombre(PoidsIA, wia) || !nombre(Poids6Mois, w6) || !nombre(AgeIA, age) || age == 6)
        return TexteIncalculable;
    // For example, 458 kg at insemination, 250 kg at 6 months and age 21 give 208000 / (15 * 30.4)
    // = 456.1, shown as "456".
    return entier((wia - w6) * 1000 / ((age - 6) * JoursParMois));
}

TSeriesGenisse SeriesGenisse(const TValeursGenisse& v)
{
    TSeriesGenisse s;
    if (v.AgeIA <= 6 || v.AgeVelage <= v.AgeIA || v.NbIA < 0 || v.NbVel < 0)
        return s;
    // Each phase is cut into count + 1 equal steps, with the weight step rounded. For 250 to 458
    // kg with NbIA = 2, the step is 69.33, rounded to 69, and a1 = 15 / 3 = 5. The points are (6,
    // 250), (11, 319), (16, 388), then the exact (21, 458).
    const double s1 = arrondi(double(v.PoidsIA - v.Poids6Mois) / (v.NbIA + 1));
    const double s2 = arrondi(double(v.PoidsVelage - v.PoidsIA) / (v.NbVel + 1));
    const double a1 = double(v.AgeIA - 6) / (v.NbIA + 1);
    const double a2 = double(v.AgeVelage - v.AgeIA) / (v.NbVel + 1);
    s.Rations.push_back({6, double(v.Poids6Mois)});
    for (int k = 1; k <= v.NbIA; ++k)
        s.Rations.push_back({6 + k * a1, v.Poids6Mois + k * s1});
    s.Rations.push_back({double(v.AgeIA), double(v.PoidsIA)});
    for (int k = 1; k <= v.NbVel; ++k)
        s.Rations.push_back({v.AgeIA + k * a2, v.PoidsIA + k * s2});
    s.Rations.push_back({double(v.AgeVelage), double(v.PoidsVelage)});

    // The monthly series uses one rounded gain per month and phase. For example, (250 - 45) / 6 =
    // 34.17 gives 34, so months 1 to 5 read 79 to 215 before the exact 250 at month 6.
    const double m0 = arrondi(double(v.Poids6Mois - v.PoidsNaiss) / 6);
    const double m1 = arrondi(double(v.PoidsIA - v.Poids6Mois) / (v.AgeIA - 6));
    const double m2 = arrondi(double(v.PoidsVelage - v.PoidsIA) / (v.AgeVelage - v.AgeIA));
    s.Mois.push_back({0, double(v.PoidsNaiss)});
    for (int mois = 1; mois <= 5; ++mois)
        s.Mois.push_back({double(mois), v.PoidsNaiss + mois * m0});
    s.Mois.push_back({6, double(v.Poids6Mois)});
    for (int k = 1; k <= v.AgeIA - 6; ++k)
        s.Mois.push_back({double(6 + k), v.Poids6Mois + k * m1});
    s.Mois.push_back({double(v.AgeIA), double(v.PoidsIA)});
    for (int k = 1; k <= v.AgeVelage - v.AgeIA; ++k)
        s.Mois.push_back({double(v.AgeIA + k), v.PoidsIA + k * m2});
    s.Mois.push_back({double(v.AgeVelage), double(v.PoidsVelage)});
    s.AgeMax = v.AgeVelage;
    // The weight axis ends 50 kg above the calving weight, the highest point of both series.
    s.PoidsMax = v.PoidsVelage + 50;
    return s;
}

std::vector<TRationGenisse> RationsGenisse(const TValeursGenisse& v)
{
    std::vector<TRationGenisse> r;
    if (RefusPlanGenisse(v) != 0)
        return r;
    // Durations are in days: months per step times 30.4, rounded. For example, 15 months over 3
    // steps gives 5 * 30.4 = 152.
    const int w1 = int(arrondi(double(v.PoidsIA - v.Poids6Mois) / (v.NbIA + 1)));
    const int d1 = int(arrondi(double(v.AgeIA - 6) / (v.NbIA + 1) * JoursParMois));
    const int w2 = int(arrondi(double(v.PoidsVelage - v.PoidsIA) / (v.NbVel + 1)));
    const int d2 = int(arrondi(double(v.AgeVelage - v.AgeIA) / (v.NbVel + 1) * JoursParMois));
    // Rations up to insemination use Gmq6aIA and d1. The insemination ration and every one after
    // it use GmqIAVelage and d2, which makes 3 + NbIA + NbVel in all.
    r.push_back({"Ration 6 mois", v.Poids6Mois, v.Gmq6aIA, d1});
    for (int k = 1; k <= v.NbIA; ++k)
        r.push_back({"Ration vers IA n°" + std::to_string(k), v.Poids6Mois + k * w1, v.Gmq6aIA, d1});
    r.push_back({"Ration IA", v.PoidsIA, v.GmqIAVelage, d2});
    for (int k = 1; k <= v.NbVel; ++k)
        r.push_back({"Ration vers vêlage n°" + std::to_string(k), v.PoidsIA + k * w2, v.GmqIAVelage, d2});
    r.push_back({"Ration vêlage", v.PoidsVelage, v.GmqIAVelage, d2});
    return r;
}

int RefusPlanGenisse(const TValeursGenisse& v)
{
    // Counts are checked before ages, so a negative count reports TexteRefusIncalculable even when
    // the ages are also refused.
    if (v.NbIA < 0 || v.NbVel < 0)
        return TexteRefusIncalculable;
    if (v.AgeIA <= 6 || v.AgeVelage <= v.AgeIA)
        return TexteRefusAges;
    return 0;
}

bool GenisseCroissanceRapide(int TypeRation) { return TypeRation == 10052 || TypeRation == 20307; }
