#include "ration/RatPrintResultatRation.h"

#include "ration/RatFieldHelpers.h"

namespace {
using namespace ratfields;

const TFieldStruct kFields[] = {
    Int("RES_NORAT", "No Ration"),
    Int("RES_ORDRE", "No Ordre"),
    // The printed label is the translated text, longer than the stored code.
    Str("RES_LIBELLE", 100, "Libellé"),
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
