#include "ration/RatFichierCumulRation.h"

#include "ration/RatFieldHelpers.h"

namespace {
using namespace ratfields;

const TFieldStruct kFields[] = {
    Int("CRA_ORDRE"),
    Int("CRA_NORAT"),
    Str("CRA_VIDE0", 1, "", 1),
    Str("CRA_NOMCUMUL", 30, "", 1),
    Flt("CRA_KGMS", F2),
    Flt("CRA_KGMB", F2),
    Flt("CRA_KGCC", F2),
    Flt("CRA_COUT1", F2),
    Flt("CRA_COUT2", F2),
    Flt("CRA_COUT3", F2),
    Flt("CRA_PMS", F1),
    Flt("CRA_UEL", F2),
    Flt("CRA_UEB", F2),
    Flt("CRA_UEM", F2),
    Flt("CRA_UFL", F2),
    Flt("CRA_UFV", F2),
    Flt("CRA_PDIN", F1),
    Flt("CRA_PDIE", F1),
    Flt("CRA_PDIA", F0),
    Flt("CRA_PDINE", F1),
    Flt("CRA_IFIB", F0),
    Flt("CRA_LC", F1),
    Flt("CRA_CELLBRUTE", F1),
    Flt("CRA_NDF", F1),
    Flt("CRA_LIGNINE", F1),
    Flt("CRA_AMIDRUMEN", F1),
    Flt("CRA_AMIDINTES", F1),
    Flt("CRA_AMIDSOLUBLE", F1),
    Flt("CRA_AMIDTOT", F1),
    Flt("CRA_SUCRE", F1),
    Flt("CRA_AMIDSUCRE", F1),
    Flt("CRA_AG", F1),
    Flt("CRA_AGSATURE", F2),
    Flt("CRA_AGMONO", F2),
    Flt("CRA_AGPOLY", F2),
    Flt("CRA_AGINSATURES", F2),
    Flt("CRA_AGLIBRE", F2),
    Flt("CRA_AGPIL", F2),
    Flt("CRA_AGMIL", F2),
    Flt("CRA_MATGRA", F1),
    Flt("CRA_MATGRALIBRE", F1),
    Flt("CRA_IT3", F1),
    Flt("CRA_AGE", F1),
    Flt("CRA_C160", F1),
    Flt("CRA_C181", F1),
    Flt("CRA_C182", F1),
    Flt("CRA_C183", F1),
    Flt("CRA_MAT", F1),
    Flt("CRA_LYSDI", F2),
    Flt("CRA_METDI", F2),
    Flt("CRA_PHEDI", F2),
    Flt("CRA_HISDI", F2),
    Flt("CRA_LEUDI", F2),
    Flt("CRA_THRDI", F2),
    Flt("CRA_ARGDI", F2),
    Flt("CRA_PR", F0),
    Flt("CRA_CATOT", F1),
    Flt("CRA_CACAR", F2),
    Flt("CRA_CADIG", F1),
    Flt("CRA_CAKG", F1),
    Flt("CRA_PTOT", F1),
    Flt("CRA_PCAR", F2),
    Flt("CRA_PDIG", F1),
    Flt("CRA_PKG", F1),
    Flt("CRA_MGTOT", F1),
    Flt("CRA_MGCAR", F2),
    Flt("CRA_MGDIG", F1),
    Flt("CRA_NATOT", F1),
    Flt("CRA_NACAR", F2),
    Flt("CRA_NADIG", F1),
    Flt("CRA_S", F1),
    Flt("CRA_KTOT", F1),
    Flt("CRA_KCAR", F2),
    Flt("CRA_KDIG", F1),
    Flt("CRA_CLTOT", F1),
    Flt("CRA_CLCAR", F2),
    Flt("CRA_CLDIG", F1),
    Calc("CRA_BIOPH", F0),
    Flt("CRA_ZN", F0),
    Flt("CRA_CU", F0),
    Flt("CRA_SE", F2),
    Flt("CRA_I", F2),
    Flt("CRA_CO", F2),
    Flt("CRA_MN", F0),
    Flt("CRA_FE", F0),
    Flt("CRA_MO", F2),
    Flt("CRA_MM", F1),
    Flt("CRA_AGV", F1),
    Flt("CRA_PECTINES", F1),
    Flt("CRA_PA", F1),
    Flt("CRA_PT", F2),
    Flt("CRA_PTM", F2),
    Flt("CRA_VITB1", F1),
    Flt("CRA_VITA", F1),
    Flt("CRA_VITD", F1),
    Flt("CRA_VITE", F0),
    Flt("CRA_VAL1", F2),
    Flt("CRA_VAL2", F2),
    Flt("CRA_VAL3", F2),
    Flt("CRA_VAL4", F2),
    Flt("CRA_VAL5", F2),
    Flt("CRA_VAL6", F2),
    Flt("CRA_VAL7", F2),
    Flt("CRA_VAL8", F2),
    Flt("CRA_VAL9", F2),
    Flt("CRA_VAL10", F2),
    Flt("CRA_VAL11", F2),
    Flt("CRA_VAL12", F2),
    Flt("CRA_VAL13", F2),
    Flt("CRA_VAL14", F2),
    Flt("CRA_VAL15", F2),
};
static_assert(std::size(kFields) == 111);

} // namespace

TRatFichierCumulRation::TRatFichierCumulRation()
{
    InitialiseFields(Fields());
    m_noRat = &fieldByName("CRA_NORAT");
    m_ordre = &fieldByName("CRA_ORDRE");
}

std::span<const TFieldStruct> TRatFichierCumulRation::Fields()
{
    return kFields;
}

void TRatFichierCumulRation::SetRationFilter(bool AvecOrdre)
{
    setFiltered(false);
    onFilterRecord = [this, AvecOrdre](vx::Dataset&, bool& accept) {
        accept = m_noRat->asInteger() == NoRation && (!AvecOrdre || m_ordre->asInteger() > 0);
    };
    setFilterIndex("CRA_NORAT", [this] { return std::int32_t(NoRation); });
    setFiltered(true);
}

bool TRatFichierCumulRation::MontreQuantites(const std::string& Code)
{
    return Code != "0";
}
