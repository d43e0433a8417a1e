#include "platform/dataset/Dataset.h"

#include "platform/dataset/DatasetImpl.h"

#include <algorithm>

namespace vx {

using detail::callHandler;
using detail::Record;

namespace {

// Temporarily exposes another record (filter or calculation) under another state.
class StateSwitch {
public:
    StateSwitch(DatasetState& state, const Record*& eval, DatasetState to, const Record* r)
        : m_state(state), m_eval(eval), m_oldState(state), m_oldEval(eval)
    {
        m_state = to;
        m_eval = r;
    }
    ~StateSwitch()
    {
        m_state = m_oldState;
        m_eval = m_oldEval;
    }
    StateSwitch(const StateSwitch&) = delete;
    StateSwitch& operator=(const StateSwitch&) = delete;

private:
    DatasetState& m_state;
    const Record*& m_eval;
    DatasetState m_oldState;
    const Record* m_oldEval;
};

// Called inside a catch block of AbortOperation: an abort raised within a handler
// goes on unwinding to the outermost operation, which answers false.
bool rethrowOrFalse()
{
    if (detail::handlerDepth > 0)
        throw;
    return false;
}

// Tells each observer registered when the call began and still registered when
// its turn comes: a window closed by an earlier observer is not called.
template <class F>
void tellObservers(const std::vector<DatasetObserver*>& observers, F tell)
{
    const std::vector<DatasetObserver*> snapshot = observers;
    for (DatasetObserver* o : snapshot)
        if (std::find(observers.begin(), observers.end(), o) != observers.end())
            tell(o);
}

} // namespace

Dataset::Dataset() : m_d(std::make_unique<Impl>()) {}

Dataset::~Dataset()
{
    // Observers that outlive the table (an engine, an index) hear of its end.
    const std::vector<DatasetObserver*> snapshot = m_d->observers;
    for (DatasetObserver* o : snapshot) {
        if (std::find(m_d->observers.begin(), m_d->observers.end(), o) != m_d->observers.end()) {
            std::erase(m_d->observers, o);
            o->datasetDestroyed(*this);
        }
    }
}

// ---- columns ----

void Dataset::setFieldDefs(std::span<const FieldDef> defs)
{
    if (active())
        throw DatasetError("cannot change the columns of an open table: " + m_name);
    std::vector<std::unique_ptr<Field>> fields;
    std::unordered_map<std::string, int, NameHash, std::equal_to<>> index;
    int cells = 0, texts = 0;
    std::vector<const Field*> calc;
    for (const auto& def : defs) {
        std::string name = def.name ? def.name : "";
        if (name.empty() || index.count(name))
            throw DatasetError("empty or duplicate field name '" + name + "'");
        auto f = std::make_unique<Field>(*this, int(fields.size()), def);
        f->m_slot = storedAsText(def.type) ? texts++ : cells++;
        if (def.kind == FieldKind::Calculated)
            calc.push_back(f.get());
        index.emplace(name, int(fields.size()));
        fields.push_back(std::move(f));
    }
    m_fields = std::move(fields);
    m_fieldIndex = std::move(index);
    m_d->cellCount = cells;
    m_d->textCount = texts;
    m_d->calcFields = std::move(calc);
    m_d->sort.clear();
    m_sortText.clear();
    m_d->indexField = -1;
    m_d->indexKey = nullptr;
}

Field& Dataset::field(int index)
{
    if (index < 0 || index >= fieldCount())
        throw DatasetError("field index out of range in " + m_name + ": " + std::to_string(index));
    return *m_fields[index];
}

const Field& Dataset::field(int index) const
{
    return const_cast<Dataset*>(this)->field(index);
}

Field& Dataset::fieldByName(std::string_view name)
{
    auto it = m_fieldIndex.find(name);
    if (it == m_fieldIndex.end())
        throw DatasetError("field '" + std::string(name) + "' not found in " + m_name);
    return *m_fields[it->second];
}

const Field& Dataset::fieldByName(std::string_view name) const
{
    return const_cast<Dataset*>(this)->fieldByName(name);
}

Field* Dataset::findField(std::string_view name)
{
    auto it = m_fieldIndex.find(name);
    return it == m_fieldIndex.end() ? nullptr : m_fields[it->second].get();
}

int Dataset::fieldIndex(std::string_view name) const
{
    auto it = m_fieldIndex.find(name);
    return it == m_fieldIndex.end() ? -1 : it->second;
}

// ---- values ----

Variant Dataset::fieldValue(const Field& f) const
{
    for (auto it = m_d->validating.rbegin(); it != m_d->validating.rend(); ++it)
        if (it->first == &f)
            return it->second;
    const Record* r = nullptr;
    switch (m_state) {
    case DatasetState::Edit:
    case DatasetState::Insert: r = m_d->buffer.get(); break;
    case DatasetState::CalcFields:
    case DatasetState::Filter: r = m_d->evalRecord; break;
    case DatasetState::Browse: r = m_d->current; break;
    case DatasetState::Inactive: break;
    }
    return r ? detail::cellValue(*r, f) : Variant();
}

bool Dataset::assign(Field& f, Variant v)
{
    Record* target = nullptr;
    if (isEditing())
        target = m_d->buffer.get();
    else if (m_state == DatasetState::CalcFields && f.kind() == FieldKind::Calculated)
        target = const_cast<Record*>(m_d->evalRecord);
    if (!target)
        throw DatasetError("table " + m_name + " is not in edit or insert state (field " + f.name() + ")");
    if (m_state == DatasetState::CalcFields || f.kind() == FieldKind::Calculated) {
        detail::storeValue(*target, f, v);
        return true;
    }
    bool stored = false;
    try {
        if (f.m_onValidate) {
            m_d->validating.emplace_back(&f, v);
            struct Pop {
                std::vector<std::pair<const Field*, Variant>>& s;
                ~Pop() { s.pop_back(); }
            } pop{m_d->validating};
            callHandler(f.m_onValidate, f);
        }
        // The validator may have ended the edit (it should not): refuse quietly then.
        if (!isEditing())
            throw DatasetError("table " + m_name + " left edit state while validating " + f.name());
        detail::storeValue(*m_d->buffer, f, v);
        stored = true;
        callHandler(f.m_onChange, f);
    } catch (const AbortOperation&) {
        if (stored && isEditing()) {
            calculate(m_d->buffer.get());
            notify(DataChange::Field, &f);
        }
        return rethrowOrFalse();
    }
    calculate(m_d->buffer.get());
    notify(DataChange::Field, &f);
    return true;
}

// ---- state machine ----

bool Dataset::open()
{
    if (active())
        return true;
    try {
        callHandler(beforeOpen, *this);
    } catch (const AbortOperation&) {
        return rethrowOrFalse();
    }
    emptyTable();
    m_state = DatasetState::Browse;
    m_eof = m_bof = true;
    notifyState();
    changed();
    notify(DataChange::Dataset);
    try {
        callHandler(afterOpen, *this);
    } catch (const AbortOperation&) {
        return rethrowOrFalse();
    }
    return true;
}

bool Dataset::close()
{
    if (!active())
        return true;
    try {
        callHandler(beforeClose, *this);
    } catch (const AbortOperation&) {
        return rethrowOrFalse();
    }
    m_d->buffer.reset();
    m_state = DatasetState::Inactive;
    emptyTable();
    notifyState();
    notify(DataChange::Dataset);
    try {
        callHandler(afterClose, *this);
    } catch (const AbortOperation&) {
        return rethrowOrFalse();
    }
    return true;
}

void Dataset::emptyTable()
{
    if (isEditing()) {
        m_d->buffer.reset();
        m_state = DatasetState::Browse;
        notifyState();
    }
    m_d->storage.clear();
    m_d->order.clear();
    m_d->byId.clear();
    m_d->current = nullptr;
    m_d->insertBefore = m_d->insertAnchor = nullptr;
    m_eof = m_bof = true;
    changed();
    notify(DataChange::Dataset);
}

namespace {

// Characters of a UTF-8 text: every byte that does not continue a character.
std::size_t charCount(const std::string& s)
{
    return std::size_t(std::count_if(s.begin(), s.end(), [](char c) { return (c & 0xC0) != 0x80; }));
}

} // namespace

void Dataset::storeFieldValues(std::span<const std::pair<int, Variant>> values)
{
    if (!isEditing())
        throw DatasetError("table " + m_name + " is not in edit or insert state");
    if (values.empty())
        return;
    const Field* last = nullptr;
    try {
        for (const auto& [index, v] : values) {
            Field& f = field(index);
            if (f.kind() == FieldKind::Calculated || f.m_onValidate || f.m_onChange)
                throw DatasetError("field " + f.name() + " of " + m_name + " needs its setters");
            bool fits = v.isNull();
            switch (f.type()) {
            case FieldType::Integer: fits = fits || v.isInteger(); break;
            case FieldType::Float:
            case FieldType::DateTime: fits = fits || v.isFloat(); break;
            case FieldType::Boolean: fits = fits || v.isBoolean(); break;
            case FieldType::String:
                fits = fits || (v.isString() && charCount(v.string()) <= std::size_t(f.size()));
                break;
            case FieldType::Picture: fits = fits || v.isString(); break;
            }
            if (!fits)
                throw DatasetError("value of another type for " + f.name() + " of " + m_name);
            detail::storeValue(*m_d->buffer, f, v);
            last = &f;
        }
    } catch (...) {
        if (last) {
            calculate(m_d->buffer.get());
            notify(DataChange::Field, last);
        }
        throw;
    }
    calculate(m_d->buffer.get());
    notify(DataChange::Field, last);
}

bool Dataset::append()
{
    return beginInsert(true);
}

bool Dataset::insert()
{
    return beginInsert(false);
}

bool Dataset::beginInsert(bool atEnd)
{
    if (!active())
        throw DatasetError("table " + m_name + " is not open");
    if (!checkBrowseMode())
        return false;
    try {
        callHandler(beforeInsert, *this);
        callHandler(beforeScroll, *this);
    } catch (const AbortOperation&) {
        return rethrowOrFalse();
    }
    auto rec = std::make_unique<Record>();
    rec->cells.resize(m_d->cellCount);
    rec->texts.resize(m_d->textCount);
    m_d->buffer = std::move(rec);
    m_d->insertAnchor = atEnd ? nullptr : m_d->current;
    m_d->insertBefore = m_d->sort.empty() ? m_d->insertAnchor : nullptr;
    m_state = DatasetState::Insert;
    auto undo = [this] {
        m_d->buffer.reset();
        m_d->insertBefore = m_d->insertAnchor = nullptr;
        m_state = DatasetState::Browse;
    };
    try {
        callHandler(onNewRecord, *this);
    } catch (const AbortOperation&) {
        undo();
        return rethrowOrFalse();
    } catch (...) {
        // Any other failure of the new-record handler drops the new record too.
        undo();
        throw;
    }
    if (!isEditing()) // a handler ended the insert itself
        return true;
    calculate(m_d->buffer.get());
    m_eof = m_bof = false;
    notifyState();
    notify(DataChange::Dataset);
    try {
        callHandler(afterInsert, *this);
        callHandler(afterScroll, *this);
    } catch (const AbortOperation&) {
        return rethrowOrFalse();
    }
    return true;
}

bool Dataset::edit()
{
    if (isEditing())
        return true;
    if (!active())
        throw DatasetError("table " + m_name + " is not open");
    if (!m_d->current || (m_filtered && !accepts(m_d->current) && isEmpty()))
        return insert();
    try {
        callHandler(beforeEdit, *this);
    } catch (const AbortOperation&) {
        return rethrowOrFalse();
    }
    if (!m_d->current) // a handler emptied the view
        return insert();
    m_d->buffer = std::make_unique<Record>(*m_d->current);
    m_state = DatasetState::Edit;
    calculate(m_d->buffer.get());
    notifyState();
    notify(DataChange::Record);
    try {
        callHandler(afterEdit, *this);
    } catch (const AbortOperation&) {
        return rethrowOrFalse();
    }
    return true;
}

bool Dataset::post()
{
    if (!isEditing())
        return true;
    if (m_disableCount == 0)
        tellObservers(m_d->observers, [this](DatasetObserver* o) { o->updateData(*this); });
    try {
        callHandler(beforePost, *this);
    } catch (const AbortOperation&) {
        return rethrowOrFalse();
    }
    if (!isEditing()) // a before-post handler posted or cancelled already
        return true;
    std::unique_ptr<Record> buf = std::move(m_d->buffer);
    Record* rec = nullptr;
    bool keepIndex = false;
    if (m_state == DatasetState::Insert) {
        buf->id = m_d->nextId++;
        buf->seq = m_d->nextSeq++;
        rec = buf.get();
        m_d->byId.emplace(rec->id, rec);
        Record* before = m_d->insertBefore;
        if (before && m_d->byId.count(before->id)) {
            auto it = std::find_if(m_d->storage.begin(), m_d->storage.end(),
                                   [&](const auto& p) { return p.get() == before; });
            m_d->storage.insert(it, std::move(buf));
            if (m_d->sort.empty()) {
                int at = before->pos;
                m_d->order.insert(m_d->order.begin() + at, rec);
                renumber(std::size_t(at));
            } else {
                placeSorted(rec);
            }
        } else {
            m_d->storage.push_back(std::move(buf));
            if (m_d->sort.empty()) {
                m_d->order.push_back(rec);
                rec->pos = int(m_d->order.size()) - 1;
            } else {
                placeSorted(rec);
            }
        }
    } else {
        rec = m_d->current;
        bool move = false;
        if (!m_d->sort.empty())
            for (const auto& k : m_d->sort)
                if (detail::compareField(*rec, *buf, *m_fields[k.field]) != 0)
                    move = true;
        // An edit that keeps the record's place and its indexed value leaves the
        // filter index as it is (typing a quantity must not rebuild it).
        keepIndex = !move
                    && (m_d->indexField < 0
                        || detail::compareField(*rec, *buf, *m_fields[m_d->indexField]) == 0);
        rec->cells = std::move(buf->cells);
        rec->texts = std::move(buf->texts);
        if (move) {
            int at = rec->pos;
            m_d->order.erase(m_d->order.begin() + at);
            renumber(std::size_t(at));
            placeSorted(rec);
        }
    }
    m_d->insertBefore = m_d->insertAnchor = nullptr;
    m_d->current = rec;
    m_state = DatasetState::Browse;
    m_eof = m_bof = false;
    calculate(rec);
    bool bucketsDirty = m_d->bucketsDirty;
    changed();
    if (keepIndex)
        m_d->bucketsDirty = bucketsDirty;
    notifyState();
    notify(DataChange::Dataset);
    try {
        callHandler(afterPost, *this);
    } catch (const AbortOperation&) {
        return rethrowOrFalse();
    }
    return true;
}

bool Dataset::cancel()
{
    if (!isEditing())
        return true;
    try {
        callHandler(beforeCancel, *this);
    } catch (const AbortOperation&) {
        return rethrowOrFalse();
    }
    if (!isEditing())
        return true;
    m_d->buffer.reset();
    m_d->insertBefore = m_d->insertAnchor = nullptr;
    m_state = DatasetState::Browse;
    m_eof = m_bof = m_d->current == nullptr;
    if (m_d->current)
        calculate(m_d->current);
    notifyState();
    notify(DataChange::Record);
    try {
        callHandler(afterCancel, *this);
    } catch (const AbortOperation&) {
        return rethrowOrFalse();
    }
    return true;
}

bool Dataset::remove()
{
    if (!active())
        throw DatasetError("table " + m_name + " is not open");
    if (m_state == DatasetState::Insert)
        return cancel();
    if (!m_d->current)
        throw DatasetError("cannot delete from an empty view of " + m_name);
    try {
        callHandler(beforeDelete, *this);
        callHandler(beforeScroll, *this);
    } catch (const AbortOperation&) {
        return rethrowOrFalse();
    }
    Record* rec = m_d->current;
    if (!rec) // a handler moved to an empty view
        return false;
    bool wasEditing = isEditing();
    m_d->buffer.reset();
    m_state = DatasetState::Browse;
    int at = rec->pos;
    m_d->order.erase(m_d->order.begin() + at);
    renumber(std::size_t(at));
    m_d->byId.erase(rec->id);
    m_d->current = nullptr;
    auto it = std::find_if(m_d->storage.begin(), m_d->storage.end(),
                           [&](const auto& p) { return p.get() == rec; });
    m_d->storage.erase(it);
    m_d->bucketsDirty = true; // the filter-index buckets still hold the removed record
    Record* next = findFrom(at, 1);
    if (!next)
        next = findFrom(at - 1, -1);
    m_d->current = next;
    m_eof = m_bof = next == nullptr;
    if (next)
        calculate(next);
    changed();
    if (wasEditing)
        notifyState();
    notify(DataChange::Dataset);
    try {
        callHandler(afterDelete, *this);
        callHandler(afterScroll, *this);
    } catch (const AbortOperation&) {
        return rethrowOrFalse();
    }
    return true;
}

// ---- calculated fields and notifications ----

void Dataset::calculate(Record* r)
{
    if (!r || m_d->calcFields.empty())
        return;
    // Runs on every field write: walk the calculated columns only.
    for (const Field* f : m_d->calcFields)
        detail::storeValue(*r, *f, Variant());
    if (!onCalcFields)
        return;
    StateSwitch sw(m_state, m_d->evalRecord, DatasetState::CalcFields, r);
    // An abort from the calculation only stops it; the fetch itself goes on.
    try {
        callHandler(onCalcFields, *this);
    } catch (const AbortOperation&) {
    }
}

void Dataset::changed()
{
    m_d->bucketsDirty = true;
    m_d->viewDirty = true;
    ++m_d->generation;
}

void Dataset::notify(DataChange change, const Field* field)
{
    if (change == DataChange::Dataset || change == DataChange::Record)
        m_d->viewDirty = true;
    ++m_d->generation;
    if (m_disableCount > 0) {
        m_d->pendingData = true;
        return;
    }
    tellObservers(m_d->observers, [&](DatasetObserver* o) { o->dataChanged(*this, change, field); });
}

void Dataset::notifyState()
{
    if (m_disableCount > 0) {
        m_d->pendingState = true;
        return;
    }
    tellObservers(m_d->observers, [this](DatasetObserver* o) { o->stateChanged(*this); });
}

void Dataset::disableControls()
{
    ++m_disableCount;
}

void Dataset::enableControls()
{
    if (m_disableCount == 0)
        return;
    if (--m_disableCount > 0)
        return;
    bool state = m_d->pendingState;
    m_d->pendingState = m_d->pendingData = false;
    m_d->viewDirty = true;
    if (state)
        notifyState();
    notify(DataChange::Dataset);
}

void Dataset::addObserver(DatasetObserver* observer)
{
    if (observer && std::find(m_d->observers.begin(), m_d->observers.end(), observer) == m_d->observers.end())
        m_d->observers.push_back(observer);
}

void Dataset::removeObserver(DatasetObserver* observer)
{
    std::erase(m_d->observers, observer);
}

} // namespace vx
