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
} // namespace

WbRecordCodec::WbRecordCodec(const WbLayout& layout, vx::Dataset& table) : m_layout(layout)
{
    m_columns.reserve(layout.fields.size());
    for (const auto& f : layout.fields) {
        vx::Field* c = table.findField(f.name);
        if (!c)
            throw std::logic_error(std::string("workbook layout field without column: ") + f.name);
        m_columns.push_back(c);
    }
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
        switch (f.encoding) {
        case WbEncoding::Int32:
            if (c.type() == vx::FieldType::Float) {
                const double v = LireChampReel(c);
                // A real column kept in an integer slot: rounded, out-of-range as empty.
                const double r = std::nearbyint(v);
                w.i32(f.offset, (std::isfinite(r) && std::fabs(r) < 2147483647.0) ? std::int32_t(r) : kEmptyInt);
            } else {
                w.i32(f.offset, LireChampEntier(c));
            }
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
    try {
        for (std::size_t i = 0; i < m_layout.fields.size(); ++i) {
            const WbField& f = m_layout.fields[i];
            vx::Field& c = *m_columns[i];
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
