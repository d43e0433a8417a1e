// The trace sink and the two files an adviser's diagnostics ask for: the model
// as fixed-format MPS and the solution listing.
#include "LpModel.h"

#include <algorithm>
#include <cmath>
#include <fstream>

namespace {

std::string joinPath(const std::string& directory, const std::string& name)
{
    if (directory.empty())
        return name;
    return directory.back() == '/' ? directory + name : directory + "/" + name;
}

// The logical column of each row, by row position.
std::vector<int32_t> logicalOfRows(const TLpModel& m)
{
    std::vector<int32_t> at(size_t(m.RowCount + 1), 0);
    for (int32_t p = 1; p <= m.ColumnCount; ++p) {
        const TLpColumn& c = m.col(p);
        if (LpIsLogical(c.Kind) && !c.Entries.empty())
            at[size_t(c.Entries.front().Row)] = p;
    }
    return at;
}

std::string field(double x)
{
    return " " + LpFormatNumber(15, x);
}
const std::string kEmpty(16, ' ');

// A name as the MPS file writes it: as displayed, with no blank inside.
std::string mpsName(const std::string& name)
{
    std::string s = LpDisplayName(name);
    for (char& c : s)
        if (c == ' ')
            c = '_';
    return s;
}
const std::string kNone = std::string(12, ' ') + "NONE";

} // namespace

void LpTrace(TLpModel& m, const std::string& line)
{
    if (m.LpTraceEnabled)
        m.host().trace(line);
}

std::string LpDisplayName(const std::string& name)
{
    std::string s = (!name.empty() && static_cast<unsigned char>(name[0]) == 255) ? name.substr(1) : name;
    for (char& c : s)
        if (static_cast<unsigned char>(c) == 254)
            c = ' ';
    return s;
}

void TLpHistoryRecord::setText(std::string_view name, std::string_view suffix)
{
    // The name as files show it: without a leading character 255, 254 as a blank.
    if (!name.empty() && static_cast<unsigned char>(name[0]) == 255)
        name.remove_prefix(1);
    size_t k = 0;
    for (char c : name) {
        if (k == sizeof Text - 1)
            break;
        Text[k++] = static_cast<unsigned char>(c) == 254 ? ' ' : c;
    }
    for (char c : suffix) {
        if (k == sizeof Text - 1)
            break;
        Text[k++] = c;
    }
    Text[k] = '\0';
}

std::string LpFileName(const std::string& problem, const std::string& extension)
{
    const size_t dot = problem.find('.');
    if (dot != std::string::npos)
        return problem.substr(0, dot + 1) + extension;
    return problem + "." + extension;
}

bool LpWriteMps(TLpModel& m, const std::string& directory)
{
    if (!m.SetupDone) {
        if (!m.Ready)
            return false;
        LpSetupModel(m);
    }
    const int32_t state = m.PerturbState;
    LpPerturb(m, 0);
    const std::string name = LpFileName(m.ProblemName, "MAT");
    const std::string before = m.ProblemName.substr(0, m.ProblemName.find('.'));
    m.ProblemName = name;
    LpTrace(m, "Speichern : " + name);
    std::ofstream out(joinPath(directory, name), std::ios::binary | std::ios::trunc);
    bool ok = bool(out);
    if (!ok) {
        LpMessage(m, "Cannot write " + name);
    } else {
        const int32_t rows = m.RowCount;
        auto skipRow = [&](int32_t i) { return !m.row(i).Name.empty() && static_cast<unsigned char>(m.row(i).Name[0]) <= 3; };
        // Names longer than the fixed fields are common ("_MINQTEALIMCARTE"), so every field is
        // also followed by a blank and a name holds none: the file reads as free MPS as well.
        auto rowName = [&](int32_t i) { return mpsName(m.row(i).Name); };
        const std::string rhsSet = m.RhsSetName.empty() ? "RHS" : mpsName(m.RhsSetName);
        const std::string rangeSet = m.RangeSetName.empty() ? "RNG" : mpsName(m.RangeSetName);
        const std::string boundSet = m.BoundSetName.empty() ? "BND" : mpsName(m.BoundSetName);
        out << "NAME          " << before << "\r\n" << "ROWS\r\n";
        auto rowLine = [&](int32_t i) {
            if (skipRow(i))
                return;
            const TLpRowKind k = m.row(i).Kind;
            out << (k == LpRowL ? " L  " : k == LpRowG ? " G  " : k == LpRowE ? " E  " : " N  ") << rowName(i) << "\r\n";
        };
        if (rows > 0)
            rowLine(rows);
        for (int32_t i = 1; i < rows; ++i)
            rowLine(i);
        out << "COLUMNS\r\n";
        for (int32_t p = 1; p <= m.ColumnCount; ++p) {
            const TLpColumn& c = m.col(p);
            if (!LpIsStructural(c.Kind))
                continue;
            const std::string name = LpPadRight("    " + mpsName(c.Name) + " ", 14);
            int onLine = 0;
            bool written = false;
            for (const auto& e : c.Entries) {
                if (skipRow(e.Row))
                    continue;
                out << (onLine == 0 ? name : std::string("   "));
                out << LpPadRight(rowName(e.Row) + " ", 10) << LpFormatNumber(12, e.Value);
                written = true;
                if (++onLine == 2) {
                    out << "\r\n";
                    onLine = 0;
                }
            }
            if (onLine)
                out << "\r\n";
            // A column without coefficients is still declared, so that its bounds refer to it.
            if (!written && rows > 0)
                out << name << LpPadRight(rowName(rows) + " ", 10) << LpFormatNumber(12, 0) << "\r\n";
        }
        out << "RHS\r\n";
        int onLine = 0;
        for (const auto& e : m.col(0).Entries) {
            if (skipRow(e.Row))
                continue;
            std::string pair = LpPadRight(rowName(e.Row) + " ", 9);
            pair += LpFormatNumber(std::max(12, 22 - int(pair.size())), e.Value);
            if (onLine == 0)
                out << "    " << LpPadRight(rhsSet + " ", 10) << pair;
            else
                out << "   " << pair;
            if (++onLine == 2) {
                out << "\r\n";
                onLine = 0;
            }
        }
        if (onLine)
            out << "\r\n";
        // Ranges come before the bounds, as MPS readers expect.
        if (!m.col(-1).Entries.empty()) {
            out << "RANGES\r\n";
            for (const auto& e : m.col(-1).Entries)
                if (!skipRow(e.Row))
                    out << "    " << LpPadRight(rangeSet + " ", 10) << LpPadRight(rowName(e.Row) + " ", 10)
                        << LpFormatNumber(12, e.Value) << "\r\n";
        }
        out << "BOUNDS\r\n";
        auto boundLine = [&](const char* type, const TLpColumn& c, double v, bool value) {
            std::string line = std::string(type) + LpPadRight(boundSet + " ", 10) + mpsName(c.Name) + " ";
            if (value)
                line += LpFormatNumber(std::max(12, 36 - int(line.size())), v);
            out << line << "\r\n";
        };
        for (int32_t p = 1; p <= m.ColumnCount; ++p) {
            const TLpColumn& c = m.col(p);
            if (!LpIsStructural(c.Kind))
                continue;
            if (c.Lower < -1e20 && c.Upper > 1e20) {
                boundLine(" FR ", c, 0, false);
                continue;
            }
            if (c.Lower == 0 && c.Upper >= 1e21)
                continue;
            if (c.Upper - c.Lower < 1e-11) {
                boundLine(" FX ", c, c.Lower, true);
                continue;
            }
            if (c.Lower < -1e20)
                boundLine(" MI ", c, 0, false);
            else if (c.Lower != 0)
                boundLine(" LO ", c, c.Lower, true);
            if (c.Upper < 1e21 || c.IsInteger)
                boundLine(c.IsInteger ? " UI " : " UP ", c, c.Upper, true);
        }
        out << "ENDATA\r\n";
        out.close();
        ok = bool(out);
        if (!ok)
            LpMessage(m, "Cannot write " + name);
    }
    // The basis and the solution are left as the solve found them.
    if (state != 0)
        LpPerturb(m, state);
    return ok;
}

bool LpWriteSolution(TLpModel& m, const std::string& directory)
{
    if (!m.SetupDone)
        return false;
    LpTrace(m, "SAVE SOLUTION");
    if (!m.Unbounded)
        LpStoreSolution(m);
    const std::string name = LpFileName(m.ProblemName, "LOS");
    std::ofstream out(joinPath(directory, name), std::ios::binary | std::ios::trunc);
    if (!out) {
        LpMessage(m, "CANNOT WRITE " + name);
        return false;
    }
    const int32_t rows = m.RowCount;
    out << (m.InfeasibleCount > 0 ? "PROBLEM IS INFEASIBLE" : m.Unbounded ? "UNBOUNDED SOLUTION" : "OPTIMAL SOLUTION")
        << "\r\nSection 1 - ROWS\r\n";
    size_t w = 12;
    for (int32_t i = 1; i <= rows; ++i)
        w = std::max(w, LpDisplayName(m.row(i).Name).size());
    out << LpPadRight("...ROW..", w)
        << "AT  ...ACTIVITY...  SLACK ACTIVITY  ..LOWER LIMIT.  ..UPPER LIMIT.  .DUAL ACTIVITY\r\n";
    for (int32_t i = 1; i <= rows; ++i)
        m.col(i).ReducedCost = 0;
    for (int32_t p = rows + 1; p <= m.ColumnCount; ++p) {
        TLpColumn& c = m.col(p);
        if (c.Upper - c.Lower < 1e-11)
            c.Status = LpAtLower;
        LpReducedCost(m, p);
    }
    const std::vector<int32_t> logical = logicalOfRows(m);
    auto rowLine = [&](int32_t i) {
        const int32_t p = logical[size_t(i)];
        if (p == 0)
            return;
        const TLpColumn& c = m.col(p);
        const TLpRow& r = m.row(i);
        const double b = LpGetCoef(m, i, 0), B = std::fabs(b), range = LpGetRange(m, i);
        const double s = c.Activity, d = c.ReducedCost;
        std::string line = LpPadRight(LpDisplayName(r.Name), w);
        if (p <= rows) {
            if (r.Kind == LpRowE) {
                if (std::fabs(s) < 2e-11)
                    line += "EQ" + field(b) + field(0) + field(b) + field(b) + field(-d);
                else
                    line += "**" + field(s) + kEmpty + kEmpty + kEmpty + field(-d);
            } else if (r.Kind == LpRowG || r.Kind == LpRowL) {
                const bool bad = c.Status != LpBasic || (range != 0 && s > range + 1e-11);
                line += bad ? "**" : "BS";
                if (r.Kind == LpRowG)
                    line += field(B + s) + field(s) + field(B) + (range == 0 ? kEmpty : field(range));
                else
                    line += field(B - s) + field(s) + (range == 0 ? kEmpty : field(B - range)) + field(B);
            } else {
                line += "$$ " + LpFormatNumber(15, s) + kNone + kNone;
            }
        } else {
            const bool atUpper = c.Status == LpAtUpper;
            if (r.Kind == LpRowL)
                line += std::string(atUpper ? "LL" : "UL") + (b == 0 ? kEmpty + kEmpty : field(b - s) + field(s)) +
                        (range == 0 ? kNone : field(b - range)) + (b == 0 ? kEmpty : field(b)) + field(d);
            else if (r.Kind == LpRowE)
                line += std::string(std::fabs(s) < 1e-11 ? "EQ" : "**") + field(b) + field(0) + field(b) + field(b) +
                        field(d);
            else
                line += std::string(atUpper ? "UL" : "LL") + (b == 0 ? kEmpty + kEmpty : field(b + s) + field(s)) +
                        kNone + (b == 0 ? kEmpty : field(b)) + field(d);
        }
        out << line << "\r\n";
    };
    for (int32_t p = 1; p <= rows; ++p)
        if (LpIsLogical(m.col(p).Kind) && !m.col(p).Entries.empty())
            rowLine(m.col(p).Entries.front().Row);
    for (int32_t p = rows + 1; p <= m.ColumnCount; ++p)
        if (LpIsLogical(m.col(p).Kind) && !m.col(p).Entries.empty())
            rowLine(m.col(p).Entries.front().Row);

    size_t cw = 12;
    for (int32_t p = 1; p <= m.ColumnCount; ++p)
        if (LpIsStructural(m.col(p).Kind))
            cw = std::max(cw, LpDisplayName(m.col(p).Name).size());
    out << "\r\nSection 2 - COLUMNS\r\n"
        << LpPadRight(".COLUMNS", cw)
        << "AT  ...ACTIVITY...  ..INPUT COST..  ..LOWER LIMIT.  ..UPPER LIMIT.  .REDUCED COST.\r\n";
    for (int32_t p = 1; p <= m.ColumnCount; ++p) {
        const TLpColumn& c = m.col(p);
        if (!LpIsStructural(c.Kind))
            continue;
        std::string line = LpPadRight(LpDisplayName(c.Name), cw);
        line += p <= rows ? (c.Status != LpBasic ? "BS**" : "BS") : c.Status == LpAtUpper ? "UL" : "LL";
        const double cost = rows > 0 ? LpGetCoef(m, rows, p) : 0;
        line += std::fabs(c.Activity) <= 1e-11 ? kEmpty : field(c.Activity);
        line += cost == 0 ? kEmpty : field(cost);
        line += c.Lower < -1e10 ? kNone : std::fabs(c.Lower) <= 1e-11 ? kEmpty : field(c.Lower);
        line += c.Upper >= 1e10 ? kNone : field(c.Upper);
        if (p > rows)
            line += field(-c.ReducedCost);
        out << line << "\r\n";
    }
    out.close();
    if (!out) {
        LpMessage(m, "CANNOT WRITE " + name);
        return false;
    }
    return true;
}
