#include "ration/WorkbookLayoutCodec.h"

#include "core/FieldAccess.h"
#include "platform/binary/RecordCodec.h"
#include "platform/dataset/Dataset.h"
#include "platform/dataset/Field.h"
#include "platform/text/Cp1252.h"
#include "ration/WorkbookLayout.h"

#include <cmath>
#include <exception>
#include <limits>
#include <stdexcept>

namespace {
constexpr std::int32_t kEmptyInt = 2147483647;
constexpr double kEmptyFloat = 2147483647.0;

// A real column kept in an integer slot: rounded, out-of-range as empty.
std::int32_t integerSlot(double v)
{
    const double r = std::nearbyint(v);
    return (std::isfinite(r) && std::fabs(r) < 2147483647.0) ? std::int32_t(r) : kEmptyInt;
}

// Whether the column keeps the stored value as it stands, the shared writers
// then storing exactly what decode() puts in the run.
bool direct(const WbField& f, const vx::Field& c)
{
    if (c.kind() != vx::FieldKind::Data || c.onValidate() || c.onChange())
        return false;
    switch (f.encoding) {
    case WbEncoding::Int32: return c.type() == vx::FieldType::Integer || c.type() == vx::FieldType::Float;
    case WbEncoding::Float64: return c.type() == vx::FieldType::Float;
    case WbEncoding::Date: return c.type() == vx::FieldType::DateTime || c.type() == vx::FieldType::Float;
    case WbEncoding::Boolean: return c.type() == vx::FieldType::Boolean;
    case WbEncoding::Text: return c.type() == vx::FieldType::String;
    }
    return false;
}

// The value the shared writer leaves in a direct column.
vx::Variant storedValue(const WbField& f, const vx::Field& c, std::string_view record)
{
    switch (f.encoding) {
    case WbEncoding::Int32: {
        const std::int32_t v = wbReadInt32(record, f);
        if (c.type() == vx::FieldType::Float) // as EcrireChampReel
            return v == kEmptyInt ? vx::Variant() : vx::Variant(double(v));
        return (v == kEmptyInt || v == -kEmptyInt) ? vx::Variant() : vx::Variant(v); // as EcrireChampEntier
    }
    case WbEncoding::Float64: {
        const double v = wbReadFloat64(record, f);
        return std::fabs(v - kEmptyFloat) <= 0.000001 ? vx::Variant() : vx::Variant(v);
    }
    case WbEncoding::Date: {
        const double v = wbReadFloat64(record, f);
        return v == 0 ? vx::Variant() : vx::Variant(v);
    }
    case WbEncoding::Boolean: return vx::Variant(wbReadBoolean(record, f));
    case WbEncoding::Text: {
        std::string t = wbReadText(record, f);
        if (t.size() > std::size_t(c.size()))
            t = vx::truncateToChars(t, std::size_t(c.size()));
        return vx::Variant(std::move(t));
    }
    }
    return {};
}

} // namespace

WbRecordCodec::WbRecordCodec(const WbLayout& layout, vx::Dataset& table) : m_layout(layout), m_table(table)
{
    m_columns.reserve(layout.fields.size());
    m_direct.reserve(layout.fields.size());
    for (const auto& f : layout.fields) {
        vx::Field* c = table.findField(f.name);
        if (!c)
            throw std::logic_error(std::string("workbook layout field without column: ") + f.name);
        m_columns.push_back(c);
        m_direct.push_back(direct(f, *c));
    }
    m_run.reserve(layout.fields.size());
}

int WbRecordCodec::recordSize() const { return m_layout.recordSize; }

vx::Field* WbRecordCodec::column(std::string_view fieldName) const
{
    for (std::size_t i = 0; i < m_layout.fields.size(); ++i)
        if (fieldName == m_layout.fields[i].name)
            return m_columns[i];
    return nullptr;
}

void WbRecordCodec::encode(std::string& record) const
{
    record.assign(std::size_t(m_layout.recordSize), '\0');
    vx::bin::RecordWriter w(record);
    for (std::size_t i = 0; i < m_layout.fields.size(); ++i) {
        const WbField& f = m_layout.fields[i];
        const vx::Field& c = *m_columns[i];
        if (m_direct[i]) {
            // One read of the value; the shared readers would fetch it again per question.
            const vx::Variant v = c.value();
            switch (f.encoding) {
            case WbEncoding::Int32:
                if (c.type() == vx::FieldType::Float)
                    w.i32(f.offset, integerSlot(v.isNull() ? kEmptyFloat : v.number()));
                else
                    w.i32(f.offset, v.isNull() ? kEmptyInt : v.integer());
                break;
            case WbEncoding::Float64: w.f64(f.offset, v.isNull() ? kEmptyFloat : v.number()); break;
            case WbEncoding::Date: w.f64(f.offset, v.isNull() ? 0.0 : v.number()); break;
            case WbEncoding::Boolean: w.boolean(f.offset, !v.isNull() && v.boolean()); break;
            case WbEncoding::Text:
                w.shortString(f.offset, f.capacity, v.isNull() ? std::string() : vx::utf8ToCp1252(v.string()));
                break;
            }
            continue;
        }
        switch (f.encoding) {
        case WbEncoding::Int32:
            if (c.type() == vx::FieldType::Float)
                w.i32(f.offset, integerSlot(LireChampReel(c)));
            else
                w.i32(f.offset, LireChampEntier(c));
            break;
        case WbEncoding::Float64: w.f64(f.offset, LireChampReel(c)); break;
        case WbEncoding::Date: w.f64(f.offset, LireChampDate(c)); break;
        case WbEncoding::Boolean: w.boolean(f.offset, LireChampBooleen(c)); break;
        case WbEncoding::Text: w.shortString(f.offset, f.capacity, vx::utf8ToCp1252(LireChampTexte(c))); break;
        }
    }
}

void WbRecordCodec::encodeEmpty(std::string& record) const
{
    record.assign(std::size_t(m_layout.recordSize), '\0');
    vx::bin::RecordWriter w(record);
    for (const auto& f : m_layout.fields) {
        if (f.encoding == WbEncoding::Int32)
            w.i32(f.offset, kEmptyInt);
        else if (f.encoding == WbEncoding::Float64)
            w.f64(f.offset, kEmptyFloat);
    }
}

bool WbRecordCodec::decode(std::string_view record) const
{
    if (record.size() < std::size_t(m_layout.recordSize))
        return false;
    m_run.clear();
    // A column written through its setters comes after the run before it, so
    // its handlers see the row as field-by-field writes would leave it.
    auto flush = [&] {
        if (!m_run.empty())
            m_table.storeFieldValues(m_run);
        m_run.clear();
    };
    try {
        for (std::size_t i = 0; i < m_layout.fields.size(); ++i) {
            const WbField& f = m_layout.fields[i];
            vx::Field& c = *m_columns[i];
            if (m_direct[i]) {
                m_run.emplace_back(c.index(), storedValue(f, c, record));
                continue;
            }
            flush();
            switch (f.encoding) {
            case WbEncoding::Int32: {
                const std::int32_t v = wbReadInt32(record, f);
                if (c.type() == vx::FieldType::Float)
                    EcrireChampReel(c, double(v));
                else
                    EcrireChampEntier(c, v);
                break;
            }
            case WbEncoding::Float64: {
                const double v = wbReadFloat64(record, f);
                // An integer column cannot hold what no int32 holds: refuse the record.
                if (c.type() == vx::FieldType::Integer && std::fabs(v - kEmptyFloat) > 0.000001
                    && !(std::isfinite(v) && std::fabs(v) < 2147483647.0))
                    return false;
                EcrireChampReel(c, v);
                break;
            }
            case WbEncoding::Date: EcrireChampDate(c, wbReadFloat64(record, f)); break;
            case WbEncoding::Boolean: EcrireChampBooleen(c, wbReadBoolean(record, f)); break;
            case WbEncoding::Text: EcrireChampTexte(c, wbReadText(record, f)); break;
            }
        }
        flush();
    } catch (const std::exception&) {
        return false;
    }
    return true;
}

std::int32_t wbReadInt32(std::string_view record, const WbField& f)
{
    vx::bin::RecordReader r(record);
    return r.i32(f.offset);
}

double wbReadFloat64(std::string_view record, const WbField& f)
{
    vx::bin::RecordReader r(record);
    return r.f64(f.offset);
}

bool wbReadBoolean(std::string_view record, const WbField& f)
{
    vx::bin::RecordReader r(record);
    return r.boolean(f.offset);
}

std::string wbReadText(std::string_view record, const WbField& f)
{
    vx::bin::RecordReader r(record);
    return vx::cp1252ToUtf8(r.shortString(f.offset, f.capacity));
}
