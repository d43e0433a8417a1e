#pragma once
// One feed as plain values, in the order of the feed table: what a record of
// any version decodes to and what the writers encode from. Texts are UTF-8.
#include "feeds/FeedFields.h"

#include <array>
#include <bitset>
#include <cstdint>
#include <string>
#include <string_view>
#include <variant>

using FeedValue = std::variant<std::monostate, std::int32_t, double, std::string, bool>;

struct FeedRow {
    std::array<FeedValue, kFeedFieldCount> values;
    // Fields the record sets (to a value or to empty); the others stay as a
    // new row of the table has them.
    std::bitset<kFeedFieldCount> assigned;

    bool isNull(int field) const { return std::holds_alternative<std::monostate>(values[field]); }
    std::int32_t integer(int field) const;                   // 0 when empty
    double number(int field) const;                          // 0 when empty
    std::string text(int field) const;                       // "" when empty
    std::string_view textView(int field) const;              // "" when empty, no copy
    bool boolean(int field) const;                           // false when empty
    void set(int field, FeedValue v)
    {
        values[field] = std::move(v);
        assigned.set(field);
    }
};
