#include "ration/RatFichierParamRation.h"

#include "ration/RatFieldHelpers.h"

namespace {
using namespace ratfields;

const TFieldStruct kFields[] = {
    Int("PAR_NORAT"),
    Str("PAR_ID", 30),
    Str("PAR_VALEUR", 50),
    Int("PAR_CODETYPE"),
};

} // namespace

TRatFichierParamRation::TRatFichierParamRation()
{
    InitialiseFields(Fields());
    m_noRat = &fieldByName("PAR_NORAT");
    m_id = &fieldByName("PAR_ID");
    m_valeur = &fieldByName("PAR_VALEUR");
    m_codeType = &fieldByName("PAR_CODETYPE");
    onFilterRecord = [this](vx::Dataset&, bool& accept) {
        accept = m_noRat->asInteger() == NoRation
            && (CodeTypeFiltre == 0 || m_codeType->asInteger() == CodeTypeFiltre);
    };
}

std::span<const TFieldStruct> TRatFichierParamRation::Fields()
{
    return kFields;
}

void TRatFichierParamRation::SetParamValue(std::string_view PAR_ID, std::string_view Valeur, int CodeType)
{
    CodeTypeFiltre = CodeType;
    setFiltered(true);
    if (locate("PAR_ID", vx::Variant(std::string(PAR_ID)))) {
        if (edit()) {
            m_valeur->setAsString(Valeur);
            if (!post())
                cancel();
        }
        setFiltered(false);
        return;
    }
    setFiltered(false);
    if (!insert())
        return;
    m_noRat->setAsInteger(NoRation);
    m_id->setAsString(PAR_ID);
    m_valeur->setAsString(Valeur);
    m_codeType->setAsInteger(CodeType);
    if (!post())
        cancel();
}

std::string TRatFichierParamRation::GetParamValue(std::string_view PAR_ID, int CodeType)
{
    std::string result;
    CodeTypeFiltre = CodeType;
    setFiltered(true);
    if (locate("PAR_ID", vx::Variant(std::string(PAR_ID))))
        result = m_valeur->asString();
    setFiltered(false);
    return result;
}

TFiltreCodeType::TFiltreCodeType(TRatFichierParamRation& r)
    : m_r(r), m_filtre(r.filtered()), m_code(r.CodeTypeFiltre), m_position(r.bookmark())
{
}

TFiltreCodeType::TFiltreCodeType(TRatFichierParamRation& r, int CodeType) : TFiltreCodeType(r)
{
    m_r.CodeTypeFiltre = CodeType;
    // Switching off then on makes the new code apply at once.
    m_r.setFiltered(false);
    m_r.setFiltered(true);
}

TFiltreCodeType::~TFiltreCodeType()
{
    // A post or filter handler that throws here must not end the program.
    try {
        m_r.setFiltered(false);
        m_r.CodeTypeFiltre = m_code;
        if (m_filtre)
            m_r.setFiltered(true);
        m_r.gotoBookmark(m_position);
    } catch (...) {
    }
}
