#include "core/GrapheMeterZones.h"

#include "platform/text/NumberFormat.h"

#include <cmath>
#include <limits>
#include <numbers>

namespace {

bool lire(const std::string& texte, double& v)
{
    return !texte.empty() && vx::tryStrToFloat(texte, v) && std::isfinite(v);
}

// A threshold's 0.1 % band, taken on its size so that it lies on the same side
// of a negative threshold as of a positive one.
double sousSeuil(double seuil) { return seuil - 0.001 * std::fabs(seuil); }
double surSeuil(double seuil) { return seuil + 0.001 * std::fabs(seuil); }

} // namespace

bool CalculerZones(const DonneesJauge& d, bool yellowToGray, ZonesJauge& z)
{
    z = ZonesJauge();
    if (!lire(d.AxeMin, z.AxeMin) || !lire(d.AxeMax, z.AxeMax) || z.AxeMin >= z.AxeMax)
        return false;
    z.CarenceUtilisee = lire(d.Carence, z.Carence);
    z.NormaleMinUtilisee = lire(d.NormaleMin, z.NormaleMin);
    z.RecommandationUtilisee = lire(d.Recommandation, z.Recommandation);
    z.NormaleMaxUtilisee = lire(d.NormaleMax, z.NormaleMax);
    z.ToxiciteUtilisee = lire(d.Toxicite, z.Toxicite);
    z.ValeurPresente = lire(d.Valeur, z.Valeur);
    const double mini = z.AxeMin, maxi = z.AxeMax;
    auto dansAxe = [&](double v) { return v >= mini && v <= maxi; };

    // First checks.
    if (z.NormaleMinUtilisee && !dansAxe(z.NormaleMin))
        z.NormaleMinUtilisee = false;
    if (z.NormaleMaxUtilisee && !dansAxe(z.NormaleMax))
        z.NormaleMaxUtilisee = false;
    if (z.RecommandationUtilisee
        && (!dansAxe(z.Recommandation) || (z.NormaleMinUtilisee && z.Recommandation < z.NormaleMin)
            || (z.NormaleMaxUtilisee && z.Recommandation > z.NormaleMax)))
        z.RecommandationUtilisee = false;

    // Second checks, in order: each sees what the previous ones kept.
    if (z.CarenceUtilisee && z.Carence < mini)
        z.CarenceUtilisee = false;
    if (z.ToxiciteUtilisee && z.Toxicite > maxi)
        z.ToxiciteUtilisee = false;
    if (z.NormaleMinUtilisee)
        z.NormaleMinUtilisee = z.CarenceUtilisee ? z.NormaleMin > z.Carence : z.NormaleMin >= mini;
    if (z.NormaleMaxUtilisee) {
        if (z.ToxiciteUtilisee)
            z.NormaleMaxUtilisee = z.NormaleMax < z.Toxicite;
        else if (z.NormaleMinUtilisee)
            z.NormaleMaxUtilisee = z.NormaleMax <= maxi && z.NormaleMax > z.NormaleMin;
        else
            z.NormaleMaxUtilisee = z.NormaleMax <= maxi;
    }
    if (z.RecommandationUtilisee) {
        const double r = z.Recommandation;
        if (z.NormaleMinUtilisee && z.NormaleMaxUtilisee)
            z.RecommandationUtilisee = r >= z.NormaleMin && r <= z.NormaleMax;
        else if (z.NormaleMinUtilisee)
            z.RecommandationUtilisee = r >= z.NormaleMin && (!z.ToxiciteUtilisee || r < z.Toxicite);
        else if (z.NormaleMaxUtilisee)
            z.RecommandationUtilisee = r <= z.NormaleMax && (!z.CarenceUtilisee || r > z.Carence);
        else
            z.RecommandationUtilisee = false;
    }

    // Zones and arrow colour.
    const double v = z.Valeur;
    const bool val = z.ValeurPresente;
    z.CouleurFleche = val && v >= mini ? CouleurJauge::Vert : CouleurJauge::Gris;
    double b = mini;
    CouleurJauge suite = CouleurJauge::Vert;
    if (z.CarenceUtilisee) {
        z.Zones.push_back({b, z.Carence, CouleurJauge::Rouge});
        if (val && v >= mini && v < sousSeuil(z.Carence))
            z.CouleurFleche = CouleurJauge::Rouge;
        b = z.Carence;
    }
    if (z.NormaleMinUtilisee) {
        const CouleurJauge jaune = yellowToGray ? CouleurJauge::FondBouton : CouleurJauge::Jaune;
        z.Zones.push_back({b, z.NormaleMin, jaune});
        if (val && v >= b && v < sousSeuil(z.NormaleMin))
            z.CouleurFleche = jaune;
        b = z.NormaleMin;
    }
    if (z.NormaleMaxUtilisee) {
        z.Zones.push_back({b, z.NormaleMax, CouleurJauge::Vert});
        if (val && v >= b && v <= sousSeuil(z.NormaleMax))
            z.CouleurFleche = CouleurJauge::Vert;
        b = z.NormaleMax;
        suite = CouleurJauge::Jaune;
    }
    if (z.ToxiciteUtilisee) {
        z.Zones.push_back({b, z.Toxicite, suite});
        if (val && surSeuil(b) < v && v <= z.Toxicite)
            z.CouleurFleche = suite;
        b = z.Toxicite;
        suite = CouleurJauge::Rouge;
    }
    z.Zones.push_back({b, maxi, suite});
    if (val) {
        if (v > maxi)
            z.CouleurFleche = CouleurJauge::Gris;
        else if (surSeuil(b) < v)
            z.CouleurFleche = suite;
    } else {
        for (auto& zone : z.Zones)
            zone.Couleur = CouleurJauge::FondBouton;
    }
    return true;
}

double FractionJauge(double v, double axeMin, double axeMax, bool logarithmique)
{
    double f;
    if (logarithmique)
        f = std::log10(v - axeMin + 1) / std::log10(axeMax - axeMin + 1);
    else
        f = (v - axeMin) / (axeMax - axeMin);
    return std::isfinite(f) ? f : 0.0;
}

double BornerJauge(double v, double axeMin, double axeMax)
{
    return v < axeMin ? axeMin : v > axeMax ? axeMax : v;
}

std::string TexteValeurJauge(double v, double axeMin, double axeMax, const std::string& masque)
{
    const std::string texte = vx::formatFloat(masque, v);
    if (v > axeMax)
        return texte + " \u00BB";
    if (v < axeMin)
        return "\u00AB " + texte;
    return texte;
}

int ArrondiPixel(double x)
{
    // Far outside any screen; keeps the conversion defined.
    constexpr double limite = 1e9;
    if (!std::isfinite(x))
        return 0;
    if (x > limite)
        x = limite;
    if (x < -limite)
        x = -limite;
    return int(std::nearbyint(x));
}

int PositionXJauge(double v, double axeMin, double axeMax, bool logarithmique, int largeur, int marge)
{
    return ArrondiPixel(marge + double(largeur - 2 * marge) * FractionJauge(v, axeMin, axeMax, logarithmique));
}

double AngleJauge(double v, double axeMin, double axeMax, bool logarithmique)
{
    return 90.0 + 180.0 * FractionJauge(v, axeMin, axeMax, logarithmique);
}

PointJauge PointSurCadran(int cx, int cy, double rayon, double angleDegres)
{
    const double t = angleDegres * std::numbers::pi / 180.0;
    return {cx + ArrondiPixel(-rayon * std::sin(t)), cy + ArrondiPixel(rayon * std::cos(t))};
}

std::optional<std::string> ConstanteDeFormule(const std::string& formule)
{
    if (formule.empty() || formule.find('%') != std::string::npos)
        return std::nullopt;
    const char c = formule.front();
    if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'))
        return std::nullopt;
    double v = 0;
    if (!vx::tryStrToFloat(formule, v))
        return std::nullopt;
    return formule;
}
