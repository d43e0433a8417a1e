#include "platform/dataset/DatasetScopes.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

using namespace vx;

namespace {

const FieldDef kFields[] = {{"ID", FieldType::Integer}, {"QTY", FieldType::Float}};

struct Table {
    Dataset t;
    Table()
    {
        t.setFieldDefs(kFields);
        t.open();
        for (int id : {1, 2, 3}) {
            t.append();
            t.fieldByName("ID").setAsInteger(id);
            t.post();
        }
    }
};

// Runs body inside a scope and leaves it by return or by throw.
template <class Body>
void leave(bool byThrow, Body body)
{
    try {
        body();
        if (byThrow)
            throw std::runtime_error("out");
    } catch (const std::runtime_error&) {
    }
}

} // namespace

TEST(DatasetScopes, EachHandlerIsOffInsideAndBackAfterAReturnOrAThrow)
{
    for (bool byThrow : {false, true}) {
        SCOPED_TRACE(byThrow ? "throw" : "return");
        Table tb;
        Field& qty = tb.t.fieldByName("QTY");
        int validated = 0, changed = 0, scrolled = 0;
        qty.setOnValidate([&](Field&) { ++validated; });
        qty.setOnChange([&](Field&) { ++changed; });
        tb.t.afterScroll = [&](Dataset&) { ++scrolled; };
        leave(byThrow, [&] {
            DetachedValidator v(qty);
            DetachedChangeHandler c(qty);
            DetachedEvents e{&tb.t.afterScroll};
            tb.t.first();
            tb.t.edit();
            qty.setAsFloat(1);
            tb.t.post();
            tb.t.next();
        });
        EXPECT_EQ(validated + changed + scrolled, 0);
        tb.t.first();
        tb.t.edit();
        qty.setAsFloat(2);
        tb.t.post();
        EXPECT_EQ(validated, 1);
        EXPECT_EQ(changed, 1);
        EXPECT_GE(scrolled, 1);
    }
}

TEST(DatasetScopes, ControlsComeBackAndThePositionOnlyWhenKept)
{
    struct Case {
        bool keep, byThrow;
        int idAfter;
    } cases[] = {{true, false, 2}, {true, true, 2}, {false, false, 3}, {false, true, 3}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.keep) + std::to_string(c.byThrow));
        Table tb;
        tb.t.first();
        tb.t.next();
        leave(c.byThrow, [&] {
            ControlsDisabled d(tb.t, c.keep);
            EXPECT_TRUE(tb.t.controlsDisabled());
            tb.t.last();
        });
        EXPECT_FALSE(tb.t.controlsDisabled());
        EXPECT_EQ(tb.t.fieldByName("ID").asInteger(), c.idAfter);
    }
}

TEST(DatasetScopes, AReturnToThePositionThatThrowsLeavesTheControlsOnAndTheProgramRunning)
{
    Table tb;
    tb.t.first();
    {
        ControlsDisabled d(tb.t, true);
        tb.t.last();
        tb.t.edit();
        tb.t.fieldByName("QTY").setAsFloat(5);
        tb.t.beforePost = [](Dataset&) { throw std::runtime_error("refused"); };
    }
    EXPECT_FALSE(tb.t.controlsDisabled());
}

TEST(DatasetScopes, ALiftedFilterComesBackWithWhatTheOptionsKeep)
{
    struct Case {
        const char* name;
        FilterLifted::Options o;
        bool byThrow;
        int seenInside; // rows a walk inside the scope reaches
        int idAfter;    // current row after the scope
        double qtyOfRow3;
    } cases[] = {
        {"default, return", {}, false, 3, 1, 7},
        {"position kept", {.keepPosition = true}, false, 3, 3, 7},
        {"position kept through a throw", {.keepPosition = true}, true, 3, 3, 7},
        {"edit left by a throw cancelled", {.keepPosition = true, .cancelEditOnThrow = true}, true, 3, 3, 0},
        {"filter kept", {.liftFilter = false, .keepPosition = true}, false, 2, 3, 7},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Table tb;
        tb.t.onFilterRecord = [&](Dataset& d, bool& accept) { accept = d.fieldByName("ID").asInteger() != 2; };
        tb.t.setFiltered(true);
        tb.t.last();
        int seen = 0;
        leave(false, [&] {
            FilterLifted lifted(tb.t, c.o);
            EXPECT_TRUE(tb.t.controlsDisabled());
            for (tb.t.first(); !tb.t.eof(); tb.t.next())
                ++seen;
            tb.t.last();
            tb.t.edit();
            tb.t.fieldByName("QTY").setAsFloat(7);
            if (c.byThrow)
                throw std::runtime_error("out");
            tb.t.post();
        });
        EXPECT_EQ(seen, c.seenInside);
        EXPECT_FALSE(tb.t.controlsDisabled());
        EXPECT_TRUE(tb.t.filtered());
        EXPECT_FALSE(tb.t.isEditing());
        EXPECT_EQ(tb.t.fieldByName("ID").asInteger(), c.idAfter);
        tb.t.last();
        EXPECT_DOUBLE_EQ(tb.t.fieldByName("QTY").asFloat(), c.qtyOfRow3);
    }
}

TEST(DatasetScopes, AnUnfilteredTableIsLeftUnfilteredWhereTheScopeLeftIt)
{
    Table tb;
    tb.t.first();
    {
        FilterLifted lifted(tb.t, {.refreshViews = false});
        tb.t.last();
    }
    EXPECT_FALSE(tb.t.filtered());
    EXPECT_EQ(tb.t.fieldByName("ID").asInteger(), 3);
}

TEST(DatasetScopes, AMoveRefusedWhileTheFilterIsLiftedGivesTheTableBack)
{
    Table tb;
    tb.t.onFilterRecord = [](Dataset& d, bool& accept) { accept = d.fieldByName("ID").asInteger() != 2; };
    tb.t.setFiltered(true);
    tb.t.beforeScroll = [](Dataset&) { throw std::runtime_error("refused"); };
    EXPECT_THROW(FilterLifted(tb.t, {.keepPosition = true}), std::runtime_error);
    tb.t.beforeScroll = nullptr;
    EXPECT_TRUE(tb.t.filtered());
    EXPECT_FALSE(tb.t.controlsDisabled());
}
