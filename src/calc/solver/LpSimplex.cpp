// Bounded revised primal simplex in one phase: basic variables outside their
// bounds carry a penalty cost, so feasibility and cost are pursued together.
// Partial pricing with an acceptance threshold, a ratio test that breaks ties on
// the pivot size, bound flips without eta vectors, the EPS perturbation against
// stalling and refactorisation paced by the model's clock.
#include "LpModel.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr double kZero = 1e-11;     // fixed columns, entries that do not block, upper-side ties
constexpr double kTie = 1e-9;       // lower-side ties, improvement margin
constexpr double kSmallPivot = 1e-6;
constexpr double kInfinite = 1e20;

enum class Outcome { LeaveLower, LeaveUpper, FlipUp, FlipDown, Unbounded };
enum class Flow { Continue, NewPass, Finish, Return };

int32_t toInt(double v)
{
    return int32_t(std::clamp(v, -2e9, 2e9));
}

bool fixedColumn(const TLpColumn& c)
{
    return c.Upper - c.Lower <= kZero;
}

class Simplex {
public:
    explicit Simplex(TLpModel& model) : m(model), start(model.now()) {}
    TLpStatus run(bool store);

private:
    TLpModel& m;
    double start;
    double djMin = -1e-7;
    double accept = -1e8; // A: a candidate enters only below 0.95 A
    double bestSum = 1e20, bestObjective = 1e21;
    int32_t lastImprovement = 0;
    int32_t stall = 0, escalation = 0, pivots = 0;
    bool rejectedSinceEnabling = false;
    double smallestEligible = 0; // of the last pricing call
    int32_t found = 0;           // candidates of the current pass
    bool pivoted = false;
    bool stopped = false;
    // Costs set aside while the run seeks feasibility alone (see settle()).
    std::vector<std::pair<TLpColumn*, double>> savedCosts;
    std::vector<TLpColumn*> parked; // rays met on an infeasible basis
    bool parkedNow = false;
    bool feasibilityOnly = false;
    int32_t feasibilityRuns = 0;
    // The run's budget: passes and iterations, and perturbation rounds. A model the
    // tolerances cannot handle (huge or badly scaled coefficients) may otherwise
    // cycle through passes for good.
    int64_t steps = 0;
    int64_t stepLimit = 0;
    int32_t perturbRounds = 0;
    bool limitReached = false;
    // The ratio test's result.
    int32_t leaving = 0;
    Outcome outcome = Outcome::FlipUp;
    double block = 0;

    void trace(const std::string& text)
    {
        if (m.LpTraceEnabled)
            LpTrace(m, text);
    }
    // Applies a perturbation round; false once the run has used up its rounds.
    bool perturb(int32_t mode)
    {
        if (++perturbRounds > LpPerturbRoundLimit) {
            limitReached = true;
            return false;
        }
        LpPerturb(m, mode);
        return true;
    }
    Flow pass();
    int32_t price(int32_t from, int32_t& count);
    void transform(int32_t t);
    void ratioTest(int32_t t);
    void pivot(int32_t t);
    bool refactor();
    Flow checkpoint();
    Flow withoutPivot();
    Flow optimalityCheck();
    void finish(bool store);
    void iterationLog(int32_t t, const char* move);
    void progressLine();
    void enableAll();
    void seekFeasibility();
    void restoreCosts();
    bool settle();
};

void Simplex::enableAll()
{
    for (int32_t p = 1; p <= m.ColumnCount; ++p)
        m.col(p).Eligible = true;
    rejectedSinceEnabling = false;
}

bool Simplex::refactor()
{
    progressLine();
    if (!LpRefactor(m)) {
        stopped = true;
        return false;
    }
    return true;
}

// Partial pricing: up to PRICING columns whose reduced cost is below DJ-MIN are
// gathered at positions from, from + 1, ... and sorted, the most negative first.
int32_t Simplex::price(int32_t from, int32_t& count)
{
    count = 0;
    smallestEligible = 0;
    int32_t p = from;
    for (; p <= m.ColumnCount && count < m.Pricing; ++p) {
        TLpColumn& c = m.col(p);
        if (fixedColumn(c))
            continue;
        LpReducedCost(m, p);
        if (!c.Eligible)
            continue;
        smallestEligible = std::min(smallestEligible, c.ReducedCost);
        if (c.ReducedCost < djMin) {
            LpSwapColumns(m, p, from + count);
            ++count;
        }
    }
    accept = 0;
    std::fill(std::begin(m.PriceWindow), std::end(m.PriceWindow), 0.0);
    if (count > 0) {
        LpSortByReducedCost(m, from, from + count - 1);
        const int32_t b = std::min(10, count);
        double sum = 0;
        for (int32_t k = 0; k < b; ++k)
            if (m.col(from + k).Eligible) {
                m.PriceWindow[k] = m.col(from + k).ReducedCost;
                sum += m.PriceWindow[k];
            }
        accept = sum / b;
    }
    m.CandidateCount += count;
    found += count;
    if (m.LpTraceEnabled)
        LpTrace(m, std::to_string(count));
    return p;
}

void Simplex::transform(int32_t t)
{
    LpUnpackColumn(m, t, m.WorkColumn);
    LpForwardEta(m, m.WorkColumn, 0, m.Eta.count());
}

void Simplex::ratioTest(int32_t t)
{
    TLpColumn& c = m.col(t);
    parkedNow = false;
    const double* w = m.WorkColumn.data();
    const double* x = m.BasicValues.data();
    const double s = c.Status == LpAtUpper ? -1.0 : 1.0;
    outcome = s < 0 ? Outcome::FlipDown : Outcome::FlipUp;
    double theta = c.Upper - c.Lower;
    leaving = 0;
    double best = 0;
    m.PivotMagnitude = 1;
    const int32_t last = m.RowCount - 1;
    // A row whose ratio lies clearly beyond the limit plus the tie tolerance changes
    // nothing: it is passed over without the division.
    auto beyond = [&theta](double distance, double a, double tolerance) {
        return distance > (theta + tolerance) * a * (1 + 1e-12);
    };
    for (int32_t i = 1; i <= last; ++i) {
        const double wi = w[i];
        const double a = std::fabs(wi);
        if (a <= kZero)
            continue;
        const TLpColumn& b = m.col(i);
        // Falling, a variable already below its lower bound does not block. Rising, one
        // below its lower bound blocks at its upper bound, or at its lower bound when it
        // has no upper one, and one above its upper bound does not block.
        const bool falls = s * wi > 0;
        const TLpColumnStatus status = b.Status;
        const double bound = falls ? (status == LpAtLower ? -kInfinite : b.Lower)
                                   : (status == LpBasic     ? b.Upper
                                      : status == LpAtLower ? (b.Upper < kInfinite ? b.Upper : b.Lower)
                                                      : kInfinite);
        const double tolerance = falls ? kTie : kZero;
        if (beyond(std::fabs(x[i] - bound), a, tolerance))
            continue;
        const bool open = falls ? bound <= -kInfinite : bound >= kInfinite;
        if (open || b.Kind >= LpLogicalN)
            continue;
        const double rho = std::fabs((x[i] - bound) * s / wi);
        const bool tie = std::fabs(rho - theta) < tolerance;
        if (tie ? a > best : rho < theta + tolerance) {
            if (!tie)
                theta = rho;
            leaving = i;
            best = a;
            block = bound;
            outcome = falls ? Outcome::LeaveLower : Outcome::LeaveUpper;
        }
    }
    m.Work += last;
    if (theta > kInfinite) {
        leaving = 0;
        outcome = s < 0 ? Outcome::FlipDown : Outcome::FlipUp;
        const bool open = s < 0 ? c.Lower < -kInfinite : c.Upper > kInfinite;
        if (open && (m.InfeasibleCount > 0 || feasibilityOnly)) {
            // A ray met on an infeasible basis proves nothing yet: the column waits
            // while the infeasibility alone is reduced.
            parkedNow = true;
            c.Eligible = false;
            parked.push_back(&m.col(t));
            if (!feasibilityOnly)
                seekFeasibility();
        } else if (open) {
            // Reported to the caller, who decides; nothing is asked from here.
            trace("VARIABLE " + LpDisplayName(c.Name) + " is unbounded !");
            if (m.LogFile)
                LpLogLine(m, "Variable " + LpDisplayName(c.Name) + " is unbounded");
            m.Unbounded = true;
            outcome = Outcome::Unbounded;
        }
    }
    if (leaving > 0)
        m.PivotMagnitude = std::fabs(w[leaving]);
}

void Simplex::pivot(int32_t t)
{
    if (outcome == Outcome::Unbounded)
        return;
    const int32_t rows = m.RowCount;
    double* w = m.WorkColumn.data();
    double* x = m.BasicValues.data();
    TLpHistoryRecord& h = m.History[size_t(((m.IterationCount % 50) + 50) % 50)];
    h.Values[0] = m.IterationCount;
    const bool leaves = outcome == Outcome::LeaveLower || outcome == Outcome::LeaveUpper;
    if (leaves) {
        const int32_t r = leaving;
        TLpColumn& out = m.col(r);
        h.setText(out.Name);
        h.Values[1] = toInt(m.ObjectiveValue);
        h.Values[2] = toInt(m.InfeasibilitySum);
        ++m.BasisChanges;
        if (outcome == Outcome::LeaveLower)
            out.Status = LpAtLower;
        else
            out.Status = out.Upper > kInfinite ? LpAtLower : LpAtUpper;
        const double delta = x[r] - block;
        if (std::fabs(delta) < kZero) {
            x[r] = 0;
        } else {
            const double theta = delta / w[r];
            for (int32_t i = 1; i <= rows; ++i)
                x[i] -= theta * w[i];
            x[r] = theta;
        }
        const TLpColumn& in = m.col(t);
        x[r] += in.Status == LpAtUpper ? in.Upper : in.Lower;
        m.ObjectiveValue = -x[rows];
        LpAddEta(m, m.WorkColumn, r, rows, 1);
        LpSwapColumns(m, t, r);
        TLpColumn& entered = m.col(r);
        entered.Status = LpBasic;
        entered.ReducedCost = 0;
        if (entered.Kind == LpFreeStructural) {
            entered.Lower = -1e21;
            entered.Upper = 1e21;
        }
        iterationLog(r, nullptr);
    } else {
        TLpColumn& c = m.col(t);
        const bool up = outcome == Outcome::FlipUp;
        const double delta = up ? c.Upper - c.Lower : c.Lower - c.Upper;
        c.Status = up ? LpAtUpper : LpAtLower;
        h.setText(c.Name, up ? " +U" : " +L");
        for (int32_t i = 1; i <= rows; ++i)
            x[i] -= delta * w[i];
        m.ObjectiveValue = -x[rows];
        iterationLog(t, up ? "to upper" : "to lower");
    }
    m.Work += rows;
    if (m.PivotMagnitude < kSmallPivot) {
        m.InfeasiblePositions.clear();
        for (int32_t i = 1; i < rows; ++i)
            if (m.col(i).Kind < LpLogicalN)
                m.InfeasiblePositions.push_back(i);
    }
    if (LpUpdateInfeasibilities(m) || leaves) {
        if (feasibilityOnly && m.InfeasibleCount == 0)
            restoreCosts();
        LpComputeDuals(m);
    }
    if (m.InfeasibilitySum < bestSum - kTie) {
        bestSum = m.InfeasibilitySum;
        bestObjective = m.ObjectiveValue;
        lastImprovement = m.IterationCount;
    } else if (m.ObjectiveValue < bestObjective - kTie) {
        bestObjective = m.ObjectiveValue;
        lastImprovement = m.IterationCount;
    }
    if (m.TimeOut)
        m.StopRequest = true;
    if ((m.BasisChanges >= 50 && m.now() - m.LastRefactorTime > 3 * m.RefactorDuration) ||
        m.Eta.count() >= m.Eta.Capacity) {
        if (refactor())
            m.CandidateCount = 0;
    }
}

void Simplex::iterationLog(int32_t t, const char* move)
{
    if (!m.LpTraceEnabled)
        return;
    if (m.IterLog <= 0 || m.IterationCount % m.IterLog != 0)
        return;
    const TLpColumn& c = m.col(t);
    std::string line = LpFormatFixed(c.ReducedCost, 10, 7) + " " + LpPadRight(LpDisplayName(c.Name).substr(0, 11), 11);
    line += LpPadRight(move ? std::string(move) : std::string(), 11);
    line += LpFormatFixed(m.ObjectiveValue, 14, 6) + LpFormatFixed(m.InfeasibilitySum, 14, 6);
    line += LpPadLeft(std::to_string(m.IterationCount), 6) + LpFormatFixed(m.now() - start, 8, 1) +
            LpPadLeft(std::to_string(m.RefactorCount), 4);
    LpTrace(m, line);
}

// The iteration log's line without an entering column: before a refactorisation and
// at the end of a solve when ITERLOG is 0.
void Simplex::progressLine()
{
    if (!m.LpTraceEnabled || m.IterLog != 0)
        return;
    LpTrace(m, LpFormatFixed(m.ObjectiveValue, 14, 6) + LpFormatFixed(m.InfeasibilitySum, 14, 6) +
                   LpPadLeft(std::to_string(m.IterationCount), 6) + LpFormatFixed(m.now() - start, 8, 1) +
                   LpPadLeft(std::to_string(m.RefactorCount), 4));
}

// Every 10 iterations: stalls escalate from a random widening of the equality rows
// to a coarser pricing threshold and finally to giving up.
Flow Simplex::checkpoint()
{
    if (m.IterationCount - lastImprovement > 2 * m.Pricing) {
        ++stall;
        lastImprovement = m.IterationCount;
    }
    if (stall > 2) {
        if (escalation > 5 && djMin > -1) {
            djMin *= 10;
            return Flow::NewPass;
        }
        if (escalation > 10) {
            trace("Numerical Problems");
            m.NumericalTrouble = true;
            if (m.PerturbState != 0) {
                LpPerturb(m, 0);
                return Flow::NewPass;
            }
            return Flow::Finish;
        }
        ++escalation;
        if (m.PerturbState <= 1) {
            if (!perturb(2))
                return Flow::Return;
            bestSum = m.InfeasibilitySum;
            bestObjective = m.ObjectiveValue;
            lastImprovement = m.IterationCount;
        } else {
            LpPerturb(m, 0);
        }
        stall = 0;
        return Flow::NewPass;
    }
    if (m.IterationCount > 2000000000)
        m.IterationCount = -2000000000;
    m.host().processEvents();
    if (m.PerturbStepRequest) {
        m.PerturbStepRequest = false;
        if (m.PerturbState == 2)
            LpPerturb(m, 0);
        else if (!perturb(m.PerturbState == 0 ? 1 : 2))
            return Flow::Return;
    }
    if (m.StopRequest) {
        if (m.LogFile)
            LpLogLine(m, "Solution cancelled");
        trace("Solution cancelled");
        stopped = true;
        return Flow::Return;
    }
    return Flow::Continue;
}

// The penalty cost can be too small against the costs of a badly scaled model, and a
// ray met on an infeasible basis says nothing about feasibility: before the run ends
// infeasible or unbounded on an infeasible basis, it minimises the infeasibility
// alone from there, then goes on with the costs once the basis is feasible.
void Simplex::seekFeasibility()
{
    feasibilityOnly = true;
    ++feasibilityRuns;
    savedCosts.clear();
    for (int32_t p = 1; p <= m.ColumnCount; ++p) {
        TLpColumn& c = m.col(p);
        if (c.Cost != 0) {
            savedCosts.push_back({&c, c.Cost});
            c.Cost = 0;
        }
    }
    LpComputeDuals(m);
}

void Simplex::restoreCosts()
{
    for (const auto& [c, cost] : savedCosts)
        c->Cost = cost;
    savedCosts.clear();
    parked.clear();
    feasibilityOnly = false;
    enableAll();
}

// At the end of the iteration: true when the run must go on.
bool Simplex::settle()
{
    const bool seeking = feasibilityOnly;
    if (seeking) {
        restoreCosts();
        LpComputeDuals(m);
    }
    if (m.NumericalTrouble || stopped)
        return false;
    LpMeasureInfeasibility(m);
    if (seeking)
        return m.InfeasibleCount == 0;
    if (m.InfeasibleCount > 0 && feasibilityRuns < 3) {
        seekFeasibility();
        return true;
    }
    return false;
}

Flow Simplex::pass()
{
    const int32_t rows = m.RowCount;
    m.RejectedColumns.clear();
    pivoted = false;
    found = 0;
    for (int32_t p = rows + 1; p <= m.ColumnCount;) {
        const int32_t from = p;
        int32_t count = 0;
        p = price(from, count);
        if (from == rows + 1 && count < 10 && m.InfeasibilitySum > 1e-5 &&
            (count == 0 ? 0.0 : m.col(from).ReducedCost) > -10 && m.PerturbState != 0) {
            LpPerturb(m, 0); // a weak start: the perturbation is in the way
            return Flow::NewPass;
        }
        for (int32_t t = from; t < from + count; ++t) {
            TLpColumn& c = m.col(t);
            if (fixedColumn(c))
                continue;
            LpReducedCost(m, t);
            const double d = c.ReducedCost;
            if (d < djMin && d < 0.95 * accept) {
                transform(t);
                ratioTest(t);
                ++m.IterationCount;
                ++steps;
                if (m.MaxTime < m.now() - start + m.PacedTime)
                    m.TimeOut = true;
                if (parkedNow) {
                    // set aside until the basis is feasible
                } else if (m.PivotMagnitude < kSmallPivot) {
                    c.Eligible = false;
                    m.RejectedColumns.push_back(t);
                    rejectedSinceEnabling = true;
                    trace(".");
                } else {
                    std::copy(m.PriceWindow + 1, m.PriceWindow + 10, m.PriceWindow);
                    m.PriceWindow[9] = d / double(std::max<size_t>(1, c.Entries.size()));
                    double sum = 0;
                    for (double v : m.PriceWindow)
                        sum += v;
                    accept = 0.95 * sum / 10;
                    if (++pivots > 50) {
                        pivots = 0;
                        if (rejectedSinceEnabling)
                            enableAll();
                    }
                    pivot(t);
                    pivoted = true;
                    m.RejectedColumns.clear();
                    if (m.Unbounded || stopped)
                        return Flow::Return;
                }
            }
            if (m.IterationCount % 10 == 0) {
                const Flow f = checkpoint();
                if (f != Flow::Continue)
                    return f;
            }
        }
    }
    if (m.StopRequest) {
        stopped = true;
        return Flow::Return;
    }
    if (pivoted)
        return Flow::NewPass;
    return withoutPivot();
}

// A pass that found nothing to pivot: try the set-aside columns, relax the acceptance
// threshold, drop the perturbation or refactorise before calling the basis optimal.
Flow Simplex::withoutPivot()
{
    if (!m.RejectedColumns.empty()) {
        int32_t bestColumn = 0;
        double bestMagnitude = 0;
        for (int32_t t : m.RejectedColumns) {
            transform(t);
            ratioTest(t);
            if (m.Unbounded)
                return Flow::Return;
            const double magnitude = leaving > 0 && !parkedNow ? m.PivotMagnitude : 0;
            if (magnitude > bestMagnitude) {
                bestMagnitude = magnitude;
                bestColumn = t;
                trace("PIVOT PROBLEM: BEST PIVOT " + LpDisplayName(m.col(t).Name) + " " + LpFormatShort(magnitude));
            }
        }
        if (bestMagnitude > 0) {
            LpReducedCost(m, bestColumn);
            transform(bestColumn);
            ratioTest(bestColumn);
            pivot(bestColumn);
            if (m.Unbounded || stopped)
                return Flow::Return;
            return Flow::NewPass;
        }
        if (m.BasisChanges > 3) {
            if (!refactor())
                return Flow::Return;
            m.CandidateCount = 0;
            return Flow::NewPass;
        }
        trace("Numerical Problems: Iteration stopped.");
        m.NumericalTrouble = true;
        return Flow::Finish;
    }
    if (accept < djMin || found > 0) {
        accept = rejectedSinceEnabling ? djMin : std::min(djMin, smallestEligible / 1.9);
        std::fill(std::begin(m.PriceWindow), std::end(m.PriceWindow), accept);
        return Flow::NewPass;
    }
    if (m.PerturbState != 0) {
        LpPerturb(m, 0);
        return Flow::NewPass;
    }
    if (m.BasisChanges > 1 && (m.InfeasibleCount > 0 || m.SmallestPivot < kSmallPivot)) {
        if (!refactor())
            return Flow::Return;
        return Flow::NewPass;
    }
    return optimalityCheck();
}

Flow Simplex::optimalityCheck()
{
    bool optimal = true;
    if (m.HasFreeColumns)
        for (int32_t p = m.RowCount + 1; p <= m.ColumnCount; ++p) {
            TLpColumn& c = m.col(p);
            if (c.Kind == LpFreeStructural && c.Lower > -1e8) {
                c.Lower = c.Lower == 0 ? -100 : -100 * std::fabs(c.Lower);
                optimal = false;
            }
        }
    for (int32_t p = 1; p <= m.ColumnCount; ++p) {
        TLpColumn& c = m.col(p);
        if (!c.Eligible && std::find(parked.begin(), parked.end(), &c) == parked.end()) {
            c.Eligible = true;
            optimal = false;
        }
    }
    rejectedSinceEnabling = false;
    if (optimal)
        return Flow::Finish;
    LpMeasureInfeasibility(m);
    LpBasicSolution(m);
    // The statuses may have changed with the basic values: the duals follow them.
    LpComputeDuals(m);
    return Flow::NewPass;
}

void Simplex::finish(bool store)
{
    if (m.PerturbState != 0)
        LpPerturb(m, 0);
    progressLine();
    if (m.LpTraceEnabled)
        LpTrace(m, std::to_string(m.CandidateCount));
    LpMeasureInfeasibility(m);
    LpComputeDuals(m);
    if (m.CrossedBounds > 0)
        m.InfeasibleCount += m.CrossedBounds;
    m.DjMin = djMin;
    if (m.LpTraceEnabled) {
        std::string text = m.InfeasibleCount > 0 ? "PROBLEM IS INFEASIBLE"
                           : m.Unbounded         ? "PROBLEM IS UNBOUNDED"
                                                 : "OPTIMAL SOLUTION";
        text += " DJ-MIN=" + LpFormatShort(djMin) + " ";
        if (m.InfeasibleCount > 0)
            text += " nINF=" + std::to_string(m.InfeasibleCount) + " INF=" + LpFormatShort(m.InfeasibilitySum);
        else
            text += LpFormatFixed(m.ObjectiveValue, 14, 6);
        LpTrace(m, text);
        LpTrace(m, "Elapsed Time " + LpFormatDuration(m.wallNow() - m.SolveStart));
        if (m.StopRequest)
            LpTrace(m, "\nUNFINISHED");
    }
    if (store)
        LpStoreSolution(m);
}

TLpStatus Simplex::run(bool store)
{
    LpComputeDuals(m);
    lastImprovement = m.IterationCount;
    std::fill(std::begin(m.PriceWindow), std::end(m.PriceWindow), 0.0);
    m.RejectedColumns.clear();
    m.NumericalTrouble = false;
    m.Unbounded = false;
    m.TimeOut = false;
    stepLimit = LpStepLimit(m.RowCount, m.ColumnCount);
    for (;;) {
        if (++steps > stepLimit)
            limitReached = true;
        const Flow f = limitReached ? Flow::Return : pass();
        if (f == Flow::Finish) {
            if (settle())
                continue;
            break;
        }
        if (f == Flow::Return) {
            // No status line and no stored solution; the right-hand sides are the caller's again.
            m.DjMin = djMin;
            if (!m.ModelError.empty())
                return TLpStatus::ModelError;
            if (feasibilityOnly)
                restoreCosts();
            if (m.PerturbState != 0)
                LpPerturb(m, 0);
            if (limitReached && !m.Unbounded) {
                trace("Iteration limit: solution abandoned");
                if (m.LogFile)
                    LpLogLine(m, "Iteration limit reached");
                return TLpStatus::IterationLimit;
            }
            return m.Unbounded ? TLpStatus::Unbounded : TLpStatus::Stopped;
        }
    }
    // A free column still resting on the bound the optimality check widened it to
    // has no optimum: it would go on falling with a wider bound.
    if (m.HasFreeColumns && m.InfeasibleCount == 0)
        for (int32_t p = m.RowCount + 1; p <= m.ColumnCount; ++p) {
            const TLpColumn& c = m.col(p);
            if (c.Kind == LpFreeStructural && c.Lower <= -1e8 && c.Status != LpAtUpper) {
                if (m.LpTraceEnabled)
                    LpTrace(m, "VARIABLE " + c.Name + " is unbounded !");
                m.Unbounded = true;
                break;
            }
        }
    finish(store && !m.Unbounded);
    if (m.InfeasibleCount > 0)
        return TLpStatus::Infeasible;
    if (m.Unbounded)
        return TLpStatus::Unbounded;
    return m.NumericalTrouble ? TLpStatus::NumericalTrouble : TLpStatus::Optimal;
}

} // namespace

int64_t LpStepLimit(int32_t rows, int32_t columns)
{
    return 20000 + 200 * (int64_t(std::max(rows, 0)) + int64_t(std::max(columns, 0)));
}

TLpStatus LpSimplex(TLpModel& m, bool store)
{
    if (!m.Ready || !m.SetupDone || !m.ModelError.empty())
        return TLpStatus::NotSolved;
    Simplex s(m);
    return s.run(store);
}
