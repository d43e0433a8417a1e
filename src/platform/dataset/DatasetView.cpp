// The view of a record table: filter, sort, navigation, locate, bookmarks and the
// grid snapshot.
#include "platform/dataset/Dataset.h"

#include "platform/dataset/DatasetImpl.h"

#include <algorithm>
#include <cctype>

namespace vx {

using detail::callHandler;
using detail::Record;

namespace {

bool rethrowOrFalse()
{
    if (detail::handlerDepth > 0)
        throw;
    return false;
}

std::string_view trim(std::string_view s)
{
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.front())))
        s.remove_prefix(1);
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back())))
        s.remove_suffix(1);
    return s;
}

std::vector<std::string_view> splitNames(std::string_view list)
{
    std::vector<std::string_view> out;
    while (true) {
        auto p = list.find(';');
        auto part = trim(list.substr(0, p));
        if (!part.empty())
            out.push_back(part);
        if (p == std::string_view::npos)
            break;
        list.remove_prefix(p + 1);
    }
    return out;
}

// Strips a trailing " DESC" (any case) and tells whether it was there.
bool stripDesc(std::string_view& name)
{
    if (name.size() <= 5)
        return false;
    auto tail = name.substr(name.size() - 5);
    static constexpr char desc[] = " DESC";
    for (int i = 0; i < 5; ++i)
        if (std::toupper(static_cast<unsigned char>(tail[i])) != desc[i])
            return false;
    name = trim(name.substr(0, name.size() - 5));
    return true;
}

class FilterSwitch {
public:
    FilterSwitch(DatasetState& state, const Record*& eval, const Record* r)
        : m_state(state), m_eval(eval), m_oldState(state), m_oldEval(eval)
    {
        m_state = DatasetState::Filter;
        m_eval = r;
    }
    ~FilterSwitch()
    {
        m_state = m_oldState;
        m_eval = m_oldEval;
    }
    FilterSwitch(const FilterSwitch&) = delete;
    FilterSwitch& operator=(const FilterSwitch&) = delete;

private:
    DatasetState& m_state;
    const Record*& m_eval;
    DatasetState m_oldState;
    const Record* m_oldEval;
};

} // namespace

// ---- filter ----

bool Dataset::accepts(const Record* r)
{
    if (!m_filtered || !onFilterRecord)
        return true;
    bool accept = true;
    FilterSwitch sw(m_state, m_d->evalRecord, r);
    detail::callHandler(onFilterRecord, *this, accept);
    return accept;
}

const std::vector<Record*>* Dataset::candidates()
{
    if (!m_filtered || !onFilterRecord || m_d->indexField < 0 || !m_d->indexKey)
        return nullptr;
    if (m_d->bucketsDirty) {
        m_d->buckets.clear();
        const Field& f = *m_fields[m_d->indexField];
        for (Record* r : m_d->order) {
            const auto& c = r->cells[f.storageSlot()];
            if (!c.null)
                m_d->buckets[c.i].push_back(r);
        }
        m_d->bucketsDirty = false;
    }
    static const std::vector<Record*> none;
    auto it = m_d->buckets.find(m_d->indexKey());
    return it == m_d->buckets.end() ? &none : &it->second;
}

Record* Dataset::findFrom(int pos, int dir)
{
    auto& order = m_d->order;
    if (order.empty() || pos < 0 || pos >= int(order.size()))
        return nullptr;
    if (const auto* cand = candidates()) {
        auto it = std::lower_bound(cand->begin(), cand->end(), pos,
                                   [](const Record* r, int p) { return r->pos < p; });
        if (dir > 0) {
            for (; it != cand->end(); ++it)
                if (accepts(*it))
                    return *it;
        } else {
            if (it != cand->end() && (*it)->pos == pos && accepts(*it))
                return *it;
            while (it != cand->begin()) {
                --it;
                if (accepts(*it))
                    return *it;
            }
        }
        return nullptr;
    }
    for (int i = pos; i >= 0 && i < int(order.size()); i += dir)
        if (accepts(order[i]))
            return order[i];
    return nullptr;
}

void Dataset::setFiltered(bool on)
{
    if (active() && !checkBrowseMode())
        return;
    m_filtered = on;
    // The records and their order are as they were: the filter index still holds.
    m_d->viewDirty = true;
    ++m_d->generation;
    if (active())
        first();
}

void Dataset::setFilterIndex(std::string_view fieldName, std::function<std::int32_t()> key)
{
    const Field& f = fieldByName(fieldName);
    if (f.type() != FieldType::Integer)
        throw DatasetError("filter index field must be an integer field: " + f.name());
    m_d->indexField = f.index();
    m_d->indexKey = std::move(key);
    m_d->bucketsDirty = true;
}

void Dataset::clearFilterIndex()
{
    m_d->indexField = -1;
    m_d->indexKey = nullptr;
    m_d->buckets.clear();
}

bool Dataset::isEmpty()
{
    if (m_state == DatasetState::Insert)
        return false;
    return findFrom(0, 1) == nullptr;
}

int Dataset::recordCount()
{
    if (!m_filtered || !onFilterRecord)
        return int(m_d->order.size());
    const auto* cand = candidates();
    const auto& list = cand ? *cand : m_d->order;
    int n = 0;
    for (const Record* r : list)
        n += accepts(r) ? 1 : 0;
    return n;
}

// ---- sort ----

void Dataset::renumber(std::size_t from)
{
    auto& order = m_d->order;
    for (std::size_t i = from; i < order.size(); ++i)
        order[i]->pos = int(i);
}

bool Dataset::sortLess(const Record* a, const Record* b) const
{
    for (const auto& k : m_d->sort) {
        int c = detail::compareField(*a, *b, *m_fields[k.field]);
        if (c != 0)
            return k.descending ? c > 0 : c < 0;
    }
    return a->seq < b->seq;
}

void Dataset::placeSorted(Record* r)
{
    auto& order = m_d->order;
    auto it = std::upper_bound(order.begin(), order.end(), r,
                               [this](const Record* a, const Record* b) { return sortLess(a, b); });
    auto at = std::size_t(it - order.begin());
    order.insert(it, r);
    renumber(at);
}

void Dataset::sortOn(std::string_view fieldNames, bool descending)
{
    std::vector<detail::SortKey> keys;
    for (auto name : splitNames(fieldNames)) {
        bool desc = stripDesc(name) || descending;
        keys.push_back({fieldByName(name).index(), desc});
    }
    if (keys.empty()) {
        removeSort();
        return;
    }
    if (active() && !checkBrowseMode())
        return;
    m_d->sort = std::move(keys);
    m_sortText = std::string(fieldNames);
    std::uint64_t seq = 1;
    for (auto& p : m_d->storage)
        p->seq = seq++;
    m_d->nextSeq = seq;
    auto& order = m_d->order;
    order.clear();
    for (auto& p : m_d->storage)
        order.push_back(p.get());
    std::stable_sort(order.begin(), order.end(),
                     [this](const Record* a, const Record* b) { return sortLess(a, b); });
    renumber(0);
    changed();
    notify(DataChange::Dataset);
}

void Dataset::removeSort()
{
    if (active() && !checkBrowseMode())
        return;
    m_d->sort.clear();
    m_sortText.clear();
    auto& order = m_d->order;
    order.clear();
    for (auto& p : m_d->storage)
        order.push_back(p.get());
    renumber(0);
    changed();
    notify(DataChange::Dataset);
}

// ---- navigation ----

bool Dataset::scrollTo(Record* r, bool found)
{
    if (found) {
        m_d->current = r;
        if (r)
            calculate(r);
    }
    notify(DataChange::Scroll);
    try {
        callHandler(afterScroll, *this);
    } catch (const AbortOperation&) {
        return rethrowOrFalse();
    }
    return true;
}

bool Dataset::first()
{
    if (!active() || !checkBrowseMode())
        return false;
    try {
        callHandler(beforeScroll, *this);
    } catch (const AbortOperation&) {
        return rethrowOrFalse();
    }
    Record* r = findFrom(0, 1);
    m_bof = true;
    m_eof = r == nullptr;
    m_d->viewDirty = true;
    return scrollTo(r, true);
}

bool Dataset::last()
{
    if (!active() || !checkBrowseMode())
        return false;
    try {
        callHandler(beforeScroll, *this);
    } catch (const AbortOperation&) {
        return rethrowOrFalse();
    }
    Record* r = findFrom(int(m_d->order.size()) - 1, -1);
    m_eof = true;
    m_bof = r == nullptr;
    m_d->viewDirty = true;
    return scrollTo(r, true);
}

bool Dataset::next()
{
    if (!active() || !checkBrowseMode())
        return false;
    try {
        callHandler(beforeScroll, *this);
    } catch (const AbortOperation&) {
        return rethrowOrFalse();
    }
    if (m_eof)
        return true;
    Record* r = findFrom(m_d->current ? m_d->current->pos + 1 : 0, 1);
    m_bof = false;
    if (r)
        return scrollTo(r, true);
    m_eof = true;
    return scrollTo(nullptr, false);
}

bool Dataset::prior()
{
    if (!active() || !checkBrowseMode())
        return false;
    try {
        callHandler(beforeScroll, *this);
    } catch (const AbortOperation&) {
        return rethrowOrFalse();
    }
    if (m_bof)
        return true;
    Record* r = m_d->current ? findFrom(m_d->current->pos - 1, -1)
                             : findFrom(int(m_d->order.size()) - 1, -1);
    m_eof = false;
    if (r)
        return scrollTo(r, true);
    m_bof = true;
    return scrollTo(nullptr, false);
}

bool Dataset::locate(std::string_view fieldName, const Variant& value)
{
    return locate(fieldName, std::span<const Variant>(&value, 1));
}

bool Dataset::locate(std::string_view fieldNames, std::span<const Variant> values)
{
    if (!active())
        return false;
    auto names = splitNames(fieldNames);
    if (names.size() != values.size() || names.empty())
        throw DatasetError("locate on " + m_name + ": " + std::to_string(names.size()) + " fields but "
                           + std::to_string(values.size()) + " values");
    std::vector<const Field*> fields;
    std::vector<Variant> keys(values.size());
    bool convertible = true;
    for (std::size_t i = 0; i < names.size(); ++i) {
        fields.push_back(&fieldByName(names[i]));
        convertible = detail::convertForField(*fields.back(), values[i], keys[i]) && convertible;
    }
    if (!checkBrowseMode())
        return false;
    try {
        callHandler(beforeScroll, *this);
    } catch (const AbortOperation&) {
        return rethrowOrFalse();
    }
    if (!convertible)
        return false;
    auto matches = [&](const Record* r) {
        for (std::size_t i = 0; i < fields.size(); ++i)
            if (detail::cellValue(*r, *fields[i]) != keys[i])
                return false;
        return true;
    };
    const auto* cand = candidates();
    const auto& list = cand ? *cand : m_d->order;
    for (Record* r : list) {
        if (matches(r) && accepts(r)) {
            m_eof = m_bof = false;
            scrollTo(r, true);
            return true;
        }
    }
    return false;
}

Bookmark Dataset::bookmark() const
{
    return m_d->current ? Bookmark{m_d->current->id} : Bookmark{};
}

bool Dataset::bookmarkValid(Bookmark b) const
{
    return b && m_d->byId.count(b.id) > 0;
}

bool Dataset::gotoBookmark(Bookmark b)
{
    if (!active() || !b)
        return false;
    auto it = m_d->byId.find(b.id);
    if (it == m_d->byId.end() || !accepts(it->second))
        return false;
    if (!checkBrowseMode())
        return false;
    // The post may have deleted or filtered it meanwhile.
    it = m_d->byId.find(b.id);
    if (it == m_d->byId.end())
        return false;
    try {
        callHandler(beforeScroll, *this);
    } catch (const AbortOperation&) {
        return rethrowOrFalse();
    }
    m_eof = m_bof = false;
    scrollTo(it->second, true);
    return true;
}

void Dataset::refresh()
{
    if (!active() || !checkBrowseMode())
        return;
    Record* cur = m_d->current;
    if (!cur || !accepts(cur)) {
        Record* r = cur ? findFrom(cur->pos, 1) : findFrom(0, 1);
        if (!r && cur)
            r = findFrom(cur->pos, -1);
        m_d->current = r;
        m_eof = m_bof = r == nullptr;
    }
    if (m_d->current)
        calculate(m_d->current);
    m_d->viewDirty = true;
    ++m_d->generation;
    notify(DataChange::Dataset);
}

// ---- grid snapshot ----

std::vector<Record*>& Dataset::view()
{
    if (m_d->viewDirty) {
        m_d->view.clear();
        if (active()) {
            const auto* cand = candidates();
            for (Record* r : cand ? *cand : m_d->order)
                if (accepts(r))
                    m_d->view.push_back(r);
            // The record being inserted shows as a row of its own until it is posted.
            if (m_state == DatasetState::Insert && m_d->buffer) {
                auto at = std::find(m_d->view.begin(), m_d->view.end(), m_d->insertAnchor);
                m_d->view.insert(m_d->insertAnchor ? at : m_d->view.end(), m_d->buffer.get());
            }
        }
        m_d->viewDirty = false;
    }
    return m_d->view;
}

int Dataset::viewRowCount()
{
    return int(view().size());
}

Variant Dataset::viewValue(int row, int fieldIndex)
{
    auto& v = view();
    if (row < 0 || row >= int(v.size()) || fieldIndex < 0 || fieldIndex >= fieldCount())
        return Variant();
    Record* r = v[row];
    const Field& f = *m_fields[fieldIndex];
    if (m_state == DatasetState::Edit && r == m_d->current)
        r = m_d->buffer.get(); // the row being edited shows its pending values
    else if (r != m_d->buffer.get() && f.kind() == FieldKind::Calculated
             && (m_d->calcRecord != r || m_d->calcGeneration != m_d->generation)) {
        calculate(r);
        m_d->calcRecord = r;
        m_d->calcGeneration = m_d->generation;
    }
    return detail::cellValue(*r, f);
}

std::string Dataset::viewDisplayText(int row, int fieldIndex)
{
    Variant v = viewValue(row, fieldIndex);
    if (fieldIndex < 0 || fieldIndex >= fieldCount())
        return {};
    return m_fields[fieldIndex]->displayTextOf(v);
}

int Dataset::viewRowOfCurrent()
{
    auto& v = view();
    const Record* cur = m_state == DatasetState::Insert ? m_d->buffer.get() : m_d->current;
    auto it = std::find(v.begin(), v.end(), cur);
    return it == v.end() || !cur ? -1 : int(it - v.begin());
}

bool Dataset::gotoViewRow(int row)
{
    auto& v = view();
    if (row < 0 || row >= int(v.size()))
        return false;
    if (v[row] == m_d->buffer.get())
        return m_state == DatasetState::Insert; // already on the record being inserted
    return gotoBookmark(Bookmark{v[row]->id});
}

} // namespace vx
