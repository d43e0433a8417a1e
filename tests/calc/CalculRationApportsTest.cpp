// Supplies per day (row "1") and per kg of dry matter (row "0").
#include "MoteurFixture.h"

#include "platform/dataset/DatasetErrors.h"

#include <cmath>

namespace {

class Apports : public MoteurTest {
protected:
    void SetUp() override
    {
        MoteurTest::SetUp();
        param("EqSubst", "0.5");
    }
    void calculer(double msRation)
    {
        ASSERT_TRUE(moteur.PreparerLignes(false));
        moteur.TotalRation.MS = msRation;
        moteur.CumulerApports();
        moteur.ApportsParKgMS();
    }
};

TEST_F(Apports, WorkedSupplies)
{
    // Forage: 10 kg DM, 12 kg as fed; concentrate: 5 kg as fed, 4.4 kg DM; a
    // mineral of 5 kg as fed with a price of 200 per 1000 kg.
    ligne({{"DRA_UEL", 1.0}, {"DRA_UFL", 0.9}, {"DRA_KGMS", 10}, {"DRA_KGMB", 12}, {"DRA_NDF", 50},
           {"DRA_PDIE", 80}, {"DRA_LYSDI", 7}, {"DRA_MATGRA", 3}, {"DRA_MATGRALIBRE", 10}});
    ligne({{"DRA_UFL", 1.1}, {"DRA_KGMS", 4.4}, {"DRA_KGMB", 5}, {"DRA_PMS", 88}, {"DRA_NDF", 20}, {"DRA_PDIE", 100}});
    ligne({{"DRA_COUT1", 200}, {"DRA_COUT2", 3}, {"DRA_KGMB", 5}, {"DRA_KGMS", 4.5}, {"DRA_CADIG", 10}});
    calculer(18.9);
    struct Cas {
        const char* code;
        const char* champ;
        double valeur;
    };
    const double kgms = 18.9, kgmb = 22;
    const Cas cas[] = {
        {"1", "CRA_UFL", 10 * 0.9 + 5 * 1.1},
        {"1", "CRA_COUT1", 1},
        {"1", "CRA_COUT2", 15},
        {"1", "CRA_KGMS", kgms},
        {"1", "CRA_KGMB", kgmb},
        {"1", "CRA_PMS", kgms / kgmb * 100},
        {"1", "CRA_NDF", (5 + 1) / kgms * 100},
        {"1", "CRA_PDIE", 800 + 500},
        {"1", "CRA_LYSDI", 0.07 * 800 / 1300 * 100},
        {"1", "CRA_MATGRA", 0.3 / kgms * 100},
        {"1", "CRA_MATGRALIBRE", 10},
        {"1", "CRA_CADIG", 50},
        {"1", "CRA_PDIG", 0},        // always a number
        {"1", "CRA_MGDIG", 0},
        {"1", "CRA_VITA", ValeurVide}, // no line supplies it
        // The fill: forage fill plus 0.5 x 4.4 kg of concentrate at 1 UE per kg of
        // forage dry matter; the mineral's dry matter adds none.
        {"1", "CRA_UEL", 10 + 0.5 * 4.4 * 1},
        {"0", "CRA_UFL", 14.5 / 18.9},
        {"0", "CRA_KGMS", kgms},
        {"0", "CRA_PMS", kgms / kgmb * 100},
        {"0", "CRA_NDF", (5 + 1) / kgms * 100},
        {"0", "CRA_VITA", ValeurVide},
        {"0", "CRA_CADIG", 50 / 18.9},
        {"2", "CRA_UFL", ValeurVide}, // other rows are emptied only
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(std::string(c.code) + " " + c.champ);
        EXPECT_NEAR(cumul(c.code, c.champ), c.valeur, 1e-9);
    }
    // The other ration's rows are untouched; the table is back on its filter.
    EXPECT_TRUE(cumuls.filtered());
    EXPECT_FALSE(cumuls.controlsDisabled());
    EXPECT_FALSE(cumuls.isEditing());
    EXPECT_EQ(cumuls.recordCount(), 4);
}

TEST_F(Apports, PricesOfACurrencyWithoutAKilogramBasis)
{
    // A basis of 0 (a settings file that says so) counts as 1 kg.
    RatApp->Monnaie1.NbKgPourPrix = 0;
    RatApp->Monnaie3.NbKgPourPrix = 100;
    ligne({{"DRA_UEL", 1.0}, {"DRA_UFL", 0.9}, {"DRA_KGMS", 10}, {"DRA_KGMB", 10}});
    ligne({{"DRA_COUT1", 200}, {"DRA_COUT3", 200}, {"DRA_KGMB", 5}});
    calculer(10);
    EXPECT_EQ(cumul("1", "CRA_COUT1"), 1000);
    EXPECT_EQ(cumul("1", "CRA_COUT3"), 10);
    EXPECT_EQ(cumul("0", "CRA_COUT1"), 100);
}

TEST_F(Apports, RationWithoutDryMatter)
{
    ligne({{"DRA_UFL", 1.1}, {"DRA_KGMB", 5}, {"DRA_NDF", 20}, {"DRA_PDIE", 100}, {"DRA_LYSDI", 7},
           {"DRA_MATGRA", 3}, {"DRA_MATGRALIBRE", 10}});
    calculer(0);
    for (const char* champ : {"CRA_NDF", "CRA_MATGRA", "CRA_MATGRALIBRE", "CRA_PMS"})
        EXPECT_EQ(cumul("1", champ), ValeurVide) << champ;
    EXPECT_NEAR(cumul("1", "CRA_LYSDI"), 7, 1e-12); // percent of PDIE, which is there
    EXPECT_EQ(cumul("0", "CRA_UFL"), ValeurVide);
    EXPECT_EQ(cumul("0", "CRA_KGMB"), 5);
}

TEST_F(Apports, DryMatterWithoutAsFedQuantityLeavesTheContentEmpty)
{
    ligne({{"DRA_UEL", 1.0}, {"DRA_UFL", 0.9}, {"DRA_KGMS", 10}});
    calculer(10);
    EXPECT_EQ(cumul("1", "CRA_PMS"), ValeurVide);
    EXPECT_EQ(cumul("1", "CRA_KGMS"), 10);
}

TEST_F(Apports, WhichLinesContribute)
{
    ligne({{"DRA_UEL", 1.0}, {"DRA_UFL", 0.9}, {"DRA_KGMS", 10}, {"DRA_KGMB", 10}});
    ligne({{"DRA_NOALI", 0}, {"DRA_UFL", 1}, {"DRA_KGMB", 100}});                          // empty line
    ligne({{"DRA_NOALI", 0}, {"DRA_TYPE1LIGNE", 5}, {"DRA_UFL", 1}, {"DRA_KGMB", 2}});      // mix head
    ligne({{"DRA_NOALI", 0}, {"DRA_TYPE1LIGNE", 4}, {"DRA_UFL", 1}, {"DRA_KGMB", 3}});      // custom feed head
    calculer(10);
    EXPECT_NEAR(cumul("1", "CRA_UFL"), 9 + 2 + 3, 1e-12);
}

TEST_F(Apports, WeightedDigestibleSuppliesOfGrowingCattle)
{
    RatApp->TypeCalcul = 3;
    param("EqPondCaDig", "1.3");
    param("EqSubstS1", "40");
    param("EqSubstS2", "60");
    ligne({{"DRA_UEB", 1.0}, {"DRA_UFL", 0.9}, {"DRA_KGMS", 10}, {"DRA_KGMB", 10}, {"DRA_CADIG", 2},
           {"DRA_PDIG", 1}});
    moteur.ChampUE = "RA_UEB";
    calculer(10);
    EXPECT_NEAR(cumul("1", "CRA_CADIG"), 26, 1e-12);
    EXPECT_NEAR(cumul("1", "CRA_PDIG"), 10, 1e-12);
    EXPECT_NEAR(cumul("1", "CRA_UEB"), 10, 1e-12);
}

TEST_F(Apports, CalculatedGroupsFillTheRation)
{
    // A calculated forage group of 8 kg DM at 1.1 UE and a concentrate group of
    // 3 kg DM: the fill is 8.8 + 0.5 x 3 x 1.1 (mean forage fill).
    ligne({{"DRA_UEL", 1.0}, {"DRA_UFL", 0.9}, {"DRA_KGMS", 0}, {"DRA_KGMB", 0}});
    ASSERT_TRUE(moteur.PreparerLignes(false));
    moteur.Groupes[0].UE = 1.1;
    moteur.Groupes[0].QteMS = 8;
    moteur.Groupes[1].QteMS = 3;
    moteur.CumulerApports();
    EXPECT_NEAR(cumul("1", "CRA_UEL"), 8.8 + 0.5 * 3 * 1.1, 1e-12);
}

TEST_F(Apports, ARationWithoutTotalRowsWritesNothing)
{
    ligne({{"DRA_UEL", 1.0}, {"DRA_UFL", 0.9}, {"DRA_KGMS", 10}, {"DRA_KGMB", 10}});
    moteur.NoRation = 30;
    RatApp->NoRation = 30;
    cumuls.NoRation = 30;
    EXPECT_NO_THROW(calculer(10));
    cumuls.NoRation = 10;
    EXPECT_EQ(cumul("1", "CRA_UFL"), ValeurVide);
}

TEST_F(Apports, AFailureLeavesTheTablesAsTheyWere)
{
    ligne({{"DRA_UEL", 1.0}, {"DRA_UFL", 0.9}, {"DRA_KGMS", 10}, {"DRA_KGMB", 10}});
    ligne({{"DRA_UFL", 1.1}, {"DRA_KGMB", 10}});
    ASSERT_TRUE(moteur.PreparerLignes(false));
    auto verifier = [&](const std::string& avant) {
        EXPECT_TRUE(cumuls.filtered());
        EXPECT_FALSE(cumuls.controlsDisabled());
        EXPECT_FALSE(cumuls.isEditing());
        EXPECT_EQ(cumuls.fieldByName("CRA_NOMCUMUL").asString(), avant);
        EXPECT_FALSE(lignes.controlsDisabled());
        EXPECT_EQ(lignes.fieldByName("DRA_UFL").asFloat(), 1.1);
    };
    // A formula that does not parse.
    params.emptyTable();
    param("EqSubst", "0.5 * ) 2");
    cumuls.last();
    lignes.last();
    EXPECT_THROW(moteur.CumulerApports(), EExpressionParserError);
    verifier("3");
    // A field missing while row "1" is being cumulated.
    moteur.ChampUE = "RA_NOFIELD";
    cumuls.first();
    EXPECT_THROW(moteur.CumulerApports(), vx::DatasetError);
    verifier("0");
}

} // namespace
