// Balance rows: supplies minus requirements, per kg of dry matter and per day.
#include "calc/CalculRation.h"

#include "calc/CalculRationAcces.h"
#include "calc/EquationsBesoins.h"
#include "core/RatApplication.h"
#include "platform/text/NumberFormat.h"
#include "ration/RatFichierCumulRation.h"

#include <array>
#include <stdexcept>

namespace {

// The balanced fields in their order; the digestible sodium, potassium and
// chlorine only for growing cattle.
std::vector<std::string> champsEcart(bool croissance)
{
    static const char* const avant[] = {
        "CRA_PMS",      "CRA_UEL",       "CRA_UEB",       "CRA_UEM",      "CRA_UFL",       "CRA_UFV",
        "CRA_PDIN",     "CRA_PDIE",      "CRA_PDIA",      "CRA_COUT1",    "CRA_COUT2",     "CRA_COUT3",
        "CRA_IFIB",     "CRA_LC",        "CRA_CELLBRUTE", "CRA_NDF",      "CRA_LIGNINE",   "CRA_AG",
        "CRA_AGE",      "CRA_AGMONO",    "CRA_AGSATURE",  "CRA_AGPOLY",   "CRA_AGLIBRE",   "CRA_MATGRA",
        "CRA_MATGRALIBRE", "CRA_IT3",    "CRA_C160",      "CRA_C181",     "CRA_C182",      "CRA_C183",
        "CRA_AMIDINTES", "CRA_AMIDSOLUBLE", "CRA_AMIDRUMEN", "CRA_AMIDTOT", "CRA_SUCRE",    "CRA_MAT",
        "CRA_LYSDI",    "CRA_METDI",     "CRA_PHEDI",     "CRA_HISDI",    "CRA_LEUDI",     "CRA_THRDI",
        "CRA_ARGDI",    "CRA_PR",        "CRA_I",         "CRA_CO",       "CRA_MN",        "CRA_FE",
        "CRA_MO",       "CRA_CADIG",     "CRA_CATOT",     "CRA_PDIG",     "CRA_PTOT",      "CRA_MGDIG",
        "CRA_MGTOT",    "CRA_NATOT",     "CRA_KTOT",      "CRA_CLTOT"};
    static const char* const croissanceSeule[] = {"CRA_NADIG", "CRA_KDIG", "CRA_CLDIG"};
    static const char* const apres[] = {"CRA_S", "CRA_ZN", "CRA_CU", "CRA_SE", "CRA_VITA", "CRA_VITD", "CRA_VITE"};
    // The same list indexes the requirements, the supplies and the written fields, so their
    // positions always line up.
    std::vector<std::string> champs(std::begin(avant), std::end(avant));
    if (croissance)
        champs.insert(champs.end(), std::begin(croissanceSeule), std::end(croissanceSeule));
    champs.insert(champs.end(), std::begin(apres), std::end(apres));
    return champs;
}

} // namespace

void TCalculRation::EcartChamp(vx::Field& Champ, double Apport, double Besoin)
{
    Champ.clear();
    if (Apport != ValeurVide && Besoin != ValeurVide)
        Champ.setAsFloat(double(vx::roundToIntegerHalfEven((Apport - Besoin) / 0.01)) * 0.01);
}

void TCalculRation::CalculerEcarts(const std::string& Genre)
{
    // Any text other than "kg" selects the per-day rows: codes 3, 1 and 5 instead of 2, 0 and 4.
    const bool kg = Genre == "kg";
    const char* codeBesoin = kg ? "2" : "3";
    const char* codeApport = kg ? "0" : "1";
    const char* codeEcart = kg ? "4" : "5";
    vx::Dataset& c = *RatFichierCumulRation;
    const std::vector<std::string> champs = champsEcart(EstTypeCroissance());

    // A row that is missing leaves its side without values, so its balances stay
    // empty rather than showing the other row's value.
    std::vector<double> besoins(champs.size(), ValeurVide), apports(champs.size(), ValeurVide);
    auto lireLigne = [&](const char* code, std::vector<double>& valeurs) {
        if (!AllerCumul(code))
            return;
        for (std::size_t i = 0; i < champs.size(); ++i)
            valeurs[i] = LireChampReel(c.fieldByName(champs[i]));
    };
    lireLigne(codeBesoin, besoins);
    lireLigne(codeApport, apports);
    // Without a balance row nothing is written. The rows read before are left as they were.
    if (!AllerCumul(codeEcart))
        return;
    // The edit covers every field of the balance row. A failure cancels the whole row and
    // rethrows.
    c.edit();
    try {
        for (std::size_t i = 0; i < champs.size(); ++i)
            EcartChamp(c.fieldByName(champs[i]), apports[i], besoins[i]);
        c.post();
    } catch (...) {
        c.cancel();
        throw;
    }
}

IEquationsBesoins& TCalculRation::Eq() const
{
    // Requirement equations are optional on the engine, so a missing set is raised as an error
    // rather than dereferenced.
    if (!Equations)
        throw std::logic_error("the engine has no requirement equations");
    return *Equations;
}

bool TCalculRation::AllerCumul(const char* Code)
{
    if (!RatFichierCumulRation)
        return false;
    // The callers then read or edit the current row, so they rely on the located row becoming the
    // current one.
    const std::array<vx::Variant, 2> cle{vx::Variant(std::int32_t(NoRation)), vx::Variant(Code)};
    return RatFichierCumulRation->locate("CRA_NORAT;CRA_NOMCUMUL", cle);
}
