// Storage, interface and kernel cases of the solver.
#include "calc/solver/LpModel.h"

#include "calc/solver/LpMpsReader.h"

#include <glpk.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>

namespace {

class Recorder final : public TLpHost {
public:
    std::vector<std::string> messages;
    bool message(const std::string& text) override
    {
        messages.push_back(text);
        return false;
    }
    void processEvents() override {}
};

struct LpModelCase : ::testing::Test {
    Recorder host;
    TLpModel m;
    void SetUp() override
    {
        m.Host = &host;
        LpInit(m);
        m.LpTraceEnabled = false;
    }
    void TearDown() override { LpFree(m); }
    int32_t column(const std::string& name) { return LpFindOrAddColumn(m, name, LpLookupOnly); }
    void ready()
    {
        m.Ready = true;
        m.ObjectiveRow = "COUT";
        LpPrepare(m);
    }
};

TEST(LpHash, CoutInSixtySlotsAndCollisionsProbeOn)
{
    EXPECT_EQ(LpHashName(60, "COUT"), 14);
    TLpModel m;
    LpInit(m);
    // Two names in the same slot are both found.
    std::string a = "A", b;
    for (int c = 'B'; c < 127 && b.empty(); ++c)
        if (LpHashName(60, std::string(1, char(c))) == LpHashName(60, a))
            b = std::string(1, char(c));
    ASSERT_FALSE(b.empty());
    const int32_t pa = LpFindOrAddColumn(m, a, 0), pb = LpFindOrAddColumn(m, b, 0);
    EXPECT_EQ(LpFindOrAddColumn(m, a, LpLookupOnly), pa);
    EXPECT_EQ(LpFindOrAddColumn(m, b, LpLookupOnly), pb);
    EXPECT_EQ(m.col(pb).HashSlot, (m.col(pa).HashSlot + 1) % 60);
    LpFree(m);
}

TEST_F(LpModelCase, TablesGrowAndKeepEveryName)
{
    for (int i = 1; i <= 21; ++i)
        ASSERT_TRUE(LpAddRow(m, "R" + std::to_string(i), 'G'));
    EXPECT_EQ(m.RowCapacity, 40);
    EXPECT_EQ(m.RowHash.size(), 120u);
    for (int i = 1; i <= 21; ++i)
        EXPECT_EQ(LpFindRow(m, "R" + std::to_string(i)), i);
    for (int j = 1; j <= 45; ++j)
        LpSetBound(m, "C" + std::to_string(j), "UP", j);
    for (int j = 1; j <= 45; ++j)
        EXPECT_EQ(m.col(column("C" + std::to_string(j))).Upper, j);
}

TEST_F(LpModelCase, SwapsKeepNamesAndCoefficients)
{
    LpAddRow(m, "R1", 'G');
    LpAddRow(m, "R2", 'L');
    LpSetCoef(m, "R1", "X", 2);
    LpSetCoef(m, "R2", "X", 3);
    LpSetCoef(m, "R2", "Y", 5);
    LpSwapColumns(m, column("X"), column("Y"));
    LpSwapRows(m, 1, 2);
    EXPECT_EQ(LpFindRow(m, "R1"), 2);
    EXPECT_EQ(LpGetCoef(m, LpFindRow(m, "R1"), column("X")), 2);
    EXPECT_EQ(LpGetCoef(m, LpFindRow(m, "R2"), column("X")), 3);
    EXPECT_EQ(LpGetCoef(m, LpFindRow(m, "R2"), column("Y")), 5);
    EXPECT_EQ(LpGetCoef(m, LpFindRow(m, "R1"), column("Y")), 0);
    // After the swap X holds an entry on the last row; setting either row again
    // replaces its entry instead of adding a second one.
    LpSetCoef(m, "R1", "X", 7);
    LpSetCoef(m, "R2", "X", 8);
    LpSetCoef(m, "R1", "Y", 9);
    EXPECT_EQ(m.col(column("X")).Entries.size(), 2u);
    EXPECT_EQ(LpGetCoef(m, LpFindRow(m, "R1"), column("X")), 7);
    EXPECT_EQ(LpGetCoef(m, LpFindRow(m, "R2"), column("X")), 8);
    EXPECT_EQ(m.row(LpFindRow(m, "R1")).EntryCount, 3);
}

TEST_F(LpModelCase, CoefficientsAndRightHandSides)
{
    LpAddRow(m, "R", 'G');
    LpSetCoefIndex(m, 1, LpFindOrAddColumn(m, "NEW", 0), 1e-12); // a new tiny entry is kept
    EXPECT_EQ(m.col(column("NEW")).Entries.size(), 1u);
    LpSetCoef(m, "R", "X", 4);
    LpSetCoefIndex(m, 1, column("X"), 1e-12); // an existing one is removed
    EXPECT_TRUE(m.col(column("X")).Entries.empty());
    EXPECT_TRUE(LpSetRhs(m, "R", 7));
    EXPECT_TRUE(LpSetRhs(m, "R", 0));
    EXPECT_EQ(LpGetCoef(m, 1, 0), 7);
    // "RHS" is never found by name: a column of that name is a new structural one.
    EXPECT_GT(LpFindOrAddColumn(m, "RHS", 0), 0);
    EXPECT_FALSE(LpAddRow(m, "R", 'L'));
    EXPECT_EQ(m.row(1).Kind, 1);
    EXPECT_EQ(host.messages.back(), "ROW R ALREADY DEFINED");
    EXPECT_EQ(column(std::string(25, 'N')), 0);
    LpSetBound(m, std::string(25, 'N'), "UP", 1);
    EXPECT_GT(column(std::string(25, 'N')), 0);
}

TEST_F(LpModelCase, UndefinedRowIsAModelErrorNotAnEnd)
{
    EXPECT_TRUE(LpSetCoef(m, "NOWHERE", "X", 0)); // zero: no look-up at all
    EXPECT_TRUE(m.ModelError.empty());
    EXPECT_FALSE(LpSetCoef(m, "NOWHERE", "X", 1));
    EXPECT_FALSE(LpSetRhs(m, "NOWHERE", 1));
    EXPECT_EQ(host.messages.front(), "Row NOWHERE not defined");
    LpAddRow(m, "COUT", 'N');
    ready();
    EXPECT_EQ(LpSolve(m), TLpStatus::ModelError);
    EXPECT_GT(m.InfeasibleCount, 0); // the callers' own test sees no solution either
}

TEST_F(LpModelCase, EmptiedModelsStayReported)
{
    // A basis that cannot be factorised and a duplicate row added to a ready model
    // both empty the model; afterwards nothing reads stale tables and nothing passes for a solution.
    struct Case {
        const char* name;
        void (*spoil)(TLpModel&);
        const char* error;
    };
    const Case cases[] = {
        {"factorisation",
         [](TLpModel& lp) {
             // The row's only logical column loses its entry: no column is left to take the row.
             const int32_t row = lp.col(1).Entries.front().Row;
             LpSetCoefIndex(lp, row, 1, 0);
             EXPECT_FALSE(LpRefactor(lp));
         },
         "Basis factorisation failed"},
        {"no nonbasic column left for a doubled row",
         [](TLpModel& lp) {
             // X, reduced to its entry on R, replaces the objective row's logical column: R
             // then has two unit columns and no nonbasic column is left to take one's place.
             const int32_t x = LpFindOrAddColumn(lp, "X", LpLookupOnly);
             LpSetCoefIndex(lp, lp.RowCount, x, 0);
             LpSwapColumns(lp, x, lp.RowCount);
             EXPECT_FALSE(LpRefactor(lp));
             EXPECT_TRUE(lp.StopRequest);
         },
         "Basis factorisation failed"},
        {"duplicate row", [](TLpModel& lp) { EXPECT_FALSE(LpAddRow(lp, "R", 'L')); }, "ROW R ALREADY DEFINED"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        LpInit(m);
        m.LpTraceEnabled = false;
        LpAddRow(m, "COUT", 'N');
        LpAddRow(m, "R", 'G');
        LpSetCoef(m, "R", "X", 1);
        LpSetCoef(m, "COUT", "X", 1);
        LpSetRhs(m, "R", 2);
        ready();
        c.spoil(m);
        EXPECT_EQ(m.ModelError, c.error);
        EXPECT_EQ(m.RowCount, 0);
        EXPECT_EQ(m.ColumnCount, 0);
        LpPrepare(m);
        EXPECT_EQ(LpSolve(m), TLpStatus::ModelError);
        EXPECT_EQ(m.ModelError, c.error);
        EXPECT_GT(m.InfeasibleCount, 0);
        EXPECT_FALSE(m.Unbounded);
        EXPECT_FALSE(LpWriteMps(m, std::filesystem::temp_directory_path().string()));
        EXPECT_FALSE(LpWriteSolution(m, std::filesystem::temp_directory_path().string()));
        LpFree(m);
    }
    LpInit(m);
}

TEST_F(LpModelCase, BoundKinds)
{
    struct Case { const char* kind; double value; double lower, upper; };
    const Case cases[] = {{"FX", 5, 5, 5}, {"UI", 500000, -1e21, 300000}, {"UP", 3, -1e21, 3}, {"LO", -3, -3, 1e21},
                          {"MI", 0, -1e21, 1e21}, {"BV", 0, -1e21, 1}};
    for (const auto& c : cases) {
        const std::string name = std::string("B") + c.kind;
        LpSetBound(m, name, c.kind, c.value);
        EXPECT_EQ(m.col(column(name)).Lower, c.lower) << c.kind;
        EXPECT_EQ(m.col(column(name)).Upper, c.upper) << c.kind;
    }
    LpSetBound(m, "ODD", "ZZ", 1);
    EXPECT_GT(column("ODD"), 0);
    EXPECT_EQ(host.messages.back(), "Unknown Bound Type ZZ at column ODD");
}

TEST_F(LpModelCase, SetUpDefaultsAndMinusInfinity)
{
    LpAddRow(m, "COUT", 'N');
    LpAddRow(m, "R", 'G');
    LpSetCoef(m, "R", "U", 1);
    LpSetCoef(m, "R", "L", 1);
    LpSetCoef(m, "R", "M", 1);
    LpSetCoef(m, "COUT", "M", -1);
    LpSetBound(m, "U", "UP", 4);
    LpSetBound(m, "L", "LO", -3);
    LpSetBound(m, "M", "MI", 0);
    LpSetBound(m, "M", "UP", -2);
    LpSetRhs(m, "R", -100);
    ready();
    EXPECT_EQ(m.col(column("U")).Lower, 0);
    EXPECT_EQ(m.col(column("L")).Lower, -3);
    EXPECT_LT(m.col(column("M")).Lower, -1e20);
    EXPECT_EQ(LpSolve(m), TLpStatus::Optimal);
    // Minimising -M with M <= -2 rests M at -2, not at 0.
    EXPECT_DOUBLE_EQ(m.col(column("M")).Activity, -2);
}

TEST_F(LpModelCase, PerturbationIsRemovedAtTheEndAndOnRequest)
{
    LpAddRow(m, "COUT", 'N');
    LpAddRow(m, "G1", 'G');
    LpAddRow(m, "L1", 'L');
    LpSetCoef(m, "G1", "X", 1);
    LpSetCoef(m, "L1", "X", 1);
    LpSetCoef(m, "COUT", "X", 1);
    LpSetRhs(m, "G1", 2);
    LpSetRhs(m, "L1", 10);
    ready();
    EXPECT_EQ(m.PerturbState, 1);
    EXPECT_EQ(LpSolve(m), TLpStatus::Optimal);
    EXPECT_EQ(m.PerturbState, 0);
    EXPECT_EQ(LpGetCoef(m, LpFindRow(m, "G1"), 0), 2);
    EXPECT_EQ(m.col(0).Entries.size(), 2u); // the objective row has no right-hand side again
    EXPECT_DOUBLE_EQ(m.col(column("X")).Activity, 2);
    EXPECT_DOUBLE_EQ(m.ObjectiveValue, 2);
}

TEST_F(LpModelCase, BoundFlipAddsNoEtaVector)
{
    // Maximising X (cost -1 when minimising) within its box [0, 3]: one flip to the upper bound.
    LpAddRow(m, "COUT", 'N');
    LpAddRow(m, "R", 'L');
    LpSetCoef(m, "R", "X", 1);
    LpSetCoef(m, "COUT", "X", -1);
    LpSetRhs(m, "R", 10);
    LpSetBound(m, "X", "UP", 3);
    ready();
    const int32_t before = m.Eta.count();
    EXPECT_EQ(LpSolve(m), TLpStatus::Optimal);
    EXPECT_EQ(m.Eta.count(), before);
    EXPECT_EQ(m.col(column("X")).Status, 1);
    EXPECT_DOUBLE_EQ(m.col(column("X")).Activity, 3);
}

TEST_F(LpModelCase, UnboundedIsReportedWithoutAQuestion)
{
    LpAddRow(m, "COUT", 'N');
    LpAddRow(m, "R", 'G');
    LpSetCoef(m, "R", "X", 1);
    LpSetCoef(m, "COUT", "X", -1);
    ready();
    EXPECT_EQ(LpSolve(m), TLpStatus::Unbounded);
    EXPECT_TRUE(m.Unbounded);
    EXPECT_TRUE(host.messages.empty());
}

TEST_F(LpModelCase, InfeasibleRowsLeaveActivitiesAndCount)
{
    LpAddRow(m, "COUT", 'N');
    LpAddRow(m, "G", 'G');
    LpAddRow(m, "L", 'L');
    LpSetCoef(m, "G", "X", 1);
    LpSetCoef(m, "L", "X", 1);
    LpSetRhs(m, "G", 5);
    LpSetRhs(m, "L", 4);
    ready();
    EXPECT_EQ(LpSolve(m), TLpStatus::Infeasible);
    EXPECT_GT(m.InfeasibleCount, 0);
}

// The one status the callers act on: a solution only when the simplex stored one on a sound model.
TEST(LpPrepareAndSolve, StatusOfEachOutcome)
{
    struct Case {
        const char* what;
        double rhsG, rhsL, costX;
        const char* objective;
        TLpStatus status;
    } cases[] = {
        {"optimal", 2, 4, 1, "COUT", TLpStatus::Optimal},
        {"infeasible", 5, 4, 1, "COUT", TLpStatus::Infeasible},
        {"unbounded", 2, 1e30, -1, "COUT", TLpStatus::Unbounded},
        {"objective row not defined", 2, 4, 1, "NONE", TLpStatus::ModelError},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Recorder host;
        TLpModel m;
        m.Host = &host;
        LpInit(m);
        m.LpTraceEnabled = false;
        LpAddRow(m, "COUT", 'N');
        LpAddRow(m, "G", 'G');
        LpSetCoef(m, "COUT", "X", c.costX);
        LpSetCoef(m, "G", "X", 1);
        LpSetRhs(m, "G", c.rhsG);
        if (c.rhsL < 1e20) {
            LpAddRow(m, "L", 'L');
            LpSetCoef(m, "L", "X", 1);
            LpSetRhs(m, "L", c.rhsL);
        }
        const TLpStatus status = LpPrepareAndSolve(m, c.objective);
        EXPECT_EQ(status, c.status) << LpStatusText(status);
        EXPECT_EQ(m.LastStatus, status);
        EXPECT_EQ(LpSolutionFound(status), c.status == TLpStatus::Optimal);
        if (LpSolutionFound(status)) {
            EXPECT_NEAR(m.ObjectiveValue, 2, 1e-9);
            EXPECT_TRUE(m.ModelError.empty());
        }
        LpFree(m);
    }
}

TEST_F(LpModelCase, KernelEdgeCases)
{
    LpAddRow(m, "COUT", 'N');
    LpAddRow(m, "R", 'L');
    LpSetCoef(m, "R", "X", 1);
    ready();
    // Violations: 2e-11 over the upper bound counts, 5e-12 does not.
    TLpColumn& basic = m.col(1);
    basic.Upper = 1;
    m.BasicValues[1] = 1 + 2e-11;
    m.FeasibilityTolerance = 1e-12;
    LpMeasureInfeasibility(m);
    EXPECT_EQ(basic.Status, 1);
    EXPECT_EQ(m.InfeasibleCount, 1);
    EXPECT_NEAR(m.InfeasibilitySum, 2e-11, 1e-15);
    m.FeasibilityTolerance = 1e-9;
    LpMeasureInfeasibility(m); // below the total tolerance: feasible
    EXPECT_EQ(m.InfeasibleCount, 0);
    EXPECT_EQ(basic.Status, 0);
    m.BasicValues[1] = 1 + 5e-12;
    LpMeasureInfeasibility(m);
    EXPECT_EQ(basic.Status, 0);
    // An eta vector keeps entries above 1e-13 of the pivot only.
    std::vector<double> v = {0, 2, 1e-14, 3};
    m.RowCount = 3;
    const int32_t k = m.Eta.count();
    LpAddEta(m, v, 1, 3, 1);
    ASSERT_EQ(m.Eta.count(), k + 1);
    const auto first = size_t(m.Eta.Start[size_t(k)]);
    EXPECT_EQ(m.Eta.Start[size_t(k + 1)] - m.Eta.Start[size_t(k)], 2);
    EXPECT_EQ(m.Eta.Items[first].Value, 0.5);
    EXPECT_EQ(m.Eta.Items[first + 1].Row, 3);
    m.RowCount = 2;
}

TEST(LpParams, BuiltInListAndParsing)
{
    TLpParamList l;
    ParamListParse(l, LpBuiltInParams());
    EXPECT_EQ(l.Count, 17);
    EXPECT_EQ(ParamListGetInt(l, "PRICING"), 100);
    EXPECT_FALSE(ParamListGetBool(l, "TIGHT"));
    EXPECT_EQ(ParamListGetReal(l, "LO-LIMIT"), -1e30);
    EXPECT_EQ(ParamListGetInt(l, "MAXTIME"), 2000000000);
    ParamListParse(l, {"1", "2 flag=j"});
    EXPECT_TRUE(ParamListGetBool(l, "FLAG"));
    for (auto [word, value] : {std::pair{".5", 0.5}, {"5.", 5.0}, {"-.5", -0.5}}) {
        std::string t = word;
        EXPECT_EQ(LpParseReal(t), value) << word;
    }
}

TEST(LpFormat, NumbersAndDurations)
{
    EXPECT_EQ(LpFormatNumber(15, 1), std::string(14, ' ') + "1");
    EXPECT_EQ(LpFormatNumber(7, 1500), "  1.5E3");
    EXPECT_EQ(LpFormatNumber(7, 0.25), " 2.5E-1");
    EXPECT_EQ(LpFormatNumber(3, -2), " -2");
    EXPECT_EQ(LpFormatShort(1234.5), "1234.5");
    EXPECT_EQ(LpFormatShort(2.5e6), "2.5E6");
    EXPECT_EQ(LpFormatDuration(90061), "1d 1h 1' 1.0\"");
    EXPECT_EQ(LpFormatDuration(3725.5), " 1h 2' 5.5\"");
    EXPECT_EQ(LpFormatDuration(65), "1' 5.0\"");
}

// The diagnostic model file is MPS that GLPK's own reader takes: names longer
// than the fixed fields, a blank inside a name, blank set names, a column with
// bounds but no coefficient, and a right-hand side with many digits on a long
// row name. GLPK then finds the optimum our solver found.
TEST_F(LpModelCase, DiagnosticModelFileIsReadByGlpk)
{
    const std::string longue = "_MINQTEALIMCARTE", blanc = std::string("UFL") + char(254) + "MIN";
    const std::string x = "ALIMENT_NUMERO_12", y = "Y";
    LpAddRow(m, "COUT", 'N');
    LpAddRow(m, longue, 'G');
    LpAddRow(m, blanc, 'G');
    LpAddRow(m, "R", 'L');
    LpSetCoef(m, longue, x, 1);
    LpSetCoef(m, longue, y, 1);
    LpSetCoef(m, blanc, x, 0.9);
    LpSetCoef(m, blanc, y, 1.1);
    LpSetCoef(m, "R", x, 1);
    LpSetCoef(m, "COUT", x, 3.25);
    LpSetCoef(m, "COUT", y, 4.5);
    LpSetRhs(m, longue, 12.3456789);
    LpSetRhs(m, blanc, 11.75);
    LpSetRhs(m, "R", 8);
    LpSetBound(m, y, "UP", 30);
    LpSetBound(m, "VIDE", "LO", 1);
    LpSetBound(m, "VIDE", "UP", 2);
    m.ProblemName = "ZEPHRA";
    ready();
    ASSERT_EQ(LpSolve(m), TLpStatus::Optimal);
    const double objectif = m.ObjectiveValue;
    const auto dir = std::filesystem::temp_directory_path() / "lp_diag_glpk_test";
    std::filesystem::create_directories(dir);
    ASSERT_TRUE(LpWriteMps(m, dir.string()));
    const std::string fichier = (dir / "ZEPHRA.MAT").string();

    const int terminal = glp_term_out(GLP_OFF);
    glp_prob* p = glp_create_prob();
    const int lu = glp_read_mps(p, GLP_MPS_FILE, nullptr, fichier.c_str());
    EXPECT_EQ(lu, 0);
    if (lu == 0) {
        EXPECT_EQ(glp_get_num_rows(p), 3); // the objective is no row in GLPK
        EXPECT_EQ(glp_get_num_cols(p), 3);
        glp_create_index(p);
        EXPECT_GE(glp_find_row(p, "UFL_MIN"), 1);
        const int vide = glp_find_col(p, "VIDE");
        ASSERT_GE(vide, 1);
        EXPECT_EQ(glp_get_col_type(p, vide), GLP_DB);
        // Values are written 12 characters wide: about eight significant digits.
        EXPECT_NEAR(glp_get_row_lb(p, glp_find_row(p, longue.c_str())), 12.3456789, 1e-5);
        glp_smcp parm;
        glp_init_smcp(&parm);
        parm.msg_lev = GLP_MSG_OFF;
        ASSERT_EQ(glp_simplex(p, &parm), 0);
        EXPECT_EQ(glp_get_status(p), GLP_OPT);
        EXPECT_NEAR(glp_get_obj_val(p), objectif, 1e-6 * std::max(1.0, std::fabs(objectif)));
    }
    glp_delete_prob(p);
    glp_term_out(terminal);

    // Our own reader takes it too.
    std::ifstream in(fichier, std::ios::binary);
    const std::string texte((std::istreambuf_iterator<char>(in)), {});
    TLpModel relu;
    relu.LpTraceEnabled = false;
    LpInit(relu);
    relu.LpTraceEnabled = false;
    std::string erreur;
    EXPECT_TRUE(LpReadFreeMps(relu, texte, erreur)) << erreur;
    LpFree(relu);
    std::filesystem::remove_all(dir);
}

TEST_F(LpModelCase, DiagnosticFilesLeaveTheSolutionAsItWas)
{
    LpAddRow(m, "COUT", 'N');
    LpAddRow(m, "R", 'G');
    LpSetCoef(m, "R", "X", 1);
    LpSetCoef(m, "R", "Y", 2);
    LpSetCoef(m, "COUT", "X", 3);
    LpSetCoef(m, "COUT", "Y", 1);
    LpSetRhs(m, "R", 4);
    LpSetBound(m, "X", "FX", 5);
    m.ProblemName = "ZEPHRA";
    ready();
    ASSERT_EQ(LpSolve(m), TLpStatus::Optimal);
    const double x = m.col(column("X")).Activity, y = m.col(column("Y")).Activity;
    const auto dir = std::filesystem::temp_directory_path() / "lp_diag_test";
    std::filesystem::create_directories(dir);
    ASSERT_TRUE(LpWriteMps(m, dir.string()));
    ASSERT_TRUE(LpWriteSolution(m, dir.string()));
    EXPECT_EQ(m.col(column("X")).Activity, x);
    EXPECT_EQ(m.col(column("Y")).Activity, y);
    std::ifstream mps(dir / "ZEPHRA.MAT");
    std::string first, text((std::istreambuf_iterator<char>(mps)), {});
    EXPECT_EQ(text.rfind("NAME          ZEPHRA\r\n", 0), 0u);
    EXPECT_NE(text.find(" FX "), std::string::npos);
    EXPECT_EQ(text.find(" UP "), std::string::npos); // Y: 0 to infinity writes no bound
    std::ifstream los(dir / "ZEPHRA.LOS");
    std::getline(los, first);
    EXPECT_EQ(first, "OPTIMAL SOLUTION\r");
    std::filesystem::remove_all(dir);
}

} // namespace
