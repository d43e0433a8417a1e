// The optimisation view's result row of quantities the optimisation did not
// choose: the supplies of the lines as they stand, worked by hand, and no state
// or cost of a bound left from an earlier optimum.
#include "OptimisationFixture.h"

#include "optim/ResultatsQuantites.h"

namespace {

class ResultatsQuantites : public OptimisationFixture {
protected:
    double res(const std::string& code)
    {
        auto& t = *dm->RatRes;
        t.first();
        return t.fieldByName("CRA_" + code).asFloat();
    }
    bool resVide(const std::string& code)
    {
        auto& t = *dm->RatRes;
        t.first();
        return t.fieldByName("CRA_" + code).isNull();
    }
    // The ration's fill as the engine's total row "1" holds it.
    void encombrementCalcule(double uel)
    {
        auto& c = *dm->RatFichierCumulRation;
        ASSERT_TRUE(c.locate("CRA_NOMCUMUL", vx::Variant(std::string("1"))));
        ASSERT_TRUE(c.edit());
        c.fieldByName("CRA_UEL").setAsFloat(uel);
        ASSERT_TRUE(c.post());
    }
};

// Hay 10 kg DM (values per kg DM, 50 per 1000 kg) and a concentrate 3 kg as fed
// at 88 % DM, i.e. 2.64 kg DM (values per kg as fed, 250 per 1000 kg), beside a
// line without feed; a MAT minimum and a state and cost of an earlier optimum.
TEST_F(ResultatsQuantites, TheRowHoldsTheSuppliesOfTheLinesWorkedByHand)
{
    fourrage(10, 0.9, 1.0, 50, {{"DRA_KGMS", "10"}, {"DRA_MAT", "80"}, {"DRA_LYSDI", "6.5"}});
    concentre(20, 1.1, 100, 250,
              {{"DRA_KGMS", "2.64"}, {"DRA_KGMB", "3"}, {"DRA_PDIN", "120"}, {"DRA_MAT", "180"},
               {"DRA_LYSDI", "7"}, {"DRA_PTOT", "5"}, {"DRA_CADIG", "4"}});
    ligne(30, {{"DRA_NOALI", ""}, {"DRA_KGMS", "5"}, {"DRA_UFL", "9"}});
    minimum("MAT", "100");
    encombrementCalcule(17.2);
    {
        auto g = dm->Occuper();
        for (vx::Dataset* t : {static_cast<vx::Dataset*>(dm->RatState.get()), static_cast<vx::Dataset*>(dm->RatCout.get())}) {
            t->first();
            ASSERT_TRUE(t->edit());
            t->fieldByName("CRA_UFL").setAsFloat(2);
            ASSERT_TRUE(t->post());
        }
    }
    ASSERT_TRUE(ResultatsOptimises(*dm->RatState));

    ResultatsDesQuantites(*dm, {0.5, 1, 1});

    struct Attendu {
        const char* code;
        double valeur;
    } attendus[] = {
        {"KGMS", 10 + 2.64},                         // the line without feed is no part of the ration
        {"KGMB", 10},                                // forage dry matter
        {"KGCC", 3},                                 // the concentrate as fed
        {"UFL", 10 * 0.9 + 3 * 1.1},                 // 12.3
        {"PDIE", 10 * 70 + 3 * 100},                 // 1000
        {"PDIN", 10 * 70 + 3 * 120},                 // 1060
        {"PDINE", (1060.0 - 1000) / 12.64},          // 4.75 g per kg DM
        {"COUT1", 10 * 50 / 1000.0 + 3 * 250 / 1000.0}, // 0.50 + 0.75 = 1.25 a day
        {"MAT", (10 * 80 + 3 * 180) / 12.64},        // 106.0 g per kg DM, whatever the minimum
        {"LYSDI", (6.5 * 700 + 7 * 300) / 1000.0},   // 6.65 % of PDIE
        {"PKG", 3 * 5 / 12.64},                      // 1.19 g per kg DM
        {"CADIG", 3 * 4 * 0.5},                      // weighted by the engine's digestible calcium
        {"UEL", 17.2},                               // the fill the engine formed
    };
    for (const Attendu& a : attendus) {
        SCOPED_TRACE(a.code);
        ASSERT_FALSE(resVide(a.code));
        EXPECT_NEAR(res(a.code), a.valeur, 1e-9);
    }
    EXPECT_TRUE(resVide("ZN")) << "no line gives zinc: unknown";
    // Nothing was optimised: no bound binds and none has a cost.
    EXPECT_TRUE(etat("UFL").empty());
    dm->RatCout->first();
    EXPECT_TRUE(dm->RatCout->fieldByName("CRA_UFL").isNull());
    EXPECT_FALSE(ResultatsOptimises(*dm->RatState));
}

// After an optimisation the row is the optimum's; recounted at the same
// quantities it gives the same supplies and is no longer marked as an optimum.
TEST_F(ResultatsQuantites, AnOptimumRecountedGivesItsOwnSupplies)
{
    fourrage(10, 0.9, 1.0, 50);
    fourrage(20, 0.7, 1.1, 40);
    concentre(30, 1.0, 100, 200);
    minimum("UFL", "18");
    minimum("KGMS", "18");
    maximum("KGMS", "24");
    optimiser();
    ASSERT_TRUE(optim->Ctx.SolutionTrouvee);
    ASSERT_TRUE(ResultatsOptimises(*dm->RatState));
    std::map<std::string, double> optimum;
    for (const char* code : {"KGMS", "KGMB", "KGCC", "UFL", "PDIE", "COUT1"})
        optimum[code] = res(code);
    ResultatsDesQuantites(*dm, {1, 1, 1});
    for (const auto& [code, v] : optimum) {
        SCOPED_TRACE(code);
        EXPECT_NEAR(res(code), v, 1e-6);
    }
    EXPECT_FALSE(ResultatsOptimises(*dm->RatState));
}

} // namespace
