#pragma once
// One workbook record to and from the current row of a table, driven by a
// layout table. The layout's fields are bound to the table's columns once;
// encoding and decoding then touch only the bound columns.
#include "platform/dataset/Variant.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace vx { class Dataset; class Field; }
struct WbLayout;
struct WbField;

class WbRecordCodec {
public:
    // Throws std::logic_error when the table lacks a column of the layout.
    WbRecordCodec(const WbLayout& layout, vx::Dataset& table);

    const WbLayout& layout() const { return m_layout; }
    int recordSize() const;

    // The record of the table's current row: every stored field at its offset
    // (empty numbers as 2147483647, empty dates 0, empty Booleans false, texts
    // in Windows-1252 cut to their slot), zeros everywhere else.
    void encode(std::string& record) const;
    // A record with every field empty (texts empty, numbers 2147483647).
    void encodeEmpty(std::string& record) const;

    // Sets every stored field of the current row (in edit or insert state) from
    // the record through the shared field writers: an empty number or date
    // leaves the field empty, a text is cut to the field's size. A float into
    // an integer field rounds half to even. False when the record is shorter
    // than the layout or a value does not fit its field; the row may then be
    // partly set.
    bool decode(std::string_view record) const;

    // The column bound to a field of the layout, nullptr when not in the layout.
    vx::Field* column(std::string_view fieldName) const;

private:
    const WbLayout& m_layout;
    vx::Dataset& m_table;
    std::vector<vx::Field*> m_columns; // parallel to the layout's fields
    // Per field: whether the column takes the stored value as it stands (a data
    // column of the matching type, without handlers), so that a record's values
    // go to the table in one run rather than through a writer each.
    std::vector<char> m_direct;
    mutable std::vector<std::pair<int, vx::Variant>> m_run;
};

// Raw stored values of one field, for the conversions made on the way in.
std::int32_t wbReadInt32(std::string_view record, const WbField& f);
double wbReadFloat64(std::string_view record, const WbField& f);
bool wbReadBoolean(std::string_view record, const WbField& f);
// The text in UTF-8; a length byte above the capacity is cut to the capacity.
std::string wbReadText(std::string_view record, const WbField& f);
