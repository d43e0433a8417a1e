#include "feeds/FeedTableRows.h"

#include "core/FieldAccess.h"
#include "platform/dataset/Dataset.h"

FeedRow feedRowFromTable(const vx::Dataset& table)
{
    FeedRow row;
    for (std::size_t i = 0; i < kFeedFieldCount; ++i) {
        const vx::Field& f = table.field(int(i));
        if (f.isNull()) {
            row.set(int(i), {});
            continue;
        }
        switch (feedField(i).type) {
        case FeedFieldType::Integer: row.set(int(i), f.asInteger()); break;
        case FeedFieldType::Float: row.set(int(i), f.asFloat()); break;
        case FeedFieldType::Boolean: row.set(int(i), f.asBoolean()); break;
        case FeedFieldType::Text: row.set(int(i), LireChampTexte(f)); break;
        }
    }
    return row;
}

bool appendFeedRow(vx::Dataset& table, const FeedRow& row)
{
    if (!table.append())
        return false;
    for (std::size_t i = 0; i < kFeedFieldCount; ++i) {
        if (!row.assigned.test(i) || feedField(i).calculated)
            continue;
        vx::Field& f = table.field(int(i));
        const int fi = int(i);
        if (row.isNull(fi)) {
            f.clear();
            continue;
        }
        switch (feedField(i).type) {
        case FeedFieldType::Integer: EcrireChampEntier(f, row.integer(fi)); break;
        case FeedFieldType::Float: EcrireChampReel(f, row.number(fi)); break;
        case FeedFieldType::Boolean: EcrireChampBooleen(f, row.boolean(fi)); break;
        case FeedFieldType::Text: EcrireChampTexte(f, row.text(fi)); break;
        }
    }
    if (!table.post()) {
        table.cancel();
        return false;
    }
    return true;
}
