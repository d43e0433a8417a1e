#pragma once
// Between the feed table and plain rows: the current record as a row, and a
// row appended as a new record through the shared typed field writers.
#include "feeds/FeedRow.h"

namespace vx { class Dataset; }

// The current record of a table with the feed columns (calculated ones included).
FeedRow feedRowFromTable(const vx::Dataset& table);
// Appends and posts a record holding the row's assigned fields; calculated
// fields are left to the table. False when the table refused the record.
bool appendFeedRow(vx::Dataset& table, const FeedRow& row);
