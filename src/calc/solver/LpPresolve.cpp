// Presolve, run by the set-up when the parameter TIGHT is Y: zero entries go,
// rows of a single column become bounds of that column, integer bounds are
// rounded, fixed columns move into the right-hand side and the bounds are
// tightened row by row. Every change is written to the report file "<name>.CMP".
#include "LpModel.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>

namespace {

// Any bound whose magnitude passes 1e20 counts as infinite here.
constexpr double kInfinite = 1e20;

// Holds the model by reference and changes it in place; every recorded change goes into one report
// text, which write() saves or deletes at the end.
class Presolve {
public:
    explicit Presolve(TLpModel& model) : m(model) {}
    void run();

private:
    TLpModel& m;
    std::string report;
    // Equals the number of report lines, since each call to line() adds one; every step compares
    // it before and after to tell whether it changed anything.
    int32_t changes = 0;
    // Set once a row has been removed, so run() rebuilds the row lookup once at the end.
    bool rowsRemoved = false;

    void line(const std::string& text)
    {
        report += text + "\r\n";
        ++changes;
    }
    void trace(const std::string& text)
    {
        if (m.LpTraceEnabled)
            LpTrace(m, text);
    }
    std::string name(int32_t column) const { return LpDisplayName(m.col(column).Name); }
    void removeZeros();
    bool singletonRows();
    bool integerBounds();
    bool fixedColumns();
    bool tightenBounds();
    void write();
};

void Presolve::removeZeros()
{
    // Runs over columns -1 and 0 as well as the structural ones, so zero entries in the right-hand
    // side column (index 0) are dropped too.
    for (int32_t p = -1; p <= m.ColumnCount; ++p) {
        auto& entries = m.col(p).Entries;
        // k is not advanced after a removal, so the entry that then sits at k is tested as well.
        for (size_t k = 0; k < entries.size();) {
            if (entries[k].Value != 0) {
                ++k;
                continue;
            }
            line("IN COLUMN " + LpPadRight(name(p), 10) + " Entry at row " +
                 LpPadRight(LpDisplayName(m.row(entries[k].Row).Name), 10) + " was 0");
            LpRemoveEntry(m, entries[k].Row, p);
        }
    }
}

// A row that holds one column only says no more than a bound on that column.
bool Presolve::singletonRows()
{
    const int32_t before = changes;
    // Starts below the objective row, which run() put at the end. It walks downward because a
    // removal swaps rows: whatever then lands at position i has already been visited.
    for (int32_t i = m.RowCount - 1; i >= 1; --i) {
        const TLpRow& r = m.row(i);
        if (r.Kind == LpRowN)
            continue;
        const double b = LpGetCoef(m, i, 0), range = LpGetRange(m, i);
        if (r.EntryCount - (b != 0) - (range != 0) != 2)
            continue;
        int32_t j = 0;
        double a = 0;
        // Takes the first column by position that has an entry in row i; the j == 0 test ends the
        // outer loop once one is found.
        for (int32_t p = 1; p <= m.ColumnCount && j == 0; ++p)
            for (const auto& e : m.col(p).Entries)
                if (e.Row == i) {
                    j = p;
                    a = e.Value;
                }
        if (j == 0 || a == 0)
            continue;
        TLpColumn& c = m.col(j);
        const std::string head = "REPLACE ROW " + LpPadRight(LpDisplayName(r.Name), 10);
        const std::string tail = LpPadRight(name(j), 10) + " ";
        // The new bound is not held within the column's other bound: a row that the
        // column cannot meet leaves crossed bounds, and the model reports itself infeasible.
        // A range widens an L row downward and a G row upward, whatever the sign of a.
        const bool upperSide = (r.Kind == LpRowL) == (a > 0);
        const double rangeEnd = r.Kind == LpRowL ? b - range : b + range;
        if (r.Kind == LpRowE) {
            // Example: 3x = 12 sets both bounds to 4, intersected with the bounds the column
            // already had.
            c.Lower = std::max(b / a, c.Lower);
            c.Upper = std::min(b / a, c.Upper);
            line(head + " By a LO Bound on Column " + tail + LpFormatShort(c.Lower));
            line(head + " By a UP Bound on Column " + tail + LpFormatShort(c.Upper));
        } else if (upperSide) {
            // L row with a > 0, G row with a < 0.
            c.Upper = std::min(b / a, c.Upper);
            if (range != 0)
                c.Lower = std::max(rangeEnd / a, c.Lower);
            line(head + " By a UP Bound on Column " + tail + LpFormatShort(c.Upper));
        } else {
            c.Lower = std::max(b / a, c.Lower);
            if (range != 0)
                c.Upper = std::min(rangeEnd / a, c.Upper);
            line(head + " By a LO Bound on Column " + tail + LpFormatShort(c.Lower));
        }
        LpRemoveRow(m, i);
        rowsRemoved = true;
        // The removed row's place went to the objective row: it goes back to the end.
        const int32_t objective = LpFindRow(m, m.ObjectiveRow);
        // The objective row moves only when it is not already last; 0 means the row name was not
        // found.
        if (objective != 0 && objective != m.RowCount)
            LpSwapRows(m, objective, m.RowCount);
    }
    return changes != before;
}

bool Presolve::integerBounds()
{
    const int32_t before = changes;
    for (int32_t p = 1; p <= m.ColumnCount; ++p) {
        TLpColumn& c = m.col(p);
        if (!c.IsInteger)
            continue;
        // An upper bound above kInfinite is left as it is with a message. Example: an upper bound
        // of 3.7 becomes 3, and a lower bound of -2.5 becomes floor(-2.5) + 1 = -2. Whole-number
        // bounds are not touched.
        if (c.Upper > kInfinite) {
            LpMessage(m, "INTEGER VARIABLE " + name(p) + " HAS NO UPPER BOUND");
        } else if (c.Upper != std::floor(c.Upper)) {
            const double old = c.Upper;
            c.Upper = std::floor(c.Upper);
            line("REPLACE UP Bound on Column " + name(p) + " from " + LpFormatShort(old) + " by " +
                 LpFormatShort(c.Upper));
        }
        if (c.Lower < -kInfinite) {
            LpMessage(m, "INTEGER VARIABLE " + name(p) + " HAS NO LOWER BOUND");
        } else if (c.Lower != std::floor(c.Lower)) {
            const double old = c.Lower;
            c.Lower = std::floor(c.Lower) + 1;
            line("REPLACE LO Bound on Column " + name(p) + " from " + LpFormatShort(old) + " by " +
                 LpFormatShort(c.Lower));
        }
    }
    return changes != before;
}

// A fixed column's entries move into the right-hand sides.
bool Presolve::fixedColumns()
{
    trace("Checking bounds");
    const int32_t before = changes;
    const int32_t objective = LpFindRow(m, m.ObjectiveRow);
    for (int32_t p = 1; p <= m.ColumnCount; ++p) {
        TLpColumn& c = m.col(p);
        // A column counts as fixed when its bounds are less than 1e-11 apart. Columns without
        // entries have nothing to move.
        if (c.Upper - c.Lower >= 1e-11 || c.Entries.empty())
            continue;
        bool moved = false;
        for (size_t k = 0; k < c.Entries.size();) {
            const TLpEntry e = c.Entries[k];
            // The objective entry stays. A fixed column therefore keeps at least that entry, and a
            // later call finds nothing else to move and writes no line.
            if (e.Row == objective) {
                ++k;
                continue;
            }
            // Example: a column fixed at 2 with entry 3 in a row whose right-hand side is 10
            // leaves that side at 10 - 6 = 4.
            if (e.Value * c.Lower != 0)
                LpSetCoefIndex(m, e.Row, 0, LpGetCoef(m, e.Row, 0) - e.Value * c.Lower);
            LpRemoveEntry(m, e.Row, p);
            moved = true;
        }
        if (moved)
            line("COLUMN " + name(p) + " has a fixed bound of " + LpFormatShort(c.Lower));
    }
    return changes != before;
}

// Row activity limits bound each column of the row; an infinite bound of another
// column of the row leaves it as it is.
bool Presolve::tightenBounds()
{
    trace("Tighten");
    const int32_t before = changes;
    const int32_t rows = m.RowCount;
    struct Item {
        int32_t col;
        double value;
    };
    // Built once per call, because this step changes bounds only and never entries. Entries in the
    // last row (the objective) are left out.
    std::vector<std::vector<Item>> byRow(size_t(rows + 1));
    for (int32_t p = 1; p <= m.ColumnCount; ++p)
        for (const auto& e : m.col(p).Entries)
            if (e.Row < rows)
                byRow[size_t(e.Row)].push_back({p, e.Value});
    auto roundUp = [](TLpColumn& c) {
        if (c.IsInteger && c.Lower - std::floor(c.Lower) > 1e-11)
            c.Lower = std::floor(c.Lower + 1e-11) + 1;
    };
    auto roundDown = [](TLpColumn& c) {
        if (c.IsInteger)
            c.Upper = std::floor(c.Upper + 1e-11);
    };
    bool moved = true;
    // Passes repeat while some bound moved by more than 1e-5, up to 1000 passes.
    for (int pass = 0; moved && pass < 1000; ++pass) {
        moved = false;
        for (int32_t i = 1; i < rows; ++i) {
            const TLpRowKind kind = m.row(i).Kind;
            if (kind == LpRowN)
                continue;
            const double b = LpGetCoef(m, i, 0);
            const auto& items = byRow[size_t(i)];
            // side 0: the row's upper activity limit (L and E), side 1: its lower one (G and E).
            for (int side = 0; side < 2; ++side) {
                if ((side == 0 && kind == LpRowG) || (side == 1 && kind == LpRowL))
                    continue;
                for (const Item& j : items) {
                    TLpColumn& c = m.col(j.col);
                    if (c.Kind == LpFreeStructural)
                        continue;
                    // rest is b minus the other columns' smallest activity (side 0) or largest
                    // activity (side 1). Example: x + y <= 10 with y >= 3 gives rest 7, so x <= 7.
                    double rest = b;
                    bool open = false;
                    for (const Item& k : items) {
                        if (k.col == j.col)
                            continue;
                        const TLpColumn& o = m.col(k.col);
                        // For the smallest activity, a positive coefficient takes the lower bound
                        // and a negative one the upper bound; side 1 reverses this.
                        const bool low = side == 0 ? k.value > 0 : k.value < 0;
                        const double v = low ? o.Lower : o.Upper;
                        if (std::fabs(v) >= kInfinite || o.Kind == LpFreeStructural)
                            open = true;
                        rest -= k.value * v;
                    }
                    const double bound = rest / j.value;
                    // One infinite or free partner makes the limit meaningless, so this column is
                    // left alone.
                    if (open || std::fabs(bound) >= kInfinite)
                        continue;
                    const bool lowersUpper = side == 0 ? j.value > 0 : j.value < 0;
                    const std::string n = LpDisplayName(c.Name);
                    if (lowersUpper) {
                        const double old = c.Upper;
                        // The new upper bound is kept at or above the lower bound, so this step
                        // never crosses bounds. The same holds for the lower bound below.
                        c.Upper = std::max(std::min(bound, c.Upper), c.Lower);
                        roundDown(c);
                        // A bound can move by less than 1e-5 without a report line, and such a
                        // move does not call for another pass.
                        if (old - c.Upper > 1e-5) {
                            line(n + (side == 0 ? " UP BOUND reduced from " : " UP BOUND changed from ") +
                                 LpFormatShort(old) + " to " + LpFormatShort(c.Upper));
                            moved = true;
                        }
                    } else {
                        const double old = c.Lower;
                        c.Lower = std::min(std::max(bound, c.Lower), c.Upper);
                        roundUp(c);
                        if (c.Lower - old > 1e-5) {
                            line(n + (side == 0 ? " LO BOUND increased from " : " LO BOUND changed from ") +
                                 LpFormatShort(old) + " to " + LpFormatShort(c.Lower));
                            moved = true;
                        }
                    }
                }
            }
        }
    }
    // Returns true when no bound was reported changed; run() stops its loop on that.
    return changes == before;
}

void Presolve::write()
{
    std::string dir = m.LogDirectory;
    if (!dir.empty() && dir.back() != '/')
        dir += '/';
    const std::string file = dir + LpFileName(m.ProblemName, "CMP");
    // With no changes, any earlier report file of the same name is deleted.
    if (changes == 0) {
        std::remove(file.c_str());
        return;
    }
    // Binary mode writes the "\r\n" line ends exactly as stored.
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out << report;
    out.close();
    // Checked after close so that failures while flushing are reported too.
    if (!out)
        LpMessage(m, "Cannot write " + file);
}

void Presolve::run()
{
    trace("Compressing Matrix");
    // The objective row stays out of the row passes at the last position.
    const int32_t objective = LpFindRow(m, m.ObjectiveRow);
    if (objective != 0 && objective != m.RowCount)
        LpSwapRows(m, objective, m.RowCount);
    removeZeros();
    // At most 100 cycles. Both results are held in variables so that integerBounds runs even when
    // singletonRows already changed something.
    for (int cycle = 0; cycle < 100; ++cycle) {
        trace("Loop");
        const bool rowsChanged = singletonRows();
        const bool boundsRounded = integerBounds();
        if (rowsChanged || boundsRounded)
            continue;
        // Fixed columns are handled only in a cycle where rows and integer bounds stayed the same,
        // and tightening only when that also changed nothing.
        if (fixedColumns())
            continue;
        if (tightenBounds())
            break;
    }
    write();
    if (rowsRemoved)
        LpRebuildRowHash(m);
    // Leaves the objective row last again after the removals.
    const int32_t last = LpFindRow(m, m.ObjectiveRow);
    if (last != 0 && last != m.RowCount)
        LpSwapRows(m, last, m.RowCount);
}

} // namespace

void LpRemoveRow(TLpModel& m, int32_t row)
{
    // Each column drops the first entry it holds in this row by moving its last entry into that
    // place. The break takes only one entry per column.
    for (int32_t p = -1; p <= m.ColumnCount; ++p) {
        auto& entries = m.col(p).Entries;
        for (size_t k = 0; k < entries.size(); ++k)
            if (entries[k].Row == row) {
                entries[k] = entries.back();
                entries.pop_back();
                break;
            }
    }
    const int32_t last = m.RowCount;
    // The row goes to the last position, its storage there is released and the count shrinks, so
    // the other rows keep their places apart from the one swapped into the gap.
    LpSwapRows(m, row, last);
    m.RowPtrs[size_t(last - 1)].reset();
    m.RowCount = last - 1;
    LpRebuildRowHash(m);
}

bool LpPresolve(TLpModel& m)
{
    Presolve p(m);
    p.run();
    // Always reports success; infeasibility shows up only as crossed bounds in the model.
    return true;
}
