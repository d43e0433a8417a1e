#pragma once
// Feed records of every version to and from plain values, driven by the
// layout tables. Nothing here touches a file or the table.
#include "feeds/FeedRow.h"

#include <string>
#include <string_view>

struct FeedLayout;

// The empty number of the files.
inline constexpr std::int32_t kEmptyInteger = 2147483647;
inline constexpr double kEmptyFloat = 2147483647.0;

// Decodes one record of the layout's size. Stored values become values (the
// empty numbers become empty, texts are cut to the table's field size), and
// the layout's constants and conversions are applied: starch total, the
// version 1.5 sign of the minimum inclusion, the fixed Booleans, the cleared
// fields; ALI_SELECTED becomes false. Returns false when the record is shorter
// than the layout (nothing is read beyond it).
bool decodeFeedRecord(const FeedLayout& layout, std::string_view record, FeedRow& row);

// Encodes a row into a record of the layout's size (zeros where no field is).
// Empty numbers are written as 2147483647, empty Booleans as 0, texts cut to
// their slot.
std::string encodeFeedRecord(const FeedLayout& layout, const FeedRow& row);
// The same into recordSize bytes at record, zero-filled by the caller.
void encodeFeedRecordInto(const FeedLayout& layout, const FeedRow& row, unsigned char* record);
