/*
 * Builds the fattening plan from a growth curve read out of the parameter table. The curve gives
 * the daily gain at a live weight and its antiderivative, and their mean over the plan's weight
 * range sets a factor k so that the scaled curve averages the target gain. CalculerApercu and
 * CalculerPlan both walk the rations in equal weight or day steps with that factor; the preview
 * keeps drawing where the plan refuses. The Accepter functions test the first and last middle
 * weights against the curve's bounds, using the same rounded half step.
 */
#include "analyses/GenerationRations.h"

#include "core/Routines.h"
#include "platform/text/NumberFormat.h"
#include "ration/RatFichierParamRation.h"
#include "ration/RatParametres.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <span>

namespace {

constexpr int CodeCroissance = 90;

// Rounds to a whole number but returns a double, so weights and gains stay in floating-point
// arithmetic.
double arrondi(double v) { return double(vx::roundToIntegerHalfEven(v)); }

} // namespace

double LireParamCroissance(TRatParametres* Parametres, const std::string& Nom)
{
    if (!Parametres || !Parametres->active())
        return 0;
    auto& p = *Parametres;
    const vx::Variant cle[] = {vx::Variant(Nom), vx::Variant(std::int32_t(CodeCroissance))};
    if (!p.locate("PAR_ID;PAR_CODETYPE", std::span<const vx::Variant>(cle)))
        return 0;
    double v = 0;
    const std::string texte = p.fieldByName("PAR_FORMULE").asString();
    return vx::tryStrToFloatAnySeparator(texte, v) ? v : 0;
}

std::string VarianteCourbe(int TypeCalcul, TRatFichierParamRation& ParamRation, int NoRation)
{
    if (TypeCalcul != 3)
        return {};
    std::string valeur;
    bool trouve = false;
    const bool filtre = ParamRation.filtered();
    // The filter is lifted for the lookup so that a row it hides is still found, and it is put
    // back only when it was on before.
    if (filtre)
        ParamRation.setFiltered(false);
    const vx::Variant cle[] = {vx::Variant(std::int32_t(NoRation)), vx::Variant(std::string("ENVTYPERAT"))};
    if (ParamRation.locate("PAR_NORAT;PAR_ID", std::span<const vx::Variant>(cle))) {
        trouve = true;
        valeur = ParamRation.fieldByName("PAR_VALEUR").asString();
    }
    if (filtre)
        ParamRation.setFiltered(true);
    // Only a found row whose value is exactly "313083" gives the empty variant; a missing row
    // gives "CC" like any other value.
    return trouve && valeur == "313083" ? std::string() : std::string("CC");
}

TCourbeCroissance::TCourbeCroissance(TRatParametres* Parametres, int Type, const std::string& Variante)
    : TypeCalcul(Type)
{
    // Every name shares this base: with Variante "CC" the first gain term is read from
    // "EqGRCC_GMQ1" and its exponent from "EqGRCC_pGMQ1".
    const std::string base = "EqGR" + Variante + "_";
    auto lire = [&](const std::string& suffixe) { return LireParamCroissance(Parametres, base + suffixe); };
    BorneInfPds = lire("BorneInfPds");
    BorneSupPds = lire("BorneSupPds");
    for (int i = 0; i < 4; ++i) {
        GMQ[i] = lire("GMQ" + std::to_string(i + 1));
        pGMQ[i] = lire("pGMQ" + std::to_string(i + 1));
    }
    GMQd = lire("GMQd");
    a1 = lire("a1");
    a2 = lire("a2");
    PV0 = lire("PV0");
}

namespace {

// The lower bound is tested first: with bounds 200 and 700, a weight of 150 gives 200 and 800
// gives 700. When both bounds read 0, every weight clamps to 0.
double borner(const TCourbeCroissance& c, double w)
{
    if (c.BorneInfPds > w)
        return c.BorneInfPds;
    if (w > c.BorneSupPds)
        return c.BorneSupPds;
    return w;
}

} // namespace

double TCourbeCroissance::GmqSelonPoids(double w) const
{
    w = borner(*this, w);
    if (TypeCalcul == 3) {
        double g = GMQd;
        for (int i = 0; i < 4; ++i)
            g += GMQ[i] * std::pow(w, pGMQ[i]);
        return g;
    }
    return 1000 * a2 * w * std::log(PV0 * std::exp(a1) / w);
}

double TCourbeCroissance::PrimitiveGmq(double w) const
{
    w = borner(*this, w);
    if (TypeCalcul == 3) {
        double p = GMQd * w;
        for (int i = 0; i < 4; ++i)
            // An exponent of -1 integrates to a logarithm.
            p += pGMQ[i] == -1 ? GMQ[i] * std::log(w) : GMQ[i] * std::pow(w, pGMQ[i] + 1) / (pGMQ[i] + 1);
        return p;
    }
    // Differentiating the first term yields 1000 a2 w ln(...) minus 500 a2 w, and the second
    // term's derivative of 500 a2 w cancels that remainder, which gives back GmqSelonPoids.
    return 500 * a2 * w * w * std::log(PV0 * std::exp(a1) / w) + 250 * a2 * w * w;
}

double TCourbeCroissance::GmqMoyen(double a, double b) const
{
    // Equal weights would divide 0 by 0, so the gain at that weight is used instead.
    if (a == b)
        return GmqSelonPoids(b);
    // The mean of the gain over the interval comes from the antiderivative, and it is the same for
    // either order. Two weights clamped to the same bound give equal primitives and a mean of 0,
    // which echelleSure rejects.
    return (PrimitiveGmq(a) - PrimitiveGmq(b)) / (a - b);
}

namespace {

// A scale that no finite, non-zero mean gives is no scale.
bool echelleSure(double moyen) { return std::isfinite(moyen) && moyen != 0; }

// The days stepping of one ration from weight c over `pas` days: the middle
// weight and the gain (g/day) found where two estimates agree within 0.5 kg.
void pasJours(const TCourbeCroissance& courbe, double k, double c, double pas, double& g, double& b)
{
    double a = c;
    b = 0;
    // g is read as the first estimate and returned as the last. Because a starts at c and b at 0,
    // the loop runs at least once unless c is within 0.5 kg of 0. Example: c 300, pas 100 days and
    // g 1000 give a middle weight of 350; g then becomes the scaled curve there, and b is the
    // middle weight it implies.
    for (int n = 0; n < IterationsMaxPas && std::fabs(a - b) > 0.5; ++n) {
        a = c + g / 1000 * pas / 2;
        g = courbe.GmqSelonPoids(a) * k;
        b = c + g / 1000 * pas / 2;
    }
}

} // namespace

TApercuPlan CalculerApercu(const TCourbeCroissance& Courbe, const TEntreesPlan& e)
{
    TApercuPlan a;
    double s = e.PoidsDebut;
    if (e.PreEngraissement)
        s += e.GmqPreEng / 1000.0 * e.DureePreEng;
    const double fin = e.PoidsFin;
    const double g = e.Gmq;
    // Continuing that example, an end of 600 kg at 1200 g/day gives 338.75 / 1.2 = 282.3, so 282
    // days; a target of 0 gives 0.
    a.Duree = int(g != 0 ? arrondi((fin - s) / (g / 1000)) : 0);
    const int n = std::max(e.NbRations, 1);
    a.Pas = e.ParJours ? double(a.Duree) / n : (fin - s) / n;
    // An end below the start leaves Trace false, with no points and no curve; only Duree and Pas
    // are set.
    if (fin < s)
        return a;
    a.Trace = true;
    const double moyen = Courbe.GmqMoyen(s, fin);
    // k makes the curve's mean over [s, fin] equal the target. Without a usable mean, k is 0 and
    // every point's gain is 0.
    const double k = echelleSure(moyen) ? DivisionSure(g, moyen) : 0;
    if (!e.ParJours) {
        for (int i = 1; i <= n; ++i) {
            // This is the middle of the i-th equal weight step: from 260 kg in steps of 84 kg, the
            // middles are 302, 386 and so on.
            const double m = arrondi(s + a.Pas / 2 + (i - 1) * a.Pas);
            a.Points.push_back({m, Courbe.GmqSelonPoids(m) * k});
        }
    } else {
        double c = arrondi(s);
        double y = g; // g/day, carried from one ration to the next
        for (int i = 1; i <= n; ++i) {
            double b = 0;
            pasJours(Courbe, k, c, a.Pas, y, b);
            const double m = arrondi(b);
            a.Points.push_back({m, y});
            // The next ration starts half a step of gain past this middle weight, that is, at this
            // ration's end.
            c = arrondi(m + y / 1000 * a.Pas / 2);
        }
    }
    // n is at least 1, so Points is never empty here.
    a.XMin = a.Points.front().x;
    a.XMax = a.Points.back().x;
    // The y range is seeded with the target, so it always includes it.
    a.YMin = a.YMax = g;
    for (int j = 0; j <= 50; ++j) {
        const double x = a.XMin + j * (a.XMax - a.XMin) / 50;
        const double y = Courbe.GmqSelonPoids(x) * k;
        a.Courbe.push_back({x, y});
        a.YMin = std::min(a.YMin, y);
        a.YMax = std::max(a.YMax, y);
    }
    // A single ration puts both ends on the same point, so Valider is false.
    a.Valider = a.XMin < a.XMax;
    return a;
}

TPlanEngraissement CalculerPlan(const TCourbeCroissance& Courbe, const TEntreesPlan& e)
{
    TPlanEngraissement p;
    // floor drops the time of day from the start date.
    double date = std::floor(e.Date);
    double pd = e.PoidsDebut;
    const double pf = e.PoidsFin;
    if (e.PreEngraissement) {
        p.PreEngraissement = true;
        // Example: 250 kg at 800 g/day for 15 days ends at 262 kg, with a middle of 256; the plan
        // proper then starts at 262 kg, 15 days later.
        const double pf1 = arrondi(e.GmqPreEng / 1000.0 * e.DureePreEng + pd);
        p.Pre = {pd, arrondi(pd + (pf1 - pd) / 2), pf1, e.GmqPreEng, e.DureePreEng, date};
        date += e.DureePreEng;
        pd = pf1;
    }
    if (pd >= pf) {
        p.Refus = TexteRefusPreEng;
        return p;
    }
    const double g0 = e.Gmq;
    const double moyen = Courbe.GmqMoyen(pd, pf);
    // A target gain of 0 or below is refused the same way as a curve without a mean.
    if (!echelleSure(moyen) || g0 <= 0) {
        p.Refus = TexteRefusCourbe;
        return p;
    }
    const int n = std::max(e.NbRations, 1);
    const double t = arrondi((pf - pd) / (g0 / 1000));
    const double k = g0 / moyen;
    const double pas = e.ParJours ? t / n : (pf - pd) / n;
    double s = pd;
    for (int i = 1; i <= n; ++i) {
        double m = 0, fin = 0, g = 0;
        if (!e.ParJours) {
            m = arrondi(s + pas / 2);
            g = Courbe.GmqSelonPoids(m) * k;
            fin = arrondi(s + pas);
        } else {
            // Here each ration's iteration starts from the target gain, whereas the preview
            // carries over the previous ration's gain.
            g = g0;
            double b = 0;
            pasJours(Courbe, k, s, pas, g, b);
            m = arrondi(b);
            fin = arrondi(g / 1000 * pas + s);
        }
        // The gain is rounded to whole tens, so 1234 g/day becomes 1230; a non-finite gain counts
        // as 0.
        const double gain = std::isfinite(g) ? 10 * arrondi(g / 10) : 0;
        // A ration without gain has no duration: the whole plan is refused.
        if (gain <= 0) {
            p.Rations.clear();
            p.Refus = TexteRefusCourbe;
            return p;
        }
        TRationPlan r;
        r.PoidsDebut = s;
        r.PoidsMilieu = m;
        r.PoidsFin = fin;
        r.Gmq = int(gain);
        // The duration comes from the rounded gain: 85 kg at 1230 g/day is 69.1, so 69 days, and
        // the next ration's date follows it.
        r.Duree = int(arrondi((fin - s) / (gain / 1000)));
        r.Date = date;
        p.Rations.push_back(r);
        date += r.Duree;
        s = fin;
    }
    return p;
}

bool LireEntierSaisi(const std::string& Texte, int& Valeur)
{
    std::string t;
    // Every character equal to the separator is dropped, wherever it sits: with "." as the
    // separator, "1.250" reads 1250.
    const char sep = vx::FormatSettings::thousandSeparator();
    for (char c : Texte)
        if (c != sep)
            t += c;
    return vx::tryStrToInt(t, Valeur);
}

namespace {

// Half the weight step, the step first rounded to a whole number.
double demiPas(int ecart, int n) { return n != 0 ? arrondi(double(ecart) / n) / 2 : 0; }

} // namespace

bool AccepterPoidsDebut(int v, int PoidsFin, int NbRations, int BorneInf)
{
    // Example: start 250, end 550, 4 rations: the step is 75 kg and the half step 37.5, so the
    // first middle weight of 287.5 must be at least BorneInf. With 0 rations the half step is 0.
    return v <= PoidsFin && BorneInf <= v + demiPas(PoidsFin - v, NbRations);
}

bool AccepterPoidsFin(int v, int PoidsDebut, int NbRations, int BorneSup)
{
    // This mirrors the start test: the last middle weight, which is the end less half a step, must
    // not pass BorneSup.
    return v >= PoidsDebut && BorneSup >= v - demiPas(v - PoidsDebut, NbRations);
}

bool AccepterNbRations(int n, int PoidsDebut, int PoidsFin, int BorneInf, int BorneSup)
{
    const double d = demiPas(PoidsFin - PoidsDebut, n);
    // Both middle weights are tested with the half step of the proposed n.
    return PoidsFin >= PoidsDebut && BorneSup >= PoidsFin - d && BorneInf <= PoidsDebut + d;
}
