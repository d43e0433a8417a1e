/*
 * Checks the feed value helpers against worked numbers: the category code chosen from fill and
 * energy sums, the cation-anion balance, cost conversion between two currencies, and the automatic
 * PA and PT calculation over a ration-line table. The currency cases build TRatMonnaie values
 * directly. One test clears the global RatApp to show that the short overloads give 0 without it.
 * The AutoPATable fixture posts one record with a fixed composition and PA 7, PT 8. Each case then
 * sets and posts a few fields, runs CalculAutoPA, and cancels, so only the computed values are
 * dropped.
 */
#include "feeds/FeedValues.h"

#include "core/RatApplication.h"
#include "platform/dataset/Dataset.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>

namespace {

TEST(FeedValues, CategoryFromFillAndEnergy)
{
    // In these cases any non-zero fill sum gives 33000 whatever the energy; with no fill, a
    // non-zero energy gives 33001 and neither gives 33002.
    struct Case { double ue, uf; const char* code; };
    const Case cases[] = {
        {1.0, 0.0, "33000"},  // fill values but no energy: forage
        {0.95, 0.9, "33000"},
        {0.0, 0.9, "33001"},
        {0.0, 0.0, "33002"},
        {-0.1, 0.0, "33000"}, // any non-zero fill counts
    };
    for (const Case& c : cases) {
        EXPECT_EQ(CategorieAlimentSelonValeurs(SommeUE(c.ue), SommeUF(c.uf)), c.code) << c.ue << " " << c.uf;
        // Both argument orders name the same sums.
        EXPECT_EQ(CategorieAlimentSelonValeurs(SommeUF(c.uf), SommeUE(c.ue)), c.code);
    }
}

TEST(FeedValues, CationAnionBalance)
{
    struct Case { double na, k, cl, s, expected; };
    // One unit of the first argument adds 1000/23, about 43.478 (checked again below), and of the
    // second 1000/39; the third subtracts 1000/35.5 and the fourth 62.5 per unit. The last row is
    // the sum of these terms, so the balance is linear.
    const Case cases[] = {
        {0, 0, 0, 0, 0},
        {1, 0, 0, 0, 1000.0 / 23},
        {0, 1, 0, 0, 1000.0 / 39},
        {0, 0, 1, 0, -1000.0 / 35.5},
        {0, 0, 0, 1, -62.5},
        {2, 10, 4, 2, 2000.0 / 23 + 10000.0 / 39 - 4000.0 / 35.5 - 125},
    };
    for (const Case& c : cases)
        EXPECT_DOUBLE_EQ(BilanCationAnion(c.na, c.k, c.cl, c.s), c.expected);
    EXPECT_NEAR(BilanCationAnion(1, 0, 0, 0), 43.478260869, 1e-8);
}

TEST(FeedValues, CurrencyConversion)
{
    // kg1 and kg2 are the weight bases of a price in each currency. In the second row the bases
    // are equal, so only the rate applies: 100 x 6.55957 = 655.957.
    struct Case { int kg1, kg2; double coeff, price, to2, to1; };
    const Case cases[] = {
        {1000, 1, 2.0, 200, 0.4, 200},  // 200 per 1000 kg is 0.4 per kg at a rate of 2
        {1000, 1000, 6.55957, 100, 655.957, 100},
        {1000, 1, 0.0, 200, 0, 0},      // no rate: both directions give 0
        {0, 1, 2.0, 200, 0, 0},         // no basis for currency 1
        {1000, 0, 2.0, 200, 0, 0},      // no basis for currency 2
    };
    for (const Case& c : cases) {
        TRatMonnaie m1, m2;
        m1.NbKgPourPrix = c.kg1;
        m2.NbKgPourPrix = c.kg2;
        EXPECT_NEAR(CoutMonnaie1VersMonnaie2(c.price, m1, m2, c.coeff), c.to2, 1e-9) << c.kg1 << "/" << c.kg2;
        // The reverse conversion starts from to2. In the rows where that is 0, it starts from the
        // price instead, so those rows check that the reverse direction also gives 0.
        EXPECT_NEAR(CoutMonnaie2VersMonnaie1(c.to2 == 0 ? c.price : c.to2, m1, m2, c.coeff), c.to1, 1e-9);
    }
}

TEST(FeedValues, ConversionWithoutApplicationObjectGivesZero)
{
    // RatApp is a global, so it is saved and put back; EXPECT failures do not return early, so the
    // restore always runs.
    TRatApplication* saved = RatApp;
    RatApp = nullptr;
    EXPECT_EQ(CoutMonnaie1VersMonnaie2(100), 0);
    EXPECT_EQ(CoutMonnaie2VersMonnaie1(100), 0);
    RatApp = saved;
}

// A ration-line-like table: the prefix comes from its first column.
class AutoPATable : public ::testing::Test {
protected:
    void SetUp() override
    {
        static const vx::FieldDef defs[] = {
            {"DRA_NOALI", vx::FieldType::Integer},   {"DRA_CALCAUTOPA", vx::FieldType::Boolean},
            {"DRA_TYPE", vx::FieldType::String, 20}, {"DRA_TYPSPE", vx::FieldType::String, 50},
            {"DRA_NDF", vx::FieldType::Float},       {"DRA_LC", vx::FieldType::Float},
            {"DRA_PECTINES", vx::FieldType::Float},  {"DRA_CATOT", vx::FieldType::Float},
            {"DRA_BIOPH", vx::FieldType::Float},     {"DRA_LIGNINE", vx::FieldType::Float},
            {"DRA_IFIB", vx::FieldType::Float},      {"DRA_AG", vx::FieldType::Float},
            {"DRA_AMIDSOLUBLE", vx::FieldType::Float}, {"DRA_SUCRE", vx::FieldType::Float},
            {"DRA_UFL", vx::FieldType::Float},       {"DRA_MM", vx::FieldType::Float},
            {"DRA_MAT", vx::FieldType::Float},       {"DRA_AGV", vx::FieldType::Float},
            {"DRA_UEL", vx::FieldType::Float},       {"DRA_UEB", vx::FieldType::Float},
            {"DRA_UEM", vx::FieldType::Float},       {"DRA_PA", vx::FieldType::Float},
            {"DRA_PT", vx::FieldType::Float},
        };
        t.setFieldDefs(defs);
        t.open();
        ASSERT_TRUE(t.append());
        // Names are given without the DRA_ prefix and the loop adds it; PA 7 and PT 8 are the
        // values that cases expecting no recalculation compare against, and UEL, UEB and UEM start
        // null.
        const std::map<std::string, double> composition = {
            {"NDF", 50}, {"LC", 30}, {"PECTINES", 2}, {"CATOT", 5}, {"BIOPH", 100}, {"LIGNINE", 4},
            {"IFIB", 10}, {"AG", 3}, {"AMIDSOLUBLE", 0}, {"SUCRE", 5}, {"UFL", 0.9}, {"MM", 10},
            {"MAT", 15}, {"AGV", 1}, {"PA", 7}, {"PT", 8}};
        for (const auto& [name, v] : composition)
            t.fieldByName("DRA_" + name).setAsFloat(v);
        t.fieldByName("DRA_CALCAUTOPA").setAsBoolean(true);
        ASSERT_TRUE(t.post());
    }
    void set(const std::string& name, const vx::Variant& v)
    {
        // A browsing table is put in edit first, so several set calls share one edit, and the
        // caller's post stores them all.
        if (t.state() == vx::DatasetState::Browse)
            t.edit();
        t.fieldByName("DRA_" + name).setValue(v);
    }
    double get(const char* name) { return t.fieldByName(std::string("DRA_") + name).asFloat(); }

    vx::Dataset t;
};

TEST_F(AutoPATable, ValuesByFeedClass)
{
    struct Case {
        const char* what; const char* type; const char* typspe; double uel; double pa; double pt;
    };
    // Every class case expects this same PT, so PT here depends neither on the type pair nor on
    // UEL.
    const double pt = 8.6423125;
    const Case cases[] = {
        {"forage kind 2 (d 0.01870, e 0.3945, f 3)", "33000", "34001", 1.0, 49.00719851576994, pt},
        {"concentrate kind 1 with b = 1", "33001", "34011", 0.0, 41.031734693877546, pt},
        {"other feeds get PA 0", "33002", "34021", 0.0, 0.0, pt},
        {"a pair outside the table gets PA 0", "33001", "34001", 0.0, 0.0, pt},
        {"an empty specific type gets PA 0", "33001", "", 0.0, 0.0, pt},
    };
    for (const Case& c : cases) {
        set("TYPE", c.type);
        set("TYPSPE", c.typspe);
        set("UEL", c.uel);
        // Posting first makes CalculAutoPA start from a browsing record, which the next check
        // shows it puts in edit itself.
        t.post();
        CalculAutoPA(t);
        EXPECT_EQ(t.state(), vx::DatasetState::Edit) << c.what; // a browsing table is put in edit
        EXPECT_NEAR(get("PA"), c.pa, 1e-9) << c.what;
        EXPECT_NEAR(get("PT"), c.pt, 1e-9) << c.what;
        // Cancel drops only the computed PA and PT; the posted TYPE, TYPSPE and UEL stay for the
        // next case.
        t.cancel();
    }
}

TEST_F(AutoPATable, IncompleteOrSwitchedOffRecordKeepsItsValues)
{
    struct Case { const char* what; const char* field; vx::Variant value; vx::Variant stored; };
    const Case cases[] = {
        {"empty lignin in a kind-1 feed", "LIGNINE", vx::Variant(), vx::Variant(4.0)},
        {"empty ash", "MM", vx::Variant(), vx::Variant(10.0)},
        {"automatic values off", "CALCAUTOPA", vx::Variant(false), vx::Variant(true)},
    };
    for (const Case& c : cases) {
        set("TYPE", "33001");
        set("TYPSPE", "34011");
        set(c.field, c.value);
        t.post();
        CalculAutoPA(t);
        // PA and PT keep the fixture's 7 and 8, so the calculation left this record untouched.
        EXPECT_EQ(get("PA"), 7) << c.what;
        EXPECT_EQ(get("PT"), 8) << c.what;
        t.cancel();
        set(c.field, c.stored);
        t.post();
    }
}

TEST_F(AutoPATable, EmptyFillValuesDoNotStopAConcentrate)
{
    set("TYPE", "33001");
    set("TYPSPE", "34011");
    set("UEL", vx::Variant());
    set("UEB", vx::Variant());
    set("UEM", vx::Variant());
    // There is no post here: the record is still in edit from set, and CalculAutoPA works on it as
    // it is.
    CalculAutoPA(t);
    EXPECT_NEAR(get("PA"), 41.031734693877546, 1e-9);
}

TEST_F(AutoPATable, AllAshForageStaysFinite)
{
    set("TYPE", "33000");
    set("TYPSPE", "34001");
    set("MM", 100.0);
    CalculAutoPA(t);
    // Ash at 100 is the extreme input; only a finite PA is required, not a given value.
    EXPECT_TRUE(std::isfinite(get("PA")));
}

} // namespace
