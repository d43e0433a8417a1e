// Numerical kernels on the product-form basis: basic values, bound violations,
// duals, reduced costs, eta vectors, the stored solution and the EPS perturbation.
#include "LpModel.h"

#include <algorithm>
#include <cmath>

// Returns the value a non-basic column rests at. Any status other than LpAtUpper counts as the
// lower bound, and a magnitude of 1e20 or more counts as infinite. For example, at upper with
// Upper 1e21 and Lower -3, it returns -3.
double LpNonbasicValue(const TLpColumn& c)
{
    const double v = c.Status == LpAtUpper ? c.Upper : c.Lower;
    if (std::fabs(v) < 1e20)
        return v;
    // A column never rests on an infinite bound: the other one, or 0 when both are.
    const double other = c.Status == LpAtUpper ? c.Lower : c.Upper;
    return std::fabs(other) < 1e20 ? other : 0.0;
}

// Fills v with positions 0..RowCount, all zero except the column's own entries. The work charged
// covers those entries plus an eighth of a unit per row for the clearing.
void LpUnpackColumn(const TLpModel& m, int32_t column, std::vector<double>& v)
{
    v.assign(size_t(m.RowCount + 1), 0.0);
    const auto& entries = m.col(column).Entries;
    for (const auto& e : entries)
        v[size_t(e.Row)] = e.Value;
    m.Work += int64_t(entries.size()) + m.RowCount / 8;
}

// Applies eta vectors first..last-1 in file order. For each, the pivot element is multiplied by
// the stored 1/pivot, and that result times each other item is subtracted from its row. For
// example, with items (2, 0.5) and (3, 4), x2=6 and x3=10 become 3 and -2.
void LpForwardEta(const TLpModel& m, std::vector<double>& v, int32_t first, int32_t last)
{
    const auto& start = m.Eta.Start;
    const TLpEntry* items = m.Eta.Items.data();
    double* x = v.data();
    m.Work += int64_t(start[size_t(last)] - start[size_t(first)]);
    for (int32_t k = first; k < last; ++k) {
        const TLpEntry* it = items + start[size_t(k)];
        const TLpEntry* end = items + start[size_t(k + 1)];
        const int32_t p = it->Row;
        const double e = x[p] * it->Value;
        x[p] = e;
        // A zero pivot element leaves every other row of this eta unchanged, so the inner loop is
        // skipped.
        if (e == 0)
            continue;
        for (++it; it != end; ++it)
            x[it->Row] -= e * it->Value;
    }
}

// Applies every eta vector, last to first. Each sets its pivot element to (element minus the sum
// of item value times element at the item's row) times 1/pivot. With items (2, 0.5) and (3, 4),
// y2=6 and y3=1 give y2 = (6 - 4) * 0.5 = 1.
void LpBackwardEta(const TLpModel& m, std::vector<double>& y)
{
    const auto& start = m.Eta.Start;
    const TLpEntry* items = m.Eta.Items.data();
    double* v = y.data();
    m.Work += int64_t(m.Eta.Items.size());
    for (int32_t k = m.Eta.count() - 1; k >= 0; --k) {
        const TLpEntry* it = items + start[size_t(k)];
        const TLpEntry* end = items + start[size_t(k + 1)];
        const int32_t p = it->Row;
        const double r = it->Value;
        // Four partial sums: a single one would wait on each addition in turn.
        double s0 = 0, s1 = 0, s2 = 0, s3 = 0;
        for (++it; end - it >= 4; it += 4) {
            s0 += it[0].Value * v[it[0].Row];
            s1 += it[1].Value * v[it[1].Row];
            s2 += it[2].Value * v[it[2].Row];
            s3 += it[3].Value * v[it[3].Row];
        }
        for (; it != end; ++it)
            s0 += it->Value * v[it->Row];
        v[p] = (v[p] - ((s0 + s1) + (s2 + s3))) * r;
    }
}

// Starts from the right-hand side column 0 and subtracts each non-basic column (positions after
// RowCount) times its resting value. The eta file then turns this into the values of the basic
// positions 1..RowCount.
void LpBasicSolution(TLpModel& m)
{
    const int32_t rows = m.RowCount;
    auto& x = m.BasicValues;
    LpUnpackColumn(m, 0, x);
    for (int32_t p = rows + 1; p <= m.ColumnCount; ++p) {
        const TLpColumn& c = m.col(p);
        const double v = LpNonbasicValue(c);
        if (v != 0) {
            for (const auto& e : c.Entries)
                x[size_t(e.Row)] -= v * e.Value;
            m.Work += int64_t(c.Entries.size());
        }
    }
    LpForwardEta(m, x, 0, m.Eta.count());
    // Position RowCount holds the objective row's value with its sign reversed.
    m.ObjectiveValue = rows > 0 ? -x[size_t(rows)] : 0.0;
    LpMeasureInfeasibility(m);
    if (m.LpTraceEnabled)
        LpTrace(m, LpPadRight(std::to_string(m.InfeasibleCount) + " " + std::to_string(m.Eta.count()) + " " +
                                  std::to_string(m.Eta.totalEntries()),
                              19));
}

// Checks basic positions 1..RowCount-1, leaving out the objective position and kinds after
// LpLogicalE. Each basic column's status records which bound it breaks by more than 1e-11. The
// status is what LpComputeDuals reads to pick a penalty.
void LpMeasureInfeasibility(TLpModel& m)
{
    m.InfeasibleCount = 0;
    m.InfeasibilitySum = 0;
    m.InfeasiblePositions.clear();
    const auto& x = m.BasicValues;
    for (int32_t i = 1; i < m.RowCount; ++i) {
        TLpColumn& c = m.col(i);
        if (c.Kind > LpLogicalE)
            continue;
        const double v = x[size_t(i)];
        if (v - c.Upper > 1e-11) {
            m.InfeasibilitySum += v - c.Upper;
            m.InfeasiblePositions.push_back(i);
            c.Status = LpAtUpper;
        } else if (c.Lower - v > 1e-11) {
            m.InfeasibilitySum += c.Lower - v;
            m.InfeasiblePositions.push_back(i);
            c.Status = LpAtLower;
        } else {
            c.Status = LpBasic;
        }
    }
    m.Work += m.RowCount;
    // A total below FeasibilityTolerance counts as feasible. For example, violations of 3e-10 and
    // 4e-10 sum to 7e-10, which is under 1e-9, so both go back to LpBasic and the count becomes 0.
    if (m.InfeasibilitySum < m.FeasibilityTolerance) {
        for (int32_t i : m.InfeasiblePositions)
            m.col(i).Status = LpBasic;
        m.InfeasiblePositions.clear();
        m.InfeasibilitySum = 0;
    }
    m.InfeasibleCount = int32_t(m.InfeasiblePositions.size());
}

// Rechecks only positions already listed and never adds new ones. It returns true when at least
// one of them came back within its bounds.
bool LpUpdateInfeasibilities(TLpModel& m)
{
    auto& list = m.InfeasiblePositions;
    const auto& x = m.BasicValues;
    bool feasibleAgain = false;
    double sum = 0;
    // Walking backwards means an erase shifts only entries that were already checked.
    for (size_t k = list.size(); k-- > 0;) {
        TLpColumn& c = m.col(list[k]);
        const double v = x[size_t(list[k])];
        if (v >= c.Lower - 1e-11 && v <= c.Upper + 1e-11) {
            c.Status = LpBasic;
            list.erase(list.begin() + std::ptrdiff_t(k));
            feasibleAgain = true;
        } else if (v > c.Upper) {
            sum += v - c.Upper;
            c.Status = LpAtUpper;
        } else {
            sum += c.Lower - v;
            c.Status = LpAtLower;
        }
    }
    if (sum < m.FeasibilityTolerance) {
        for (int32_t i : list)
            m.col(i).Status = LpBasic;
        list.clear();
        sum = 0;
    }
    m.InfeasibilitySum = sum;
    m.InfeasibleCount = int32_t(list.size());
    return feasibleAgain;
}

// Each basic position costs PenaltyCost below its lower bound, -PenaltyCost above its upper bound,
// or its own Cost otherwise. Multiplying this vector by the basis inverse through the eta file
// gives the duals.
void LpComputeDuals(TLpModel& m)
{
    auto& y = m.Duals;
    y.resize(size_t(m.RowCount + 1));
    y[0] = 0;
    for (int32_t i = 1; i <= m.RowCount; ++i) {
        const TLpColumn& c = m.col(i);
        y[size_t(i)] = c.Status == LpAtLower ? m.PenaltyCost : c.Status == LpAtUpper ? -m.PenaltyCost : c.Cost;
    }
    LpBackwardEta(m, y);
}

void LpReducedCost(TLpModel& m, int32_t j)
{
    TLpColumn& c = m.col(j);
    double d = 0;
    // If the duals are not sized for the current rows, d stays 0 and the reduced cost is just the
    // cost, signed by status.
    if (m.Duals.size() == size_t(m.RowCount + 1)) {
        const double* y = m.Duals.data();
        for (const auto& e : c.Entries)
            d += y[e.Row] * e.Value;
        m.Work += int64_t(c.Entries.size());
    }
    // For Cost 5 and d 3, a column at its lower bound gets -2 and one at its upper bound gets 2.
    c.ReducedCost = c.Status == LpAtUpper ? c.Cost - d : d - c.Cost;
    if (c.Kind == LpFreeStructural && c.ReducedCost < -1e-11)
        c.ReducedCost = -1e20;
}

// Appends the eta vector of the transformed column v pivoting at p, taking only positions
// first..last. The first item is (p, 1/pivot), which is the layout LpForwardEta and LpBackwardEta
// read.
void LpAddEta(TLpModel& m, const std::vector<double>& v, int32_t p, int32_t last, int32_t first)
{
    const double pivot = v[size_t(p)];
    m.SmallestPivot = std::min(m.SmallestPivot, std::fabs(pivot));
    // Entries at or below 1e-13 of the pivot are dropped. A pivot of 2e5 discards anything up to
    // 2e-8.
    const double drop = std::fabs(pivot) * 1e-13;
    // The room reserved is one item per position in range, plus the pivot item. The vector is
    // trimmed to what was written afterwards.
    m.Eta.reserveMore(size_t(last - first + 2));
    auto& items = m.Eta.Items;
    const size_t base = items.size();
    items.resize(base + size_t(last - first + 2));
    TLpEntry* out = items.data() + base;
    *out++ = {p, 1.0 / pivot};
    const double* x = v.data();
    for (int32_t i = first; i <= last; ++i)
        if (i != p && std::fabs(x[i]) > drop)
            *out++ = {i, x[i]};
    items.resize(size_t(out - items.data()));
    m.Eta.Start.push_back(int32_t(items.size()));
    m.Work += last - first + 1;
}

// Basic positions take their value from BasicValues and get a zero reduced cost. Non-basic ones
// take their resting bound and keep the reduced cost they were last priced with.
void LpStoreSolution(TLpModel& m)
{
    for (int32_t i = 1; i <= m.RowCount; ++i) {
        m.col(i).Activity = m.BasicValues[size_t(i)];
        m.col(i).ReducedCost = 0;
    }
    for (int32_t p = m.RowCount + 1; p <= m.ColumnCount; ++p)
        m.col(p).Activity = LpNonbasicValue(m.col(p));
}

// Quicksort of positions a..b in ascending ReducedCost. It moves whole columns with LpSwapColumns,
// so the columns' positions change.
void LpSortByReducedCost(TLpModel& m, int32_t a, int32_t b)
{
    while (a < b) {
        // The value is copied because swaps can move the column at the midpoint.
        const double pivot = m.col((a + b) / 2).ReducedCost;
        int32_t i = a, j = b;
        while (i <= j) {
            while (i <= b && m.col(i).ReducedCost < pivot)
                ++i;
            while (j >= a && m.col(j).ReducedCost > pivot)
                --j;
            if (i <= j) {
                LpSwapColumns(m, i, j);
                ++i;
                --j;
            }
        }
        // The two parts are disjoint: recurse into the smaller one, loop on the larger.
        if (j - a < b - i) {
            if (a < j)
                LpSortByReducedCost(m, a, j);
            a = i;
        } else {
            if (i < b)
                LpSortByReducedCost(m, i, b);
            b = j;
        }
    }
}

namespace {

// The shift a perturbed row's right-hand side takes: down for a G row, up for any other.
double shiftOf(const TLpModel& m, int32_t row)
{
    return m.row(row).Kind == LpRowG ? -m.Eps : m.Eps;
}

// Does nothing until BasicValues is sized for the current rows.
void refresh(TLpModel& m)
{
    if (m.BasicValues.size() != size_t(m.RowCount + 1))
        return;
    LpBasicSolution(m);
    m.ObjectiveValue = -m.BasicValues[size_t(m.RowCount)];
    // The duals come after LpBasicSolution because they read the statuses its infeasibility check
    // has just set.
    LpComputeDuals(m);
}

} // namespace

// Mode 0 takes away the right-hand side shift and the E-row bounds. Any other mode first applies
// the shift if none is in place. Mode 1 stops there, while mode 2 also spreads every E logical
// column's bounds at random.
void LpPerturb(TLpModel& m, int32_t mode)
{
    const int32_t rows = m.RowCount;
    const bool vectors = m.BasicValues.size() == size_t(rows + 1);
    if (mode == 0) {
        if (m.PerturbState == 0)
            return;
        m.PerturbState = 0;
        if (vectors)
            for (int32_t i = 1; i <= rows; ++i)
                m.BasicValues[size_t(i)] -= shiftOf(m, i);
        auto& rhs = m.col(0).Entries;
        for (size_t k = 0; k < rhs.size();) {
            rhs[k].Value -= shiftOf(m, rhs[k].Row);
            if (std::fabs(rhs[k].Value) < 1e-11) {
                m.row(rhs[k].Row).EntryCount--;
                rhs[k] = rhs.back();
                rhs.pop_back();
            } else {
                ++k;
            }
        }
        for (int32_t p = 1; p <= m.ColumnCount; ++p)
            if (m.col(p).Kind == LpLogicalE) {
                m.col(p).Lower = 0;
                m.col(p).Upper = 0;
            }
        if (m.LpTraceEnabled)
            LpTrace(m, " REMOVE EPS ");
        refresh(m);
        return;
    }
    if (m.PerturbState == 0) {
        // With more than 625000 rows, the model stays unperturbed and PerturbState stays 0.
        if (int64_t(rows) * 16 > 10000000) {
            if (m.LpTraceEnabled)
                LpTrace(m, "Field size too small");
            return;
        }
        m.PerturbState = 1;
        // Dense copies let each row keep its former value and end with exactly one right-hand side
        // entry.
        std::vector<double> former(size_t(rows + 1), 0.0);
        std::vector<char> had(size_t(rows + 1), 0);
        auto& rhs = m.col(0).Entries;
        for (const auto& e : rhs) {
            former[size_t(e.Row)] = e.Value;
            had[size_t(e.Row)] = 1;
        }
        rhs.clear();
        rhs.reserve(size_t(rows));
        for (int32_t i = 1; i <= rows; ++i) {
            rhs.push_back({i, former[size_t(i)] + shiftOf(m, i)});
            if (!had[size_t(i)])
                m.row(i).EntryCount++;
        }
        // Column 0 now has entries on every row up to RowCount.
        m.col(0).MaxEntryRow = std::max(m.col(0).MaxEntryRow, rows);
        if (vectors)
            for (int32_t i = 1; i <= rows; ++i)
                m.BasicValues[size_t(i)] += shiftOf(m, i);
    } else if (mode == 1) {
        return;
    }
    if (mode == 2) {
        m.PerturbState = 2;
        for (int32_t p = 1; p <= m.ColumnCount; ++p) {
            TLpColumn& c = m.col(p);
            if (c.Kind == LpLogicalE) {
                // With Eps 1e-8, the upper bound falls in [0, 3e-8) and the lower bound in (-3e-8,
                // 0].
                c.Upper = 3 * m.Eps * m.random();
                c.Lower = -3 * m.Eps * m.random();
            }
        }
    }
    if (m.LpTraceEnabled)
        LpTrace(m, " EPS " + std::to_string(m.PerturbState));
    // Before the first refactorisation, the vectors are not recomputed here.
    if (m.RefactorCount > 0)
        refresh(m);
}
