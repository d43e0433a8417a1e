#include "ration/DmRation.h"

#include "core/FieldAccess.h"
#include "ration/DmRationOutils.h"
#include "ration/RatFichierDetailRation.h"

#include <array>
#include <string>
#include <string_view>

using namespace dmration;

namespace {

// The value columns a line shares with its feed, in transfer order.
constexpr std::array<std::string_view, 109> Suffixes = {
    "NOM", "PMS", "TYPE", "UEL", "UEB", "UEM", "UFL", "UFV", "PDIN", "PDIE", "PDIA", "COUT1", "COUT2",
    "COUT3", "IFIB", "LC", "CELLBRUTE", "NDF", "LIGNINE", "AG", "AGMONO", "AGSATURE", "AGPOLY", "AGLIBRE",
    "AGPIL", "AGMIL", "MATGRA", "MATGRALIBRE", "IT3", "CALCAUTOIT3", "AGE", "CALCAUTOAGE", "C160", "C181",
    "C182", "C183", "AMIDINTES", "AMIDSOLUBLE", "AMIDRUMEN", "AMIDTOT", "SUCRE", "MAT", "LYSDI", "METDI",
    "PHEDI", "HISDI", "LEUDI", "THRDI", "ARGDI", "PR", "I", "CO", "MN", "FE", "MO", "MM", "AGV", "PECTINES",
    "PA", "PT", "PTM", "CALCAUTOPA", "VITB1", "CATOT", "CACAR", "CADIG", "PTOT", "PCAR", "PDIG", "KTOT",
    "KCAR", "KDIG", "MGTOT", "MGCAR", "MGDIG", "NATOT", "NACAR", "NADIG", "S", "ZN", "CU", "SE", "CLTOT",
    "CLCAR", "CLDIG", "VITA", "VITD", "VITE", "TYPSPE", "VAL1", "VAL2", "VAL3", "VAL4", "VAL5", "VAL6",
    "VAL7", "VAL8", "VAL9", "VAL10", "VAL11", "VAL12", "VAL13", "VAL14", "VAL15", "LINKEDFILE",
    "AUTOUPDATE", "READONLY", "OPTIPROTTAN", "OPTIMININC"};

vx::Field& Col(vx::Dataset& t, std::string_view prefixe, std::string_view suffixe)
{
    std::string nom(prefixe);
    nom += suffixe;
    return t.fieldByName(nom);
}

void ExigerEdition(vx::Dataset& t)
{
    if (!t.isEditing())
        throw vx::DatasetError(t.name() + ": not in edit or insert state");
}

} // namespace

void TDmRation::RemplirLigneDepuisAliment(vx::Dataset& Aliments, vx::Dataset& Lignes)
{
    ExigerEdition(Lignes);
    CopierChamp(C(Lignes, "DRA_NOM"), C(Aliments, "ALI_NOM"));
    C(Lignes, "DRA_KGMS").setAsFloat(0);
    C(Lignes, "DRA_KGMB").setAsFloat(0);
    C(Lignes, "DRA_NOMEL").clear();
    C(Lignes, "DRA_PCTMEL").clear();
    C(Lignes, "DRA_TYPE1LIGNE").setAsInteger(1);
    C(Lignes, "DRA_TYPE2LIGNE").setAsInteger(0);
    for (std::size_t i = 1; i < Suffixes.size(); ++i)
        CopierChamp(Col(Lignes, "DRA_", Suffixes[i]), Col(Aliments, "ALI_", Suffixes[i]));
    C(Lignes, "DRA_TOUPDATE").setAsBoolean(false);
    C(Lignes, "DRA_CALC").setAsBoolean(true);
    C(Lignes, "DRA_OPTICALC").setAsBoolean(true);
    for (const char* n : {"DRA_OPTISTATE", "DRA_OPTIQTEMAX", "DRA_OPTIQTEMIN", "DRA_OPTICOUTCONT", "DRA_OPTICOUTINT"})
        C(Lignes, n).clear();
}

void TDmRation::CopierLigneVersAliment(vx::Dataset& Aliments, vx::Dataset& Lignes)
{
    ExigerEdition(Aliments);
    for (auto s : Suffixes) {
        // The feed table derives its second-currency cost from the first.
        if (s == "COUT2" || s == "OPTIMININC")
            continue;
        CopierChamp(Col(Aliments, "ALI_", s), Col(Lignes, "DRA_", s));
    }
}

bool TDmRation::LigneEgaleAliment()
{
    if (!RatFichierAliment)
        return C(*RatFichierDetailRation, "DRA_NOALI").isNull()
            || C(*RatFichierDetailRation, "DRA_TYPE1LIGNE").asInteger() != 1;
    return LigneEgaleAliment(*RatFichierDetailRation, *RatFichierAliment);
}

bool TDmRation::LigneEgaleAliment(vx::Dataset& Lignes, vx::Dataset& Aliments)
{
    if (C(Lignes, "DRA_NOALI").isNull() || C(Lignes, "DRA_TYPE1LIGNE").asInteger() != 1)
        return true;
    if (!Aliments.active() || !Aliments.locate("ALI_NO", vx::Variant(C(Lignes, "DRA_NOALI").asInteger())))
        return false;
    for (auto s : Suffixes) {
        if (s == "LINKEDFILE" || s == "AUTOUPDATE" || s == "READONLY" || s == "OPTIPROTTAN" || s == "OPTIMININC")
            continue;
        if (Col(Lignes, "DRA_", s).value() != Col(Aliments, "ALI_", s).value())
            return false;
    }
    return true;
}
