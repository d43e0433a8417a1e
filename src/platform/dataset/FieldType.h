#pragma once
// Field types and kinds of the in-memory record table; light enough for constant
// column lists.

namespace vx {

enum class FieldType {
    Integer,  // 32-bit signed
    String,   // text of at most `size` characters
    Float,    // 64-bit
    Boolean,
    DateTime, // day count from 30 December 1899
    Picture   // the encoded bytes of a picture (PNG), read and written whole as text
};

// Fields stored as text: texts and pictures.
constexpr bool storedAsText(FieldType t) { return t == FieldType::String || t == FieldType::Picture; }

enum class FieldKind {
    Data,       // stored in the record
    Calculated  // not stored: filled by the calculate-fields handler when a record is fetched
};

// One column of a table, as the table is built from a list of them.
struct FieldDef {
    const char* name = "";
    FieldType type = FieldType::Integer;
    int size = 0;                 // characters of a text field, 0 otherwise
    const char* displayLabel = ""; // empty: the field name
    FieldKind kind = FieldKind::Data;
    int tag = 0;
    const char* displayFormat = ""; // floats only
};

} // namespace vx
