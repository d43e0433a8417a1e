// Turns the model the caller built by names into the simplex's form: default
// bounds, the optional presolve, one logical column per row, the slack basis,
// the objective row last, the perturbed right-hand sides and the first factor.
#include "LpModel.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

void LpCheckCrossedBounds(TLpModel& m)
{
    m.CrossedBounds = 0;
    for (int32_t p = 1; p <= m.ColumnCount; ++p) {
        TLpColumn& c = m.col(p);
        if (c.Upper + 1e-11 >= c.Lower) {
            c.Lower = std::min(c.Lower, c.Upper);
            continue;
        }
        ++m.CrossedBounds;
        if (m.LpTraceEnabled)
            LpTrace(m, "VECTOR : " + LpPadRight(LpDisplayName(c.Name), 14) + LpFormatFixed(c.Lower, 14, 10) +
                           LpFormatFixed(c.Upper, 14, 10) + " **");
    }
    if (m.CrossedBounds > 0 && m.LpTraceEnabled)
        LpTrace(m, "MODEL IS INFEASIBLE");
}

void LpSizeEtaFile(TLpModel& m)
{
    LpTakeEtaStorage(m.Eta);
    m.Eta.Capacity = std::min(8 * m.RowCount, 1250000);
    m.Eta.Start.reserve(size_t(m.Eta.Capacity) + 1);
}

void LpSetupModel(TLpModel& m)
{
    for (int32_t p = 1; p <= m.ColumnCount; ++p) {
        TLpColumn& c = m.col(p);
        if (c.Kind != LpStructural)
            continue;
        if (c.Lower == -1e21 && !c.LowerInfinite) {
            c.Lower = 0;
        } else if (c.LowerInfinite && c.Upper >= 1e20) {
            // Minus infinity with no upper bound: a free column.
            c.Kind = LpFreeStructural;
            m.HasFreeColumns = true;
        }
    }
    if (ParamListGetBool(m.Params, "TIGHT", &m.host()))
        LpPresolve(m);
    m.PerturbState = 0;
    LpCheckCrossedBounds(m);
    int64_t nonZeros = 0;
    for (int32_t p = 1; p <= m.ColumnCount; ++p)
        nonZeros += int64_t(m.col(p).Entries.size());
    m.MemoryEstimate = double(m.RowCount + nonZeros) * 32;
    if (!m.Ready)
        return;
    const int32_t rows = m.RowCount;
    if (int64_t(m.ColumnCount) + rows > LpMaxColumns) {
        LpMessage(m, " FATAL ERROR\n\rMAXcolumn TOO SMALL");
        throw std::length_error("MAXcolumn TOO SMALL");
    }
    for (int32_t p = 1; p <= m.ColumnCount; ++p)
        if (m.col(p).Name.find(' ') != std::string::npos)
            LpMessage(m, "Var " + m.col(p).Name + " Has Spaces");

    // One logical column per row, named like the row.
    const int32_t structural = m.ColumnCount;
    bool renamed = false;
    int32_t counts[3] = {0, 0, 0}; // G, E, L
    for (int32_t i = 1; i <= rows; ++i) {
        TLpRow& r = m.row(i);
        if (LpFindOrAddColumn(m, r.Name, LpLookupOnly) != 0) {
            const std::string old = r.Name;
            r.Name = LpCutName(std::string(1, char(255)) + old);
            if (m.ObjectiveRow == old)
                m.ObjectiveRow = r.Name;
            renamed = true;
        }
        TLpColumnKind kind;
        double coef = 1;
        switch (r.Kind) {
        case LpRowE: kind = LpLogicalE; ++counts[1]; break;
        case LpRowG: kind = LpLogicalG; coef = -1; ++counts[0]; break;
        case LpRowL: kind = LpLogicalL; ++counts[2]; break;
        default: kind = LpLogicalN; break;
        }
        // A logical column always takes a new place, even when its name exists.
        int32_t j;
        {
            const int32_t before = m.ColumnCount;
            j = LpFindOrAddColumn(m, r.Name, kind);
            if (j <= before) {
                j = LpFindOrAddColumn(m, r.Name + char(254), kind);
                m.col(j).Name = r.Name;
            }
        }
        TLpColumn& c = m.col(j);
        c.Kind = kind;
        c.Lower = 0;
        c.Upper = 1e21;
        const double range = LpGetRange(m, i);
        if (kind == LpLogicalE)
            c.Upper = 0;
        else if ((kind == LpLogicalL || kind == LpLogicalG) && range != 0)
            c.Upper = std::fabs(range);
        else if (kind == LpLogicalN)
            c.Lower = -1e21;
        LpSetCoefIndex(m, i, j, coef);
    }
    if (renamed) {
        LpRebuildColumnHash(m);
        LpRebuildRowHash(m);
    }
    // The slack basis: the logical column of row j at position j.
    for (int32_t i = 1; i <= rows; ++i)
        LpSwapColumns(m, i, structural + i);

    // N rows to the end, walking from the last row down, then the objective row last.
    // Only the rows move; the refactorisation puts each logical column on its row.
    int32_t end = rows;
    for (int32_t i = rows; i >= 1; --i) {
        if (m.row(i).Kind != LpRowN)
            continue;
        LpSwapRows(m, i, end);
        --end;
    }
    const int32_t obj = LpFindRow(m, m.ObjectiveRow);
    if (obj != 0 && obj != rows)
        LpSwapRows(m, obj, rows);
    for (int32_t p = 1; p <= m.ColumnCount; ++p) {
        TLpColumn& c = m.col(p);
        if (p <= rows) {
            c.Status = LpBasic;
            continue;
        }
        c.Status = LpAtLower;
        if (c.Kind == LpFreeStructural) {
            c.Lower = 0;
            c.Upper = 1e21;
            m.HasFreeColumns = true;
        } else if (c.Lower <= -1e20 && c.Upper < 1e20) {
            c.Status = LpAtUpper; // minus infinity below: the column rests on its upper bound
        }
    }
    if (m.LpTraceEnabled) {
        const double density = rows > 0 && m.ColumnCount > 0 ? double(nonZeros) * 100 / rows / m.ColumnCount : 0;
        LpTrace(m, "R " + std::to_string(rows) + " C " + std::to_string(m.ColumnCount - rows) + " <>0 " +
                       std::to_string(nonZeros) + " " + LpFormatFixed(density, 5, 2) + " %  > " +
                       std::to_string(counts[0]) + " = " + std::to_string(counts[1]) + " < " +
                       std::to_string(counts[2]));
    }
    m.Duals.assign(size_t(rows + 1), 0.0);
    m.WorkColumn.assign(size_t(rows + 1), 0.0);
    m.BasicValues.assign(size_t(rows + 1), 0.0);
    LpPerturb(m, 1);
    LpSizeEtaFile(m);
    m.InfeasiblePositions.reserve(size_t(rows));
    if (!LpRefactor(m))
        return;
    m.SetupDone = true;
    m.Pricing = ParamListGetInt(m.Params, "PRICING", &m.host());
}
