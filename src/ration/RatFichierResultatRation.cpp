#include "ration/RatFichierResultatRation.h"

#include "ration/RatFieldHelpers.h"

namespace {
using namespace ratfields;

const TFieldStruct kFields[] = {
    Int("RES_NORAT", "No Ration"),
    Int("RES_ORDRE", "No Ordre"),
    Str("RES_LIBELLE", 30, "Libellé"),
    Flt("RES_VALEUR", "", "Valeur"),
};

} // namespace

TRatFichierResultatRation::TRatFichierResultatRation()
{
    InitialiseFields(Fields());
}

std::span<const TFieldStruct> TRatFichierResultatRation::Fields()
{
    return kFields;
}
