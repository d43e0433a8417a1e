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

// A clock that runs a minute per reading: refactorisation follows the work done,
// so a slow machine takes the same pivots as a fast one.
class RacingClock final : public TLpClock {
public:
    double t = 0;
    double now() override { return t += 60; }
};

TEST(LpHost, PivotsDoNotDependOnTheClock)
{
    struct Run {
        TLpStatus status;
        int32_t iterations, refactors;
        std::vector<double> activity;
    };
    auto solve = [](TLpClock* clock, uint64_t seed) {
        lpgen::Rng g(seed);
        TLpModel lp;
        lp.Clock = clock;
        lpgen::build(lp, lpgen::optimisation(g));
        LpPrepare(lp);
        Run r{LpSolve(lp), lp.IterationCount, lp.RefactorCount, {}};
        for (int32_t p = 1; p <= lp.ColumnCount; ++p)
            r.activity.push_back(lp.col(p).Activity);
        LpFree(lp);
        return r;
    };
    RacingClock racing;
    for (uint64_t seed : {1u, 2u, 3u}) {
        const Run a = solve(nullptr, seed), b = solve(&racing, seed);
        EXPECT_EQ(a.status, b.status) << seed;
        EXPECT_EQ(a.iterations, b.iterations) << seed;
        EXPECT_EQ(a.refactors, b.refactors) << seed;
        EXPECT_GT(a.refactors, 2) << seed;
        EXPECT_EQ(a.activity, b.activity) << seed;
    }
}

} // namespace
