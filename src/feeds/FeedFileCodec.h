#pragma once
// Whole feed files (header, block, records) to and from plain rows. The file
// bytes are never trusted: every count and length is checked against them.
#include "feeds/EnteteAliment.h"
#include "feeds/FeedRow.h"

#include <string>
#include <string_view>
#include <vector>

struct FeedLayout;

enum class FeedReadStatus {
    Ok,
    ShortHeader,    // fewer than 276 bytes
    NotProduct,     // the description lacks the product name
    ShortBlock,     // no complete block after the header
    UnknownVersion, // the version text names no layout
    BadCount,       // a negative record count
    Truncated,      // fewer records than the block announces
    ExpertFeed      // a feed with ALI_OPTIUNITE where expert feeds are refused
};

inline constexpr std::size_t kFeedHeaderAndBlock = EnteteAliment::kSize + BlocAliment::kSize;

bool readFeedHeader(std::string_view file, EnteteAliment& header);
bool readFeedBlock(std::string_view file, BlocAliment& block);

// Whether a record numbered n belongs to the part (0 principal, 1 secondary,
// 3 every record). Layouts before 1.5 know parts 0 and 1 only.
bool feedBelongsToPart(const FeedLayout& layout, int part, std::int32_t n);

// Reads count records of the layout after header and block. A record whose
// number equals the previous record's is skipped; records outside the part are
// skipped. Nothing is appended to rows unless the whole read succeeds.
FeedReadStatus readFeedRecords(std::string_view file, const FeedLayout& layout, std::int32_t count,
                               int part, bool allowExpert, std::vector<FeedRow>& rows);

// Header, block (with the count of rows) and the records of the layout.
std::string buildFeedFile(const EnteteAliment& header, const BlocAliment& block, const FeedLayout& layout,
                          const std::vector<const FeedRow*>& rows);
