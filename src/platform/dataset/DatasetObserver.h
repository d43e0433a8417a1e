#pragma once
// What a window (grid, edit set, navigator) hears from the table it shows.

namespace vx {

class Dataset;
class Field;

enum class DataChange {
    Dataset, // the view may have changed as a whole (rows added, removed, reordered, refiltered)
    Scroll,  // the cursor moved to another record
    Record,  // the current record's values changed (posted, cancelled)
    Field    // one field of the current record changed (the field is given)
};

class DatasetObserver {
public:
    virtual ~DatasetObserver() = default;
    // While controls are disabled nothing is sent; the last EnableControls sends
    // one DataChange::Dataset (and stateChanged when the state moved meanwhile).
    virtual void dataChanged(Dataset& dataset, DataChange change, const Field* field) {}
    virtual void stateChanged(Dataset& dataset) {}
    // A control that holds a pending typed value must write it into the record
    // now (sent by post before its events; not while controls are disabled).
    virtual void updateData(Dataset& dataset) {}
    // The table is being freed: forget it, and do not remove yourself from it.
    // Only the base table is left at this point; nothing may be read from it.
    virtual void datasetDestroyed(Dataset& dataset) {}
};

} // namespace vx
