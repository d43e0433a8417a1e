// The feeding plan by milk level: candidates, step lists, columns, quantities
// between the rations and the synthesis rows.
#include "PlansFixture.h"

#include "analyses/PlanDistribution.h"
#include "core/Edition.h"
#include "core/Traductor.h"
#include "ration/RatFichierDetailRation.h"
#include "ration/RatFichierRation.h"
#include "ration/RatFichierResultatRation.h"

#include <map>

namespace {

using plans::Ble;
using plans::Foin;
using plans::Mais;
using plans::Mineral;
using plans::Soja;

// Each test fills the fixture's workbook `c` with rations and lines, calls `ouvrir()`, then reads
// one plan that `plan()` builds on its first call and keeps in `p`. Tests that try several cases
// either build a `TPlanDistribution` of their own or change the kept plan's choices and call
// `CalculerPlanDistribution()` again.
class PlanDistributionTest : public PlansTest {
protected:
    // Collective 10 (milk 20), full lactation 20 (milk 30).
    void deuxRations(double laitColl = 20, double laitLact = 30)
    {
        // The permitted milk (`permis`) is the ration's milk level. The plan's columns go from the
        // collective's level to the full-lactation ration's level.
        c.ration({.no = 10, .type = 10010, .libelle = "Collective", .permis = laitColl});
        c.ration({.no = 20, .type = 10020, .libelle = "Pleine", .permis = laitLact});
    }
    // This builds the plan on the first call only. It must come after `ouvrir()`, since the
    // candidates are read from the opened files, and rations added later are not seen. The order
    // matters: candidates first, then the step lists that are drawn from their milk levels, then
    // the computation that uses the chosen steps.
    TPlanDistribution& plan()
    {
        if (!p) {
            p = std::make_unique<TPlanDistribution>(*dm);
            p->ChargerCandidats();
            p->RemplirListePas();
            p->RemplirListePasBas();
            p->CalculerPlanDistribution();
        }
        return *p;
    }
    // Feed number and name -> the values of the plan's columns 2 .. ColLact.
    std::map<std::string, std::vector<double>> lignes()
    {
        // The key is the name plus `PLAN_TRI`, so two rows of the same feed stay apart. The
        // `std::map` orders the rows by key, not as they are in the table.
        std::map<std::string, std::vector<double>> r;
        auto& t = plan().taPlanDistri;
        for (t.first(); !t.eof(); t.next()) {
            std::vector<double> v;
            // Plan column k is field `PLAN_PL(k-1)`. Index 0 of each vector is therefore column 2,
            // the lowest level shown.
            for (int k = 2; k <= plan().ColLact; ++k)
                v.push_back(t.fieldByName("PLAN_PL" + std::to_string(k - 1)).asFloat());
            r[t.fieldByName("PLAN_NOM").asString() + "#" + std::to_string(t.fieldByName("PLAN_TRI").asInteger())] = v;
        }
        return r;
    }
    std::vector<std::string> cumul(int ligne)
    {
        auto& t = plan().taCumuls;
        std::vector<std::string> v;
        t.first();
        for (int i = 0; i < ligne; ++i)
            t.next();
        for (int k = 2; k <= 16; ++k)
            v.push_back(t.fieldByName("PLAN_PL" + std::to_string(k - 1)).asString());
        return v;
    }
    std::unique_ptr<TPlanDistribution> p;
};

TEST_F(PlanDistributionTest, StepListsFollowTheMilkLevels)
{
    deuxRations();
    ASSERT_NO_FATAL_FAILURE(ouvrir());
    // Each case gives a collective level, a full-lactation level and a low level. The first entry
    // of a list is the blank "no step". A step list entry "n x d L" counts the steps of d litres
    // that stay strictly below the upper level. For example, from 20 L toward 30 L, "6 x 1.5 L"
    // gives 21.5 to 29.0, and "3 x 3.0 L" gives 23, 26 and 29.
    struct Cas {
        double coll, lact, basse;
        std::vector<std::string> pas, pasBas;
    } cas[] = {
        {20, 30, 20,
         {"", "6 x 1.5 L", "4 x 2.0 L", "3 x 2.5 L", "3 x 3.0 L", "2 x 3.5 L", "2 x 4.0 L", "2 x 4.5 L", "1 x 5.0 L"},
         {""}},
        {25, 25, 25, {""}, {""}},
        {25, 25.4, 24.9, {""}, {""}},
        {28, 30, 26, {"", "3 x 0.5 L", "1 x 1.0 L", "1 x 1.5 L"}, {"", "3 x 0.5 L", "1 x 1.0 L", "1 x 1.5 L"}},
        {20, 21, 15, {"", "1 x 0.5 L"}, {"", "3 x 1.5 L", "2 x 2.0 L", "1 x 2.5 L", "1 x 3.0 L", "1 x 3.5 L",
                                         "1 x 4.0 L", "1 x 4.5 L"}},
    };
    for (const Cas& k : cas) {
        SCOPED_TRACE(std::to_string(k.coll) + " -> " + std::to_string(k.lact));
        // This plan is built straight on hand-set candidates without `ChargerCandidats()`, so the
        // step lists depend only on these milk strings.
        TPlanDistribution t(*dm);
        t.Collectives = {{10, "C", vx::formatFloat("0.0", k.coll), "", ""},
                         {30, "B", vx::formatFloat("0.0", k.basse), "", ""}};
        t.Lactations = {{20, "L", vx::formatFloat("0.0", k.lact), "", ""}};
        t.RemplirListePas();
        t.RemplirListePasBas();
        EXPECT_EQ(t.PasBas, std::vector<std::string>{""}) << "no low ration chosen";
        EXPECT_EQ(t.Pas, k.pas);
        // When there is at least one step, the first real step is chosen by default.
        EXPECT_EQ(t.ChoixPas, k.pas.size() < 2 ? 0 : 1);
        // `CollectiveBasse` 2 picks the second collective, "B", as the low ration. At 0 no low
        // ration is chosen.
        t.CollectiveBasse = 2;
        t.RemplirListePasBas();
        EXPECT_EQ(t.PasBas, k.pasBas);
        EXPECT_EQ(t.ChoixPasBas, k.pasBas.size() < 2 ? 0 : 1);
    }
}

TEST_F(PlanDistributionTest, TwentyToThirtyLitresMakesEightColumnsOfInterpolatedFeeds)
{
    deuxRations();
    // The maize silage is the same line in both rations; the mineral only in the collective one.
    c.ligne(10, 10, Mais, 12);
    c.ligneBrut(10, 20, Soja, 2);
    c.ligneBrut(10, 30, Mineral, 0.2);
    c.ligne(20, 10, Mais, 15);
    c.ligneBrut(20, 20, Soja, 4);
    c.ligneBrut(20, 30, Ble, 3);
    ASSERT_NO_FATAL_FAILURE(ouvrir());
    TPlanDistribution& t = plan();
    ASSERT_TRUE(t.Valide) << t.Message;
    // With 20 L to 30 L, step choice 1 is "6 x 1.5 L". The columns are therefore 2 for the
    // collective, 3 to 8 for the six steps and 9 for the full lactation. `ColLow` is -1 because no
    // low ration is chosen.
    EXPECT_EQ(t.ChoixPas, 1);
    EXPECT_EQ(t.ColLow, -1);
    EXPECT_EQ(t.ColColl, 2);
    EXPECT_EQ(t.ColLact, 9);
    std::vector<std::string> titres;
    // `Titres` is indexed by plan column, from 2 to 16.
    for (int k = 2; k <= 16; ++k)
        if (t.Titres[std::size_t(k)].Visible)
            titres.push_back(t.Titres[std::size_t(k)].Titre);
    EXPECT_EQ(titres, (std::vector<std::string>{"20.0 L", "21.5 L", "23.0 L", "24.5 L", "26.0 L", "27.5 L",
                                                "29.0 L", "30.0 L"}));
    // The steps' columns share one header; the rations' columns have none and are marked.
    EXPECT_EQ(t.Titres[3].Entete, " -- 6 x 1.5 L -->");
    EXPECT_EQ(t.Titres[8].Entete, t.Titres[3].Entete);
    EXPECT_EQ(t.Titres[3].IndiceEntete, "Collective (20.0 L)\r -- 6 x 1.5 L --> \rPleine (30.0 L)");
    EXPECT_TRUE(t.Titres[2].Entete.empty());
    EXPECT_EQ(t.Titres[2].Couleur, 1);
    EXPECT_EQ(t.Titres[9].Couleur, 2);
    EXPECT_TRUE(t.Titres[2].Gras && t.Titres[9].Gras && !t.Titres[5].Gras);
    EXPECT_FALSE(t.Titres[10].Visible);

    const auto l = lignes();
    // The silage appears in both rations with the same feed, so it takes one row. The soybean, the
    // wheat and the mineral take one row each.
    ASSERT_EQ(l.size(), 4u) << "one row per feed; the identical silage lines share theirs";
    // Sort keys by class in order of creation: forages from 0, concentrates from 1000, others from 2000.
    const auto& mais = l.at("Ensilage de mais#0");
    // Quantities move in a straight line with the milk level. At 21.5 L the silage is 12 + 3 x 1.5
    // / 10 = 12.45, and at 29 L it is 12 + 3 x 0.9 = 14.7.
    EXPECT_DOUBLE_EQ(mais[0], 12);
    EXPECT_NEAR(mais[1], 12.45, 1e-9);
    EXPECT_NEAR(mais[6], 14.7, 1e-9);
    EXPECT_DOUBLE_EQ(mais[7], 15);
    const auto& soja = l.at("Tourteau de soja#1000");
    EXPECT_NEAR(soja[0], 2, 1e-9);
    // At 26 L the soybean is 2 + 2 x 6 / 10 = 3.2. The wheat, which is 0 in the collective,
    // reaches 3 x 3 / 10 = 0.9 at 23 L.
    EXPECT_NEAR(soja[4], 3.2, 1e-9);
    EXPECT_NEAR(l.at("Ble#1001")[0], 0, 1e-12);
    EXPECT_NEAR(l.at("Ble#1001")[2], 0.9, 1e-9);
    const auto& mineral = l.at("Mineral#2000");
    EXPECT_NEAR(mineral[0], 0.2, 1e-9);
    EXPECT_NEAR(mineral[3], 0.2 - 0.2 * 4.5 / 10, 1e-9);
    EXPECT_NEAR(mineral[7], 0, 1e-12) << "a feed of the collective ration alone falls to 0";

    // Synthesis: forage dry matter, concentrates, total dry matter; costs on the second tab.
    EXPECT_EQ(t.taCumuls.recordCount(), 3);
    EXPECT_EQ(cumul(0)[0], "12.00");
    EXPECT_EQ(cumul(0)[7], "15.00");
    EXPECT_EQ(cumul(0)[8], "") << "nothing beyond the full-lactation column";
    // The concentrates row counts the mineral too: 2 + 0.2 = 2.20 in the collective column, and 4
    // + 3 = 7.00 in the full-lactation column.
    EXPECT_EQ(cumul(1)[0], "2.20");
    EXPECT_EQ(cumul(1)[7], "7.00");
    // Whole dry-matter percentages: soybean 88, mineral 95, wheat 87.
    EXPECT_EQ(cumul(2)[0], vx::formatFloat("0.00", 12 + 2 * 0.88 + 0.2 * 0.95));
    EXPECT_EQ(cumul(2)[7], vx::formatFloat("0.00", 15 + 4 * 0.88 + 3 * 0.87));
    // Tab 1 keeps one synthesis row, whose `PLAN_NOALI` is 1.
    t.FiltrerCumuls(1);
    ASSERT_EQ(t.taCumuls.recordCount(), 1);
    t.taCumuls.first();
    EXPECT_EQ(t.taCumuls.fieldByName("PLAN_NOALI").asInteger(), 1);
    // Prices per tonne; the plan costs a forage on the quantity it shows.
    EXPECT_EQ(t.taCumuls.fieldByName("PLAN_PL1").asString(),
              vx::formatFloat("0.00", 12 * 0.1 + 2 * 0.35 + 0.2 * 0.5));
}

// The rows are 0 for no step, 6 for "2 x 4.0 L" (20, 24, 28, 30), and the low ration from 15 L,
// either alone or with "2 x 2.0 L" (16, 18). For example, the silage at 18 L is 10 + 2 x 3 / 5 =
// 11.2.
TEST_F(PlanDistributionTest, LevelsAndStepsShapeTheColumns)
{
    // A low ration, 15 L; collective 20 L; full lactation 30 L.
    deuxRations();
    c.ration({.no = 30, .type = 10010, .libelle = "Faibles", .permis = 15});
    c.ligne(10, 10, Mais, 12);
    c.ligne(20, 10, Mais, 15);
    c.ligne(30, 10, Mais, 10);
    ASSERT_NO_FATAL_FAILURE(ouvrir());
    TPlanDistribution& t = plan();
    ASSERT_EQ(t.Collectives.size(), 2u);
    struct Cas {
        const char* nom;
        int basse, choixPas, choixPasBas;
        int colLow, colColl, colLact;
        std::vector<double> lait;
        std::vector<double> mais;
    } cas[] = {
        {"no step chosen", 0, 0, 0, -1, 2, 3, {20, 30}, {12, 15}},
        {"two steps of 4 L", 0, 6, 0, -1, 2, 5, {20, 24, 28, 30}, {12, 13.2, 14.4, 15}},
        {"low ration, no step", 2, 0, 0, 2, 3, 4, {15, 20, 30}, {10, 12, 15}},
        {"low ration, 2 x 2.0 L", 2, 0, 2, 2, 5, 6, {15, 16, 18, 20, 30}, {10, 10.4, 11.2, 12, 15}},
    };
    for (const Cas& k : cas) {
        SCOPED_TRACE(k.nom);
        t.CollectiveBasse = k.basse;
        t.RemplirListePas();
        t.RemplirListePasBas();
        t.ChoixPas = k.choixPas;
        t.ChoixPasBas = k.choixPasBas;
        ASSERT_TRUE(t.CalculerPlanDistribution()) << t.Message;
        EXPECT_EQ(t.ColLow, k.colLow);
        EXPECT_EQ(t.ColColl, k.colColl);
        EXPECT_EQ(t.ColLact, k.colLact);
        // `Milk` is indexed by column like `Titres`, so columns 2 to `ColLact` hold the levels
        // shown.
        std::vector<double> lait(t.Milk.begin() + 2, t.Milk.begin() + t.ColLact + 1);
        EXPECT_EQ(lait, k.lait);
        t.taPlanDistri.first();
        for (int col = 2; col <= t.ColLact; ++col)
            EXPECT_NEAR(t.taPlanDistri.fieldByName("PLAN_PL" + std::to_string(col - 1)).asFloat(),
                        k.mais[std::size_t(col - 2)], 1e-9)
                << col;
        if (k.colLow > 0) {
            EXPECT_EQ(t.Titres[std::size_t(k.colLow)].Couleur, 3);
        }
    }
    // The kept plan still has the last case's low ration, and it is recomputed with its steps to
    // read their header. The arrow points from the collective back toward the low ration.
    t.ChoixPasBas = 2;
    ASSERT_TRUE(t.CalculerPlanDistribution());
    EXPECT_EQ(t.Titres[3].Entete, "<-- 2 x 2.0 L -- ");
    EXPECT_EQ(t.Titres[3].IndiceEntete, "Faibles (15.0 L)\r <-- 2 x 2.0 L -- \rCollective (20.0 L)");
}

TEST_F(PlanDistributionTest, MilkLevelsOutOfOrderMakeNoPlan)
{
    struct Cas {
        const char* nom;
        double coll, lact, basse;
        bool valide;
    } cas[] = {
        {"equal milk", 25, 25, 0, true},
        {"collective above full lactation", 31, 30, 0, false},
        {"low ration above the collective", 20, 30, 22, false},
        {"low ration at the collective's level", 20, 30, 20, true},
    };
    deuxRations();
    ASSERT_NO_FATAL_FAILURE(ouvrir());
    // A level above the next one makes no plan and gives the message `Texte(100098)`. Equal levels
    // are accepted and give only the two ration columns with no step.
    for (const Cas& k : cas) {
        SCOPED_TRACE(k.nom);
        TPlanDistribution t(*dm);
        t.Collectives = {{10, "C", vx::formatFloat("0.0", k.coll), "", ""},
                         {30, "B", vx::formatFloat("0.0", k.basse), "", ""}};
        t.Lactations = {{20, "L", vx::formatFloat("0.0", k.lact), "", ""}};
        t.CollectiveBasse = k.basse > 0 ? 2 : 0;
        t.RemplirListePas();
        t.RemplirListePasBas();
        EXPECT_EQ(t.CalculerPlanDistribution(), k.valide);
        EXPECT_EQ(t.Valide, k.valide);
        EXPECT_EQ(t.Message, k.valide ? std::string() : Texte(100098));
        if (k.valide && k.basse == 0) {
            EXPECT_EQ(t.ColLact, 3) << "the two rations side by side";
            EXPECT_EQ(t.Pas.size(), 1u);
        }
    }
}

TEST_F(PlanDistributionTest, RowsFollowTheLinesTaken)
{
    deuxRations();
    // Collective: silage, the same soybean twice, an alternative not shown, a
    // component, a mix head without number, a line without feed number.
    c.ligne(10, 10, Mais, 12);
    c.ligneBrut(10, 20, Soja, 1);
    c.ligneBrut(10, 30, Soja, 1.5);
    c.ligneBrut(10, 40, Ble, 9, 2, 1);
    c.ligneBrut(10, 50, Ble, 8, 3);
    ClasseurPlans::Aliment melange = Foin;
    melange.nom = "Melange";
    c.ligne(10, 60, melange, 2, 5, 0, true);
    c.ligne(10, 70, Mineral, 0.1, 1, 0, true);
    // Full lactation: silage with another dry matter (another line), soybean once, the shown alternative.
    ClasseurPlans::Aliment mais2 = Mais;
    mais2.pms = 35;
    c.ligne(20, 10, mais2, 15);
    c.ligneBrut(20, 20, Soja, 3);
    c.ligneBrut(20, 40, Ble, 2, 2, 0);
    ASSERT_NO_FATAL_FAILURE(ouvrir());
    // The rows are the silage of the collective, the mix, the silage of the full ration with 35 %
    // dry matter (so a row of its own), two soybean rows and the wheat. No row comes from the
    // collective's alternative, its component or its line without a feed number.
    TPlanDistribution& t = plan();
    ASSERT_TRUE(t.Valide);
    std::vector<std::string> noms;
    std::vector<double> coll, lact;
    std::vector<int> pms;
    for (t.taPlanDistri.first(); !t.taPlanDistri.eof(); t.taPlanDistri.next()) {
        noms.push_back(t.taPlanDistri.fieldByName("PLAN_NOM").asString());
        coll.push_back(t.taPlanDistri.fieldByName("PLAN_PL1").asFloat());
        lact.push_back(t.taPlanDistri.fieldByName("PLAN_PL" + std::to_string(t.ColLact - 1)).asFloat());
        pms.push_back(t.taPlanDistri.fieldByName("PLAN_PMS").asInteger());
    }
    EXPECT_EQ(noms, (std::vector<std::string>{"Ensilage de mais", "Melange", "Ensilage de mais", "Tourteau de soja",
                                              "Tourteau de soja", "Ble"}));
    EXPECT_EQ(pms, (std::vector<int>{33, 85, 35, 88, 88, 87})) << "whole dry-matter percentages";
    EXPECT_NEAR(coll[3], 1, 1e-9);
    EXPECT_NEAR(coll[4], 1.5, 1e-9);
    // The full ration's single soybean line fills the first soybean row only. The second row drops
    // to 0 in the full-lactation column.
    EXPECT_NEAR(lact[3], 3, 1e-9) << "the first soybean row takes the full-lactation line";
    EXPECT_NEAR(lact[4], 0, 1e-12);
    // The 35 % silage has no collective quantity.
    EXPECT_NEAR(lact[2], 15, 1e-9);
    EXPECT_NEAR(coll[2], 0, 1e-12);
}

TEST_F(PlanDistributionTest, DisplayModeOneShowsForagesAsFed)
{
    deuxRations(25, 25);
    c.ligne(10, 10, Mais, 11);
    c.ligne(20, 10, Mais, 16.5);
    ASSERT_NO_FATAL_FAILURE(ouvrir());
    // With this setting `TypeAffichage` is 1 and forages are shown as fed. The collective's 11 kg
    // of dry matter shows as 11 / 0.33 = 33.33, and 16.5 shows as 50. The synthesis rows still
    // count dry matter, so they show 11.00 and 16.50.
    ASSERT_NO_FATAL_FAILURE(reglage("PLANLACT_FOURENMB", "OUI"));
    TPlanDistribution& t = plan();
    EXPECT_EQ(t.TypeAffichage, 1);
    ASSERT_TRUE(t.Valide);
    t.taPlanDistri.first();
    EXPECT_NEAR(t.taPlanDistri.fieldByName("PLAN_PL1").asFloat(), 33.3333333, 1e-6);
    EXPECT_NEAR(t.taPlanDistri.fieldByName("PLAN_PL2").asFloat(), 50, 1e-9);
    // The forage's dry matter through its whole percentage: 33.33 x 0.33.
    EXPECT_EQ(cumul(0)[0], "11.00");
    EXPECT_EQ(cumul(0)[1], "16.50");
    EXPECT_EQ(cumul(2)[1], "16.50");
}

TEST_F(PlanDistributionTest, CandidatesNeedAPermittedMilk)
{
    // "Sans resultat" and "Vide" have no permitted milk, and "Debut" has a type that goes into
    // neither list, so each list keeps one ration. With the setting, the collective shows its
    // objective of 24.0; without it, 21.04 rounds to 21.0. The full ration's objective of 0 falls
    // back to its permitted 32.0.
    c.ration({.no = 10, .type = 10010, .libelle = "Sans resultat"});
    c.ration({.no = 20, .type = 10010, .libelle = "Collective", .permis = 21.04, .objectif = 24});
    c.ration({.no = 30, .type = 10020, .libelle = "Pleine", .permis = 32, .objectif = 0});
    c.ration({.no = 40, .type = 10030, .libelle = "Debut", .permis = 35});
    c.ration({.no = 50, .type = 10020, .libelle = "Vide"});
    // An empty permitted milk is no permitted milk.
    c.resultats.append();
    c.resultats.fieldByName("RES_NORAT").setAsInteger(50);
    c.resultats.fieldByName("RES_LIBELLE").setAsString("7");
    c.resultats.post();
    ASSERT_NO_FATAL_FAILURE(ouvrir());
    const int courant = dm->RatFichierRation->fieldByName("RAT_NORAT").asInteger();
    for (bool objectif : {false, true}) {
        SCOPED_TRACE(objectif);
        ASSERT_NO_FATAL_FAILURE(reglage("PLANLACT_LAITOBJ", objectif ? "OUI" : "NON"));
        TPlanDistribution t(*dm);
        EXPECT_TRUE(t.ChargerCandidats());
        ASSERT_EQ(t.Collectives.size(), 1u);
        ASSERT_EQ(t.Lactations.size(), 1u);
        EXPECT_EQ(t.Collectives[0].NoRation, 20);
        EXPECT_EQ(t.Collectives[0].Texte, objectif ? "Collective (24.0 L)" : "Collective (21.0 L)");
        EXPECT_EQ(t.Lactations[0].Lait, "32.0") << "no objective: the permitted milk";
        // Loading the candidates leaves the ration file on its current record and the result file
        // still filtered.
        EXPECT_EQ(dm->RatFichierRation->fieldByName("RAT_NORAT").asInteger(), courant);
        EXPECT_TRUE(dm->RatFichierResultatRation->filtered());
    }
}

TEST_F(PlanDistributionTest, EconomicsOnlyInTheOtherEditionWithOneMessageAtMost)
{
    deuxRations();
    c.ligne(10, 10, Mais, 12);
    c.ligne(20, 10, Mais, 15);
    ASSERT_NO_FATAL_FAILURE(ouvrir());
    {
        TPlanDistribution& t = plan();
        ASSERT_TRUE(t.Valide);
        // In the default edition, tab 1 holds a single row and no message is raised.
        t.FiltrerCumuls(1);
        EXPECT_EQ(t.taCumuls.recordCount(), 1);
        EXPECT_TRUE(ui.messages().empty()) << "nothing computed that is not shown";
    }
    // From here the alternative edition is forced. Tab 1 then holds 7 rows, and each computation
    // raises exactly one message, as the next checks show, even when several columns divide by a
    // herd level of 0.
    EditionAlternativeForcee autre;
    TPlanDistribution t(*dm);
    t.ChargerCandidats();
    t.RemplirListePas();
    ASSERT_TRUE(t.CalculerPlanDistribution());
    // No economic parameter: the herd level divides by 0 in every column.
    EXPECT_EQ(ui.messages().size(), 1u);
    t.FiltrerCumuls(1);
    EXPECT_EQ(t.taCumuls.recordCount(), 7);
    ui.clear();
    t.ChoixPas = 2;
    ASSERT_TRUE(t.CalculerPlanDistribution());
    EXPECT_EQ(ui.messages().size(), 1u) << "one message per computation";
    t.FiltrerCumuls(0);
    EXPECT_EQ(t.taCumuls.recordCount(), 3);
}

} // namespace
