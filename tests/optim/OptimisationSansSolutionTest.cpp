// A run that finds no solution leaves the ration as it was and names the bound
// it could not meet; the totals of a solved run show what their titles say.
#include "OptimisationFixture.h"

#include <array>
#include <functional>

namespace {

std::string AvecNom(int id, const std::string& nom)
{
    std::string t = Texte(id);
    t.replace(t.find("%s"), 2, nom);
    return t;
}

} // namespace

class OptimisationSansSolution : public OptimisationFixture {
protected:
    // Maize silage, hay and a concentrate; 18 UFL within 18 to 24 kg DM.
    void ration()
    {
        fourrage(10, 0.9, 1.0, 50);
        fourrage(20, 0.7, 1.1, 40);
        concentre(30, 1.0, 100, 200);
        minimum("UFL", "18");
        minimum("KGMS", "18");
        maximum("KGMS", "24");
    }
    // Bounds left crossed as a preset or a stored workbook may leave them (typed, they are refused).
    void croisees(const std::function<void()>& ecrire)
    {
        auto g = dm->Occuper();
        ecrire();
    }
    std::string res(const std::string& code)
    {
        auto& t = *dm->RatRes;
        t.first();
        return t.fieldByName("CRA_" + code).isNull() ? std::string() : t.fieldByName("CRA_" + code).asString();
    }
};

// After a solved run, a bound no ration can meet: the lines, the results, their
// states and costs stay those of the solved run, and the text names the kind of
// bound that failed.
TEST_F(OptimisationSansSolution, AFailedRunKeepsThePreviousSolutionAndNamesTheBound)
{
    struct Cas {
        const char* quoi;
        std::function<void()> borne;
        std::vector<std::string> attendus; // one of them in the text
    };
    const Cas cas[] = {
        {"a total dry matter maximum below the minimum: the intake",
         [this] { croisees([this] { maximum("KGMS", "10"); }); },
         {AvecNom(TexteEchecIngestionMax, Texte(TexteMatiereSecheTotale)),
          AvecNom(TexteEchecIngestionMin, Texte(TexteMatiereSecheTotale))}},
        {"energy out of reach within 24 kg DM: a nutrient row or the intake",
         [this] { minimum("UFL", "100"); },
         {AvecNom(TexteEchecNutrimentMin, "UFL"), AvecNom(TexteEchecIngestionMax, Texte(TexteMatiereSecheTotale))}},
        {"a line's minimum above its maximum: the line",
         [this] {
             auto& l = *dm->RatFichierDetailRation;
             auto g = dm->Occuper();
             for (l.first(); !l.eof(); l.next())
                 if (l.fieldByName("DRA_ORDRE").asInteger() == 30) {
                     l.edit();
                     l.fieldByName("DRA_OPTIQTEMIN").setAsFloat(5);
                     l.fieldByName("DRA_OPTIQTEMAX").setAsFloat(3);
                     l.fieldByName("DRA_OPTIUNITE").setAsString("kg");
                     l.post();
                 }
         },
         {AvecNom(TexteEchecBornesCroisees, "Aliment 30")}},
        {"a fill bound: the run ends at a pass with fill rows",
         [this] {
             minimum("UEL", "10");
             croisees([this] { maximum("UEL", "5"); });
         },
         {AvecNom(TexteEchecIngestionMax, "UEL"), AvecNom(TexteEchecIngestionMin, "UEL")}},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.quoi);
        TearDown();
        SetUp();
        ration();
        optimiser();
        ASSERT_TRUE(optim->Ctx.SolutionTrouvee);
        EXPECT_GT(quantite(10), 0);
        const std::string cout = res("COUT1");
        ASSERT_FALSE(cout.empty());
        c.borne();
        const auto avant = instantane();
        ui.clear();
        optimiser();
        EXPECT_FALSE(optim->Ctx.SolutionTrouvee);
        EXPECT_EQ(instantane(), avant) << "the lines and the results of the solved run";
        EXPECT_EQ(res("COUT1"), cout);
        const std::string& motif = optim->Ctx.MotifEchec;
        EXPECT_EQ(motif.rfind(Texte(TexteBornesEnEchec), 0), 0u) << motif;
        bool trouve = false;
        for (const std::string& a : c.attendus)
            trouve = trouve || motif.find(a) != std::string::npos;
        EXPECT_TRUE(trouve) << motif;
        EXPECT_FALSE(dm->EstOccupe());
        EXPECT_FALSE(dm->AfficherToutesLignes);
    }
}

// A solved run has no failure to tell.
TEST_F(OptimisationSansSolution, ASolvedRunTellsNoFailure)
{
    ration();
    optim->Ctx.MotifEchec = "stale";
    optimiser();
    EXPECT_TRUE(optim->Ctx.SolutionTrouvee);
    EXPECT_EQ(optim->Ctx.MotifEchec, "");
}

// Criteria no feed of the ration has a value for are unknown, not met at their
// bound; a criterion with values keeps its total.
TEST_F(OptimisationSansSolution, ACriterionWithoutFeedValuesIsUnknown)
{
    ration();
    // Presets bound these; no line here gives a value for them.
    for (const char* code : {"IFIB", "LC", "LYSDI", "METDI", "ZN", "CU"})
        minimum(code, "2");
    maximum("ZN", "80");
    optimiser();
    ASSERT_TRUE(optim->Ctx.SolutionTrouvee);
    for (const char* code : {"IFIB", "LC", "LYSDI", "METDI", "ZN", "CU"}) {
        SCOPED_TRACE(code);
        EXPECT_EQ(res(code), "");
        EXPECT_EQ(etat(code), "0");
        auto& couts = *dm->RatCout;
        couts.first();
        EXPECT_TRUE(couts.fieldByName(std::string("CRA_") + code).isNull());
    }
    EXPECT_NE(res("UFL"), "");
    EXPECT_NE(res("PDIE"), "");
    EXPECT_NE(res("COUT1"), "");
}
