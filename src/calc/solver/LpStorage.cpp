// Row and column tables of a model: open-addressing name hashes, growth,
// single coefficients, exchanges of positions, emptying and freeing.
#include "LpModel.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <string_view>

namespace {

constexpr size_t kNameLength = 25;
constexpr int32_t kInitialCapacity = 20;
constexpr int32_t kMaxColumnSlots = 20000000;

int32_t findSlot(const std::vector<int32_t>& hash, std::string_view name, int32_t& position, const TLpModel& m,
                 bool rows)
{
    const int32_t slots = int32_t(hash.size());
    int32_t s = LpHashName(slots, name);
    for (;;) {
        const int32_t p = hash[size_t(s)];
        if (p == 0) {
            position = 0;
            return s;
        }
        if ((rows ? m.row(p).Name : m.col(p).Name) == name) {
            position = p;
            return s;
        }
        s = (s + 1 == slots) ? 0 : s + 1;
    }
}

// Records of freed models serve the next ones: a run of small solves then allocates
// almost nothing. The pools are bounded so that one large model does not stay in memory.
constexpr size_t kPoolLimit = 4096;
thread_local std::vector<std::unique_ptr<TLpColumn>> g_columnPool;
thread_local std::vector<std::unique_ptr<TLpRow>> g_rowPool;

std::unique_ptr<TLpColumn> newColumn(std::string_view name, int32_t kind)
{
    std::unique_ptr<TLpColumn> c;
    if (g_columnPool.empty()) {
        c = std::make_unique<TLpColumn>();
        c->Entries.reserve(5);
    } else {
        c = std::move(g_columnPool.back());
        g_columnPool.pop_back();
        std::vector<TLpEntry> entries = std::move(c->Entries);
        std::string kept = std::move(c->Name);
        *c = TLpColumn{};
        entries.clear();
        c->Entries = std::move(entries);
        c->Name = std::move(kept);
    }
    c->Name.assign(name);
    c->Kind = TLpColumnKind(kind);
    c->Lower = kind == 0 ? -1e21 : 0;
    return c;
}

std::unique_ptr<TLpRow> newRow()
{
    if (g_rowPool.empty())
        return std::make_unique<TLpRow>();
    std::unique_ptr<TLpRow> r = std::move(g_rowPool.back());
    g_rowPool.pop_back();
    std::string kept = std::move(r->Name);
    *r = TLpRow{};
    r->Name = std::move(kept);
    return r;
}

} // namespace

std::string LpCutName(const std::string& name)
{
    return name.size() > kNameLength ? name.substr(0, kNameLength) : name;
}

// The stored form of a name, without a copy: look-ups run for every coefficient.
static std::string_view cutView(std::string_view name)
{
    return name.substr(0, std::min(name.size(), kNameLength));
}

int32_t LpHashName(int32_t slots, std::string_view name)
{
    uint32_t sum = 0;
    for (size_t i = 0; i < name.size(); ++i) {
        const uint32_t c = static_cast<unsigned char>(name[i]);
        const size_t k = i + 1;
        if (k % 2 == 1)
            sum += c * 16u;
        else
            sum += (c << ((k + 2) % 32)) + 1u;
    }
    const int32_t s = int32_t(sum);
    int32_t r = s % slots;
    if (r < 0)
        r += slots;
    return r;
}

void LpReleaseTables(TLpModel& m)
{
    for (auto& c : m.ColumnPtrs)
        if (c && g_columnPool.size() < kPoolLimit)
            g_columnPool.push_back(std::move(c));
    for (auto& r : m.RowPtrs)
        if (r && g_rowPool.size() < kPoolLimit)
            g_rowPool.push_back(std::move(r));
    m.ColumnPtrs.clear();
    m.RowPtrs.clear();
}

void LpCreateTables(TLpModel& m)
{
    LpReleaseTables(m);
    m.ColumnCapacity = kInitialCapacity;
    m.ColumnPtrs.resize(size_t(kInitialCapacity + 2));
    m.ColumnHash.assign(size_t(3 * kInitialCapacity), 0);
    m.RowCapacity = kInitialCapacity;
    m.RowPtrs.resize(size_t(kInitialCapacity));
    m.RowHash.assign(size_t(3 * kInitialCapacity), 0);
    m.RowCount = 0;
    m.ColumnCount = -2;
    LpFindOrAddColumn(m, "RANGE", 0);
    LpFindOrAddColumn(m, "RHS", 0);
}

int32_t LpFindOrAddColumn(TLpModel& m, const std::string& given, int32_t kind)
{
    const std::string_view name = cutView(given);
    for (;;) {
        int32_t position = 0;
        const int32_t slot = findSlot(m.ColumnHash, name, position, m, false);
        if (position != 0)
            return position;
        if (kind == LpLookupOnly)
            return 0;
        const int32_t n = m.ColumnCount + 1;
        if (n > LpMaxColumns) {
            LpMessage(m, " FATAL ERROR\nMAXcolumn TOO SMALL");
            throw std::length_error("MAXcolumn TOO SMALL");
        }
        if (n > m.ColumnCapacity) {
            LpGrowColumns(m);
            continue;
        }
        m.ColumnCount = n;
        m.ColumnPtrs[size_t(n + 1)] = newColumn(name, kind);
        if (n != 0)
            m.ColumnHash[size_t(slot)] = n;
        m.col(n).HashSlot = slot;
        return n;
    }
}

int32_t LpFindRow(const TLpModel& m, const std::string& given)
{
    if (m.RowHash.empty())
        return 0;
    int32_t position = 0;
    findSlot(m.RowHash, cutView(given), position, m, true);
    return position;
}

bool LpAddRow(TLpModel& m, const std::string& given, char kindChar)
{
    const std::string name = LpCutName(given);
    auto refuse = [&](const std::string& text) {
        LpMessage(m, text);
        m.StopRequest = true;
        if (m.Ready)
            LpAbandon(m, text);
        return false;
    };
    if (LpFindRow(m, name) != 0)
        return refuse("ROW " + given + " ALREADY DEFINED");
    TLpRowKind kind;
    switch (kindChar) {
    case 'E': kind = LpRowE; break;
    case 'G': kind = LpRowG; break;
    case 'L': kind = LpRowL; break;
    case 'N': kind = LpRowN; break;
    default:
        // A row of no known kind would get no logical column and break the basis.
        return refuse("Unknown Row Type " + std::string(1, kindChar) + " at row " + given);
    }
    for (;;) {
        const int32_t i = m.RowCount + 1;
        if (i > LpMaxRows)
            return refuse("MAXROWS IST ZU KLEIN");
        if (i > m.RowCapacity) {
            LpGrowRows(m);
            continue;
        }
        int32_t position = 0;
        const int32_t slot = findSlot(m.RowHash, name, position, m, true);
        auto r = newRow();
        r->Name.assign(name);
        r->Kind = kind;
        r->HashSlot = slot;
        m.RowPtrs[size_t(i - 1)] = std::move(r);
        m.RowHash[size_t(slot)] = i;
        m.RowCount = i;
        return true;
    }
}

void LpGrowColumns(TLpModel& m)
{
    const int32_t cap = std::min(m.ColumnCapacity * 2, LpMaxColumns);
    m.ColumnCapacity = cap;
    m.ColumnPtrs.resize(size_t(cap + 2));
    m.ColumnHash.assign(size_t(std::min(3 * int64_t(cap), int64_t(kMaxColumnSlots))), 0);
    LpRebuildColumnHash(m);
}

void LpGrowRows(TLpModel& m)
{
    const int32_t cap = std::min(m.RowCapacity * 2, LpMaxRows);
    m.RowCapacity = cap;
    m.RowPtrs.resize(size_t(cap));
    m.RowHash.assign(size_t(3 * int64_t(cap)), 0);
    LpRebuildRowHash(m);
}

void LpRebuildColumnHash(TLpModel& m)
{
    std::fill(m.ColumnHash.begin(), m.ColumnHash.end(), 0);
    for (int32_t p = -1; p <= m.ColumnCount; ++p) {
        int32_t found = 0;
        const int32_t slot = findSlot(m.ColumnHash, m.col(p).Name, found, m, false);
        if (p != 0)
            m.ColumnHash[size_t(slot)] = p;
        m.col(p).HashSlot = slot;
    }
}

void LpRebuildRowHash(TLpModel& m)
{
    std::fill(m.RowHash.begin(), m.RowHash.end(), 0);
    for (int32_t i = 1; i <= m.RowCount; ++i) {
        int32_t found = 0;
        const int32_t slot = findSlot(m.RowHash, m.row(i).Name, found, m, true);
        m.RowHash[size_t(slot)] = i;
        m.row(i).HashSlot = slot;
    }
}

void LpSetCoefIndex(TLpModel& m, int32_t i, int32_t j, double v)
{
    if (i <= 0 || i > m.RowCount)
        throw std::out_of_range("Row not defined");
    TLpColumn& c = m.col(j);
    auto& entries = c.Entries;
    // Models are mostly built row after row, so a new row needs no search.
    if (i > c.MaxEntryRow) {
        entries.push_back({i, v});
        c.MaxEntryRow = i;
        m.row(i).EntryCount++;
        return;
    }
    for (size_t k = 0; k < entries.size(); ++k) {
        if (entries[k].Row != i)
            continue;
        if (std::fabs(v) < 1e-11) {
            entries[k] = entries.back();
            entries.pop_back();
            m.row(i).EntryCount--;
        } else {
            entries[k].Value = v;
        }
        return;
    }
    entries.push_back({i, v});
    m.row(i).EntryCount++;
}

double LpGetCoef(const TLpModel& m, int32_t row, int32_t column)
{
    if (column < -1 || column > m.ColumnCount)
        return 0;
    for (const auto& e : m.col(column).Entries)
        if (e.Row == row)
            return e.Value;
    return 0;
}

double LpGetRange(const TLpModel& m, int32_t row)
{
    return LpGetCoef(m, row, -1);
}

void LpSwapColumns(TLpModel& m, int32_t a, int32_t b)
{
    if (a == b)
        return;
    std::swap(m.ColumnPtrs[size_t(a + 1)], m.ColumnPtrs[size_t(b + 1)]);
    if (a != 0)
        m.ColumnHash[size_t(m.col(a).HashSlot)] = a;
    if (b != 0)
        m.ColumnHash[size_t(m.col(b).HashSlot)] = b;
}

void LpSwapRows(TLpModel& m, int32_t a, int32_t b)
{
    if (a == b)
        return;
    std::swap(m.RowPtrs[size_t(a - 1)], m.RowPtrs[size_t(b - 1)]);
    m.RowHash[size_t(m.row(a).HashSlot)] = a;
    m.RowHash[size_t(m.row(b).HashSlot)] = b;
    auto rename = [a, b](TLpEntry& e) {
        if (e.Row == a)
            e.Row = b;
        else if (e.Row == b)
            e.Row = a;
    };
    for (int32_t p = -1; p <= m.ColumnCount; ++p) {
        TLpColumn& c = m.col(p);
        for (auto& e : c.Entries) {
            rename(e);
            c.MaxEntryRow = std::max(c.MaxEntryRow, e.Row);
        }
    }
    for (auto& e : m.Eta.Items)
        rename(e);
    if (!m.BasicValues.empty()) {
        std::swap(m.BasicValues[size_t(a)], m.BasicValues[size_t(b)]);
    }
}

// Moves every row i to newPosition[i] at once: the same result as the exchanges that
// lead there, with one pass over the entries instead of one per exchange.
void LpPermuteRows(TLpModel& m, const std::vector<int32_t>& to)
{
    const int32_t rows = m.RowCount;
    bool identity = true;
    for (int32_t i = 1; i <= rows && identity; ++i)
        identity = to[size_t(i)] == i;
    if (identity)
        return;
    std::vector<std::unique_ptr<TLpRow>> moved{size_t(rows)};
    for (int32_t i = 1; i <= rows; ++i)
        moved[size_t(to[size_t(i)] - 1)] = std::move(m.RowPtrs[size_t(i - 1)]);
    for (int32_t i = 1; i <= rows; ++i) {
        m.RowPtrs[size_t(i - 1)] = std::move(moved[size_t(i - 1)]);
        m.RowHash[size_t(m.row(i).HashSlot)] = i;
    }
    for (int32_t p = -1; p <= m.ColumnCount; ++p) {
        TLpColumn& c = m.col(p);
        for (auto& e : c.Entries) {
            e.Row = to[size_t(e.Row)];
            c.MaxEntryRow = std::max(c.MaxEntryRow, e.Row);
        }
    }
    for (auto& e : m.Eta.Items)
        e.Row = to[size_t(e.Row)];
    m.Work += int64_t(m.Eta.Items.size());
    if (m.BasicValues.size() == size_t(rows + 1)) {
        std::vector<double> x(m.BasicValues.size(), 0.0);
        for (int32_t i = 1; i <= rows; ++i)
            x[size_t(to[size_t(i)])] = m.BasicValues[size_t(i)];
        m.BasicValues.swap(x);
    }
}

void LpRemoveEntry(TLpModel& m, int32_t row, int32_t column)
{
    auto& entries = m.col(column).Entries;
    for (size_t k = 0; k < entries.size(); ++k) {
        if (entries[k].Row == row) {
            entries[k] = entries.back();
            entries.pop_back();
            m.row(row).EntryCount--;
            return;
        }
    }
}

namespace {
thread_local TLpEtaFile g_spareEta;
constexpr size_t kSpareLimit = size_t(1) << 20; // items kept at most (16 MB)
} // namespace

void LpTakeEtaStorage(TLpEtaFile& eta)
{
    if (g_spareEta.Items.capacity() > eta.Items.capacity()) {
        std::swap(eta.Items, g_spareEta.Items);
        std::swap(eta.Start, g_spareEta.Start);
    }
    eta.clear();
}

void LpReturnEtaStorage(TLpEtaFile& eta)
{
    if (eta.Items.capacity() > g_spareEta.Items.capacity() && eta.Items.capacity() <= kSpareLimit) {
        std::swap(eta.Items, g_spareEta.Items);
        std::swap(eta.Start, g_spareEta.Start);
    }
    eta.Items = {};
    eta.Start = {0};
}

namespace {
thread_local std::vector<TLpParam> g_spareParams;
} // namespace

void LpTakeParamStorage(TLpParamList& list)
{
    if (list.Items.empty())
        std::swap(list.Items, g_spareParams);
}

void LpReturnParamStorage(TLpParamList& list)
{
    list.Count = 0;
    if (g_spareParams.empty())
        std::swap(list.Items, g_spareParams);
}

void TLpEtaFile::truncate(int32_t k)
{
    if (k >= count())
        return;
    Items.resize(size_t(Start[size_t(k)]));
    Start.resize(size_t(k + 1));
}

namespace {

// The counters, flags and names of a model's last build and solve.
void ResetRunState(TLpModel& m)
{
    m.InfeasibleCount = 0;
    m.InfeasibilitySum = 0;
    m.IterationCount = 0;
    m.RefactorCount = 0;
    m.ObjectiveBound[0] = 1e30;
    m.ObjectiveBound[1] = -1e30;
    m.Unbounded = m.StopRequest = m.HasFreeColumns = false;
    m.PerturbState = 0;
    std::fill(std::begin(m.PriceWindow), std::end(m.PriceWindow), 0.0);
    m.ObjectiveRow.clear();
    m.RhsSetName.clear();
    m.RangeSetName.clear();
    m.BoundSetName.clear();
    m.ModelError.clear();
}

} // namespace

void LpClear(TLpModel& m)
{
    if (!m.Ready)
        return;
    m.Duals.clear();
    m.WorkColumn.clear();
    m.BasicValues.clear();
    m.Eta.clear();
    m.InfeasiblePositions.clear();
    m.RejectedColumns.clear();
    ResetRunState(m);
    m.Ready = m.SetupDone = false;
    LpCreateTables(m);
}

void LpAbandon(TLpModel& m, const std::string& why)
{
    // Emptied, but never mistaken for a solved model: the reason stays, a solve
    // reports a model error, and the callers' own test finds no feasible solution.
    m.Ready = true;
    LpClear(m);
    m.ModelError = why;
    m.LastStatus = TLpStatus::ModelError;
    m.StopRequest = true;
    m.InfeasibleCount = 1;
}

void LpFree(TLpModel& m)
{
    // What LpClear resets, without building the empty tables it would leave.
    if (m.Ready) {
        ResetRunState(m);
        m.RejectedColumns.clear();
    }
    LpReturnParamStorage(m.Params); // the entries serve the next LpInit
    LpReleaseTables(m);
    m.ColumnHash.clear();
    m.RowHash.clear();
    m.Duals.clear();
    m.WorkColumn.clear();
    m.BasicValues.clear();
    LpReturnEtaStorage(m.Eta);
    m.InfeasiblePositions.clear();
    m.RowCount = 0;
    m.ColumnCount = -2;
    m.ColumnCapacity = m.RowCapacity = 0;
    m.Ready = false;
    m.SetupDone = false;
}
