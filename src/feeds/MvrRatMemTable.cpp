#include "feeds/MvrRatMemTable.h"


#include <algorithm>
#include <vector>

namespace {

// The edit format of a display format: "- " becomes "-" (any case), then every "," goes.
std::string editFormatOf(std::string format)
{
    std::string out;
    for (std::size_t i = 0; i < format.size(); ++i) {
        if (format[i] == '-' && i + 1 < format.size() && format[i + 1] == ' ') {
            out += '-';
            ++i;
        } else if (format[i] != ',') {
            out += format[i];
        }
    }
    return out;
}

// Fires a copy of the event: a handler may detach itself while it runs.
template <class E, class... A>
void fire(const E& event, A&&... args)
{
    if (event) {
        E running = event;
        running(std::forward<A>(args)...);
    }
}

// Sets the modified flag once the after-post or after-delete event has run, even
// when that event fails: the record is stored or gone by then, and a save must
// not be skipped for it.
struct MarkModifiedAtEnd {
    bool& flag;
    ~MarkModifiedAtEnd() { flag = true; }
};

} // namespace

TMvrRatMemTable::TMvrRatMemTable()
{
    hookEvents();
}

TMvrRatMemTable::~TMvrRatMemTable() = default;

void TMvrRatMemTable::hookEvents()
{
    beforeOpen = [this](vx::Dataset& ds) {
        KeyList.clear();
        fire(MemBeforeOpen, ds);
    };
    afterOpen = [this](vx::Dataset& ds) { fire(MemAfterOpen, ds); };
    beforeClose = [this](vx::Dataset& ds) { fire(MemBeforeClose, ds); };
    beforeInsert = [this](vx::Dataset& ds) { fire(MemBeforeInsert, ds); };
    beforeEdit = [this](vx::Dataset& ds) {
        if (!PrimaryKey.empty())
            EditKeyValue = keyText();
        fire(MemBeforeEdit, ds);
    };
    beforePost = [this](vx::Dataset& ds) {
        if (!PrimaryKey.empty() && KeyExists(keyText())) {
            fire(MemOnKeyViolation, ds);
            throw vx::AbortOperation();
        }
        fire(MemBeforePost, ds);
    };
    afterPost = [this](vx::Dataset& ds) {
        MarkModifiedAtEnd mark{ModifiedFlag};
        if (!PrimaryKey.empty())
            RebuildKeyList();
        fire(MemAfterPost, ds);
    };
    beforeCancel = [this](vx::Dataset& ds) { fire(MemBeforeCancel, ds); };
    afterCancel = [this](vx::Dataset& ds) { fire(MemAfterCancel, ds); };
    beforeDelete = [this](vx::Dataset& ds) { fire(MemBeforeDelete, ds); };
    afterDelete = [this](vx::Dataset& ds) {
        MarkModifiedAtEnd mark{ModifiedFlag};
        if (!PrimaryKey.empty())
            RebuildKeyList();
        fire(MemAfterDelete, ds);
    };
    beforeScroll = [this](vx::Dataset& ds) { fire(MemBeforeScroll, ds); };
    afterScroll = [this](vx::Dataset& ds) { fire(MemAfterScroll, ds); };
    onNewRecord = [this](vx::Dataset& ds) { fire(MemOnNewRecord, ds); };
    onCalcFields = [this](vx::Dataset& ds) { fire(MemOnCalcFields, ds); };
    onFilterRecord = [this](vx::Dataset& ds, bool& accept) { fire(MemOnFilterRecord, ds, accept); };
}

void TMvrRatMemTable::InitialiseFields(const TFieldStruct* fields, int lastIndex)
{
    if (active())
        throw vx::DatasetError("cannot rebuild the columns of the open table " + name());
    std::vector<vx::FieldDef> defs;
    for (int i = 0; fields && i <= lastIndex; ++i) {
        const TFieldStruct& s = fields[i];
        defs.push_back({s.Name, s.DataType, s.DataType == vx::FieldType::String ? s.Size : 0,
                        s.DisplayLabel ? s.DisplayLabel : "", s.FieldKind, s.Tag, ""});
    }
    setFieldDefs(defs);
    for (int i = 0; fields && i <= lastIndex; ++i) {
        vx::Field& f = field(i);
        if (f.type() == vx::FieldType::Float) {
            std::string format = fields[i].DisplayFormat ? fields[i].DisplayFormat : "";
            f.setDisplayFormat(format);
            f.setEditFormat(editFormatOf(format));
        }
    }
}

bool TMvrRatMemTable::ModifiedSinceLastSave() const
{
    return ModifiedFlag || isEditing();
}

void TMvrRatMemTable::MarkLoaded()
{
    fire(MemAfterLoadFromFile, *this);
    ModifiedFlag = false;
}

std::string TMvrRatMemTable::keyText() const
{
    return fieldByName(PrimaryKey).asString();
}

bool TMvrRatMemTable::KeyExists(const std::string& key) const
{
    if (state() == vx::DatasetState::Edit && EditKeyValue == key)
        return false;
    return std::find(KeyList.begin(), KeyList.end(), key) != KeyList.end();
}

void TMvrRatMemTable::RebuildKeyList()
{
    KeyList.clear();
    disableControls();
    vx::Bookmark mark = bookmark();
    first();
    while (!eof()) {
        // No pending window events here: user input handled in the middle of a
        // post or delete could edit the table under the walk.
        KeyList.push_back(keyText());
        next();
    }
    gotoBookmark(mark);
    enableControls();
}
