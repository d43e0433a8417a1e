#include "LpMpsReader.h"

#include "LpModel.h"

#include <cmath>
#include <cstdlib>
#include <map>
#include <sstream>

namespace {

bool number(const std::string& word, double& v)
{
    if (word.empty())
        return false;
    char* end = nullptr;
    v = std::strtod(word.c_str(), &end);
    return *end == '\0' && std::isfinite(v);
}

struct Row {
    std::string name;
    char kind;
    double rhs = 0, range = 0;
    bool hasRange = false;
};

} // namespace

bool LpReadFreeMps(TLpModel& m, const std::string& text, std::string& error, std::vector<std::string>* columnOrder)
{
    std::istringstream in(text);
    std::string line, section, objective, name;
    std::vector<Row> rows;
    std::map<std::string, size_t> rowIndex;
    struct Coef { size_t row; std::string column; double value; };
    std::vector<Coef> coefs;
    std::vector<std::string> columns;
    std::map<std::string, bool> known;
    struct Bound { std::string kind, column; double value; };
    std::vector<Bound> bounds;
    int lineNo = 0;
    auto fail = [&](const std::string& why) {
        error = "line " + std::to_string(lineNo) + ": " + why;
        return false;
    };
    while (std::getline(in, line)) {
        ++lineNo;
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (line.empty() || line[0] == '*')
            continue;
        std::istringstream words(line);
        std::vector<std::string> w;
        for (std::string s; words >> s;)
            w.push_back(s);
        if (w.empty())
            continue;
        if (line[0] != ' ' && line[0] != '\t') {
            section = w[0];
            if (section == "NAME")
                name = w.size() > 1 ? w[1] : "";
            else if (section == "ENDATA")
                break;
            else if (section != "ROWS" && section != "COLUMNS" && section != "RHS" && section != "RANGES" &&
                     section != "BOUNDS")
                return fail("unknown section " + section);
            continue;
        }
        for (const auto& s : w)
            if (s.size() > 25)
                return fail("name longer than 25 characters: " + s);
        if (section == "ROWS") {
            if (w.size() != 2 || w[0].size() != 1 || std::string("NGLE").find(w[0][0]) == std::string::npos)
                return fail("bad row line");
            if (rowIndex.count(w[1]))
                return fail("row " + w[1] + " defined twice");
            rowIndex[w[1]] = rows.size();
            rows.push_back({w[1], w[0][0]});
            if (w[0][0] == 'N' && objective.empty())
                objective = w[1];
        } else if (section == "COLUMNS") {
            if (w.size() >= 3 && w[1] == "'MARKER'")
                continue;
            if (w.size() != 3 && w.size() != 5)
                return fail("bad column line");
            if (!known.count(w[0])) {
                known[w[0]] = true;
                columns.push_back(w[0]);
            }
            for (size_t k = 1; k + 1 < w.size(); k += 2) {
                double v;
                auto it = rowIndex.find(w[k]);
                if (it == rowIndex.end())
                    return fail("row " + w[k] + " not defined");
                if (!number(w[k + 1], v))
                    return fail("bad number " + w[k + 1]);
                coefs.push_back({it->second, w[0], v});
            }
        } else if (section == "RHS" || section == "RANGES") {
            const size_t first = w.size() % 2 == 1 ? 1 : 0;
            if (w.size() < 2 || w.size() > 5)
                return fail("bad " + section + " line");
            for (size_t k = first; k + 1 < w.size(); k += 2) {
                double v;
                auto it = rowIndex.find(w[k]);
                if (it == rowIndex.end())
                    return fail("row " + w[k] + " not defined");
                if (!number(w[k + 1], v))
                    return fail("bad number " + w[k + 1]);
                if (section == "RHS") {
                    rows[it->second].rhs = v;
                } else {
                    rows[it->second].range = v;
                    rows[it->second].hasRange = true;
                }
            }
        } else if (section == "BOUNDS") {
            const std::string& kind = w[0];
            const bool valued = kind == "UP" || kind == "LO" || kind == "FX" || kind == "UI" || kind == "LI";
            double v = 0;
            if (valued) {
                if (w.size() != 4 && w.size() != 3)
                    return fail("bad bound line");
                if (!number(w.back(), v))
                    return fail("bad number " + w.back());
            } else if (kind != "FR" && kind != "MI" && kind != "PL" && kind != "BV") {
                return fail("unknown bound type " + kind);
            } else if (w.size() != 3 && w.size() != 2) {
                return fail("bad bound line");
            }
            const std::string& column = valued ? w[w.size() - 2] : w.back();
            if (!known.count(column)) {
                known[column] = true;
                columns.push_back(column);
            }
            bounds.push_back({kind, column, v});
        } else {
            return fail("line outside a section");
        }
    }
    if (objective.empty())
        return fail("no objective row");

    m.ProblemName = name.empty() ? "LP" : name;
    for (const Row& r : rows) {
        char kind = r.kind;
        // An equality row with a range is an interval on one side of its right-hand side.
        if (kind == 'E' && r.hasRange && r.range != 0)
            kind = r.range > 0 ? 'G' : 'L';
        if (!LpAddRow(m, r.name, kind))
            return fail("row " + r.name + " refused");
    }
    // Columns in their order of first appearance, so that the read-back can follow it.
    for (const auto& c : columns)
        LpFindOrAddColumn(m, c, 0);
    for (const auto& c : coefs)
        if (!LpSetCoef(m, rows[c.row].name, c.column, c.value))
            return fail(m.ModelError);
    for (const Row& r : rows) {
        if (r.kind == 'N' && r.name != objective)
            continue;
        if (!LpSetRhs(m, r.name, r.rhs))
            return fail(m.ModelError);
        if (r.hasRange && r.range != 0 && r.kind != 'N')
            LpSetCoefIndex(m, LpFindRow(m, r.name), -1, std::fabs(r.range));
    }
    for (const auto& b : bounds) {
        if (b.kind == "PL")
            LpSetBound(m, b.column, "UP", 1e21);
        else if (b.kind == "LI")
            LpSetBound(m, b.column, "LO", b.value);
        else
            LpSetBound(m, b.column, b.kind, b.value);
    }
    if (columnOrder)
        *columnOrder = columns;
    m.ObjectiveRow = objective;
    m.Ready = true;
    return m.ModelError.empty() || fail(m.ModelError);
}
