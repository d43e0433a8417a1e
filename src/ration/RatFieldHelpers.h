#pragma once
// Short builders for the constant column lists of the workbook and parameter
// tables, so that each list reads like its layout table.
#include "feeds/FieldStruct.h"

namespace ratfields {

// Display formats of the workbook tables.
inline constexpr const char* F0 = "#,###,##0;- #,###,##0;0";
inline constexpr const char* F1 = "#,###,##0.0;- #,###,##0.0;0.0";
inline constexpr const char* F2 = "#,###,##0.00;- #,###,##0.00;0.00";

inline TFieldStruct Int(const char* name, const char* label = "", int tag = 0)
{
    return TFieldStruct{name, 0, vx::FieldType::Integer, label, vx::FieldKind::Data, tag, ""};
}

inline TFieldStruct Str(const char* name, int size, const char* label = "", int tag = 0)
{
    return TFieldStruct{name, size, vx::FieldType::String, label, vx::FieldKind::Data, tag, ""};
}

inline TFieldStruct Flt(const char* name, const char* format = "", const char* label = "", int tag = 0)
{
    return TFieldStruct{name, 0, vx::FieldType::Float, label, vx::FieldKind::Data, tag, format};
}

// A calculated float column: not stored, filled by the owner's calculate-fields handler.
inline TFieldStruct Calc(const char* name, const char* format)
{
    return TFieldStruct{name, 0, vx::FieldType::Float, "", vx::FieldKind::Calculated, 0, format};
}

inline TFieldStruct Bool(const char* name, const char* format = "", int tag = 0)
{
    return TFieldStruct{name, 0, vx::FieldType::Boolean, "", vx::FieldKind::Data, tag, format};
}

inline TFieldStruct Date(const char* name, const char* label = "")
{
    return TFieldStruct{name, 0, vx::FieldType::DateTime, label, vx::FieldKind::Data, 0, ""};
}

} // namespace ratfields
