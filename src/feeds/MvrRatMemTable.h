#pragma once
// Base of every record table: a table-level modified flag, a second set of the
// table events for the data modules (the base keeps the table's own events for
// its forwarders), a dormant primary-key check, and the column set built from a
// constant TFieldStruct list.
#include "feeds/FieldStruct.h"
#include "platform/dataset/Dataset.h"

#include <span>
#include <string>
#include <vector>

class TMvrRatMemTable : public vx::Dataset {
public:
    TMvrRatMemTable();
    ~TMvrRatMemTable() override;

    // The content changed since the last load or save; set after every post and
    // delete (after the republished event), cleared only by MarkLoaded.
    bool ModifiedFlag = false;
    // Name of the key field; empty (as everywhere in this program) means no key check.
    std::string PrimaryKey;
    std::vector<std::string> KeyList; // key texts of all records as of the last rebuild
    std::string EditKeyValue;         // key text of the record when its editing began

    // The republished events, each called only when assigned.
    vx::DatasetEvent MemBeforePost, MemBeforeOpen, MemAfterOpen, MemBeforeClose;
    vx::DatasetEvent MemBeforeInsert, MemBeforeEdit, MemAfterPost, MemBeforeDelete;
    vx::DatasetEvent MemAfterDelete, MemOnCalcFields;
    vx::FilterEvent MemOnFilterRecord;
    vx::DatasetEvent MemAfterLoadFromFile, MemAfterScroll, MemBeforeScroll, MemOnNewRecord;
    vx::DatasetEvent MemAfterCancel, MemBeforeCancel, MemAfterSaveToFile, MemOnKeyViolation;

    // Rebuilds the columns from entries 0 to lastIndex; throws vx::DatasetError on
    // an open table (which keeps its columns).
    void InitialiseFields(const TFieldStruct* fields, int lastIndex);
    void InitialiseFields(std::span<const TFieldStruct> fields)
    {
        InitialiseFields(fields.data(), int(fields.size()) - 1);
    }
    // True when ModifiedFlag is set or a record is in edit or insert state.
    bool ModifiedSinceLastSave() const;
    // After a load or a save: fires MemAfterLoadFromFile, then clears ModifiedFlag.
    void MarkLoaded();

private:
    void hookEvents();
    bool KeyExists(const std::string& key) const;
    void RebuildKeyList();
    std::string keyText() const;
};
