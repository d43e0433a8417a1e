#include "ration/RatPrintResultatRation.h"

#include "ration/RatFieldHelpers.h"

namespace {
using namespace ratfields;

const TFieldStruct kFields[] = {
    Int("RES_NORAT", "No Ration"),
    Int("RES_ORDRE", "No Ordre"),
    Str("RES_LIBELLE", 30, "Libellé"),
    Str("RES_VALEUR", 30, "Valeur"),
};

} // namespace

TRatPrintResultatRation::TRatPrintResultatRation()
{
    InitialiseFields(Fields());
}

TRatPrintResultatRation::~TRatPrintResultatRation() = default;

std::span<const TFieldStruct> TRatPrintResultatRation::Fields()
{
    return kFields;
}
