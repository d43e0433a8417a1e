#pragma once
// One column of a record table, giving access to its value in the record the
// table currently exposes (the current record, the edit buffer, or the record
// being filtered or calculated).
#include "platform/dataset/FieldType.h"
#include "platform/dataset/Variant.h"

#include <cstdint>
#include <functional>
#include <string>

namespace vx {

class Dataset;
class Field;

// Validator: runs before a new value is stored; reading the field inside it gives
// the new value, the other fields give their stored values. Throw AbortOperation
// to refuse the value. Change handler: runs after the value is stored.
using FieldEvent = std::function<void(Field&)>;

class Field {
public:
    Field(Dataset& dataset, int index, const FieldDef& def);
    Field(const Field&) = delete;
    Field& operator=(const Field&) = delete;

    Dataset& dataset() const { return *m_dataset; }
    int index() const { return m_index; }
    const std::string& name() const { return m_name; }
    FieldType type() const { return m_type; }
    FieldKind kind() const { return m_kind; }
    int size() const { return m_size; }
    int storageSlot() const { return m_slot; } // where the record keeps its value
    bool isNumeric() const { return m_type == FieldType::Integer || m_type == FieldType::Float; }

    // Column title: the field name while no label is set.
    const std::string& displayLabel() const { return m_displayLabel.empty() ? m_name : m_displayLabel; }
    void setDisplayLabel(std::string label) { m_displayLabel = std::move(label); }
    int tag() const { return m_tag; }
    void setTag(int tag) { m_tag = tag; }
    // Masks of vx::formatFloat; used by integer and float fields, empty for none.
    const std::string& displayFormat() const { return m_displayFormat; }
    void setDisplayFormat(std::string mask) { m_displayFormat = std::move(mask); }
    const std::string& editFormat() const { return m_editFormat; }
    void setEditFormat(std::string mask) { m_editFormat = std::move(mask); }

    // Reading. A null value reads as 0, 0.0, false or "".
    bool isNull() const;
    Variant value() const; // null as a null Variant; dates as float
    std::int32_t asInteger() const;
    double asFloat() const;
    double asDateTime() const { return asFloat(); }
    bool asBoolean() const;
    // Plain text: integers in digits, floats in the 15-digit general form with the
    // machine decimal separator, Booleans "True"/"False", dates d/m/yyyy.
    std::string asString() const;
    // The text a grid shows: numbers through the display format when there is one.
    std::string displayText() const;
    // How this field shows a value of its own type.
    std::string displayTextOf(const Variant& v) const;

    // Writing: only in edit or insert state (or to a calculated field while the
    // table calculates). Each write runs the validator, stores, then runs the
    // change handler. Returns false when a validator refused the value with a
    // silent abort (inside a handler the abort unwinds to the outermost write).
    // Throws DatasetError on misuse, and vx::ConversionError from setAsString
    // on a text that is not a number.
    bool clear();
    bool setValue(const Variant& v); // null clears
    bool setAsInteger(std::int32_t v);
    // Into an integer field the value is rounded half to even; out of range throws.
    bool setAsFloat(double v);
    bool setAsDateTime(double v) { return setAsFloat(v); }
    bool setAsBoolean(bool v);
    // Text into a text field is cut to the field size; into a number field it is
    // parsed with the machine decimal separator; into a date field it is a date
    // as asString writes it ("d/m/yyyy", optionally " h:nn[:ss]") or a day count.
    // An empty text clears.
    bool setAsString(std::string_view v);

    // Handlers, replaceable and detachable (assign an empty function) at run time.
    const FieldEvent& onValidate() const { return m_onValidate; }
    void setOnValidate(FieldEvent handler) { m_onValidate = std::move(handler); }
    const FieldEvent& onChange() const { return m_onChange; }
    void setOnChange(FieldEvent handler) { m_onChange = std::move(handler); }

private:
    friend class Dataset;
    Dataset* m_dataset;
    int m_index;
    std::string m_name;
    FieldType m_type;
    FieldKind m_kind;
    int m_size;
    std::string m_displayLabel;
    int m_tag;
    std::string m_displayFormat;
    std::string m_editFormat;
    int m_slot = 0; // index into the record's numeric cells or its texts
    FieldEvent m_onValidate;
    FieldEvent m_onChange;
};

} // namespace vx
