#include "feeds/FeedTableRows.h"

#include "core/FieldAccess.h"
#include "core/ValeursVides.h"
#include "platform/dataset/Dataset.h"
#include "platform/text/Cp1252.h"

#include <cmath>
#include <utility>
#include <vector>

FeedRow feedRowFromTable(const vx::Dataset& table)
{
    FeedRow row;
    for (std::size_t i = 0; i < kFeedFieldCount; ++i) {
        // One read of the value per field: the typed readers would each fetch it again.
        vx::Variant v = table.field(int(i)).value();
        if (v.isNull()) {
            row.set(int(i), {});
            continue;
        }
        switch (feedField(i).type) {
        case FeedFieldType::Integer: row.set(int(i), v.isInteger() ? v.integer() : table.field(int(i)).asInteger()); break;
        case FeedFieldType::Float: row.set(int(i), v.isFloat() ? v.number() : table.field(int(i)).asFloat()); break;
        case FeedFieldType::Boolean: row.set(int(i), v.isBoolean() ? v.boolean() : table.field(int(i)).asBoolean()); break;
        case FeedFieldType::Text:
            row.set(int(i), v.isString() ? std::string(v.string()) : LireChampTexte(table.field(int(i))));
            break;
        }
    }
    return row;
}

namespace {

// Whether the table's column takes the row's value as it stands.
bool sameType(const vx::Field& f, FeedFieldType t)
{
    switch (t) {
    case FeedFieldType::Integer: return f.type() == vx::FieldType::Integer;
    case FeedFieldType::Float: return f.type() == vx::FieldType::Float;
    case FeedFieldType::Boolean: return f.type() == vx::FieldType::Boolean;
    case FeedFieldType::Text: return f.type() == vx::FieldType::String;
    }
    return false;
}

// The value the shared typed writer would leave in the field.
vx::Variant writtenValue(const vx::Field& f, const FeedRow& row, int fi)
{
    if (row.isNull(fi))
        return {};
    switch (feedField(std::size_t(fi)).type) {
    case FeedFieldType::Integer: {
        const std::int32_t v = row.integer(fi);
        if (v == ValeurVide || v == -ValeurVide)
            return {};
        return v;
    }
    case FeedFieldType::Float: {
        const double v = row.number(fi);
        if (std::fabs(v - double(ValeurVide)) <= 0.000001)
            return {};
        return v;
    }
    case FeedFieldType::Boolean: return row.boolean(fi);
    case FeedFieldType::Text: {
        const std::string_view t = row.textView(fi);
        if (t.size() <= std::size_t(f.size()))
            return std::string(t);
        return vx::truncateToChars(t, std::size_t(f.size()));
    }
    }
    return {};
}

void writeThroughSetters(vx::Field& f, const FeedRow& row, int fi)
{
    if (row.isNull(fi)) {
        f.clear();
        return;
    }
    switch (feedField(std::size_t(fi)).type) {
    case FeedFieldType::Integer: EcrireChampEntier(f, row.integer(fi)); break;
    case FeedFieldType::Float: EcrireChampReel(f, row.number(fi)); break;
    case FeedFieldType::Boolean: EcrireChampBooleen(f, row.boolean(fi)); break;
    case FeedFieldType::Text: EcrireChampTexte(f, row.textView(fi)); break;
    }
}

} // namespace

bool appendFeedRow(vx::Dataset& table, const FeedRow& row)
{
    if (!table.append())
        return false;
    // Fields without handlers are stored in runs through the table's fast path;
    // a field with a validator or change handler goes through the typed writers,
    // after the run before it, so its handlers see the record as field-by-field
    // writes would leave it.
    std::vector<std::pair<int, vx::Variant>> run;
    run.reserve(kFeedFieldCount);
    auto flush = [&] {
        table.storeFieldValues(run);
        run.clear();
    };
    for (std::size_t i = 0; i < kFeedFieldCount; ++i) {
        if (!row.assigned.test(i) || feedField(i).calculated)
            continue;
        vx::Field& f = table.field(int(i));
        const int fi = int(i);
        if (f.onValidate() || f.onChange() || !sameType(f, feedField(i).type)) {
            flush();
            writeThroughSetters(f, row, fi);
            continue;
        }
        run.emplace_back(fi, writtenValue(f, row, fi));
    }
    flush();
    if (!table.post()) {
        table.cancel();
        return false;
    }
    return true;
}
