#pragma once
// Seeded generators of linear programmes shaped like the program's: intake,
// mix and optimisation models and a set of awkward ones. Shared by the GLPK
// comparison test and the benchmark.
#include "calc/solver/LpModel.h"

#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

namespace lpgen {

constexpr double kInf = std::numeric_limits<double>::infinity();

struct Row {
    std::string name;
    char kind;
    double rhs = 0;
};
struct Col {
    std::string name;
    double cost = 0;
    double lo = 0, up = kInf;
    std::vector<std::pair<int, double>> entries; // row index, value
};
struct Model {
    std::string family;
    std::vector<Row> rows;
    std::vector<Col> cols;
    bool vertexComparable = false;
};

class Rng {
public:
    explicit Rng(uint64_t seed) : s_(seed * 0x9E3779B97F4A7C15ull + 1) {}
    uint64_t next()
    {
        uint64_t z = (s_ += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }
    double uniform() { return double(next() >> 11) * (1.0 / 9007199254740992.0); }
    double uniform(double a, double b) { return a + (b - a) * uniform(); }
    int integer(int a, int b) { return a + int(next() % uint64_t(b - a + 1)); }
    bool chance(double p) { return uniform() < p; }

private:
    uint64_t s_;
};

// Six significant digits, as an adviser's data carry.
inline double round6(double v)
{
    if (v == 0 || !std::isfinite(v))
        return v;
    const double p = std::pow(10.0, 5 - std::floor(std::log10(std::fabs(v))));
    return std::round(v * p) / p;
}

inline void addRow(Model& m, const std::string& name, char kind, double rhs)
{
    m.rows.push_back({name, kind, rhs});
}

inline void addCols(Model& m, int n)
{
    for (int j = 0; j < n; ++j)
        m.cols.push_back({"X" + std::to_string(j + 1)});
}

// Rows a.x >= v - slack / <= v + slack around a point x0 keep the model feasible.
inline void nutrientRows(Model& m, Rng& g, const std::vector<double>& x0, int count, double density, double lowCoef,
                         double highCoef, double slackShare, bool maxima)
{
    for (int k = 0; k < count; ++k) {
        std::vector<std::pair<int, double>> row;
        double v = 0;
        for (size_t j = 0; j < m.cols.size(); ++j) {
            if (!g.chance(density))
                continue;
            const double a = round6(std::exp(g.uniform(std::log(lowCoef), std::log(highCoef)))) *
                             (g.chance(0.1) ? -1 : 1);
            if (a == 0)
                continue;
            row.push_back({int(j), a});
            v += a * x0[j];
        }
        const int i = int(m.rows.size());
        const bool isMax = maxima && g.chance(0.4);
        double rhs = isMax ? v + std::fabs(v) * g.uniform(0, slackShare) : v - std::fabs(v) * g.uniform(0, slackShare);
        if (!isMax && g.chance(0.2))
            rhs = g.chance(0.5) ? 0.0 : -9999999.0;
        addRow(m, (isMax ? "MAX" : "MIN") + std::to_string(k), isMax ? 'L' : 'G', round6(rhs));
        for (auto [j, a] : row)
            m.cols[size_t(j)].entries.push_back({i, a});
    }
}

inline Model intake(Rng& g)
{
    Model m{"intake"};
    const int n = g.integer(3, 4);
    addCols(m, n);
    std::vector<double> x0(static_cast<size_t>(n), 0.0);
    double total = 0;
    for (auto& x : x0)
        total += (x = g.uniform(0.5, 6));
    const int pairs = g.integer(2, 4);
    for (int k = 0; k < pairs; ++k) {
        double v = 0;
        std::vector<double> a(static_cast<size_t>(n), 0.0);
        for (int j = 0; j < n; ++j)
            v += (a[size_t(j)] = round6(g.uniform(0.05, 1.2))) * x0[size_t(j)];
        const int lo = int(m.rows.size());
        addRow(m, "MIN" + std::to_string(k), 'G', round6(v * g.uniform(0.85, 1.0)));
        addRow(m, "MAX" + std::to_string(k), 'L', round6(v * g.uniform(1.0, 1.15)));
        for (int j = 0; j < n; ++j) {
            m.cols[size_t(j)].entries.push_back({lo, a[size_t(j)]});
            m.cols[size_t(j)].entries.push_back({lo + 1, a[size_t(j)]});
        }
    }
    const int t = int(m.rows.size());
    addRow(m, "TOTAL", 'L', round6(total * g.uniform(1.0, 1.3)));
    for (int j = 0; j < n; ++j) {
        m.cols[size_t(j)].entries.push_back({t, 1});
        m.cols[size_t(j)].up = round6(x0[size_t(j)] * g.uniform(1.0, 3.0));
    }
    if (g.chance(0.15)) // an impossible requirement now and then
        m.rows[0].rhs = round6(m.rows[1].rhs * 1.5 + 1);
    return m;
}

inline Model mix(Rng& g)
{
    Model m{"mix"};
    const int n = g.integer(5, 30);
    addCols(m, n);
    std::vector<double> x0(static_cast<size_t>(n), 0.0);
    double s = 0;
    for (auto& x : x0)
        s += (x = g.uniform(0, 1));
    for (auto& x : x0)
        x /= s;
    for (auto& c : m.cols)
        c.cost = round6(g.uniform(0.05, 0.8));
    const int t = 0;
    addRow(m, "_MINQTETOTALE", 'G', 1);
    addRow(m, "_MAXQTETOTALE", 'L', 1);
    for (int j = 0; j < n; ++j) {
        m.cols[size_t(j)].entries.push_back({t, 1});
        m.cols[size_t(j)].entries.push_back({t + 1, 1});
    }
    nutrientRows(m, g, x0, g.integer(83, 168), 0.85, 0.01, 300, 0.3, true);
    m.vertexComparable = true;
    return m;
}

inline Model optimisation(Rng& g, int rows = 0, int cols = 0)
{
    Model m{"optim"};
    const int n = cols ? cols : g.integer(12, 75);
    addCols(m, n);
    std::vector<double> x0(static_cast<size_t>(n), 0.0);
    for (auto& x : x0)
        x = g.uniform(0, 5);
    for (int j = 0; j < n; ++j) {
        Col& c = m.cols[size_t(j)];
        c.cost = round6(g.uniform(0.01, 2));
        const double r = g.uniform();
        if (r < 0.1) {
            c.lo = c.up = round6(x0[size_t(j)]);
            x0[size_t(j)] = c.lo;
        } else if (r < 0.5) {
            c.lo = round6(x0[size_t(j)] * g.uniform(0, 0.9));
            c.up = round6(x0[size_t(j)] * g.uniform(1.1, 2) + 0.1);
        } else if (r < 0.7) {
            c.up = round6(x0[size_t(j)] + g.uniform(0.1, 3));
        }
    }
    const int total = rows ? rows : g.integer(110, 180);
    addRow(m, "_MINTOTMS", 'G', 0);
    addRow(m, "_MAXTOTMS", 'L', 0);
    double sum = 0;
    for (int j = 0; j < n; ++j) {
        m.cols[size_t(j)].entries.push_back({0, 1});
        m.cols[size_t(j)].entries.push_back({1, 1});
        sum += x0[size_t(j)];
    }
    m.rows[0].rhs = round6(sum * 0.9);
    m.rows[1].rhs = round6(sum * 1.1);
    nutrientRows(m, g, x0, total - 2, 0.8, 0.01, 500, 0.25, true);
    m.vertexComparable = true;
    return m;
}

// Awkward shapes: degenerate, infeasible, unbounded, free, fixed, negative bounds,
// equalities and badly scaled coefficients.
inline Model awkward(Rng& g, int variant)
{
    Model m;
    const int n = g.integer(3, 12);
    addCols(m, n);
    std::vector<double> x0(static_cast<size_t>(n), 0.0);
    for (auto& x : x0)
        x = g.uniform(-2, 4);
    for (auto& c : m.cols) {
        c.cost = round6(g.uniform(-1, 2));
        c.lo = -5;
        c.up = 8;
    }
    const int rows = g.integer(3, 20);
    switch (variant) {
    case 0: // degenerate: every row passes through x0, many at zero
        m.family = "degenerate";
        for (auto& x : x0)
            x = g.chance(0.5) ? 0 : 1;
        nutrientRows(m, g, x0, rows, 0.6, 0.5, 5, 0, true);
        for (auto& r : m.rows)
            if (r.rhs == -9999999.0)
                r.rhs = 0;
        break;
    case 1: // infeasible: a requirement and a ceiling that contradict
        m.family = "infeasible";
        nutrientRows(m, g, x0, rows, 0.7, 0.1, 10, 0.2, true);
        addRow(m, "CONTRA_G", 'G', 5);
        addRow(m, "CONTRA_L", 'L', 4);
        for (auto& c : m.cols) {
            c.entries.push_back({int(m.rows.size()) - 2, 1});
            c.entries.push_back({int(m.rows.size()) - 1, 1});
        }
        break;
    case 2: // unbounded: a column that lowers the cost with nothing holding it
        m.family = "unbounded";
        nutrientRows(m, g, x0, rows, 0.6, 0.1, 10, 0.2, false);
        m.cols.push_back({"RAY", -1.0, 0, kInf, {}});
        for (size_t i = 0; i < m.rows.size(); ++i)
            if (m.rows[i].kind == 'G' && g.chance(0.5))
                m.cols.back().entries.push_back({int(i), round6(g.uniform(0.1, 2))});
        break;
    case 3: // free and minus-infinite columns
        m.family = "free";
        for (auto& c : m.cols) {
            if (g.chance(0.4))
                c.lo = -kInf, c.up = kInf;
            else if (g.chance(0.3))
                c.lo = -kInf;
        }
        nutrientRows(m, g, x0, rows, 0.7, 0.1, 10, 0.2, true);
        // Hold every free column in a box so that the optimum exists more often than not.
        for (size_t j = 0; j < m.cols.size(); ++j) {
            const int i = int(m.rows.size());
            addRow(m, "BOXL" + std::to_string(j), 'L', 10);
            addRow(m, "BOXG" + std::to_string(j), 'G', -10);
            m.cols[j].entries.push_back({i, 1});
            m.cols[j].entries.push_back({i + 1, 1});
        }
        break;
    case 4: // fixed columns and negative bounds
        m.family = "fixed";
        for (size_t j = 0; j < m.cols.size(); ++j) {
            if (g.chance(0.3))
                m.cols[j].lo = m.cols[j].up = round6(x0[j]);
            else
                m.cols[j].lo = round6(x0[j] - g.uniform(0, 3)), m.cols[j].up = round6(x0[j] + g.uniform(0, 3));
        }
        nutrientRows(m, g, x0, rows, 0.7, 0.1, 10, 0.2, true);
        break;
    case 5: // equalities
        m.family = "equality";
        nutrientRows(m, g, x0, rows, 0.7, 0.1, 10, 0.2, true);
        for (int k = 0; k < std::min(n - 1, 4); ++k) {
            const int i = int(m.rows.size());
            double v = 0;
            for (size_t j = 0; j < m.cols.size(); ++j)
                if (g.chance(0.6)) {
                    const double a = round6(g.uniform(0.2, 3));
                    m.cols[j].entries.push_back({i, a});
                    v += a * x0[j];
                }
            addRow(m, "EQ" + std::to_string(k), 'E', round6(v));
        }
        break;
    default: // badly scaled
        m.family = "scaled";
        for (auto& c : m.cols)
            c.cost = round6(std::exp(g.uniform(std::log(1e-3), std::log(1e3))));
        for (auto& x : x0)
            x = std::fabs(x);
        for (auto& c : m.cols)
            c.lo = 0, c.up = kInf;
        nutrientRows(m, g, x0, rows, 0.7, 1e-6, 1e4, 0.3, true);
        break;
    }
    return m;
}

inline Model family(int which, uint64_t seed)
{
    Rng g(seed);
    switch (which) {
    case 0: return intake(g);
    case 1: return mix(g);
    case 2: return optimisation(g);
    default: return awkward(g, which - 3);
    }
}
constexpr int kFamilies = 10;

// Builds the model through the solver's own operations.
inline void build(TLpModel& lp, const Model& m)
{
    LpInit(lp);
    lp.LpTraceEnabled = false;
    lp.ProblemName = "ZEPHRA";
    LpAddRow(lp, "COUT", 'N');
    for (const Row& r : m.rows)
        LpAddRow(lp, r.name, r.kind);
    for (const Col& c : m.cols) {
        LpSetCoef(lp, "COUT", c.name, c.cost);
        for (auto [i, a] : c.entries)
            LpSetCoef(lp, m.rows[size_t(i)].name, c.name, a);
    }
    for (const Row& r : m.rows)
        LpSetRhs(lp, r.name, r.rhs);
    for (const Col& c : m.cols) {
        if (c.lo == -kInf && c.up == kInf) {
            LpSetBound(lp, c.name, "FR", 0);
        } else if (c.lo == c.up) {
            LpSetBound(lp, c.name, "FX", c.lo);
        } else {
            if (c.lo == -kInf)
                LpSetBound(lp, c.name, "MI", 0);
            else if (c.lo != 0)
                LpSetBound(lp, c.name, "LO", c.lo);
            if (c.up != kInf)
                LpSetBound(lp, c.name, "UP", c.up);
        }
    }
    lp.Ready = true;
    lp.ObjectiveRow = "COUT";
}

} // namespace lpgen
