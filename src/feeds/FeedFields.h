#pragma once
// The 123 columns of the feed table, in table order. The feed files, the
// delimited text and every loop over the feed fields follow this order.
#include <cstddef>
#include <string_view>

enum class FeedFieldType { Integer, Text, Float, Boolean };

struct FeedFieldInfo {
    const char* name;
    FeedFieldType type;
    int size;      // characters of a text field, 0 otherwise
    int decimals;  // display decimals of a float field
    int tag;       // 1 keeps the grid column visible
    bool calculated;
};

inline constexpr std::size_t kFeedFieldCount = 123;

const FeedFieldInfo& feedField(std::size_t index);
// Index of a field name, -1 for a name the table does not hold.
int feedFieldIndex(std::string_view name);

// Indexes of the fields the file code treats specially.
namespace feedfield {
enum : int {
    NO = 0, NOM = 1, CAT = 2, TYPE = 3, TYPSPE = 4, COMMENT = 5, IDFICHIER = 6,
    COUT1 = 7, COUT2 = 8, COUT3 = 9, PMS = 10,
    AMIDRUMEN = 24, AMIDINTES = 25, AMIDSOLUBLE = 26, AMIDTOT = 27,
    BIOPH = 74, OPTIMININC = 114, OPTIUNITE = 118, OPTIDEFSELECT = 121, SELECTED = 122
};
}
