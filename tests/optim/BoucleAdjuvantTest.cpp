// The tanning-adjuvant loop of a run: the custom feed's summary after every
// pass, the regression inputs it feeds back, the protein floor that damps an
// oscillation, and the passes' limit; the line pass's adjuvant rules.
#include "OptimisationFixture.h"

#include <string>
#include <vector>

class BoucleAdjuvantTest : public OptimisationFixture {
protected:
    // A forage held at 10 kg DM (700 g PDIE), a custom feed of 1 kg as fed made of a
    // tannable-protein component A (35 g per kg, 10 g PDIE, dear, its soluble starch
    // given), a plain one B (no PDIE, cheap, 50 g soluble starch per kg) and the
    // adjuvant at a fixed dose of 0.05 kg, a very dear PDIE concentrate outside, and
    // a choice group beside (so the line pass keeps the custom feed).
    // The more tannable protein the feed holds, the more PDIE the adjuvant gives,
    // the less of A the ration needs: the loop's input swings.
    void rationAdjuvant(const char* produit, const std::string& pdie, const std::string& amidonA = "")
    {
        fourrage(10, 0.9, 1.0, 50,
                 {{"DRA_OPTIQTEMIN", "10"}, {"DRA_OPTIQTEMAX", "10"}, {"DRA_AMIDSOLUBLE", "20"}, {"DRA_AMIDRUMEN", "20"},
                  {"DRA_PR", "300"}, {"DRA_PDIA", "50"}, {"DRA_LYSDI", "7"}, {"DRA_METDI", "2"}, {"DRA_LEUDI", "9"}, {"DRA_PHEDI", "5"}, {"DRA_HISDI", "3"},
                  {"DRA_THRDI", "5"}});
        concentre(30, 0, 100, 5000);
        ligne(50, {{"DRA_TYPE1LIGNE", "4"}, {"DRA_OPTIQTEMIN", "1"}, {"DRA_OPTIQTEMAX", "1"}});
        const auto composant = [&](int sousLigne, double ufl, double pdie, double prix, ChampsLigne plus) {
            plus["DRA_TYPE1LIGNE"] = "3";
            plus["DRA_TYPE2LIGNE"] = std::to_string(sousLigne);
            plus["DRA_SELECTED"] = "True";
            plus["DRA_OPTIPXVENTE"] = vx::floatToStr(prix);
            concentre(50, ufl, pdie, prix, plus);
        };
        composant(1, 1.0, 10, 300, {{"DRA_OPTIPROTTAN", "True"}, {"DRA_MAT", "35"}, {"DRA_AMIDSOLUBLE", amidonA}});
        composant(2, 1.0, 0, 100, {{"DRA_AMIDSOLUBLE", "50"}});
        composant(3, 0, 0, 0, {{"DRA_OPTIADJUV", produit}, {"DRA_OPTIQTEMIN", "0.05"}, {"DRA_OPTIQTEMAX", "0.05"}});
        for (int k = 0; k < 2; ++k)
            ligne(60, {{"DRA_TYPE1LIGNE", "2"}, {"DRA_TYPE2LIGNE", std::to_string(k)}, {"DRA_PMS", "88"},
                       {"DRA_UFL", "1"}, {"DRA_COUT1", "150"}});
        minimum("PDIE", pdie);
    }
    // One run at a custom-feed quantity q, as the scan makes it.
    void run(double q)
    {
        optim->Ctx.CodeEncombrement = "UEL";
        optim->Ctx.CodeEnergie = "UFL";
        optim->PreparerLignesOptim();
        ASSERT_TRUE(optim->Ctx.MessageErreurOptim.empty());
        optim->NbPassages = 0;
        optim->OptimiserAvecDose(true, true, q);
        optim->LibererListesOptim();
    }
};

// The floors of a steady swing between 33.25 (A fills the feed beside the dose:
// 35 x 0.95) and the floor below: each is the mean of the last two inputs.
constexpr double Haut = 35 * 0.95;

TEST_F(BoucleAdjuvantTest, PassesOfTheLoop)
{
    struct Cas {
        const char* quoi;
        const char* produit;
        const char* pdie;
        bool bornesEncombrement;
        int passagesMin, passagesMax;
        double plancher;
    };
    const Cas cas[] = {
        // 22 -> 33.25 -> 33.25: settled at its second pass, then the final pass.
        {"settles at once", "QUARLO", "1500", false, 3, 3, 0},
        // 0 and 33.25 alternate until the sixth pass sets the floor 16.625, then the
        // floor climbs by halves: 24.94, 29.09, 31.17, 32.21, 32.73 at the 16th pass.
        {"swings: stops after 16 passes", "QUARLO", "1325", false, 17, 17, Haut * (1 - 1.0 / 64)},
        // The fill passes leave Pb at 33.25: the loop starts a step later in the
        // swing and makes one halving fewer.
        {"swings with fill rows", "QUARLO", "1325", true, 17 + 2, 17 + 12, Haut * (1 - 1.0 / 32)},
        // Not a product: an ordinary component, no loop.
        {"not an adjuvant", "Tanin", "1325", false, 1, 1, 0},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.quoi);
        TearDown();
        SetUp();
        rationAdjuvant(c.produit, c.pdie);
        if (c.bornesEncombrement)
            maximum("UEL", "30");
        run(1);
        EXPECT_TRUE(optim->Ctx.SolutionTrouvee);
        EXPECT_GE(optim->NbPassages, c.passagesMin);
        EXPECT_LE(optim->NbPassages, c.passagesMax);
        EXPECT_NEAR(optim->Ctx.PlancherProteines, c.plancher, 1e-9);
    }
}

// The summary of the final pass, worked from the quantities it wrote: Pb the
// tannable protein per kg of custom feed, Qb the components' soluble starch per
// kg of custom feed, Sb and Rb the ration's starches per kg DM.
TEST_F(BoucleAdjuvantTest, SummaryOfTheLatestSolution)
{
    rationAdjuvant("QUARLO", "1325");
    run(1);
    ASSERT_TRUE(optim->Ctx.SolutionTrouvee);
    const double a = quantite(50, 3, 1), b = quantite(50, 3, 2);
    double somme = 0;
    for (double kg : {quantite(10), quantite(30), a, b, quantite(50, 3, 3), quantite(60, 2, 0), quantite(60, 2, 1)})
        somme += kg;
    const ContexteOptimisation& c = optim->Ctx;
    EXPECT_NEAR(c.Pb, 35 / 0.88 * a, 1e-6);
    EXPECT_NEAR(c.Pb, c.PlancherProteines, 1e-6) << "the floor holds";
    EXPECT_NEAR(c.Qb, 50 / 0.88 * b, 1e-6);
    EXPECT_NEAR(c.Sb, (20 * 10 + 50 / 0.88 * b) / somme, 1e-6);
    EXPECT_NEAR(c.Rb, 20 * 10 / somme, 1e-6);

    // Without a custom-feed quantity there is nothing to sum.
    run(0);
    EXPECT_EQ(c.Pb, 0);
    EXPECT_EQ(c.Qb, 0);
    EXPECT_EQ(c.Sb, 0);
    EXPECT_EQ(c.Rb, 0);
}

// A run starts from the same inputs whatever ran before: the summary of an earlier
// run (or of another ration) does not reach the next one.
TEST_F(BoucleAdjuvantTest, ResultsDoNotDependOnHistory)
{
    // A's soluble starch bounds it: how much starch the adjuvant takes away (the
    // input S) decides how much of A the first pass can use.
    rationAdjuvant("QUARLO", "1325", "200");
    maximum("AMIDSOLUBLE", "33");
    run(1);
    const double cout = optim->Ctx.CoutOptimal, plancher = optim->Ctx.PlancherProteines;
    const int passages = optim->NbPassages;
    const auto apres = instantane();
    struct Cas {
        const char* quoi;
        double Pb, Qb, Sb, Rb;
    } cas[] = {{"as the last run left them", optim->Ctx.Pb, optim->Ctx.Qb, optim->Ctx.Sb, optim->Ctx.Rb},
               {"another ration's", 5, 300, 400, 40},
               {"zeros", 0, 0, 0, 0}};
    for (const Cas& k : cas) {
        SCOPED_TRACE(k.quoi);
        optim->Ctx.Pb = k.Pb;
        optim->Ctx.Qb = k.Qb;
        optim->Ctx.Sb = k.Sb;
        optim->Ctx.Rb = k.Rb;
        run(1);
        EXPECT_EQ(optim->NbPassages, passages);
        EXPECT_DOUBLE_EQ(optim->Ctx.CoutOptimal, cout);
        EXPECT_DOUBLE_EQ(optim->Ctx.PlancherProteines, plancher);
        EXPECT_EQ(instantane(), apres);
    }
}

// A name that is none of the products leaves an ordinary component with its own
// values; the user is told once per command.
TEST_F(BoucleAdjuvantTest, AnotherNameLeavesAnOrdinaryComponent)
{
    rationAdjuvant("quarlo", "1325");
    optim->Ctx.CodeEncombrement = "UEL";
    optim->Ctx.CodeEnergie = "UFL";
    optim->PreparerLignesOptim();
    EXPECT_TRUE(optim->Ctx.MessageErreurOptim.empty());
    EXPECT_EQ(optim->Ctx.ComposantAdjuvant, "");
    EXPECT_EQ(optim->Ctx.ProduitAdjuvant, "");
    EXPECT_EQ(optim->Ctx.ColonnesComposants.size(), 3u) << "still a component of the custom feed";
    optim->LibererListesOptim();
    EXPECT_EQ(champ(50, "DRA_OPTIQTEMIN", 3, 3), "0.05") << "its minimum is left as typed";

    for (int commande = 0; commande < 2; ++commande) {
        SCOPED_TRACE(commande);
        ui.clear();
        optimiser();
        // The unknown name, then why the custom feed beside the choice list stays at 0.
        ASSERT_EQ(ui.messages().size(), 2u);
        EXPECT_EQ(ui.messages()[0].title, Texte(31015));
        EXPECT_EQ(ui.messages()[0].type, vx::ui::Information);
        EXPECT_EQ(ui.messages()[1].text, Texte(TexteAlimentCarteHorsEtude));
    }
}
