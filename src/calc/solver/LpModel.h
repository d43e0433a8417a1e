#pragma once
// The program's own linear-programming solver: a model built by row and column
// names, solved by a one-phase bounded revised primal simplex (penalty costs on
// infeasible basic variables) with the basis inverse held as an eta file.
// Plain C++; the user is reached through TLpHost only.
#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

// A row's kind, from the letter LpAddRow is given: E, G, L or N (the objective and other free rows).
enum TLpRowKind : int8_t { LpRowE = 0, LpRowG = 1, LpRowL = -1, LpRowN = 2 };
// A column's kind: structural, the logical column of an L, G, E or N row, or a free structural one.
// The order counts: the logical kinds run from LpLogicalL to LpLogicalN.
enum TLpColumnKind : int8_t {
    LpStructural = 0,
    LpLogicalL = 1,
    LpLogicalG = 2,
    LpLogicalE = 3,
    LpLogicalN = 4,
    LpFreeStructural = 5
};
inline bool LpIsStructural(TLpColumnKind k) { return k == LpStructural || k == LpFreeStructural; }
inline bool LpIsLogical(TLpColumnKind k) { return k >= LpLogicalL && k <= LpLogicalN; }
// Where a column stands: a non-basic one at its upper or its lower bound; a basic one
// within its bounds, or above its upper or below its lower bound while infeasible.
enum TLpColumnStatus : uint8_t { LpBasic = 0, LpAtUpper = 1, LpAtLower = 255 };

// One non-zero coefficient: a row position and a value.
struct TLpEntry {
    int32_t Row = 0;
    double Value = 0;
};

struct TLpColumn {
    // What the iteration reads on every step comes first, in one cache line.
    double Lower = -1e21; // -1e21 on a structural column: lower bound not set yet
    double Upper = 1e21;
    double Cost = 0;
    double ReducedCost = 0;
    TLpColumnStatus Status = LpAtLower;
    TLpColumnKind Kind = LpStructural;
    bool Eligible = true;
    bool IsInteger = false;
    bool LowerInfinite = false; // set by "MI": a lower bound of minus infinity, kept by the set-up
    std::vector<TLpEntry> Entries;
    double Activity = 0;
    int32_t HashSlot = -1;
    int32_t MaxEntryRow = 0; // no entry lies on a row beyond it: a later row is appended unsearched
    float PseudoCosts[2] = {0, 0};
    std::string Name;
};

struct TLpRow {
    std::string Name;
    TLpRowKind Kind = LpRowE;
    int32_t EntryCount = 1;
    int32_t HashSlot = -1;
};

// The basis inverse in product form: each vector's first item is (pivot position, 1 / pivot).
struct TLpEtaFile {
    std::vector<int32_t> Start{0}; // vector k holds Items[Start[k] .. Start[k+1])
    std::vector<TLpEntry> Items;
    int32_t Capacity = 0;
    int32_t count() const { return int32_t(Start.size()) - 1; }
    // Room for `more` items without a reallocation per vector.
    void reserveMore(size_t more)
    {
        if (Items.capacity() < Items.size() + more)
            Items.reserve(std::max(Items.size() + more, 2 * Items.capacity()));
    }
    int64_t totalEntries() const { return int64_t(Items.size()); }
    void truncate(int32_t k);
    void clear() { truncate(0); }
};

struct TLpParam {
    uint8_t Kind = 0; // 0 real, 1 integer, 2 Boolean, 3 text
    double Minimum = 0, Maximum = 0, Value = 0;
    std::string Name, Text;
};

struct TLpParamList {
    static constexpr size_t Room = 50; // entries a parsed list has room for
    int32_t Count = 0;
    // Empty until a list is parsed into it: every model starts with one, and most are
    // given the built-in list at once.
    std::vector<TLpParam> Items;
};

struct TLpHistoryRecord {
    int32_t Values[4] = {0, 0, 0, 0};
    char Text[31] = {}; // up to 30 characters, as a column name is shown
    void setText(std::string_view name, std::string_view suffix = {});
    std::string text() const { return Text; }
};

// What the solver needs of its surroundings: the message box, pending window
// events and the trace sink. The default forwards to the user-interface port.
class TLpHost {
public:
    virtual ~TLpHost() = default;
    // A modal box with OK and Cancel; returns true for OK.
    virtual bool message(const std::string& text) = 0;
    virtual void processEvents() = 0;
    virtual void trace(const std::string& line) {}
};
TLpHost& LpDefaultHost();
void LpSetDefaultHost(TLpHost* host); // nullptr restores the built-in one

// Monotonic clock in seconds; injected so that runs can be replayed. Without one,
// the refactorisation pacing and the time limit read the model's work clock: one
// microsecond per multiply-add of the solver's arithmetic, the pace of the machines
// whose 1/18-second clock tick the pacing rule counts in, so a run never depends on
// the machine it runs on.
class TLpClock {
public:
    virtual ~TLpClock() = default;
    virtual double now() = 0;
};
TLpClock& LpSteadyClock();

// Outcome of a solve, beside the fields the callers test.
enum class TLpStatus { NotSolved, Optimal, Infeasible, Unbounded, ModelError, NumericalTrouble, Stopped, IterationLimit };
const char* LpStatusText(TLpStatus status);
// A solve that stored a feasible solution: optimal, or finished in numerical trouble.
inline bool LpSolutionFound(TLpStatus status)
{
    return status == TLpStatus::Optimal || status == TLpStatus::NumericalTrouble;
}
// The work one solve may do before it gives up with IterationLimit: passes and
// iterations counted together, and rounds of the EPS perturbation. Far above what a
// sound model needs (a few times the number of rows), low enough to end in moments.
int64_t LpStepLimit(int32_t rows, int32_t columns);
constexpr int32_t LpPerturbRoundLimit = 25;
// The largest magnitude a caller should give a coefficient, bound or right-hand side:
// the solver reads 1e20 as infinite and works to absolute tolerances (1e-9 to 1e-11,
// pricing at 1e-7), so a coefficient of 1e15 times a quantity of some 1e4 already
// reaches its infinity and its reduced costs keep none of the digits the tests read.
constexpr double LpLargestValue = 1e15;
inline bool LpUsableValue(double v)
{
    return v == v && v <= LpLargestValue && v >= -LpLargestValue; // false for NaN and infinities
}

struct TLpModel {
    // Fields the callers read or write.
    std::string ProblemName;
    std::string ObjectiveRow;
    bool Ready = false;
    bool Direction = false; // true = maximise
    int32_t InfeasibleCount = 0;
    double InfeasibilitySum = 0;
    bool Unbounded = false;
    double ObjectiveValue = 0;
    double ElapsedTime = 0;
    int32_t ColumnCount = -2; // n
    int32_t RowCount = 0;     // m
    bool LpTraceEnabled = true;

    // Why the model cannot be solved (an undefined row, a bad value, a failed factorisation);
    // empty while it is sound.
    std::string ModelError;
    TLpStatus LastStatus = TLpStatus::NotSolved;
    int32_t LastRowFound = 0, LastColumnFound = 0; // a model is built row after row or column after column
    int32_t CrossedBounds = 0; // columns whose bounds cross: the model has no solution

    // Tables.
    int32_t ColumnCapacity = 0;
    std::vector<std::unique_ptr<TLpColumn>> ColumnPtrs; // position p at element p + 1
    std::vector<int32_t> ColumnHash;
    int32_t RowCapacity = 0;
    std::vector<std::unique_ptr<TLpRow>> RowPtrs; // row i at element i - 1
    std::vector<int32_t> RowHash;

    TLpColumn& col(int32_t p) { return *ColumnPtrs[size_t(p + 1)]; }
    const TLpColumn& col(int32_t p) const { return *ColumnPtrs[size_t(p + 1)]; }
    TLpRow& row(int32_t i) { return *RowPtrs[size_t(i - 1)]; }
    const TLpRow& row(int32_t i) const { return *RowPtrs[size_t(i - 1)]; }

    // Parameters and settings.
    TLpParamList Params;
    int32_t IterLog = 0, BasisInterval = 0, MinNodes = 0, MaxNodes = 0, Pricing = 100;
    double MaxTime = 2e9, LoLimit = -1e30, UpLimit = 1e30, IntegerCrit = 1e-6, MaxMemory = 10;
    bool Restart = true, Pse = true, LogFile = false, AssessPse = true;
    double ObjectiveBound[2] = {1e30, -1e30};
    std::string LogDirectory;
    std::string RhsSetName, RangeSetName, BoundSetName;

    // Numerical state.
    double SmallestPivot = 1e30;
    double PivotTolerance = 1e-5;
    double FeasibilityTolerance = 1e-9;
    double Eps = 1e-8;
    double PenaltyCost = 1e7;
    int32_t PerturbState = 0;
    int32_t IterationCount = 0, RefactorCount = 0, BasisChanges = 0, CandidateCount = 0;
    double PivotMagnitude = 1;
    bool StopRequest = false, SetupDone = false, HasFreeColumns = false;
    bool NumericalTrouble = false, Unattended = false, PerturbStepRequest = false;
    int32_t LastBasisSave = 0;
    double LastRefactorTime = 0, RefactorDuration = 1.0 / 18;
    int64_t FactorEntries = 0; // eta entries of the last refactorisation
    double MemoryEstimate = 0;
    double PriceWindow[10] = {};
    double DjMin = -1e-7;   // pricing threshold at the end of the last solve
    bool TimeOut = false;
    double SolveStart = 0; // steady clock at the start of the current solve
    double PacedTime = 0;  // time on the pacing clock spent in the solves since LpInit
    mutable int64_t Work = 0; // units of arithmetic done: the default clock
    int32_t SingularCount = 0; // dependent basic columns replaced by the last refactorisation
    std::vector<int32_t> RejectedColumns;
    std::vector<double> Duals, WorkColumn, BasicValues;
    std::vector<int32_t> InfeasiblePositions;
    TLpEtaFile Eta;
    TLpHistoryRecord History[50];

    // Injected services.
    TLpHost* Host = nullptr;   // nullptr: LpDefaultHost()
    TLpClock* Clock = nullptr; // nullptr: LpSteadyClock()
    uint64_t RandomState = 0x9E3779B97F4A7C15ull;
    uint64_t RandomSeed = 0x9E3779B97F4A7C15ull; // restored by LpInit

    TLpHost& host() { return Host ? *Host : LpDefaultHost(); }
    // The clock that paces the solve: the injected one, else the work clock.
    double now() { return Clock ? Clock->now() : double(Work) * 1e-6; }
    // The clock of the reported elapsed time: the injected one, else the steady clock.
    double wallNow() { return Clock ? Clock->now() : LpSteadyClock().now(); }
    double random(); // uniform on [0, 1)
};

// Interface (callers).
void LpInit(TLpModel& m);
bool LpAddRow(TLpModel& m, const std::string& name, char kind);
bool LpSetCoef(TLpModel& m, const std::string& row, const std::string& column, double value);
bool LpSetRhs(TLpModel& m, const std::string& row, double value);
void LpSetBound(TLpModel& m, const std::string& column, const std::string& kind, double value);
void LpPrepare(TLpModel& m);
void LpSetObjective(TLpModel& m);
TLpStatus LpSolve(TLpModel& m);
// Prepares the model (objectiveRow minimised) and solves it: the one status the callers act on.
// A solve that leaves a model error behind is a model error, whatever the simplex returned.
TLpStatus LpPrepareAndSolve(TLpModel& m, const std::string& objectiveRow);
int32_t LpFindRow(const TLpModel& m, const std::string& name);
double LpGetCoef(const TLpModel& m, int32_t row, int32_t column);
double LpGetRange(const TLpModel& m, int32_t row);
void LpReducedCost(TLpModel& m, int32_t column);
void LpFree(TLpModel& m);

// Storage.
constexpr int32_t LpLookupOnly = 253;
constexpr int32_t LpMaxRows = 10000000;
constexpr int32_t LpMaxColumns = 10000000;
int32_t LpHashName(int32_t slots, std::string_view name);
int32_t LpFindOrAddColumn(TLpModel& m, const std::string& name, int32_t kind);
void LpSetCoefIndex(TLpModel& m, int32_t row, int32_t column, double value);
void LpSwapColumns(TLpModel& m, int32_t a, int32_t b);
void LpSwapRows(TLpModel& m, int32_t a, int32_t b);
void LpRemoveEntry(TLpModel& m, int32_t row, int32_t column);
void LpGrowColumns(TLpModel& m);
void LpGrowRows(TLpModel& m);
void LpRebuildColumnHash(TLpModel& m);
void LpRebuildRowHash(TLpModel& m);
void LpPermuteRows(TLpModel& m, const std::vector<int32_t>& newPosition);
// The eta file's storage passes from a freed model to the next one set up, so a
// run of small solves does not fault fresh memory in for every model.
void LpTakeEtaStorage(TLpEtaFile& eta);
void LpReturnEtaStorage(TLpEtaFile& eta);
// Likewise the parameter entries, which a model given the built-in list keeps unchanged.
void LpTakeParamStorage(TLpParamList& list);
void LpReturnParamStorage(TLpParamList& list);
void LpClear(TLpModel& m);
void LpAbandon(TLpModel& m, const std::string& why);
void LpCreateTables(TLpModel& m);
void LpReleaseTables(TLpModel& m);
std::string LpCutName(const std::string& name);

// Parameters, messages, utilities.
void ParamListParse(TLpParamList& list, const std::vector<std::string>& lines, TLpHost* host = nullptr);
int32_t ParamListFind(const TLpParamList& list, const std::string& name, bool report, TLpHost* host = nullptr);
double ParamListGetReal(const TLpParamList& list, const std::string& name, TLpHost* host = nullptr);
int32_t ParamListGetInt(const TLpParamList& list, const std::string& name, TLpHost* host = nullptr);
bool ParamListGetBool(const TLpParamList& list, const std::string& name, TLpHost* host = nullptr);
const std::vector<std::string>& LpBuiltInParams();
void LpReadParams(TLpModel& m);
void LpMessage(TLpModel& m, const std::string& text);
void LpLogLine(TLpModel& m, const std::string& line);
std::string LpUpperCase(std::string s);
std::string LpTrimLeft(const std::string& s);
std::string LpTrimRight(const std::string& s);
std::string LpSplitWord(std::string& text, char separator);
std::string LpPadRight(std::string s, size_t width, char fill = ' ');
std::string LpPadLeft(std::string s, size_t width, char fill = ' ');
int32_t LpParseInt(std::string& text, TLpHost* host = nullptr);
double LpParseReal(std::string& text, TLpHost* host = nullptr);
std::string LpFormatShort(double x);
std::string LpFormatNumber(int width, double x);
std::string LpFormatDuration(double seconds);
std::string LpFormatFixed(double x, int width, int decimals);
double LpLog10(double x);

// Kernels.
void LpUnpackColumn(const TLpModel& m, int32_t column, std::vector<double>& v);
void LpForwardEta(const TLpModel& m, std::vector<double>& v, int32_t first, int32_t last);
void LpBackwardEta(const TLpModel& m, std::vector<double>& y);
void LpBasicSolution(TLpModel& m);
void LpMeasureInfeasibility(TLpModel& m);
void LpComputeDuals(TLpModel& m);
void LpAddEta(TLpModel& m, const std::vector<double>& v, int32_t p, int32_t last, int32_t first);
void LpStoreSolution(TLpModel& m);
void LpSortByReducedCost(TLpModel& m, int32_t a, int32_t b);
void LpPerturb(TLpModel& m, int32_t mode);
bool LpUpdateInfeasibilities(TLpModel& m);
double LpNonbasicValue(const TLpColumn& c);

// Set-up, iteration, factorisation, output.
void LpSetupModel(TLpModel& m);
void LpCheckCrossedBounds(TLpModel& m);
void LpSizeEtaFile(TLpModel& m);
bool LpPresolve(TLpModel& m);
void LpRemoveRow(TLpModel& m, int32_t row);
TLpStatus LpSimplex(TLpModel& m, bool store);
bool LpRefactor(TLpModel& m);
bool LpCrashBasis(TLpModel& m);
void LpFreeModel(TLpModel& m);
void LpTrace(TLpModel& m, const std::string& line);
std::string LpDisplayName(const std::string& name);
std::string LpFileName(const std::string& problem, const std::string& extension);
bool LpWriteMps(TLpModel& m, const std::string& directory = {});
bool LpWriteSolution(TLpModel& m, const std::string& directory = {});
