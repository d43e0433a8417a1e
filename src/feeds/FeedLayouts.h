#pragma once
// The record layouts of every feed-file version, described once as data:
// for each stored field, its offset (and text capacity) or what the reader
// puts in its place. The reader, the writers and the test fixtures all walk
// these tables; none of them knows an offset of its own.
#include <cstdint>
#include <string_view>
#include <vector>

enum class FeedCellKind : std::uint8_t {
    Absent,    // not in the record: the field stays as a new row has it
    Clear,     // not in the record: the field is emptied
    Stored,    // read from and written to offset
    Ignored,   // written at offset but never read back (recomputed or calculated)
    SetFalse,  // not in the record: the reader sets false
    SetTrue,   // not in the record: the reader sets true
    SetZero,   // not in the record: the reader sets 0
    StarchSum, // not in the record: sum of the three starch parts
    MinIncSign,     // 1.5: true when the stored minimum inclusion is 0 or more
    MinIncAbsolute  // 1.5: stored at offset with its sign carrying the default selection
};

struct FeedLayoutCell {
    int field;            // index in the feed table
    FeedCellKind kind;
    std::uint16_t offset; // for Stored, Ignored and MinIncAbsolute
    std::uint8_t capacity;// text slots: characters (the slot is capacity + 1 bytes)
};

struct FeedLayout {
    const char* version;  // "1.0" ... "3.0", compared exactly
    int recordSize;
    bool hasOptimisation; // 1.5 and later: the manufacturer load accepts only these
    bool knowsAllParts;   // 1.5 and later: part 3 takes every record
    std::vector<FeedLayoutCell> cells;
};

// Every layout, oldest first.
const std::vector<FeedLayout>& feedLayouts();
// The layout of a header version text, nullptr for an unknown version ("3.00", "3").
const FeedLayout* findFeedLayout(std::string_view version);
const FeedLayout& currentFeedLayout(); // "3.0"
const FeedLayout& oldFeedLayout();     // "1.6", still written
