// The solution method's own rules: the end of a solve, the ratio test's ties, the
// refactorisation's eta file, dependent columns, the crash basis and the presolve.
#include "calc/solver/LpModel.h"
#include "TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

namespace {

class TraceRecorder final : public TLpHost {
public:
    std::vector<std::string> messages, lines;
    bool message(const std::string& text) override
    {
        messages.push_back(text);
        return false;
    }
    void processEvents() override {}
    void trace(const std::string& line) override { lines.push_back(line); }
    bool traced(const std::string& text) const
    {
        return std::find(lines.begin(), lines.end(), text) != lines.end();
    }
    bool tracedStart(const std::string& text) const
    {
        return std::any_of(lines.begin(), lines.end(), [&](const std::string& l) { return l.rfind(text, 0) == 0; });
    }
};

struct Coef {
    const char* row;
    const char* column;
    double value;
};

struct LpMethodCase : ::testing::Test {
    TraceRecorder host;
    TLpModel m;
    TempDir tmp{TempDir::Empty};
    const std::filesystem::path dir = tmp.path();

    void SetUp() override
    {
        m.Host = &host;
        LpInit(m);
        m.ProblemName = "ZEPHRA";
        m.LogDirectory = dir.string();
    }
    void TearDown() override
    {
        LpFree(m);
    }
    void rows(std::initializer_list<std::pair<const char*, char>> list)
    {
        LpAddRow(m, "COUT", 'N');
        for (auto [name, kind] : list)
            LpAddRow(m, name, kind);
    }
    void coefs(std::initializer_list<Coef> list)
    {
        for (const Coef& c : list)
            LpSetCoef(m, c.row, c.column, c.value);
    }
    void setParam(const char* name, double value)
    {
        m.Params.Items[size_t(ParamListFind(m.Params, name, true) - 1)].Value = value;
    }
    void prepare()
    {
        m.Ready = true;
        m.ObjectiveRow = "COUT";
        LpPrepare(m);
    }
    int32_t column(const std::string& name) { return LpFindOrAddColumn(m, name, LpLookupOnly); }
    bool basic(const std::string& name) { return column(name) >= 1 && column(name) <= m.RowCount; }
};

TEST_F(LpMethodCase, LogicalColumnsFollowTheirRows)
{
    rows({{"RANGED", 'G'}, {"PLAIN", 'L'}, {"EQUAL", 'E'}, {"X", 'L'}});
    coefs({{"RANGED", "X", 1}, {"PLAIN", "X", 1}, {"EQUAL", "X", 1}, {"X", "X", 1}, {"COUT", "X", 1}});
    LpSetCoefIndex(m, LpFindRow(m, "RANGED"), -1, 3);
    prepare();
    struct Case {
        std::string name;
        int8_t kind;
        double lower, upper;
    };
    const std::string renamed = std::string(1, char(255)) + "X";
    const Case cases[] = {{"RANGED", 2, 0, 3},   {"PLAIN", 1, 0, 1e21},     {"EQUAL", 3, 0, 0},
                          {renamed, 1, 0, 1e21}, {"COUT", 4, -1e21, 1e21}};
    for (const Case& c : cases) {
        SCOPED_TRACE(LpDisplayName(c.name));
        const int32_t j = column(c.name);
        ASSERT_GT(j, 0);
        EXPECT_EQ(m.col(j).Kind, c.kind);
        EXPECT_EQ(m.col(j).Lower, c.lower);
        EXPECT_EQ(m.col(j).Upper, c.upper);
        EXPECT_NE(LpFindRow(m, c.name), 0);
    }
    // The row named like a column is found only under its new name, shown without the mark.
    EXPECT_EQ(LpFindRow(m, "X"), 0);
    EXPECT_EQ(LpDisplayName(renamed), "X");
    EXPECT_EQ(m.col(column("X")).Kind, 0);
}

TEST_F(LpMethodCase, SlackBasisAlreadyOptimalEndsWithoutIterations)
{
    rows({{"R", 'L'}, {"S", 'G'}});
    coefs({{"COUT", "X", 1}, {"R", "X", 1}, {"S", "X", 1}, {"COUT", "Y", 2}, {"R", "Y", 1}});
    LpSetRhs(m, "R", 5);
    LpSetRhs(m, "S", -3);
    prepare();
    EXPECT_EQ(LpSolve(m), TLpStatus::Optimal);
    EXPECT_EQ(m.IterationCount, 0);
    EXPECT_TRUE(host.traced(" REMOVE EPS "));
    EXPECT_TRUE(host.tracedStart("OPTIMAL SOLUTION DJ-MIN=-1E-7 "));
    EXPECT_EQ(m.col(column("X")).Activity, 0);
    EXPECT_EQ(m.PerturbState, 0);
}

TEST_F(LpMethodCase, ContradictoryRowsEndInfeasibleWithActivitiesStored)
{
    rows({{"G", 'G'}, {"L", 'L'}});
    coefs({{"G", "X", 1}, {"L", "X", 1}, {"COUT", "X", 1}});
    LpSetRhs(m, "G", 5);
    LpSetRhs(m, "L", 4);
    prepare();
    EXPECT_EQ(LpSolve(m), TLpStatus::Infeasible);
    EXPECT_GT(m.InfeasibleCount, 0);
    EXPECT_TRUE(host.tracedStart("PROBLEM IS INFEASIBLE DJ-MIN="));
    // The last basis is stored: X between the two requirements, one of them violated.
    const double x = m.col(column("X")).Activity;
    EXPECT_GE(x, 4 - 1e-9);
    EXPECT_LE(x, 5 + 1e-9);
    int violated = 0;
    for (int32_t p = 1; p < m.RowCount; ++p)
        if (m.col(p).Status == 1 || m.col(p).Status == 255)
            ++violated;
    EXPECT_EQ(violated, m.InfeasibleCount);
}

TEST_F(LpMethodCase, VerdictsOnAnInfeasibleBasisAreChecked)
{
    struct Case {
        const char* name;
        std::vector<Coef> coefs;
        std::vector<std::pair<const char*, double>> rhs;
        TLpStatus status;
        double objective;
    };
    const Case cases[] = {
        // X must reach 1e6 at a cost of 100 each: more per unit of the row than the penalty
        // an infeasible basic variable carries, yet the model is feasible.
        {"costly feasibility", {{"NEED", "X", 1e-6}, {"COUT", "X", 100}}, {{"NEED", 1}}, TLpStatus::Optimal, 1e8},
        // Y lowers the cost without end, but no point keeps both X rows: infeasible, not unbounded.
        {"ray beside a contradiction",
         {{"NEED", "X", 1}, {"CAP", "X", 1}, {"COUT", "X", 1}, {"COUT", "Y", -1}},
         {{"NEED", 5}, {"CAP", 4}},
         TLpStatus::Infeasible,
         0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LpInit(m);
        rows({{"NEED", 'G'}, {"CAP", 'L'}});
        for (const Coef& k : c.coefs)
            LpSetCoef(m, k.row, k.column, k.value);
        for (auto [row, value] : c.rhs)
            LpSetRhs(m, row, value);
        prepare();
        EXPECT_EQ(LpSolve(m), c.status);
        EXPECT_FALSE(m.Unbounded);
        if (c.status == TLpStatus::Optimal)
            EXPECT_NEAR(m.ObjectiveValue, c.objective, 1e-9 * c.objective);
        else
            EXPECT_GT(m.InfeasibleCount, 0);
    }
}

TEST_F(LpMethodCase, RatioTestTieGoesToTheLargerPivot)
{
    // Both rows stop X at 4; the one with the larger entry leaves the basis, though the
    // ratio test meets it second (the set-up puts the objective row last by exchanging
    // it with the last row added).
    m.Eps = 0; // no shift of the right-hand sides, so that the ratios are equal
    rows({{"LARGE", 'L'}, {"SMALL", 'L'}});
    coefs({{"COUT", "X", -1}, {"SMALL", "X", 1}, {"LARGE", "X", 2}});
    LpSetRhs(m, "SMALL", 4);
    LpSetRhs(m, "LARGE", 8);
    prepare();
    EXPECT_EQ(LpSolve(m), TLpStatus::Optimal);
    EXPECT_TRUE(basic("X"));
    EXPECT_TRUE(basic("SMALL"));
    EXPECT_FALSE(basic("LARGE"));
    EXPECT_DOUBLE_EQ(m.col(column("X")).Activity, 4);
}

TEST_F(LpMethodCase, AllLogicalBasisFactorisesIntoNegativeUnitsOnly)
{
    rows({{"G1", 'G'}, {"L1", 'L'}, {"E1", 'E'}, {"G2", 'G'}});
    coefs({{"G1", "X", 1}, {"L1", "X", 2}, {"E1", "X", 3}, {"G2", "X", 4}, {"COUT", "X", 1}});
    prepare();
    // The set-up's factorisation of the slack basis: one vector per G row, 1 / -1.
    ASSERT_EQ(m.Eta.count(), 2);
    for (int32_t k = 0; k < m.Eta.count(); ++k) {
        ASSERT_EQ(m.Eta.Start[size_t(k + 1)] - m.Eta.Start[size_t(k)], 1);
        const TLpEntry& e = m.Eta.Items[size_t(m.Eta.Start[size_t(k)])];
        EXPECT_EQ(e.Value, -1);
        EXPECT_EQ(m.row(e.Row).Kind, 1);
    }
    // The logical column of each row sits on its row, the objective row's last.
    for (int32_t i = 1; i <= m.RowCount; ++i)
        EXPECT_EQ(m.col(i).Name, m.row(i).Name);
    EXPECT_EQ(m.row(m.RowCount).Name, "COUT");
}

TEST_F(LpMethodCase, IdenticalColumnsInTheBasisLeaveOneForALogical)
{
    rows({{"A", 'L'}, {"B", 'L'}, {"C", 'L'}});
    coefs({{"A", "X", 1}, {"B", "X", 2}, {"A", "Y", 1}, {"B", "Y", 2}, {"C", "Z", 1}, {"COUT", "X", -1},
           {"COUT", "Y", -1}});
    LpSetRhs(m, "A", 4);
    LpSetRhs(m, "B", 8);
    LpSetRhs(m, "C", 1);
    prepare();
    LpSwapColumns(m, column("X"), column("A"));
    LpSwapColumns(m, column("Y"), column("B"));
    host.lines.clear();
    ASSERT_TRUE(LpRefactor(m));
    EXPECT_TRUE(host.traced("\n\rMATRIX SINGULAR 1"));
    EXPECT_EQ(m.SingularCount, 1);
    EXPECT_NE(basic("X"), basic("Y"));
    EXPECT_EQ(LpSolve(m), TLpStatus::Optimal);
    EXPECT_NEAR(m.ObjectiveValue, -4, 1e-9);
}

TEST_F(LpMethodCase, TwoUnitColumnsOnOneRowMakeWayForANonbasicColumn)
{
    rows({{"A", 'L'}, {"B", 'L'}});
    coefs({{"A", "U", 2}, {"A", "V", 1}, {"B", "V", 1}, {"COUT", "V", -1}});
    LpSetRhs(m, "A", 4);
    LpSetRhs(m, "B", 3);
    prepare();
    // U's only entry lies on A, whose logical column stays basic: B's logical makes room for it.
    LpSwapColumns(m, column("U"), column("B"));
    const std::string spare = m.col(m.RowCount + 2).Name;
    ASSERT_TRUE(LpRefactor(m));
    EXPECT_EQ(m.SingularCount, 0);
    EXPECT_TRUE(basic(spare)); // the first nonbasic column taken is the one at m + 2
    EXPECT_EQ(basic("U"), !basic("A"));
    EXPECT_EQ(LpSolve(m), TLpStatus::Optimal);
    EXPECT_NEAR(m.ObjectiveValue, -3, 1e-9);
}

TEST_F(LpMethodCase, CrashBasisOnlyWhenAskedAndToTheSameOptimum)
{
    for (const bool crash : {false, true}) {
        SCOPED_TRACE(crash);
        LpInit(m);
        host.lines.clear();
        rows({{"R1", 'G'}, {"R2", 'G'}, {"R3", 'L'}});
        coefs({{"R1", "X", 1}, {"R2", "X", 1}, {"R2", "Y", 3}, {"R3", "X", 1}, {"R3", "Y", 1}, {"COUT", "X", 2},
               {"COUT", "Y", 1}});
        LpSetRhs(m, "R1", 1);
        LpSetRhs(m, "R2", 4);
        LpSetRhs(m, "R3", 10);
        setParam("CRASH", crash ? 1 : 0);
        prepare();
        EXPECT_EQ(LpSolve(m), TLpStatus::Optimal);
        EXPECT_EQ(host.traced("CRASH BASIS"), crash);
        EXPECT_NEAR(m.ObjectiveValue, 3, 1e-9); // X = 1, Y = 1
        EXPECT_EQ(m.RefactorCount, crash ? 2 : 1);
    }
}

TEST_F(LpMethodCase, PresolveTurnsASingleColumnRowIntoABound)
{
    struct Case {
        const char* name;
        bool tight;
        double rhs;      // of the row X1 <= rhs
        TLpStatus status;
        bool rowKept;
        bool report;
    };
    const Case cases[] = {
        {"no presolve", false, 10, TLpStatus::Optimal, true, false},
        {"bound", true, 10, TLpStatus::Optimal, false, true},
        // A bound the column cannot take is kept crossed: the model stays infeasible.
        {"contradiction", true, -5, TLpStatus::Infeasible, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LpInit(m);
        m.ProblemName = "ZEPHRA";
        m.LogDirectory = dir.string();
        std::filesystem::remove(dir / "ZEPHRA.CMP");
        rows({{"ROW1", 'L'}, {"ROW2", 'L'}});
        coefs({{"ROW1", "X1", 1}, {"ROW2", "X1", 1}, {"ROW2", "X2", 1}, {"COUT", "X1", -1}, {"COUT", "X2", -2}});
        LpSetRhs(m, "ROW1", c.rhs);
        LpSetRhs(m, "ROW2", 20);
        setParam("TIGHT", c.tight ? 1 : 0);
        prepare();
        EXPECT_EQ(LpSolve(m), c.status);
        EXPECT_EQ(LpFindRow(m, "ROW1") != 0, c.rowKept);
        EXPECT_EQ(std::filesystem::exists(dir / "ZEPHRA.CMP"), c.report);
        if (c.status == TLpStatus::Optimal)
            EXPECT_NEAR(m.ObjectiveValue, -40, 1e-9); // X2 takes the whole of ROW2
        if (c.tight && c.rowKept == false) {
            EXPECT_EQ(m.col(column("X1")).Upper, c.rhs);
            std::ifstream in(dir / "ZEPHRA.CMP");
            std::string first;
            std::getline(in, first);
            EXPECT_EQ(first.rfind("REPLACE ROW ROW1       By a UP Bound on Column X1", 0), 0u) << first;
        }
    }
}

TEST_F(LpMethodCase, PresolveMovesFixedColumnsAndTightensBounds)
{
    rows({{"SUM", 'L'}, {"NEED", 'G'}});
    coefs({{"SUM", "X", 1}, {"SUM", "Y", 1}, {"SUM", "F", 1}, {"NEED", "X", 1}, {"NEED", "Y", 2},
           {"COUT", "X", 1}, {"COUT", "Y", 3}});
    LpSetRhs(m, "SUM", 10);
    LpSetRhs(m, "NEED", 4);
    LpSetBound(m, "F", "FX", 2);
    setParam("TIGHT", 1);
    prepare();
    std::ifstream in(dir / "ZEPHRA.CMP");
    const std::string report((std::istreambuf_iterator<char>(in)), {});
    EXPECT_NE(report.find("COLUMN F has a fixed bound of 2"), std::string::npos) << report;
    EXPECT_NE(report.find("X UP BOUND reduced from 1E21 to 8"), std::string::npos) << report;
    EXPECT_TRUE(m.col(column("F")).Entries.empty());
    EXPECT_EQ(LpSolve(m), TLpStatus::Optimal);
    EXPECT_NEAR(m.ObjectiveValue, 4, 1e-9); // X = 4
    EXPECT_NEAR(m.col(column("X")).Activity, 4, 1e-9);
}

TEST_F(LpMethodCase, QuietTraceAndRefusedPerturbation)
{
    rows({{"R", 'L'}});
    coefs({{"R", "X", 1}, {"COUT", "X", -1}});
    LpSetRhs(m, "R", 3);
    m.LpTraceEnabled = false;
    prepare();
    EXPECT_EQ(LpSolve(m), TLpStatus::Optimal);
    EXPECT_TRUE(host.lines.empty());
    // A right-hand side for more than 625,000 rows would not fit the field: refused.
    m.LpTraceEnabled = true;
    const int32_t rows = m.RowCount;
    m.RowCount = 625001;
    LpPerturb(m, 1);
    m.RowCount = rows;
    EXPECT_EQ(m.PerturbState, 0);
    EXPECT_TRUE(host.traced("Field size too small"));
}

TEST_F(LpMethodCase, ReducedCostOfAFreeColumn)
{
    rows({{"R", 'L'}});
    coefs({{"R", "X", 1}, {"COUT", "F", 1}});
    LpSetBound(m, "F", "FR", 0);
    prepare();
    const int32_t f = column("F");
    for (auto [cost, expected] : {std::pair{5.0, -1e20}, {-5.0, 5.0}}) {
        m.col(f).Cost = cost; // reduced cost = duals x entries (0 on a feasible slack basis) - cost
        LpReducedCost(m, f);
        EXPECT_EQ(m.col(f).ReducedCost, expected) << cost;
    }
}

// A free column that nothing holds from below ends at the widened bound of the
// optimality check; that is no optimum. One held by a row still ends optimal.
TEST_F(LpMethodCase, FreeColumnAtItsWidenedBoundIsUnbounded)
{
    struct Case {
        const char* name;
        bool held;
        TLpStatus status;
    };
    for (const Case& c : {Case{"unheld", false, TLpStatus::Unbounded}, Case{"held", true, TLpStatus::Optimal}}) {
        LpFree(m);
        host.lines.clear();
        LpInit(m);
        m.ProblemName = "ZEPHRA";
        m.LogDirectory = dir.string();
        m.Host = &host;
        rows({{"R", 'L'}, {"H", 'G'}});
        coefs({{"COUT", "F", 1}, {"R", "F", 1}, {"COUT", "X", 2}, {"R", "X", 1}, {"H", "F", c.held ? 1.0 : 0.0}});
        LpSetRhs(m, "R", 5);
        LpSetRhs(m, "H", c.held ? -7.0 : 0.0);
        LpSetBound(m, "F", "FR", 0);
        prepare();
        EXPECT_EQ(LpSolve(m), c.status) << c.name;
        if (c.held)
            EXPECT_NEAR(m.col(column("F")).Activity, -7, 1e-9) << c.name;
        else
            EXPECT_TRUE(host.tracedStart("PROBLEM IS UNBOUNDED")) << c.name;
    }
}

} // namespace
