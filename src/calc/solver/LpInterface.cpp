// The operations callers use to build, prepare, solve and read back a model.
#include "LpModel.h"

#include <algorithm>
#include <cmath>
#include <memory>

namespace {

// Parsed once from LpBuiltInParams on first use and shared by every model.
const TLpParamList& builtInList()
{
    static const TLpParamList list = [] {
        TLpParamList l;
        ParamListParse(l, LpBuiltInParams());
        return l;
    }();
    return list;
}

// The row or column of the previous call is checked first: callers set a whole row
// or a whole column in turn, and a name compare costs less than a hash look-up.
int32_t findRow(TLpModel& m, const std::string& name)
{
    const int32_t i = m.LastRowFound;
    if (i >= 1 && i <= m.RowCount && m.row(i).Name == name)
        return i;
    // A name not found gives 0, which also becomes the cached row, so the next call goes to the
    // hash again.
    return m.LastRowFound = LpFindRow(m, name);
}

int32_t findOrAddColumn(TLpModel& m, const std::string& name)
{
    const int32_t j = m.LastColumnFound;
    if (j >= 1 && j <= m.ColumnCount && m.col(j).Name == name)
        return j;
    // Unlike rows, an unknown column name creates the column.
    return m.LastColumnFound = LpFindOrAddColumn(m, name, 0);
}

bool modelError(TLpModel& m, const std::string& text)
{
    // The message is always reported, but ModelError keeps only the first error; returning false
    // lets callers write return modelError(...).
    LpMessage(m, text);
    if (m.ModelError.empty())
        m.ModelError = text;
    return false;
}

} // namespace

const char* LpStatusText(TLpStatus s)
{
    switch (s) {
    case TLpStatus::NotSolved: return "NOT SOLVED";
    case TLpStatus::Optimal: return "OPTIMAL";
    case TLpStatus::Infeasible: return "INFEASIBLE";
    case TLpStatus::Unbounded: return "UNBOUNDED";
    case TLpStatus::ModelError: return "MODEL ERROR";
    case TLpStatus::NumericalTrouble: return "NUMERICAL TROUBLE";
    case TLpStatus::Stopped: return "STOPPED";
    case TLpStatus::IterationLimit: return "ITERATION LIMIT";
    }
    // Reached only for a value outside the listed enumerators.
    return "";
}

void LpInit(TLpModel& m)
{
    // Resets m in place to a default-constructed model while keeping the host, clock, random seed
    // and the storage of its large containers. std::destroy_at and std::construct_at run the
    // destructor and default constructor on the same object, so the containers are moved out first
    // and moved back afterwards.
    TLpHost* host = m.Host;
    TLpClock* clock = m.Clock;
    const uint64_t seed = m.RandomSeed;
    // The buffers of the model's former life serve the new one.
    LpReleaseTables(m);
    std::vector<std::unique_ptr<TLpColumn>> columnPtrs = std::move(m.ColumnPtrs);
    std::vector<std::unique_ptr<TLpRow>> rowPtrs = std::move(m.RowPtrs);
    std::vector<int32_t> columnHash = std::move(m.ColumnHash), rowHash = std::move(m.RowHash);
    std::vector<double> duals = std::move(m.Duals), work = std::move(m.WorkColumn), basic = std::move(m.BasicValues);
    std::vector<int32_t> infeasible = std::move(m.InfeasiblePositions);
    TLpParamList params = std::move(m.Params);
    TLpEtaFile eta = std::move(m.Eta);
    std::destroy_at(&m);
    std::construct_at(&m);
    m.ColumnPtrs = std::move(columnPtrs);
    m.RowPtrs = std::move(rowPtrs);
    m.ColumnHash = std::move(columnHash);
    m.RowHash = std::move(rowHash);
    // clear keeps a vector's capacity, so the new model reuses the old allocations.
    duals.clear();
    work.clear();
    basic.clear();
    infeasible.clear();
    m.Duals = std::move(duals);
    m.WorkColumn = std::move(work);
    m.BasicValues = std::move(basic);
    m.InfeasiblePositions = std::move(infeasible);
    eta.clear();
    eta.Capacity = 0;
    m.Eta = std::move(eta);
    m.Host = host;
    m.Clock = clock;
    m.RandomSeed = seed;
    // The random sequence restarts from the seed on every init.
    m.RandomState = seed;
    // The log directory stays empty, which names the current directory when "LP.LOG"
    // is written: asking the system for it on every model cost more than small solves.
    // Only the entries that differ from the built-in list are copied, and the settings
    // read from that list are the same for every model.
    const TLpParamList& builtIn = builtInList();
    LpTakeParamStorage(params);
    // The list takes the built-in size, and an entry is overwritten only where some field differs,
    // so entries already equal keep their strings.
    params.Count = builtIn.Count;
    params.Items.resize(builtIn.Items.size());
    for (size_t k = 0; k < builtIn.Items.size(); ++k) {
        TLpParam& to = params.Items[k];
        const TLpParam& from = builtIn.Items[k];
        if (to.Kind != from.Kind || to.Value != from.Value || to.Minimum != from.Minimum ||
            to.Maximum != from.Maximum || to.Name != from.Name || to.Text != from.Text)
            to = from;
    }
    m.Params = std::move(params);
    // The settings derived from the built-in list are read once into a static model and then
    // copied field by field on every init.
    static const TLpModel settings = [] {
        TLpModel t;
        t.Params = builtInList();
        LpReadParams(t);
        return t;
    }();
    m.IterLog = settings.IterLog;
    m.BasisInterval = settings.BasisInterval;
    m.MinNodes = settings.MinNodes;
    m.MaxNodes = settings.MaxNodes;
    m.MaxTime = settings.MaxTime;
    m.Pricing = settings.Pricing;
    m.LoLimit = settings.LoLimit;
    m.UpLimit = settings.UpLimit;
    m.IntegerCrit = settings.IntegerCrit;
    m.MaxMemory = settings.MaxMemory;
    m.Restart = settings.Restart;
    m.Pse = settings.Pse;
    m.LogFile = settings.LogFile;
    m.AssessPse = settings.AssessPse;
    m.PerturbStepRequest = false;
    m.ObjectiveBound[0] = settings.ObjectiveBound[0];
    m.ObjectiveBound[1] = settings.ObjectiveBound[1];
    LpCreateTables(m);
}

// A zero coefficient is ignored and reports success, while a NaN or infinite one becomes a model
// error. The row must already exist; the column is created if it is new.
bool LpSetCoef(TLpModel& m, const std::string& row, const std::string& column, double value)
{
    if (value == 0)
        return true;
    if (!std::isfinite(value))
        return modelError(m, "Value of row " + row + " at column " + column + " is not a number");
    const int32_t i = findRow(m, row);
    if (i == 0)
        return modelError(m, "Row " + row + " not defined");
    const int32_t j = findOrAddColumn(m, column);
    LpSetCoefIndex(m, i, j, value);
    return true;
}

bool LpSetRhs(TLpModel& m, const std::string& row, double value)
{
    if (value == 0)
        return true;
    if (!std::isfinite(value))
        return modelError(m, "Right-hand side of row " + row + " is not a number");
    const int32_t i = findRow(m, row);
    if (i == 0)
        return modelError(m, "Row not defined");
    // Column index 0 holds the right-hand side.
    LpSetCoefIndex(m, i, 0, value);
    return true;
}

void LpSetBound(TLpModel& m, const std::string& column, const std::string& kind, double value)
{
    // The column is created if the name is new, even when the bound is then rejected.
    const int32_t j = LpFindOrAddColumn(m, column, 0);
    TLpColumn& c = m.col(j);
    // NaN is accepted only for FR, MI and BV, which do not use the value.
    if (std::isnan(value) && kind != "FR" && kind != "MI" && kind != "BV") {
        modelError(m, "Bound of column " + column + " is not a number");
        return;
    }
    if (kind == "UP") {
        c.Upper = value;
    } else if (kind == "LO") {
        c.Lower = value;
        // A lower bound at or below -1e20 counts as minus infinity.
        c.LowerInfinite = value <= -1e20;
    } else if (kind == "FX") {
        c.Lower = c.Upper = value;
        c.LowerInfinite = false;
    } else if (kind == "FR") {
        c.Kind = LpFreeStructural;
        m.HasFreeColumns = true;
    } else if (kind == "MI") {
        // Minus infinity: the upper bound stays as it was.
        c.Lower = -1e21;
        c.LowerInfinite = true;
    } else if (kind == "BV") {
        c.IsInteger = true;
        c.PseudoCosts[0] = c.PseudoCosts[1] = 1e10f;
        c.Upper = 1;
    } else if (kind == "UI") {
        // The upper bound becomes the least of the value, the current upper bound and 300000; a
        // value of 50 with an upper bound of 1e21 gives 50.
        c.Upper = std::min({value, c.Upper, 300000.0});
        c.IsInteger = true;
        c.PseudoCosts[0] = c.PseudoCosts[1] = 1e10f;
    } else {
        // An unknown kind is only reported and does not set ModelError.
        LpMessage(m, "Unknown Bound Type " + kind + " at column " + column);
    }
}

void LpSetObjective(TLpModel& m)
{
    // Does nothing when the objective row is not found.
    const int32_t k = LpFindRow(m, m.ObjectiveRow);
    if (k == 0)
        return;
    const int32_t last = m.RowCount;
    if (k != last) {
        LpSwapRows(m, k, last);
        // Once the model is set up, moving a row needs a new factorisation; if that fails, the
        // costs are left unchanged.
        if (m.SetupDone && !LpRefactor(m))
            return;
    }
    double largest = 0;
    for (int32_t p = 1; p <= m.ColumnCount; ++p) {
        TLpColumn& c = m.col(p);
        if (!LpIsStructural(c.Kind))
            continue;
        const double coef = LpGetCoef(m, last, p);
        // Costs are the objective row's coefficients, negated when Direction is false.
        c.Cost = m.Direction ? coef : -coef;
        largest = std::max(largest, std::fabs(c.Cost));
    }
    // PenaltyCost is 1000 times the largest cost magnitude, with that magnitude floored at 10000:
    // a largest cost of 3 gives 1e7, and 5e7 gives 5e10.
    m.PenaltyCost = 1000 * std::max(10000.0, largest);
}

void LpPrepare(TLpModel& m)
{
    if (!m.Ready || !m.ModelError.empty())
        return;
    // The objective row must exist and be of Kind 2.
    if (LpFindRow(m, m.ObjectiveRow) == 0 || m.row(LpFindRow(m, m.ObjectiveRow)).Kind != 2) {
        modelError(m, "Row " + m.ObjectiveRow + " not defined");
        return;
    }
    // Setup runs once per model, and later prepares reuse it.
    if (!m.SetupDone)
        LpSetupModel(m);
    if (!m.ModelError.empty())
        return;
    // Each prepare resets Direction to false, so costs are the negated coefficients, and clears
    // Unbounded.
    m.Direction = false;
    m.Unbounded = false;
    LpSetObjective(m);
}

TLpStatus LpSolve(TLpModel& m)
{
    // Two clocks are kept: wall time goes to ElapsedTime and m.now() time goes to PacedTime.
    m.SolveStart = m.wallNow();
    const double paced = m.now();
    TLpStatus status;
    if (!m.ModelError.empty() || !m.Ready || !m.SetupDone) {
        if (m.ModelError.empty())
            m.ModelError = "Model not prepared";
        status = TLpStatus::ModelError;
        // Callers that test only the count must not take a broken model for a solved one.
        m.InfeasibleCount = std::max(m.InfeasibleCount, 1);
    } else if (m.RefactorCount == 1 && !LpCrashBasis(m)) {
        // Reached when the crash basis, tried only while RefactorCount is exactly 1, fails.
        status = TLpStatus::ModelError;
    } else {
        // StopRequest is cleared before and after the simplex, so a stop requested outside a solve
        // has no effect on the next one.
        m.StopRequest = false;
        status = LpSimplex(m, true);
    }
    m.ElapsedTime += m.wallNow() - m.SolveStart;
    m.PacedTime += m.now() - paced;
    m.StopRequest = false;
    m.LastStatus = status;
    return status;
}

TLpStatus LpPrepareAndSolve(TLpModel& m, const std::string& objectiveRow)
{
    m.Ready = true;
    m.ObjectiveRow = objectiveRow;
    LpPrepare(m);
    TLpStatus status = LpSolve(m);
    // A status that reports a solution is turned into ModelError when an error was recorded along
    // the way.
    if (LpSolutionFound(status) && !m.ModelError.empty())
        m.LastStatus = status = TLpStatus::ModelError;
    return status;
}
