#pragma once
// The in-memory record table: columns, records, a cursor over a filtered and
// sorted view, the browse/edit/insert state machine and its events.
//
// Events run in the old platform's order:
//   append/insert: [post pending] beforeInsert, beforeScroll, (insert state)
//                  onNewRecord, afterInsert, afterScroll
//   edit:          beforeEdit, (edit state) afterEdit; on an empty view it inserts
//   post:          observers' updateData, beforePost, (store) afterPost
//   cancel:        beforeCancel, (discard) afterCancel
//   delete:        beforeDelete, beforeScroll, (remove) afterDelete, afterScroll
//   first/next/prior/last/locate/gotoBookmark:
//                  [post pending] beforeScroll, (move) afterScroll
//   open:          beforeOpen, afterOpen; close: beforeClose, afterClose
// Every move, post and cancel fetches the record again, running onCalcFields.
// Any handler may throw AbortOperation: the operation stops, the table is left as it
// was before the operation began and the outermost operation returns false.
//
// Filtering: with filtered() on, onFilterRecord is asked at navigation time, so a
// change of program state is seen by the next move or count without a refilter.
#include "platform/dataset/DatasetErrors.h"
#include "platform/dataset/DatasetObserver.h"
#include "platform/dataset/Field.h"
#include "platform/dataset/FieldType.h"
#include "platform/dataset/Variant.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

namespace vx {

namespace detail { struct Record; }

enum class DatasetState { Inactive, Browse, Edit, Insert, CalcFields, Filter };

using DatasetEvent = std::function<void(Dataset&)>;
using FilterEvent = std::function<void(Dataset&, bool& accept)>;

// Names a record for as long as it exists; 0 names none.
struct Bookmark {
    std::uint64_t id = 0;
    explicit operator bool() const { return id != 0; }
    friend bool operator==(Bookmark, Bookmark) = default;
};

class Dataset {
public:
    Dataset();
    virtual ~Dataset();
    Dataset(const Dataset&) = delete;
    Dataset& operator=(const Dataset&) = delete;

    // Identity.
    const std::string& name() const { return m_name; }
    void setName(std::string name) { m_name = std::move(name); }
    int tag() const { return m_tag; }
    void setTag(int tag) { m_tag = tag; }

    // Columns. Rebuilding them on an open table throws DatasetError and keeps them.
    void setFieldDefs(std::span<const FieldDef> defs);
    int fieldCount() const { return int(m_fields.size()); }
    Field& field(int index);             // throws DatasetError out of range
    const Field& field(int index) const;
    Field& fieldByName(std::string_view name); // throws DatasetError for an unknown name
    const Field& fieldByName(std::string_view name) const;
    Field* findField(std::string_view name);   // nullptr for an unknown name
    int fieldIndex(std::string_view name) const; // -1 for an unknown name

    // Open and close. An open table starts empty; closing drops every record.
    bool open();
    bool close();
    bool active() const { return m_state != DatasetState::Inactive; }
    // Drops every record without events (the columns stay).
    void emptyTable();

    DatasetState state() const { return m_state; }
    bool isEditing() const { return m_state == DatasetState::Edit || m_state == DatasetState::Insert; }

    // Record operations; false when a handler aborted (or nothing to do).
    bool append();
    bool insert(); // before the current record while unsorted
    bool edit();
    bool post();
    bool cancel();
    bool remove(); // the old platform's Delete; in insert state it cancels
    bool checkBrowseMode() { return !isEditing() || post(); }

    // A fast path for loaders filling the record being inserted or edited: stores
    // the values as they stand, then computes the calculated fields and tells the
    // observers once, instead of after every write. Each value must be null or of
    // its field's type (a text within the field's size), and its field a data field
    // with no validator and no change handler; write any other field through its
    // setters. Throws DatasetError on misuse, leaving the values before it stored.
    void storeFieldValues(std::span<const std::pair<int, Variant>> values);

    // Navigation over the current view (filter and sort applied).
    bool first();
    bool next();
    bool prior();
    bool last();
    bool eof() const { return m_eof; }
    bool bof() const { return m_bof; }
    bool isEmpty();
    int recordCount();

    // First record of the view whose fields (";"-separated) equal the values,
    // exactly and case-sensitively; the cursor moves there when found.
    bool locate(std::string_view fieldNames, std::span<const Variant> values);
    bool locate(std::string_view fieldName, const Variant& value);

    Bookmark bookmark() const;
    // False (cursor unchanged) when the record was deleted or is outside the view.
    bool gotoBookmark(Bookmark b);
    bool bookmarkValid(Bookmark b) const;

    // Filtering.
    bool filtered() const { return m_filtered; }
    // Switching the filter (on or off) refetches the first record of the new view.
    void setFiltered(bool on);
    // Optional speed-up: while filtered, the filter handler accepts only records whose
    // integer field equals key(); the table then asks the handler about those only.
    void setFilterIndex(std::string_view fieldName, std::function<std::int32_t()> key);
    void clearFilterIndex();

    // Sorting on "A;B;C" (a field may carry " DESC"); descending applies to every
    // field. The sort stays until removed; posts move a record to its place and
    // the cursor stays on it. Without a sort the order is the insertion order.
    void sortOn(std::string_view fieldNames, bool descending = false);
    void removeSort();
    const std::string& sortFields() const { return m_sortText; }

    // Display updates of the observers.
    void disableControls();
    void enableControls();
    bool controlsDisabled() const { return m_disableCount > 0; }
    void addObserver(DatasetObserver* observer);
    void removeObserver(DatasetObserver* observer);
    // Tells the observers that the view changed as a whole (after program state
    // that the filter reads has changed).
    void refresh();

    // Read access for a grid model, by row of the view without moving the cursor
    // (calculated fields of other rows are computed on demand). The rows are a
    // snapshot taken at the first call after a change the observers were told of.
    // A record being inserted is a row of its own there (before the record the
    // cursor was on, or last after an append) until it is posted or cancelled.
    int viewRowCount();
    Variant viewValue(int row, int fieldIndex);
    std::string viewDisplayText(int row, int fieldIndex);
    int viewRowOfCurrent(); // -1 when the cursor is on no row of the snapshot
    bool gotoViewRow(int row);

    // Events; assign an empty function to detach.
    DatasetEvent beforeOpen, afterOpen, beforeClose, afterClose;
    DatasetEvent beforeInsert, afterInsert, beforeEdit, afterEdit;
    DatasetEvent beforePost, afterPost, beforeCancel, afterCancel;
    DatasetEvent beforeDelete, afterDelete, beforeScroll, afterScroll;
    DatasetEvent onNewRecord, onCalcFields;
    FilterEvent onFilterRecord;

private:
    friend class Field;
    struct Impl;
    // Used by Field: the value in the record the table exposes now, and a write
    // (value already of the field's type) through the validator and change handler.
    Variant fieldValue(const Field& f) const;
    bool assign(Field& f, Variant v);

    void calculate(detail::Record* r);
    void notify(DataChange change, const Field* field = nullptr);
    void notifyState();
    void changed(); // the view's content or order changed
    bool accepts(const detail::Record* r);
    // First record of the view at order position pos or beyond (dir 1), or at pos
    // or before (dir -1); nullptr when none.
    detail::Record* findFrom(int pos, int dir);
    const std::vector<detail::Record*>* candidates();
    void renumber(std::size_t from);
    bool sortLess(const detail::Record* a, const detail::Record* b) const;
    void placeSorted(detail::Record* r);
    std::vector<detail::Record*>& view();
    bool beginInsert(bool atEnd);
    bool scrollTo(detail::Record* r, bool found);

    std::string m_name;
    int m_tag = 0;
    struct NameHash {
        using is_transparent = void;
        std::size_t operator()(std::string_view s) const noexcept { return std::hash<std::string_view>{}(s); }
    };
    std::vector<std::unique_ptr<Field>> m_fields;
    std::unordered_map<std::string, int, NameHash, std::equal_to<>> m_fieldIndex;
    DatasetState m_state = DatasetState::Inactive;
    bool m_eof = true;
    bool m_bof = true;
    bool m_filtered = false;
    std::string m_sortText;
    int m_disableCount = 0;
    std::unique_ptr<Impl> m_d;
};

} // namespace vx
