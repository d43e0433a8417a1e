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

} // namespace
