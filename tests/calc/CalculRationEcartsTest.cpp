// Balance rows: row "4" = row "0" - row "2", row "5" = row "1" - row "3".
#include "MoteurFixture.h"

namespace {

constexpr double Vide = ValeurVide;

struct EcartCase {
    const char* name;
    double apport, besoin; // Vide: the field has no value
    double attendu;
};

TEST_F(EngineRows, DailyBalanceOfOneField)
{
    const EcartCase cases[] = {
        {"rounded to two decimals", 17.234, 16.5, 0.73},
        {"a shortfall is negative", 10, 12.5, -2.5},
        {"exactly covered is 0, not empty", 16.5, 16.5, 0},
        {"no supply value", Vide, 16.5, Vide},
        {"no requirement value", 17, Vide, Vide},
        {"half a hundredth to even", 0.125, 0, 0.12},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        cumuls.emptyTable();
        cumul("1", {});
        cumul("3", {});
        cumul("5", {{"CRA_UFL", 99}});
        if (c.apport != Vide)
            cumul("1", {{"CRA_UFL", c.apport}});
        if (c.besoin != Vide)
            cumul("3", {{"CRA_UFL", c.besoin}});
        engine.CalculerEcartsJour();
        EXPECT_NEAR(valeur("5", "CRA_UFL"), c.attendu, 1e-9);
    }
}

TEST_F(EngineRows, PerKgBalanceReadsRowsZeroAndTwo)
{
    cumul("0", {{"CRA_NDF", 42}, {"CRA_NATOT", 1.5}});
    cumul("2", {{"CRA_NDF", 35}, {"CRA_NATOT", 2}});
    cumul("1", {{"CRA_NDF", 1000}});
    cumul("4", {});
    cumul("5", {});
    engine.CalculerEcartsKg();
    EXPECT_NEAR(valeur("4", "CRA_NDF"), 7, 1e-9);
    EXPECT_NEAR(valeur("4", "CRA_NATOT"), -0.5, 1e-9);
    EXPECT_EQ(valeur("5", "CRA_NDF"), Vide); // the daily row is another call
}

// A row that is missing gives no balance at all: not the other row's value.
TEST_F(EngineRows, MissingSupplyOrRequirementRowLeavesTheBalanceEmpty)
{
    for (const char* manquante : {"1", "3"}) {
        SCOPED_TRACE(manquante);
        cumuls.emptyTable();
        if (std::string(manquante) != "1")
            cumul("1", {{"CRA_UFL", 17}, {"CRA_PDIN", 2000}});
        if (std::string(manquante) != "3")
            cumul("3", {{"CRA_UFL", 16}, {"CRA_PDIN", 1900}});
        cumul("5", {{"CRA_UFL", 99}, {"CRA_PDIN", 99}});
        engine.CalculerEcartsJour();
        EXPECT_EQ(valeur("5", "CRA_UFL"), Vide);
        EXPECT_EQ(valeur("5", "CRA_PDIN"), Vide);
    }
}

TEST_F(EngineRows, MissingBalanceRowIsSkipped)
{
    cumul("1", {{"CRA_UFL", 17}});
    cumul("3", {{"CRA_UFL", 16}});
    cumul("5", {{"CRA_UFL", 5}}, 20); // another ration's row stays as it is
    engine.CalculerEcartsJour();
    EXPECT_EQ(valeur("5", "CRA_UFL"), -1);
    const std::array<vx::Variant, 2> cle{vx::Variant(std::int32_t(20)), vx::Variant("5")};
    cumuls.setFiltered(false);
    ASSERT_TRUE(cumuls.locate("CRA_NORAT;CRA_NOMCUMUL", cle));
    EXPECT_EQ(cumuls.fieldByName("CRA_UFL").asFloat(), 5);
}

// Digestible sodium, potassium and chlorine are balanced for growing cattle only;
// fields outside the list (the quantities) stay empty.
TEST_F(EngineRows, DigestibleSodiumIsBalancedForGrowthTypesOnly)
{
    struct Case {
        int type;
        bool nadig;
    } cases[] = {{3, true}, {4, true}, {15, true}, {1, false}, {7, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.type);
        RatApp->TypeCalcul = c.type;
        cumuls.emptyTable();
        cumul("1", {{"CRA_NADIG", 30}, {"CRA_NATOT", 40}, {"CRA_KGMS", 20}, {"CRA_CLDIG", 9}});
        cumul("3", {{"CRA_NADIG", 25}, {"CRA_NATOT", 33}, {"CRA_KGMS", 18}, {"CRA_CLDIG", 10}});
        cumul("5", {});
        engine.CalculerEcartsJour();
        EXPECT_NEAR(valeur("5", "CRA_NATOT"), 7, 1e-9);
        EXPECT_EQ(valeur("5", "CRA_KGMS"), Vide);
        if (c.nadig) {
            EXPECT_NEAR(valeur("5", "CRA_NADIG"), 5, 1e-9);
            EXPECT_NEAR(valeur("5", "CRA_CLDIG"), -1, 1e-9);
        } else {
            EXPECT_EQ(valeur("5", "CRA_NADIG"), Vide);
            EXPECT_EQ(valeur("5", "CRA_CLDIG"), Vide);
        }
    }
}

} // namespace
