#include "feeds/FeedRecordCodec.h"

#include "feeds/FeedLayouts.h"
#include "platform/binary/RecordCodec.h"
#include "platform/text/Cp1252.h"

#include <algorithm>
#include <cmath>

std::int32_t FeedRow::integer(int field) const
{
    if (auto p = std::get_if<std::int32_t>(&values[field]))
        return *p;
    return 0;
}

double FeedRow::number(int field) const
{
    if (auto p = std::get_if<double>(&values[field]))
        return *p;
    if (auto p = std::get_if<std::int32_t>(&values[field]))
        return *p;
    return 0.0;
}

std::string FeedRow::text(int field) const
{
    if (auto p = std::get_if<std::string>(&values[field]))
        return *p;
    return {};
}

std::string_view FeedRow::textView(int field) const
{
    if (auto p = std::get_if<std::string>(&values[field]))
        return *p;
    return {};
}

bool FeedRow::boolean(int field) const
{
    if (auto p = std::get_if<bool>(&values[field]))
        return *p;
    return false;
}

namespace {

bool isAscii(std::string_view s)
{
    for (char c : s)
        if (static_cast<unsigned char>(c) >= 0x80)
            return false;
    return true;
}

FeedValue storedValue(const FeedFieldInfo& info, const FeedLayoutCell& c, vx::bin::RecordReader& r)
{
    switch (info.type) {
    case FeedFieldType::Integer: {
        const std::int32_t v = r.i32(c.offset);
        if (v == kEmptyInteger || v == -kEmptyInteger)
            return {};
        return v;
    }
    case FeedFieldType::Float: {
        const double v = r.f64(c.offset);
        // NaN and infinities are no value a feed can hold.
        if (!std::isfinite(v) || std::fabs(v - kEmptyFloat) <= 0.000001)
            return {};
        return v;
    }
    case FeedFieldType::Boolean:
        return r.boolean(c.offset);
    case FeedFieldType::Text: {
        // One byte is one character in the file, so the cut to the table's field
        // size is done before the conversion.
        std::string raw = r.shortString(c.offset, c.capacity);
        if (info.size > 0 && raw.size() > static_cast<std::size_t>(info.size))
            raw.resize(static_cast<std::size_t>(info.size));
        if (isAscii(raw))
            return raw;
        return vx::cp1252ToUtf8(raw);
    }
    }
    return {};
}

} // namespace

bool decodeFeedRecord(const FeedLayout& layout, std::string_view record, FeedRow& row)
{
    if (record.size() < static_cast<std::size_t>(layout.recordSize))
        return false;
    vx::bin::RecordReader r(record.substr(0, layout.recordSize));
    row.values.fill(FeedValue{});
    row.assigned.reset();
    bool starchSum = false, minIncSign = false;
    for (const FeedLayoutCell& c : layout.cells) {
        const FeedFieldInfo& info = feedField(c.field);
        switch (c.kind) {
        case FeedCellKind::Absent:
        case FeedCellKind::Ignored:
            break;
        case FeedCellKind::Clear:
            row.set(c.field, {});
            break;
        case FeedCellKind::Stored:
            row.set(c.field, storedValue(info, c, r));
            break;
        case FeedCellKind::SetFalse:
            row.set(c.field, false);
            break;
        case FeedCellKind::SetTrue:
            row.set(c.field, true);
            break;
        case FeedCellKind::SetZero:
            row.set(c.field, 0.0);
            break;
        case FeedCellKind::StarchSum:
            starchSum = true;
            break;
        case FeedCellKind::MinIncSign:
            minIncSign = true;
            break;
        case FeedCellKind::MinIncAbsolute: {
            FeedValue v = storedValue(info, c, r);
            if (auto d = std::get_if<double>(&v))
                *d = std::fabs(*d);
            // The sign is read again below for the default selection.
            row.set(c.field, std::move(v));
            break;
        }
        }
    }
    if (starchSum) {
        using namespace feedfield;
        row.set(AMIDTOT, row.number(AMIDRUMEN) + row.number(AMIDINTES) + row.number(AMIDSOLUBLE));
    }
    if (minIncSign) {
        for (const FeedLayoutCell& c : layout.cells) {
            if (c.kind != FeedCellKind::MinIncAbsolute)
                continue;
            const double stored = r.f64(c.offset);
            const bool empty = !std::isfinite(stored) || std::fabs(stored - kEmptyFloat) <= 0.000001;
            row.set(feedfield::OPTIDEFSELECT, (empty ? 0.0 : stored) >= 0.0);
        }
    }
    row.set(feedfield::SELECTED, false);
    return r.ok();
}

std::string encodeFeedRecord(const FeedLayout& layout, const FeedRow& row)
{
    std::string record(static_cast<std::size_t>(layout.recordSize), '\0');
    encodeFeedRecordInto(layout, row, reinterpret_cast<unsigned char*>(record.data()));
    return record;
}

void encodeFeedRecordInto(const FeedLayout& layout, const FeedRow& row, unsigned char* record)
{
    vx::bin::RecordWriter w(record, static_cast<std::size_t>(layout.recordSize));
    for (const FeedLayoutCell& c : layout.cells) {
        if (c.kind != FeedCellKind::Stored && c.kind != FeedCellKind::Ignored
            && c.kind != FeedCellKind::MinIncAbsolute)
            continue;
        const FeedFieldInfo& info = feedField(c.field);
        switch (info.type) {
        case FeedFieldType::Integer:
            w.i32(c.offset, row.isNull(c.field) ? kEmptyInteger : row.integer(c.field));
            break;
        case FeedFieldType::Float: {
            double v = row.isNull(c.field) ? kEmptyFloat : row.number(c.field);
            // Version 1.5 keeps the default selection in the sign of the minimum inclusion.
            if (c.kind == FeedCellKind::MinIncAbsolute && !row.isNull(c.field))
                v = row.boolean(feedfield::OPTIDEFSELECT) ? std::fabs(v) : -std::fabs(v);
            w.f64(c.offset, v);
            break;
        }
        case FeedFieldType::Boolean:
            w.boolean(c.offset, row.boolean(c.field));
            break;
        case FeedFieldType::Text:
        {
            const std::string_view t = row.textView(c.field);
            // Plain ASCII is the same in both encodings: no conversion to run.
            if (isAscii(t))
                w.shortString(c.offset, c.capacity, t.substr(0, std::min<std::size_t>(t.size(), c.capacity)));
            else
                w.shortString(c.offset, c.capacity, vx::utf8ToCp1252(vx::truncateToChars(t, c.capacity)));
            break;
        }
        }
    }
}
