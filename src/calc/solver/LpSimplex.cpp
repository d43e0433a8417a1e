// Bounded revised primal simplex: a first phase that minimises the bound
// violations of the basic variables, then the costs; a Harris ratio test,
// bound flips without eta vectors, and the EPS perturbation against stalling.
#include "LpModel.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr double kInfinite = 1e20;
constexpr double kHarris = 1e-10;   // relative room a blocking variable may take past its bound
constexpr double kZero = 1e-11;     // entries of the transformed column that do not block
constexpr double kDualTol = 1e-9;   // reduced costs that do not improve
constexpr double kPivotRel = 1e-12; // pivot smaller than this share of the column is refused

double scale(double bound)
{
    return std::max(1.0, std::fabs(bound));
}

bool isFree(const TLpColumn& c)
{
    return c.Kind >= 4 || (c.Lower <= -kInfinite && c.Upper >= kInfinite);
}

struct Run {
    TLpModel& m;
    int32_t rows;
    std::vector<double> y;
    std::vector<double>& w;
    std::vector<double>& x;
    double start;
    bool phase1 = false;
    int32_t rejected = 0;
    int32_t stall = 0;

    explicit Run(TLpModel& model)
        : m(model), rows(model.RowCount), w(model.WorkColumn), x(model.BasicValues), start(model.now())
    {
    }

    // The duals of the last solve and what they were solved for: after a bound flip or
    // a rejected column the basis and its costs are often the same, and so are the duals.
    std::vector<double> costs, lastCosts;
    int32_t lastRefactor = -1, lastEtaCount = -1;

    void duals()
    {
        costs.assign(size_t(rows + 1), 0.0);
        for (int32_t i = 1; i < rows; ++i) {
            const TLpColumn& c = m.col(i);
            if (phase1)
                costs[size_t(i)] = c.Status == 255 ? 1.0 : c.Status == 1 ? -1.0 : 0.0;
            else
                costs[size_t(i)] = c.Cost;
        }
        if (lastRefactor == m.RefactorCount && lastEtaCount == m.Eta.count() && costs == lastCosts)
            return;
        y = costs;
        LpBackwardEta(m, y);
        lastCosts.swap(costs);
        lastRefactor = m.RefactorCount;
        lastEtaCount = m.Eta.count();
    }

    // The best column to enter and its direction (+1 up, -1 down), or 0.
    int32_t price(int& direction)
    {
        double best = 0;
        int32_t q = 0;
        for (int32_t p = rows + 1; p <= m.ColumnCount; ++p) {
            const TLpColumn& c = m.col(p);
            if (!c.Eligible || c.Upper - c.Lower <= 1e-11)
                continue;
            double d = phase1 ? 0.0 : -c.Cost;
            double size = std::fabs(d);
            for (const auto& e : c.Entries) {
                const double t = y[size_t(e.Row)] * e.Value;
                d += t;
                size += std::fabs(t);
            }
            // Cancellation leaves noise in proportion to the terms' size.
            const double tol = phase1 ? std::max(1e-14, kDualTol * size) : kDualTol * std::max(1.0, size);
            int dir = 0;
            if (isFree(c))
                dir = d < -tol ? 1 : d > tol ? -1 : 0;
            else if (c.Status == 1 && c.Upper < kInfinite)
                dir = d > tol ? -1 : 0;
            else
                dir = d < -tol ? 1 : 0;
            if (dir == 0)
                continue;
            const double score = d * d / c.PriceWeight;
            if (score > best) {
                best = score;
                q = p;
                direction = dir;
            }
        }
        return q;
    }

    enum Outcome { Leave, Flip, NoBlock };

    // A point along the entering column's move where a basic variable meets one of its
    // bounds, and the rise of the slope of the total violation there.
    struct Breakpoint {
        double t, rise;
        int32_t i;
        bool upper;
    };
    std::vector<Breakpoint> breakpoints;

    // While violations remain, the move goes on past the points where violated variables
    // come back within their bounds, as long as the total violation still falls: one
    // step then does the work of many short ones. False when no sound pivot ends it.
    bool longStep(int dir, double range, double wmax, int32_t& r, double& theta, bool& toUpper, bool& flip)
    {
        breakpoints.clear();
        double slope = 0;
        for (int32_t i = 1; i < rows; ++i) {
            const TLpColumn& c = m.col(i);
            const double a = dir * w[size_t(i)];
            if (std::fabs(a) <= kZero || isFree(c))
                continue;
            const double xi = x[size_t(i)], rise = std::fabs(a);
            auto add = [&](double bound, bool upper) {
                breakpoints.push_back({std::max(0.0, (xi - bound) / a), rise, i, upper});
            };
            if (c.Status == 255) {
                slope += a;
                if (a < 0) {
                    add(c.Lower, false);
                    if (c.Upper < kInfinite)
                        add(c.Upper, true);
                }
            } else if (c.Status == 1) {
                slope -= a;
                if (a > 0) {
                    add(c.Upper, true);
                    if (c.Lower > -kInfinite)
                        add(c.Lower, false);
                }
            } else if (a > 0) {
                if (c.Lower > -kInfinite)
                    add(c.Lower, false);
            } else if (c.Upper < kInfinite) {
                add(c.Upper, true);
            }
        }
        const double tol = 1e-12 * std::max(1.0, wmax);
        if (slope >= -tol)
            return false;
        // The move mostly ends after a few points: a heap orders only those it passes.
        auto later = [](const Breakpoint& a, const Breakpoint& b) { return a.t > b.t || (a.t == b.t && a.i > b.i); };
        std::make_heap(breakpoints.begin(), breakpoints.end(), later);
        auto heapEnd = breakpoints.end();
        while (heapEnd != breakpoints.begin()) {
            // Passed points gather at the back, the latest first.
            std::pop_heap(breakpoints.begin(), heapEnd, later);
            --heapEnd;
            const Breakpoint& b = *heapEnd;
            if (b.t > range) {
                theta = range;
                flip = true;
                return true;
            }
            slope += b.rise;
            if (slope >= -tol)
                break;
        }
        if (heapEnd == breakpoints.begin() && slope < -tol)
            return false;
        // Among the points that tie with the last one, the largest pivot leaves: those
        // passed just before it lie behind it, those just after it are still in the heap.
        const auto last = heapEnd;
        const double tk = last->t, window = 1e-9 * std::max(1.0, tk);
        auto best = last;
        for (auto j = last + 1; j != breakpoints.end() && j->t >= tk - window; ++j)
            if (j->rise > best->rise)
                best = j;
        while (heapEnd != breakpoints.begin() && breakpoints.front().t <= tk + window) {
            std::pop_heap(breakpoints.begin(), heapEnd, later);
            --heapEnd;
            if (heapEnd->rise > best->rise)
                best = heapEnd;
        }
        if (best->rise < 1e-7 * wmax)
            return false;
        r = best->i;
        theta = best->t;
        toUpper = best->upper;
        m.PivotMagnitude = best->rise;
        flip = false;
        return true;
    }

    // Harris two-pass ratio test along direction dir of column q.
    Outcome ratio(int32_t q, int dir, int32_t& r, double& theta, bool& toUpper)
    {
        const TLpColumn& cq = m.col(q);
        const double range = (cq.Lower > -kInfinite && cq.Upper < kInfinite) ? cq.Upper - cq.Lower : 2 * kInfinite;
        double limit = 2 * kInfinite;
        double wmax = 0;
        for (int32_t i = 1; i <= rows; ++i)
            wmax = std::max(wmax, std::fabs(w[size_t(i)]));
        bool flip = false;
        if (phase1 && longStep(dir, range, wmax, r, theta, toUpper, flip))
            return flip ? Flip : Leave;
        for (int32_t i = 1; i < rows; ++i) {
            const TLpColumn& c = m.col(i);
            const double a = dir * w[size_t(i)];
            if (std::fabs(a) <= kZero || isFree(c))
                continue;
            const double xi = x[size_t(i)];
            double bound;
            double room = 0;
            if (a > 0) { // falls
                if (phase1 && c.Status == 1)
                    bound = c.Upper;
                else if (phase1 && c.Status == 255)
                    continue;
                else if (c.Lower > -kInfinite)
                    bound = c.Lower, room = kHarris * scale(c.Lower);
                else
                    continue;
                limit = std::min(limit, (xi - bound + room) / a);
            } else { // rises
                if (phase1 && c.Status == 255)
                    bound = c.Lower;
                else if (phase1 && c.Status == 1)
                    continue;
                else if (c.Upper < kInfinite)
                    bound = c.Upper, room = kHarris * scale(c.Upper);
                else
                    continue;
                limit = std::min(limit, (bound - xi + room) / -a);
            }
        }
        if (range <= limit) {
            theta = range;
            return range >= kInfinite ? NoBlock : Flip;
        }
        r = 0;
        double bestPivot = 0;
        for (int32_t i = 1; i < rows; ++i) {
            const TLpColumn& c = m.col(i);
            const double a = dir * w[size_t(i)];
            if (std::fabs(a) <= kZero || isFree(c) || std::fabs(a) <= bestPivot)
                continue;
            const double xi = x[size_t(i)];
            double t;
            bool up;
            if (a > 0) {
                if (phase1 && c.Status == 1)
                    t = (xi - c.Upper) / a, up = true;
                else if (phase1 && c.Status == 255)
                    continue;
                else if (c.Lower > -kInfinite)
                    t = (xi - c.Lower) / a, up = false;
                else
                    continue;
            } else {
                if (phase1 && c.Status == 255)
                    t = (c.Lower - xi) / -a, up = false;
                else if (phase1 && c.Status == 1)
                    continue;
                else if (c.Upper < kInfinite)
                    t = (c.Upper - xi) / -a, up = true;
                else
                    continue;
            }
            if (t <= limit) {
                bestPivot = std::fabs(a);
                r = i;
                theta = std::max(t, 0.0);
                toUpper = up;
            }
        }
        m.PivotMagnitude = r ? bestPivot : 0;
        if (r && bestPivot < kPivotRel * wmax)
            m.PivotMagnitude = 0;
        return Leave;
    }

    void step(double amount)
    {
        if (amount == 0)
            return;
        for (int32_t i = 1; i <= rows; ++i)
            x[size_t(i)] -= amount * w[size_t(i)];
    }
};

void finishTrace(TLpModel& m, TLpStatus status, double started)
{
    if (!m.LpTraceEnabled)
        return;
    std::string text = status == TLpStatus::Infeasible ? "PROBLEM IS INFEASIBLE"
                       : status == TLpStatus::Unbounded ? "PROBLEM IS UNBOUNDED"
                                                         : "OPTIMAL SOLUTION";
    text += " DJ-MIN=" + LpFormatShort(-1e-7) + " ";
    if (m.InfeasibleCount > 0)
        text += " nINF=" + std::to_string(m.InfeasibleCount) + " INF=" + LpFormatShort(m.InfeasibilitySum);
    else
        text += LpFormatFixed(m.ObjectiveValue, 14, 6);
    LpTrace(m, text);
    LpTrace(m, "Elapsed Time " + LpFormatDuration(m.now() - started));
    if (m.StopRequest)
        LpTrace(m, "\nUNFINISHED");
}

} // namespace

TLpStatus LpSimplex(TLpModel& m, bool store)
{
    if (!m.Ready || !m.SetupDone)
        return TLpStatus::NotSolved;
    Run run(m);
    const int32_t rows = m.RowCount;
    for (int32_t p = 1; p <= m.ColumnCount; ++p) {
        TLpColumn& c = m.col(p);
        double s = 1;
        for (const auto& e : c.Entries)
            if (e.Row != rows)
                s += e.Value * e.Value;
        c.PriceWeight = s;
        c.Eligible = true;
    }
    const int64_t limit = 100 * int64_t(rows + m.ColumnCount) + 10000;
    int64_t steps = 0;
    int32_t cleanups = 0;
    m.NumericalTrouble = false;
    m.Unbounded = false;
    TLpStatus status = TLpStatus::Optimal;
    for (;;) {
        if (++steps % 10 == 0) {
            m.host().processEvents();
            if (m.MaxTime < m.now() - run.start + m.ElapsedTime)
                m.StopRequest = true;
            if (m.StopRequest) {
                if (m.LogFile)
                    LpLogLine(m, "Solution cancelled");
                if (m.LpTraceEnabled)
                    LpTrace(m, "Solution cancelled");
                return TLpStatus::Stopped;
            }
        }
        if (steps > limit) {
            if (m.LpTraceEnabled)
                LpTrace(m, "Numerical Problems: Iteration stopped.");
            m.NumericalTrouble = true;
            status = TLpStatus::NumericalTrouble;
            break;
        }
        LpMeasureInfeasibility(m);
        run.phase1 = m.InfeasibleCount > 0;
        run.duals();
        int dir = 0;
        const int32_t q = run.price(dir);
        if (q == 0) {
            if (run.rejected > 0 && cleanups < 20) {
                ++cleanups;
                run.rejected = 0;
                for (int32_t p = rows + 1; p <= m.ColumnCount; ++p)
                    m.col(p).Eligible = true;
                if (m.BasisChanges > 0 && !LpRefactor(m))
                    return TLpStatus::ModelError;
                continue;
            }
            if (m.PerturbState != 0) {
                LpPerturb(m, 0);
                continue;
            }
            if (m.BasisChanges > 0 && cleanups < 20) {
                ++cleanups;
                if (!LpRefactor(m))
                    return TLpStatus::ModelError;
                continue;
            }
            status = run.phase1 ? TLpStatus::Infeasible : TLpStatus::Optimal;
            break;
        }
        LpUnpackColumn(m, q, run.w);
        LpForwardEta(m, run.w, 0, m.Eta.count());
        ++m.IterationCount;
        if (m.IterationCount > 2000000000)
            m.IterationCount = -2000000000;
        int32_t r = 0;
        double theta = 0;
        bool toUpper = false;
        const auto outcome = run.ratio(q, dir, r, theta, toUpper);
        TLpColumn& entering = m.col(q);
        if (outcome == Run::NoBlock) {
            if (run.phase1) {
                entering.Eligible = false;
                ++run.rejected;
                continue;
            }
            if (m.LpTraceEnabled)
                LpTrace(m, "VARIABLE " + LpDisplayName(entering.Name) + " is unbounded !");
            if (m.LogFile)
                LpLogLine(m, "Variable " + LpDisplayName(entering.Name) + " is unbounded");
            m.Unbounded = true;
            finishTrace(m, TLpStatus::Unbounded, run.start);
            return TLpStatus::Unbounded;
        }
        if (outcome == Run::Flip) {
            run.step(dir * theta);
            entering.Status = dir > 0 ? 1 : 255;
            m.History[m.IterationCount % 50 < 0 ? 0 : m.IterationCount % 50].Text =
                LpDisplayName(entering.Name) + (dir > 0 ? " +U" : " +L");
            m.ObjectiveValue = -m.BasicValues[size_t(rows)];
            continue;
        }
        if (r == 0 || m.PivotMagnitude == 0) {
            if (m.LpTraceEnabled)
                LpTrace(m, ".");
            entering.Eligible = false;
            ++run.rejected;
            continue;
        }
        const double enterValue = LpNonbasicValue(entering) + dir * theta;
        run.step(dir * theta);
        TLpColumn& leaving = m.col(r);
        auto& h = m.History[m.IterationCount % 50 < 0 ? 0 : m.IterationCount % 50];
        h.Values[0] = m.IterationCount;
        h.Text = LpDisplayName(leaving.Name);
        leaving.Status = toUpper ? 1 : 255;
        if (toUpper && leaving.Upper >= kInfinite)
            leaving.Status = 255;
        LpAddEta(m, run.w, r, rows, 1);
        LpSwapColumns(m, q, r);
        m.col(r).Status = 0;
        m.col(r).ReducedCost = 0;
        m.BasicValues[size_t(r)] = enterValue;
        m.ObjectiveValue = -m.BasicValues[size_t(rows)];
        ++m.BasisChanges;
        if (run.rejected > 0) {
            run.rejected = 0;
            for (int32_t p = rows + 1; p <= m.ColumnCount; ++p)
                m.col(p).Eligible = true;
        }
        // Refactorise by work, not by time, so that a run replays the same pivots:
        // once the update etas outweigh a fresh factor twice over, every solve pays more
        // for them than a refactorisation costs.
        const int64_t updates = m.Eta.totalEntries() - m.FactorEntries;
        if (m.BasisChanges >= 50 || (m.BasisChanges >= 20 && updates > 2 * m.FactorEntries) ||
            m.Eta.count() >= m.Eta.Capacity) {
            if (!LpRefactor(m))
                return TLpStatus::ModelError;
        }
    }
    if (m.PerturbState != 0)
        LpPerturb(m, 0);
    LpMeasureInfeasibility(m);
    LpComputeDuals(m);
    if (m.CrossedBounds > 0) {
        m.InfeasibleCount += m.CrossedBounds;
        status = TLpStatus::Infeasible;
    } else if (status != TLpStatus::NumericalTrouble) {
        status = m.InfeasibleCount > 0 ? TLpStatus::Infeasible : TLpStatus::Optimal;
    }
    finishTrace(m, status, run.start);
    if (store)
        LpStoreSolution(m);
    return status;
}
