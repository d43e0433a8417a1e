// The typed field readers and writers over a record table, and field handlers
// that recompute one another.
#include "core/FieldAccess.h"
#include "feeds/MvrRatMemTable.h"
#include "platform/text/NumberFormat.h"

#include <gtest/gtest.h>

#include <cmath>

using vx::FieldKind;
using vx::FieldType;

namespace {

// Each row gives name, size, type, label, kind, tag and display format, in the order the table
// tests read them back.
constexpr TFieldStruct kColumns[] = {
    {"F_INT", 0, FieldType::Integer, "", FieldKind::Data, 0, ""},
    {"F_REEL", 0, FieldType::Float, "", FieldKind::Data, 0, "0.00"},
    {"F_DATE", 0, FieldType::DateTime, "", FieldKind::Data, 0, ""},
    {"F_BOOL", 0, FieldType::Boolean, "", FieldKind::Data, 0, ""},
    {"F_TEXTE", 4, FieldType::String, "", FieldKind::Data, 0, ""},
    {"F_REEL2", 0, FieldType::Float, "", FieldKind::Data, 0, ""},
};

class FieldAccessTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Fixing the decimal separator makes results like "2.5" independent of whatever separator
        // was set before.
        vx::FormatSettings::setDecimalSeparator('.');
        t.InitialiseFields(kColumns);
        ASSERT_TRUE(t.open());
        ASSERT_TRUE(t.append());
    }
    vx::Field& f(const char* name) { return t.fieldByName(name); }
    TMvrRatMemTable t;
};

TEST_F(FieldAccessTest, NullFieldsReadAsTheEmptyValues)
{
    // Null fields read as fixed empty values: 2147483647 (the largest int) for integer and real, 0
    // for a date, false and empty text; the writers map these values back to null.
    EXPECT_EQ(LireChampEntier(f("F_INT")), 2147483647);
    EXPECT_EQ(LireChampReel(f("F_REEL")), 2147483647.0);
    EXPECT_EQ(LireChampDate(f("F_DATE")), 0.0);
    EXPECT_FALSE(LireChampBooleen(f("F_BOOL")));
    EXPECT_EQ(LireChampTexte(f("F_TEXTE")), "");
}

TEST_F(FieldAccessTest, WritersTurnTheEmptyValuesIntoNull)
{
    struct RealCase { double value; bool null; };
    // Reals within 0.0000005 of 2147483647 count as empty and become null, while 0.00001 above it
    // is stored, so the tolerance lies between the two.
    for (RealCase c : {RealCase{2147483647.0, true}, {2147483647.0000005, true}, {2147483646.9999995, true},
                       {2147483646.0, false}, {2147483647.00001, false}, {0.0, false}, {-2147483647.0, false}}) {
        EcrireChampReel(f("F_REEL"), c.value);
        EXPECT_EQ(f("F_REEL").isNull(), c.null) << c.value;
        if (!c.null)
            EXPECT_EQ(LireChampReel(f("F_REEL")), c.value);
    }
    struct IntCase { int value; bool null; };
    // For integers both 2147483647 and -2147483647 write null, while the true minimum -2147483648
    // is stored.
    for (IntCase c : {IntCase{2147483647, true}, {-2147483647, true}, {2147483646, false},
                      {0, false}, {-2147483647 - 1, false}}) {
        EcrireChampEntier(f("F_INT"), c.value);
        EXPECT_EQ(f("F_INT").isNull(), c.null) << c.value;
        if (!c.null)
            EXPECT_EQ(LireChampEntier(f("F_INT")), c.value);
    }
    // A date of 0 is the empty date, so writing it clears the field.
    EcrireChampDate(f("F_DATE"), 0);
    EXPECT_TRUE(f("F_DATE").isNull());
    EcrireChampDate(f("F_DATE"), 45000.25);
    EXPECT_EQ(LireChampDate(f("F_DATE")), 45000.25);
    EcrireChampBooleen(f("F_BOOL"), false);
    EXPECT_FALSE(f("F_BOOL").isNull()); // false is stored, not cleared
    EcrireChampTexte(f("F_TEXTE"), "abcdef");
    // F_TEXTE has size 4, so longer text keeps only its first four characters.
    EXPECT_EQ(LireChampTexte(f("F_TEXTE")), "abcd");
}

TEST_F(FieldAccessTest, ReadingTheEmptyValueAndWritingItBackKeepsTheFieldNull)
{
    // Copying through the helpers keeps nulls: the empty value read from a null field writes back
    // as null.
    EcrireChampReel(f("F_REEL2"), LireChampReel(f("F_REEL")));
    EXPECT_TRUE(f("F_REEL2").isNull());
    EcrireChampEntier(f("F_INT"), LireChampEntier(f("F_INT")));
    EXPECT_TRUE(f("F_INT").isNull());
    // An earlier value is cleared by writing the empty value.
    EcrireChampReel(f("F_REEL2"), 3);
    EcrireChampReel(f("F_REEL2"), LireChampReel(f("F_REEL")));
    EXPECT_TRUE(f("F_REEL2").isNull());
}

TEST_F(FieldAccessTest, CopierChampGoesThroughTheDestinationType)
{
    f("F_REEL").setAsFloat(2.5);
    f("F_TEXTE").setAsString("12");
    struct Case { const char* dst; const char* src; const char* expected; };
    const Case cases[] = {
        {"F_INT", "F_REEL", "2"},       // half to even
        {"F_REEL2", "F_TEXTE", "12"},
        {"F_TEXTE", "F_REEL", "2.5"},
        {"F_BOOL", "F_REEL", "True"},
        {"F_REEL2", "F_DATE", ""},      // null source clears
    };
    // Each destination is first set to 1, so the result shows what the copy wrote; for a null
    // source that means clearing.
    for (const auto& c : cases) {
        f(c.dst).setAsFloat(1);
        CopierChamp(f(c.dst), f(c.src));
        EXPECT_EQ(f(c.dst).asString(), c.expected) << c.dst << " <- " << c.src;
    }
    f("F_DATE").setAsFloat(100);
    f("F_REEL").setAsFloat(7);
    CopierChamp(f("F_DATE"), f("F_REEL")); // date destinations are left alone
    EXPECT_EQ(f("F_DATE").asFloat(), 100);
}

// Dry matter percentage, as-fed and dry quantities: each recomputes the others,
// as the feed minerals and the line quantities do; a guard stops the echo.
TEST_F(FieldAccessTest, ValidatorCascadeOverThreeFields)
{
    vx::Field& pct = f("F_REEL");   // dry matter %
    vx::Field& asFed = f("F_REEL2"); // kg as fed
    vx::Field& dry = f("F_INT");     // kg of dry matter (integer: rounded half to even)
    bool busy = false;
    int runs = 0;
    // guarded wraps a handler with a shared busy flag. When a handler writes a field whose own
    // handler fires, that inner run only counts and returns, so the three fields recompute each
    // other once instead of looping.
    auto guarded = [&](auto body) {
        return [&, body](vx::Field& self) {
            ++runs;
            if (busy)
                return;
            busy = true;
            try {
                body(self);
            } catch (...) {
                busy = false;
                throw;
            }
            busy = false;
        };
    };
    asFed.setOnValidate(guarded([&](vx::Field& self) {
        // dry = round(asFed x pct / 100); with pct 50, 10 kg as fed gives 5.
        EcrireChampEntier(dry, int(std::lround(self.asFloat() * LireChampReel(pct) / 100)));
    }));
    dry.setOnValidate(guarded([&](vx::Field& self) {
        // asFed = dry x 100 / pct; with pct 50, a dry value of 8 gives 16 kg as fed.
        EcrireChampReel(asFed, self.asInteger() * 100.0 / LireChampReel(pct));
    }));
    pct.setOnValidate(guarded([&](vx::Field& self) {
        // A percentage outside (0, 100] aborts: setAsFloat then returns false and the old value
        // stays, as the 120 case shows.
        if (self.asFloat() <= 0 || self.asFloat() > 100)
            throw vx::AbortOperation();
        if (!asFed.isNull())
            dry.setAsFloat(asFed.asFloat() * self.asFloat() / 100);
    }));

    pct.setAsFloat(50);
    EXPECT_TRUE(asFed.setAsFloat(10));
    EXPECT_EQ(dry.asInteger(), 5);
    EXPECT_TRUE(dry.setAsInteger(8));
    EXPECT_DOUBLE_EQ(asFed.asFloat(), 16);
    EXPECT_TRUE(pct.setAsFloat(25)); // sees its new value: 16 x 25 % = 4
    EXPECT_EQ(dry.asInteger(), 4);
    EXPECT_TRUE(pct.setAsFloat(15.625)); // 16 x 15.625 % = 2.5 -> 2
    EXPECT_EQ(dry.asInteger(), 2);
    EXPECT_FALSE(pct.setAsFloat(120));
    EXPECT_DOUBLE_EQ(pct.asFloat(), 15.625);
    // busy is false after the 120 abort, so the catch reset it.
    EXPECT_FALSE(busy);
    EXPECT_GT(runs, 0);
    // Detaching one handler breaks the chain there.
    dry.setOnValidate(nullptr);
    dry.setAsInteger(1);
    EXPECT_DOUBLE_EQ(asFed.asFloat(), 16);
    EXPECT_TRUE(t.post());
}

} // namespace
