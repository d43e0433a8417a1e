// What the analysis windows share: the lines taken, the feed classes and the
// walk over the rations that leaves the workbook as it found it.
#include "PlansFixture.h"

#include "analyses/LignesAnalyse.h"
#include "analyses/ParcoursRations.h"
#include "ration/RatFichierDetailRation.h"
#include "ration/RatFichierRation.h"
#include "ration/RatFichierResultatRation.h"

#include <stdexcept>

namespace {

using plans::Ble;
using plans::Foin;
using plans::Mineral;

TEST_F(PlansTest, LinesTakenByKindAndFeedNumber)
{
    c.ration({.no = 10, .type = 10020, .permis = 30});
    struct Cas {
        int type1, type2;
        bool numero, prise;
    } cas[] = {{1, 0, true, true},  {1, 0, false, false}, {2, 0, true, true},  {2, 1, true, false},
               {2, 0, false, false}, {3, 0, true, false}, {4, 0, false, true}, {5, 0, false, true},
               {6, 0, true, false},  {7, 0, true, false}};
    int ordre = 10;
    for (const Cas& k : cas)
        c.ligne(10, ordre += 10, Ble, 1, k.type1, k.type2, !k.numero);
    ASSERT_NO_FATAL_FAILURE(ouvrir());
    auto& l = *dm->RatFichierDetailRation;
    l.setFiltered(false);
    int i = 0;
    for (l.first(); !l.eof(); l.next(), ++i)
        EXPECT_EQ(LignePrise(l), cas[i].prise) << cas[i].type1 << "/" << cas[i].type2 << " " << cas[i].numero;
    EXPECT_EQ(i, 10);
}

TEST_F(PlansTest, FeedClassesAndTheirSortKeys)
{
    c.ration({.no = 10, .type = 10020, .permis = 30});
    c.ligne(10, 10, Foin, 5);
    c.ligne(10, 20, Ble, 2);
    c.ligne(10, 30, Mineral, 0.1);
    ASSERT_NO_FATAL_FAILURE(ouvrir());
    auto& l = *dm->RatFichierDetailRation;
    std::vector<int> classes;
    std::vector<bool> concentres;
    ParcourirLignesPrises(l, 10, [&] {
        classes.push_back(ClasseAliment(l));
        concentres.push_back(EstConcentre(l));
    });
    EXPECT_EQ(classes, (std::vector<int>{0, 1, 2}));
    EXPECT_EQ(concentres, (std::vector<bool>{false, true, false}));
    TClesTri cles;
    EXPECT_EQ(cles.Suivante(1), 1000);
    EXPECT_EQ(cles.Suivante(0), 0);
    EXPECT_EQ(cles.Suivante(1), 1001);
    EXPECT_EQ(cles.Suivante(2), 2000);
    EXPECT_EQ(cles.Suivante(0), 1);
    cles.Reinitialiser();
    EXPECT_EQ(cles.Suivante(2), 2000);
}

TEST_F(PlansTest, WalkPutsEverythingBackEvenWhenAStepFails)
{
    for (int no : {10, 20, 30}) {
        c.ration({.no = no, .type = 10020, .permis = 30});
        c.ligne(no, 10, Ble, 2);
    }
    ASSERT_NO_FATAL_FAILURE(ouvrir());
    auto& rat = *dm->RatFichierRation;
    auto& res = *dm->RatFichierResultatRation;
    auto& lig = *dm->RatFichierDetailRation;
    ASSERT_TRUE(rat.locate("RAT_NORAT", vx::Variant(std::int32_t(20))));
    const bool filtreRes = res.filtered(), filtreLig = lig.filtered();
    int defilements = 0;
    auto apres = rat.MemAfterScroll;
    rat.MemAfterScroll = [&](vx::Dataset& d) {
        ++defilements;
        if (apres)
            apres(d);
    };
    for (bool echec : {false, true}) {
        SCOPED_TRACE(echec);
        defilements = 0;
        try {
            TParcoursRations p(*dm, {&res, &lig});
            EXPECT_FALSE(res.filtered());
            EXPECT_FALSE(lig.filtered());
            for (rat.first(); !rat.eof(); rat.next())
                if (echec && rat.fieldByName("RAT_NORAT").asInteger() == 30)
                    throw std::runtime_error("step");
            EXPECT_TRUE(p.AllerRation(10));
            EXPECT_FALSE(p.AllerRation(99));
        } catch (const std::runtime_error&) {
            EXPECT_TRUE(echec);
        }
        EXPECT_EQ(defilements, 0) << "no change of current ration while walking";
        EXPECT_EQ(rat.fieldByName("RAT_NORAT").asInteger(), 20);
        EXPECT_EQ(res.filtered(), filtreRes);
        EXPECT_EQ(lig.filtered(), filtreLig);
        EXPECT_TRUE(rat.MemAfterScroll && rat.MemBeforeScroll);
    }
    rat.next();
    EXPECT_EQ(defilements, 1) << "the handlers are back";
}

} // namespace
