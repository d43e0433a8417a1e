// The solver's built-in host: messages and pending events go through the
// program's user-interface port.
#include "LpGenerator.h"

#include "platform/ui/ScriptedUi.h"

#include <gtest/gtest.h>

namespace {

TEST(LpHost, BuiltInHostUsesTheUserInterfacePort)
{
    vx::ui::ScriptedUi ui;
    vx::ui::ScopedUi scope(ui);

    TLpModel m; // no host of its own: the built-in one answers
    LpInit(m);
    m.LpTraceEnabled = false;
    ASSERT_TRUE(LpAddRow(m, "R", 'G'));
    EXPECT_FALSE(LpAddRow(m, "R", 'L'));
    ASSERT_EQ(ui.messages().size(), 1u);
    EXPECT_EQ(ui.messages()[0].text, "ROW R ALREADY DEFINED");
    EXPECT_EQ(ui.messages()[0].type, vx::ui::Plain);
    EXPECT_EQ(ui.messages()[0].buttons, vx::ui::ButtonOk | vx::ui::ButtonCancel);
    LpFree(m);

    // A solve of many iterations lets window events run every 10 steps.
    lpgen::Rng g(3);
    TLpModel lp;
    lpgen::build(lp, lpgen::optimisation(g, 110, 12));
    LpPrepare(lp);
    ASSERT_EQ(LpSolve(lp), TLpStatus::Optimal);
    ASSERT_GE(lp.IterationCount, 20);
    EXPECT_GE(ui.processEventsCount(), lp.IterationCount / 10);
    EXPECT_EQ(ui.messages().size(), 1u);
    LpFree(lp);
}

// Clocks for the refactorisation pacing: one that runs a minute per reading and one
// that stands still.
class RacingClock final : public TLpClock {
public:
    double t = 0;
    double now() override { return t += 60; }
};
class FrozenClock final : public TLpClock {
public:
    double now() override { return 0; }
};

struct Solved {
    TLpStatus status;
    double objective;
    int32_t iterations, refactors;
    std::vector<double> activity;
};

Solved solveOptimisation(TLpClock* clock, uint64_t seed)
{
    lpgen::Rng g(seed);
    TLpModel lp;
    lp.Clock = clock;
    lpgen::build(lp, lpgen::optimisation(g));
    LpPrepare(lp);
    Solved r{LpSolve(lp), lp.ObjectiveValue, lp.IterationCount, lp.RefactorCount, {}};
    for (int32_t p = 1; p <= lp.ColumnCount; ++p)
        r.activity.push_back(lp.col(p).Activity);
    LpFree(lp);
    return r;
}

TEST(LpHost, RefactorisationFollowsTheInjectedClockAndRunsReplay)
{
    for (uint64_t seed : {1u, 2u, 3u}) {
        SCOPED_TRACE(seed);
        // Without a clock the pacing reads the work done: a replay takes the same pivots.
        const Solved a = solveOptimisation(nullptr, seed), b = solveOptimisation(nullptr, seed);
        EXPECT_EQ(a.iterations, b.iterations);
        EXPECT_EQ(a.refactors, b.refactors);
        EXPECT_EQ(a.activity, b.activity);
        // A clock that races refactorises after every 50 basis changes, one that stands
        // still only when the eta file is full; the same clock replays the same run.
        RacingClock r1, r2;
        FrozenClock frozen;
        const Solved fast = solveOptimisation(&r1, seed), again = solveOptimisation(&r2, seed);
        const Solved still = solveOptimisation(&frozen, seed);
        EXPECT_EQ(fast.activity, again.activity);
        EXPECT_GT(fast.refactors, still.refactors);
        for (const Solved* run : {&fast, &still}) {
            EXPECT_EQ(run->status, a.status);
            EXPECT_NEAR(run->objective, a.objective, 1e-7 * std::max(1.0, std::fabs(a.objective)));
        }
    }
}

} // namespace
