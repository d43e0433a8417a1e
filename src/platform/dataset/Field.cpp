#include "platform/dataset/Field.h"

#include "platform/dataset/Dataset.h"
#include "platform/dataset/DatasetImpl.h"
#include "platform/text/Cp1252.h"
#include "platform/text/Dates.h"
#include "platform/text/NumberFormat.h"

#include <cctype>
#include <cmath>
#include <limits>

namespace vx {

namespace detail {

thread_local int handlerDepth = 0;

Variant cellValue(const Record& r, const Field& f)
{
    if (storedAsText(f.type())) {
        const auto& t = r.texts[f.storageSlot()];
        return t.empty() ? Variant() : Variant(t);
    }
    const Cell& c = r.cells[f.storageSlot()];
    if (c.null)
        return Variant();
    switch (f.type()) {
    case FieldType::Integer: return Variant(c.i);
    case FieldType::Boolean: return Variant(c.b);
    default: return Variant(c.d);
    }
}

void storeValue(Record& r, const Field& f, const Variant& v)
{
    if (storedAsText(f.type())) {
        r.texts[f.storageSlot()] = v.isNull() ? std::string() : v.string();
        return;
    }
    Cell& c = r.cells[f.storageSlot()];
    c.null = v.isNull();
    c.d = 0;
    if (c.null)
        return;
    switch (f.type()) {
    case FieldType::Integer: c.i = v.integer(); break;
    case FieldType::Boolean: c.b = v.boolean(); break;
    default: c.d = v.number(); break;
    }
}

int compareField(const Record& a, const Record& b, const Field& f)
{
    if (storedAsText(f.type())) {
        int c = a.texts[f.storageSlot()].compare(b.texts[f.storageSlot()]);
        return c < 0 ? -1 : (c > 0 ? 1 : 0);
    }
    const Cell& x = a.cells[f.storageSlot()];
    const Cell& y = b.cells[f.storageSlot()];
    if (x.null || y.null)
        return x.null == y.null ? 0 : (x.null ? -1 : 1);
    switch (f.type()) {
    case FieldType::Integer: return x.i < y.i ? -1 : (x.i > y.i ? 1 : 0);
    case FieldType::Boolean: return int(x.b) - int(y.b);
    default: return x.d < y.d ? -1 : (x.d > y.d ? 1 : 0);
    }
}

namespace {

bool parseBoolean(std::string_view s, bool& out)
{
    while (!s.empty() && s.front() == ' ')
        s.remove_prefix(1);
    if (s.empty())
        return false;
    switch (std::toupper(static_cast<unsigned char>(s.front()))) {
    case 'T': case 'Y': case 'O': case '1': out = true; return true;
    case 'F': case 'N': case '0': out = false; return true;
    default: return false;
    }
}

std::string booleanText(bool b)
{
    return b ? "True" : "False";
}

// Reads the next run of digits (at most 4) into v; false when there is none.
bool readNumber(std::string_view& s, int& v)
{
    std::size_t n = 0;
    v = 0;
    while (n < s.size() && n < 4 && s[n] >= '0' && s[n] <= '9')
        v = v * 10 + (s[n++] - '0');
    s.remove_prefix(n);
    return n > 0;
}

bool skip(std::string_view& s, char c)
{
    if (s.empty() || s.front() != c)
        return false;
    s.remove_prefix(1);
    return true;
}

// A date as the fields write it, "d/m/yyyy", optionally followed by " h:nn" or
// " h:nn:ss"; false for anything else or a date that does not exist.
bool parseDateText(std::string_view s, double& out)
{
    while (!s.empty() && s.front() == ' ')
        s.remove_prefix(1);
    while (!s.empty() && s.back() == ' ')
        s.remove_suffix(1);
    int d = 0, m = 0, y = 0, h = 0, mi = 0, sec = 0;
    if (!readNumber(s, d) || !skip(s, '/') || !readNumber(s, m) || !skip(s, '/') || !readNumber(s, y))
        return false;
    if (skip(s, ' ')) {
        if (!readNumber(s, h) || !skip(s, ':') || !readNumber(s, mi))
            return false;
        if (skip(s, ':') && !readNumber(s, sec))
            return false;
        if (h > 23 || mi > 59 || sec > 59)
            return false;
    }
    double day = 0;
    if (!s.empty() || !tryEncodeDate(y, m, d, day))
        return false;
    double time = (h * 3600.0 + mi * 60.0 + sec) / 86400.0;
    out = day < 0 ? day - time : day + time;
    return true;
}

} // namespace

bool convertForField(const Field& f, const Variant& v, Variant& out)
{
    out = Variant();
    if (v.isNull())
        return true;
    switch (f.type()) {
    case FieldType::String:
        if (v.isString())
            out = v;
        else if (v.isInteger())
            out = Variant(std::to_string(v.integer()));
        else if (v.isFloat())
            out = Variant(floatToStr(v.number()));
        else
            out = Variant(booleanText(v.boolean()));
        return true;
    case FieldType::Picture:
        if (!v.isString())
            return false;
        out = v;
        return true;
    case FieldType::Integer:
        if (v.isInteger()) {
            out = v;
        } else if (v.isFloat()) {
            double d = v.number();
            if (d != std::floor(d) || d < -2147483648.0 || d > 2147483647.0)
                return false;
            out = Variant(std::int32_t(d));
        } else if (v.isBoolean()) {
            out = Variant(std::int32_t(v.boolean() ? 1 : 0));
        } else {
            int i = 0;
            if (!tryStrToInt(v.string(), i))
                return false;
            out = Variant(std::int32_t(i));
        }
        return true;
    case FieldType::Float:
    case FieldType::DateTime:
        if (v.isNumber()) {
            out = Variant(v.number());
        } else if (v.isBoolean()) {
            return false;
        } else {
            double d = 0;
            if (!tryStrToFloat(v.string(), d))
                return false;
            out = Variant(d);
        }
        return true;
    case FieldType::Boolean:
        if (v.isBoolean()) {
            out = v;
        } else if (v.isNumber()) {
            out = Variant(v.number() != 0);
        } else {
            bool b = false;
            if (!parseBoolean(v.string(), b))
                return false;
            out = Variant(b);
        }
        return true;
    }
    return false;
}

} // namespace detail

Field::Field(Dataset& dataset, int index, const FieldDef& def)
    : m_dataset(&dataset), m_index(index), m_name(def.name ? def.name : ""), m_type(def.type),
      m_kind(def.kind), m_size(def.type == FieldType::String ? std::max(0, def.size) : 0),
      m_displayLabel(def.displayLabel ? def.displayLabel : ""), m_tag(def.tag)
{
    if (def.type == FieldType::Float && def.displayFormat)
        m_displayFormat = def.displayFormat;
}

// ---- reading ----

bool Field::isNull() const
{
    return m_dataset->fieldValue(*this).isNull();
}

Variant Field::value() const
{
    return m_dataset->fieldValue(*this);
}

std::int32_t Field::asInteger() const
{
    Variant v = value();
    if (v.isNull())
        return 0;
    switch (m_type) {
    case FieldType::Integer: return v.integer();
    case FieldType::Boolean: return v.boolean() ? 1 : 0;
    case FieldType::String: return strToInt(v.string());
    case FieldType::Picture: throw DatasetError("picture " + m_name + " read as a number");
    default: {
        double d = v.number();
        if (!std::isfinite(d) || d < -2147483648.5 || d > 2147483647.5)
            throw DatasetError("value of " + m_name + " out of the integer range");
        long long r = roundToIntegerHalfEven(d);
        if (r < std::numeric_limits<std::int32_t>::min() || r > std::numeric_limits<std::int32_t>::max())
            throw DatasetError("value of " + m_name + " out of the integer range");
        return std::int32_t(r);
    }
    }
}

double Field::asFloat() const
{
    Variant v = value();
    if (v.isNull())
        return 0;
    switch (m_type) {
    case FieldType::Boolean: return v.boolean() ? 1 : 0;
    case FieldType::String: return strToFloat(v.string());
    case FieldType::Picture: throw DatasetError("picture " + m_name + " read as a number");
    default: return v.number();
    }
}

bool Field::asBoolean() const
{
    Variant v = value();
    if (v.isNull())
        return false;
    switch (m_type) {
    case FieldType::Boolean: return v.boolean();
    case FieldType::String: {
        bool b = false;
        if (!detail::parseBoolean(v.string(), b))
            throw ConversionError("'" + v.string() + "' is not a Boolean value");
        return b;
    }
    case FieldType::Picture: throw DatasetError("picture " + m_name + " read as a Boolean");
    default: return v.number() != 0;
    }
}

std::string Field::asString() const
{
    Variant v = value();
    if (v.isNull())
        return {};
    switch (m_type) {
    case FieldType::String:
    case FieldType::Picture: return v.string();
    case FieldType::Integer: return std::to_string(v.integer());
    case FieldType::Boolean: return detail::booleanText(v.boolean());
    case FieldType::DateTime: return dateToShortText(v.number());
    case FieldType::Float: return floatToStr(v.number());
    }
    return {};
}

std::string Field::displayTextOf(const Variant& v) const
{
    if (v.isNull())
        return {};
    switch (m_type) {
    case FieldType::String: return v.string();
    case FieldType::Picture: return {}; // bytes are no text to show
    case FieldType::Boolean: return detail::booleanText(v.boolean());
    case FieldType::DateTime: return dateToShortText(v.number());
    case FieldType::Integer:
        return m_displayFormat.empty() ? std::to_string(v.integer()) : formatFloat(m_displayFormat, v.number());
    case FieldType::Float:
        return m_displayFormat.empty() ? floatToStr(v.number()) : formatFloat(m_displayFormat, v.number());
    }
    return {};
}

std::string Field::displayText() const
{
    return displayTextOf(value());
}

// ---- writing ----

bool Field::clear()
{
    return m_dataset->assign(*this, Variant());
}

bool Field::setValue(const Variant& v)
{
    if (v.isNull())
        return clear();
    if (v.isInteger())
        return setAsInteger(v.integer());
    if (v.isFloat())
        return setAsFloat(v.number());
    if (v.isBoolean())
        return setAsBoolean(v.boolean());
    return setAsString(v.string());
}

bool Field::setAsInteger(std::int32_t v)
{
    switch (m_type) {
    case FieldType::Integer: return m_dataset->assign(*this, Variant(v));
    case FieldType::Boolean: return m_dataset->assign(*this, Variant(v != 0));
    case FieldType::String: return setAsString(std::to_string(v));
    case FieldType::Picture: throw DatasetError("number written to picture " + m_name);
    default: return m_dataset->assign(*this, Variant(double(v)));
    }
}

bool Field::setAsFloat(double v)
{
    switch (m_type) {
    case FieldType::Integer: {
        if (!std::isfinite(v) || v < -2147483648.5 || v > 2147483647.5)
            throw DatasetError("value out of the integer range for " + m_name);
        long long r = roundToIntegerHalfEven(v);
        if (r < std::numeric_limits<std::int32_t>::min() || r > std::numeric_limits<std::int32_t>::max())
            throw DatasetError("value out of the integer range for " + m_name);
        return m_dataset->assign(*this, Variant(std::int32_t(r)));
    }
    case FieldType::Boolean: return m_dataset->assign(*this, Variant(v != 0));
    case FieldType::String: return setAsString(floatToStr(v));
    case FieldType::Picture: throw DatasetError("number written to picture " + m_name);
    default: return m_dataset->assign(*this, Variant(v));
    }
}

bool Field::setAsBoolean(bool v)
{
    switch (m_type) {
    case FieldType::Boolean: return m_dataset->assign(*this, Variant(v));
    case FieldType::String: return setAsString(detail::booleanText(v));
    case FieldType::Integer: return m_dataset->assign(*this, Variant(std::int32_t(v ? 1 : 0)));
    case FieldType::Picture: throw DatasetError("Boolean written to picture " + m_name);
    default: return m_dataset->assign(*this, Variant(v ? 1.0 : 0.0));
    }
}

bool Field::setAsString(std::string_view v)
{
    switch (m_type) {
    case FieldType::String:
        return m_dataset->assign(*this, Variant(truncateToChars(v, std::size_t(m_size))));
    case FieldType::Picture:
        if (v.empty())
            return clear();
        return m_dataset->assign(*this, Variant(std::string(v)));
    case FieldType::Integer:
        if (v.find_first_not_of(' ') == std::string_view::npos)
            return clear();
        return m_dataset->assign(*this, Variant(std::int32_t(strToInt(v))));
    case FieldType::Boolean: {
        if (v.find_first_not_of(' ') == std::string_view::npos)
            return clear();
        bool b = false;
        if (!detail::parseBoolean(v, b))
            throw ConversionError("'" + std::string(v) + "' is not a Boolean value");
        return m_dataset->assign(*this, Variant(b));
    }
    case FieldType::DateTime: {
        if (v.find_first_not_of(' ') == std::string_view::npos)
            return clear();
        // The text asString gives back, or a day count.
        double d = 0;
        if (!detail::parseDateText(v, d) && !tryStrToFloat(v, d))
            throw ConversionError("'" + std::string(v) + "' is not a date");
        return m_dataset->assign(*this, Variant(d));
    }
    case FieldType::Float:
        if (v.find_first_not_of(' ') == std::string_view::npos)
            return clear();
        return m_dataset->assign(*this, Variant(strToFloat(v)));
    }
    return false;
}

} // namespace vx
