#pragma once
// Internals of the record table, shared by its source files only.
#include "platform/dataset/Dataset.h"

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

namespace vx::detail {

// A non-text value; texts live beside the cells, empty meaning null.
struct Cell {
    union {
        std::int32_t i;
        double d;
        bool b;
    };
    bool null = true;
    Cell() : d(0) {}
};

struct Record {
    std::uint64_t id = 0;  // bookmark
    std::uint64_t seq = 0; // insertion order, the tie-break of every sort
    int pos = -1;          // position in the sorted order
    std::vector<Cell> cells;
    std::vector<std::string> texts;
};

struct SortKey {
    int field;
    bool descending;
};

// Counts handler calls in progress on this thread: an abort raised inside a
// handler unwinds to the outermost table operation, which returns false.
extern thread_local int handlerDepth;

struct HandlerScope {
    HandlerScope() { ++handlerDepth; }
    ~HandlerScope() { --handlerDepth; }
    HandlerScope(const HandlerScope&) = delete;
    HandlerScope& operator=(const HandlerScope&) = delete;
};

// Calls a copy of the handler: a handler may detach or replace itself while it
// runs (and re-attach itself at its end) without destroying the code that runs.
template <class F, class... A>
void callHandler(const F& handler, A&&... args)
{
    if (handler) {
        HandlerScope scope;
        F running = handler;
        running(std::forward<A>(args)...);
    }
}

Variant cellValue(const Record& r, const Field& f);
void storeValue(Record& r, const Field& f, const Variant& v);
// -1, 0, 1 with null first; texts byte-wise.
int compareField(const Record& a, const Record& b, const Field& f);
// Value converted to the field's type; false when it cannot be.
bool convertForField(const Field& f, const Variant& v, Variant& out);

} // namespace vx::detail

namespace vx {

struct Dataset::Impl {
    std::vector<std::unique_ptr<detail::Record>> storage; // insertion order
    std::vector<detail::Record*> order;                   // view order before filtering
    std::unordered_map<std::uint64_t, detail::Record*> byId;
    std::uint64_t nextId = 1;
    std::uint64_t nextSeq = 1;
    int cellCount = 0;
    int textCount = 0;
    std::vector<const Field*> calcFields; // emptied before each calculation

    detail::Record* current = nullptr;
    std::unique_ptr<detail::Record> buffer; // edit or insert buffer
    detail::Record* insertBefore = nullptr; // unsorted insert position; null appends
    detail::Record* insertAnchor = nullptr; // row a grid shows the new record before; null: at the end
    const detail::Record* evalRecord = nullptr; // record under filter or calculation

    std::vector<detail::SortKey> sort;

    int indexField = -1;
    std::function<std::int32_t()> indexKey;
    std::unordered_map<std::int32_t, std::vector<detail::Record*>> buckets;
    bool bucketsDirty = true;

    std::vector<std::pair<const Field*, Variant>> validating;

    std::vector<DatasetObserver*> observers;
    bool pendingState = false;
    bool pendingData = false;

    std::vector<detail::Record*> view; // snapshot for grids
    bool viewDirty = true;
    std::uint64_t generation = 1;
    std::uint64_t calcGeneration = 0;
    const detail::Record* calcRecord = nullptr;
};

} // namespace vx
