// Refactorisation of the basis into a fresh eta file: logical columns stay on
// their rows, structural columns pivot on the largest remaining entry, and a
// dependent column gives its place to the logical column of the row left over.
#include "LpModel.h"

#include <algorithm>
#include <cmath>

namespace {

int32_t logicalRow(const TLpColumn& c)
{
    return (c.Kind >= 1 && c.Kind <= 4 && !c.Entries.empty()) ? c.Entries.front().Row : 0;
}

} // namespace

bool LpRefactor(TLpModel& m)
{
    const int32_t rows = m.RowCount;
    const double start = m.now();
    for (int32_t i = 1; i <= rows; ++i)
        if (m.col(i).Entries.empty() && m.LpTraceEnabled)
            LpTrace(m, "COL " + LpDisplayName(m.col(i).Name) + " Has no entries");
    if (m.LpTraceEnabled)
        LpTrace(m, "INVERSION ");
    m.SmallestPivot = 1e21;
    ++m.RefactorCount;
    m.Eta.clear();

    // Where each basic column goes: a logical to its row, a structural to its pivot row.
    std::vector<int32_t> target(size_t(rows + 1), 0);
    std::vector<char> taken(size_t(rows + 1), 0);
    std::vector<int32_t> structurals;
    for (int32_t p = 1; p <= rows; ++p) {
        const int32_t r = logicalRow(m.col(p));
        if (r != 0 && !taken[size_t(r)]) {
            taken[size_t(r)] = 1;
            target[size_t(p)] = r;
            const double coef = m.col(p).Entries.front().Value;
            if (coef != 1) {
                std::vector<double>& w = m.WorkColumn;
                w.assign(size_t(rows + 1), 0.0);
                w[size_t(r)] = coef;
                LpAddEta(m, w, r, r, r);
            }
        } else {
            structurals.push_back(p);
        }
    }
    // Sparse columns first keep the eta file small.
    std::stable_sort(structurals.begin(), structurals.end(),
                     [&](int32_t a, int32_t b) { return m.col(a).Entries.size() < m.col(b).Entries.size(); });
    std::vector<int32_t> dependent;
    std::vector<double>& w = m.WorkColumn;
    for (int32_t p : structurals) {
        LpUnpackColumn(m, p, w);
        LpForwardEta(m, w, 0, m.Eta.count());
        double largest = 0, colMax = 0;
        int32_t r = 0;
        for (int32_t i = 1; i <= rows; ++i) {
            const double a = std::fabs(w[size_t(i)]);
            colMax = std::max(colMax, a);
            if (!taken[size_t(i)] && a > largest) {
                largest = a;
                r = i;
            }
        }
        if (r == 0 || largest <= 1e-11 || largest < 1e-9 * colMax) {
            dependent.push_back(p);
            continue;
        }
        taken[size_t(r)] = 1;
        target[size_t(p)] = r;
        LpAddEta(m, w, r, rows, 1);
    }

    // Rows left over take their logical columns from the nonbasic part.
    if (!dependent.empty()) {
        std::vector<int32_t> logicalAt(size_t(rows + 1), 0);
        for (int32_t p = rows + 1; p <= m.ColumnCount; ++p)
            if (const int32_t r = logicalRow(m.col(p)))
                logicalAt[size_t(r)] = p;
        size_t k = 0;
        for (int32_t r = 1; r <= rows && k < dependent.size(); ++r) {
            if (taken[size_t(r)])
                continue;
            const int32_t q = logicalAt[size_t(r)];
            if (q == 0) {
                if (m.LpTraceEnabled)
                    LpTrace(m, "WHOLE MATRIX SEARCHED");
                LpAbandon(m, "Basis factorisation failed");
                return false;
            }
            const int32_t d = dependent[k++];
            TLpColumn& leaving = m.col(d);
            leaving.Status = (leaving.Lower <= -1e20 && leaving.Upper < 1e20) ? 1 : 255;
            LpSwapColumns(m, d, q);
            target[size_t(d)] = r;
            taken[size_t(r)] = 1;
            const double coef = m.col(d).Entries.front().Value;
            if (coef != 1) {
                w.assign(size_t(rows + 1), 0.0);
                w[size_t(r)] = coef;
                LpAddEta(m, w, r, r, r);
            }
        }
        if (m.LpTraceEnabled)
            LpTrace(m, "\n\rMATRIX SINGULAR " + std::to_string(dependent.size()));
    }

    // Put every basic column at the position of its row.
    std::vector<std::unique_ptr<TLpColumn>> placed(size_t(rows + 1));
    for (int32_t p = 1; p <= rows; ++p)
        placed[size_t(target[size_t(p)])] = std::move(m.ColumnPtrs[size_t(p + 1)]);
    for (int32_t r = 1; r <= rows; ++r) {
        m.ColumnPtrs[size_t(r + 1)] = std::move(placed[size_t(r)]);
        m.ColumnHash[size_t(m.col(r).HashSlot)] = r;
        m.col(r).Status = 0;
    }

    LpBasicSolution(m);
    LpComputeDuals(m);
    m.LastRefactorTime = m.now();
    m.RefactorDuration = std::max(1.0 / 18, m.LastRefactorTime - start);
    m.BasisChanges = 0;
    m.FactorEntries = m.Eta.totalEntries();
    m.MemoryEstimate = 16.0 * double(m.Eta.totalEntries()) + 12.0 * rows;
    return true;
}

void LpFreeModel(TLpModel& m)
{
    m.InfeasiblePositions.clear();
    LpFree(m);
}
