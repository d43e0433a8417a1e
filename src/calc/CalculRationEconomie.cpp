/*
 * Works out each economic item as a daily amount per animal from parameter rows found by name,
 * ration number and code type 500. Values are stored as text and read with either decimal
 * separator, with the table's filter lifted during the search. Each item runs inside a guard that
 * converts its result to the displayed currency. The guard also turns any std::exception into a
 * message or an error string, with 0 as the result. The formulas branch on the application's
 * calculation type, which is 0 when there is no application object.
 */
#include "calc/CalculRationEconomie.h"

#include "core/RatApplication.h"
#include "core/Routines.h"
#include "core/TypesCalcul.h"
#include "platform/dataset/DatasetScopes.h"
#include "platform/text/ConversionMessage.h"
#include "platform/text/NumberFormat.h"
#include "ration/RatFichierParamRation.h"

#include <array>
#include <exception>
#include <functional>
#include <stdexcept>

namespace {

// Code type shared by all economic parameter rows.
constexpr int CodeEconomique = 500;

bool trouver(const std::string& Nom, TRatFichierParamRation& Table, int NoRation)
{
    const std::array<vx::Variant, 3> cle{vx::Variant(Nom), vx::Variant(std::int32_t(NoRation)),
                                         vx::Variant(std::int32_t(CodeEconomique))};
    return Table.locate("PAR_ID;PAR_NORAT;PAR_CODETYPE", cle);
}

// Searches with the table's filter off; the filter is switched on again after.
template <class F>
auto sansFiltre(TRatFichierParamRation& Table, F f)
{
    // The lambda runs while this scope is alive, so its result is taken before the filter comes
    // back.
    vx::FilterLifted toutes(Table, {.refreshViews = false});
    return f();
}

int typeCalcul()
{
    return RatApp ? RatApp->TypeCalcul : 0;
}

// Division that refuses a divisor of 0 as the error the item reports.
double diviser(double a, double b)
{
    // The message is shown after the item's prefix, e.g. "Frais Veto : Floating point division by
    // zero".
    if (b == 0)
        throw std::domain_error("Floating point division by zero");
    return a / b;
}

double enMonnaieAffichee(double montant)
{
    // Only a successful result is converted; the 0 returned after an error is not.
    if (RatApp && RatApp->AfficherM2)
        return montant * RatApp->CoeffM1VersM2;
    return montant;
}

// Runs an item under its error guard: the user is told and the amount is 0.
double garde(const char* Prefixe, std::string* Erreur, const std::function<double()>& calcul)
{
    try {
        return enMonnaieAffichee(calcul());
    } catch (const std::exception& e) {
        // The error replaces what Erreur held rather than adding to it.
        if (Erreur)
            *Erreur = std::string(Prefixe) + e.what();
        else
            AfficherMessage(std::string(Prefixe) + e.what(), 1, 4);
        return 0;
    }
}

} // namespace

void TexteParamEco(const std::string& Nom, TRatFichierParamRation& Table, int NoRation, std::string& Texte)
{
    // Unlike ValeurParamEco, this searches under the table's current filter.
    Texte = trouver(Nom, Table, NoRation) ? Table.fieldByName("PAR_VALEUR").asString() : std::string();
}

double ValeurParamEco(const std::string& Nom, TRatFichierParamRation& Table, int NoRation)
{
    const std::string texte = sansFiltre(Table, [&] {
        return trouver(Nom, Table, NoRation) ? Table.fieldByName("PAR_VALEUR").asString() : std::string();
    });
    // A blank or all-space value counts as 0 rather than as a conversion error.
    if (texte.find_first_not_of(' ') == std::string::npos)
        return 0;
    double v = 0;
    // From inside an item this exception reaches garde, which reports it and yields 0.
    if (!vx::tryStrToFloatAnySeparator(texte, v))
        throw vx::ConversionError(vx::conversionMessage(vx::NumberKind::Float, texte));
    return v;
}

bool ExisteParamEco(const std::string& Nom, TRatFichierParamRation& Table, int NoRation)
{
    return sansFiltre(Table, [&] { return trouver(Nom, Table, NoRation); });
}

double ProduitLait(TRatFichierParamRation& Table, int NoRation, double Litres, double TB, double TP,
                   std::string* Erreur)
{
    return garde("Produit Lait : ", Erreur, [&] {
        auto v = [&](const char* nom) { return ValeurParamEco(nom, Table, NoRation); };
        // The price is per 1000 litres: at 400 per 1000 and 25 litres the item is 10.
        double prix = v("ECOPRIXLAIT") + v("ECOINCIDENCEQUAL");
        const int t = typeCalcul();
        if (typecalcul::VacheEnLactation(t)) {
            // A TB of 0 means none was entered, so the price is not adjusted for it.
            if (TB != 0) {
                if (TB > 38)
                    prix += v("ECOPRIXTBSUP38") * (TB - 38);
                else if (TB < 38)
                    prix -= v("ECOPRIXTBINF38") * (38 - TB);
            }
            if (TP != 0) {
                std::string palier;
                TexteParamEco("ECOCALCPALIER", Table, NoRation, palier);
                const bool paliers = palier == "Oui";
                // With tiers, a TP above 34 gets the 34 rate for the points over 34 plus two
                // points at the 32 rate. Without tiers, the 34 rate applies from 32. At TP 35 with
                // rates 3 and 2 this gives 3 + 4 = 7 against 3 × 3 = 9.
                if (TP > 34) {
                    if (paliers)
                        prix += v("ECOPRIXTPSUP34") * (TP - 34) + 2 * v("ECOPRIXTPSUP32");
                    else
                        prix += v("ECOPRIXTPSUP34") * (TP - 32);
                } else if (TP > 32) {
                    prix += v("ECOPRIXTPSUP32") * (TP - 32);
                } else if (TP >= 30) {
                    prix -= v("ECOPRIXTPINF32") * (32 - TP);
                } else if (paliers) {
                    prix -= v("ECOPRIXTPINF30") * (30 - TP) + 2 * v("ECOPRIXTPINF32");
                } else {
                    prix -= v("ECOPRIXTPINF30") * (30 - TP);
                }
            }
        } else if (t == 7) {
            if (TB != 0) {
                if (TB > 33)
                    prix += v("ECOPRIXTBSUP33") * (TB - 33);
                else if (TB < 33)
                    prix -= v("ECOPRIXTBINF33") * (33 - TB);
            }
            if (TP != 0) {
                if (TP > 28)
                    prix += v("ECOPRIXTPSUP28") * (TP - 28);
                else if (TP < 28)
                    prix -= v("ECOPRIXTPINF28") * (28 - TP);
            }
        } else if (t == 12 || t == 14) {
            if (TB > 71.5)
                prix += v("ECOPRIXTBSUP") * (TB - 71.5);
            if (TP > 52.5)
                prix += v("ECOPRIXTPSUP") * (TP - 52.5);
        }
        return prix / 1000 * Litres;
    });
}

double ProduitViande(TRatFichierParamRation& Table, int NoRation, double X, std::string* Erreur)
{
    return garde("Produit Viande : ", Erreur, [&] {
        auto v = [&](const char* nom) { return ValeurParamEco(nom, Table, NoRation); };
        const int t = typeCalcul();
        // Dairy and related types ignore X: the yearly cull sales and calf value become a daily
        // amount.
        if (typecalcul::VacheLaitiere(t) || t == 6 || typecalcul::Famille9a14(t))
            return (v("ECOTAUXREFORMES") / 100 * v("ECOPRIXREFORMES") + v("ECOPRIXVEAUX")) / 365;
        if (typecalcul::Croissance(t)) {
            // A live-weight price, when the parameter exists, takes precedence over the carcass
            // price times the dressing percentage.
            if (ExisteParamEco("ECOPRIXKGPDSVIF", Table, NoRation))
                return v("ECOPRIXKGPDSVIF") * X / 1000;
            return X / 1000 * v("ECOPRIXKGCARC") * v("ECORDTCARC") / 100;
        }
        if (t == 5)
            return v("ECOCROISSAULITRE") * X / 1000 * v("ECOPRIXKGBROUTARD");
        return 0.0;
    });
}

double FraisVeto(TRatFichierParamRation& Table, int NoRation, std::string* Erreur)
{
    return garde("Frais Veto : ", Erreur, [&] {
        const int t = typeCalcul();
        // Growing cattle spread their costs over the fattening duration. A duration of 0 becomes
        // the division error and a 0 result.
        if (typecalcul::Croissance(t))
            return diviser(ValeurParamEco("ECOFRAISVETO", Table, NoRation),
                           ValeurParamEco("ECODUREEENG", Table, NoRation));
        // Unknown types and goats have no veterinary cost.
        if (!typecalcul::Connu(t) || typecalcul::Caprin(t))
            return 0.0;
        return ValeurParamEco("ECOFRAISVETO", Table, NoRation) / 365;
    });
}

double FraisElevage(TRatFichierParamRation& Table, int NoRation, double Litres, std::string* Erreur)
{
    return garde("Frais Elevage : ", Erreur, [&] {
        const int t = typeCalcul();
        auto frais = [&] { return ValeurParamEco("ECOAUTRESFRAIS", Table, NoRation); };
        if (typecalcul::VacheLaitiere(t) || typecalcul::Famille9a14(t))
            return frais() / 1000 * Litres;
        if (typecalcul::Croissance(t))
            return diviser(frais(), ValeurParamEco("ECODUREEENG", Table, NoRation));
        if (typecalcul::Velage(t))
            return frais() / 365;
        return 0.0;
    });
}

double CoutRenouvellement(TRatFichierParamRation& Table, int NoRation, double Litres, std::string* Erreur)
{
    return garde("Cout renouv : ", Erreur, [&] {
        auto v = [&](const char* nom) { return ValeurParamEco(nom, Table, NoRation); };
        // Example: a calf at 100 plus rearing at 1500, less a cull at 900, is 700. At a 30 %
        // replacement rate that gives 210 per cow, which is then divided by the herd level and
        // scaled by the litres.
        const double parVache = (v("ECOPRIXVEAUX") + v("ECOCOUTELEVAGE") - v("ECOPRIXREFORMES"))
                                * v("ECOTAUXREFORMES") / 100;
        return diviser(parVache, v("ECONIVETABLE")) * Litres;
    });
}

double PrimeJB(TRatFichierParamRation& Table, int NoRation, std::string* Erreur)
{
    return garde("Prime JB : ", Erreur, [&] {
        // Type 5 takes a yearly amount per day. Every other type divides its amount by the
        // fattening duration.
        if (typeCalcul() == 5)
            return ValeurParamEco("ECOPMTVA", Table, NoRation) / 365;
        return diviser(ValeurParamEco("ECOPAB", Table, NoRation), ValeurParamEco("ECODUREEENG", Table, NoRation));
    });
}
