// The feeding plan around calving: the early ration's week, the intake curve,
// the concentrates' progression, the animal figures and the losses.
#include "PlansFixture.h"

#include "analyses/PlanDebLactation.h"
#include "core/Traductor.h"
#include "ration/RatFichierRation.h"

#include <map>
#include <span>

namespace {

using plans::Ble;
using plans::Colza;
using plans::Foin;
using plans::Mais;
using plans::Mineral;
using plans::Soja;

// Dry 40, early 30, full lactation 20, collective 10. The collective ration
// holds silage and wheat; the early one adds soybean (over 30 % protein)
// and rapeseed (30 %) for 6 kg; the dry one hay and 2 kg of soybean.
struct Options {
    double stade = 6; // weeks: s = 6
    double laitDebut = 35;
    double soja = 2, colza = 4;
    double sojaPleine = 1;
    int dureeDebut = 30, dureePleine = 100, dureeTarie = 60;
    bool resultat9 = true, cumul5 = true;
    bool sojaTarie = true;
};

class PlanDebLactationTest : public PlansTest {
protected:
    void classeur(const Options& o)
    {
        c.ration({.no = 10, .type = 10010, .libelle = "Collective", .permis = 25});
        c.ration({.no = 20, .type = 10020, .libelle = "Pleine", .permis = 30, .stade = 4, .tb = 40, .tp = 32,
                  .etat = 2.5, .ecart = 0.25, .duree = o.dureePleine, .valeur9 = 0.3, .ufl5 = 0.4});
        c.ration({.no = 30, .type = 10030, .libelle = "Debut", .permis = o.laitDebut, .stade = o.stade, .tb = 42,
                  .tp = 30, .etat = 3, .ecart = -0.5, .duree = o.dureeDebut, .resultat9 = o.resultat9,
                  .valeur9 = -0.6, .cumul5 = o.cumul5, .ufl5 = -2});
        c.ration({.no = 40, .type = 10040, .libelle = "Tarie", .etat = 3.5, .ecart = 0.5, .duree = o.dureeTarie,
                  .valeur9 = 0.4, .ufl5 = 0.5});
        c.ligne(10, 10, Mais, 10);
        c.ligneBrut(10, 20, Ble, 2);
        c.ligne(30, 10, Mais, 12);
        c.ligneBrut(30, 20, Ble, 4);
        if (o.soja > 0)
            c.ligneBrut(30, 30, Soja, o.soja);
        if (o.colza >= 0)
            c.ligneBrut(30, 40, Colza, o.colza);
        c.ligne(20, 10, Mais, 15);
        c.ligneBrut(20, 20, Ble, 5);
        if (o.sojaPleine > 0)
            c.ligneBrut(20, 30, Soja, o.sojaPleine);
        c.ligneBrut(20, 50, Mineral, 0.2);
        c.ligne(40, 10, Foin, 10);
        if (o.sojaTarie)
            c.ligneBrut(40, 20, Soja, 2);
    }
    TPlanDebLactation& plan(const Options& o = {})
    {
        if (!p) {
            classeur(o);
            EXPECT_NO_FATAL_FAILURE(ouvrir());
            p = std::make_unique<TPlanDebLactation>(*dm);
            p->ChargerChoix();
            p->CalculerPlanTransition();
        }
        return *p;
    }
    // The row of the plan by name and kind of its ration -> its values of columns 2 .. 15.
    std::vector<double> ligne(const std::string& nom, int typeRation = 0, const std::string& typeCC = "*")
    {
        auto& t = p->taPlanTrans;
        for (t.first(); !t.eof(); t.next()) {
            if (t.fieldByName("PLAN_NOM").asString() != nom)
                continue;
            if (typeRation && t.fieldByName("PLAN_TYPERATION").asInteger() != typeRation)
                continue;
            if (typeCC != "*" && t.fieldByName("PLAN_TYPECC").asString() != typeCC)
                continue;
            std::vector<double> v;
            for (int c = 2; c <= 15; ++c)
                v.push_back(t.fieldByName(TPlanDebLactation::Champ(c)).asFloat());
            return v;
        }
        ADD_FAILURE() << "no row " << nom;
        return std::vector<double>(14);
    }
    // A synthesis row, every tab, as shown.
    std::vector<std::string> cumul(int rang)
    {
        p->Impression(true);
        auto& t = p->taCumuls;
        t.first();
        for (int i = 0; i < rang; ++i)
            t.next();
        std::vector<std::string> v;
        for (int c = 2; c <= 15; ++c)
            v.push_back(t.fieldByName(TPlanDebLactation::Champ(c)).asString());
        p->Impression(false);
        return v;
    }
    std::unique_ptr<TPlanDebLactation> p;
};

TEST_F(PlanDebLactationTest, StageGivesTheWeekAndTheIntakeCurve)
{
    struct Cas {
        double stade;
        int s, b0;
        double pente;
    } cas[] = {{4, 4, 75, 25.0 / 3}, {9, 9, 67, 4.125}, {6, 6, 67, 6.6}, {2, 2, 90, 10}, {4.5, 4, 75, 25.0 / 3}};
    for (const Cas& k : cas) {
        SCOPED_TRACE(k.stade);
        p.reset();
        c.vider();
        TPlanDebLactation& t = plan({.stade = k.stade});
        ASSERT_TRUE(t.PlanCalcule) << t.Raison;
        EXPECT_EQ(t.s, k.s);
        EXPECT_EQ(t.W, k.s + 5);
        EXPECT_EQ(t.b0, k.b0);
        EXPECT_NEAR(t.Pente, k.pente, 1e-9);
        // The early ration's silage from b0 % in week 1 to all of it in week s.
        const auto mais = ligne("Ensilage de mais");
        for (int w = 1; w <= k.s; ++w)
            EXPECT_NEAR(mais[std::size_t(w + 3)], 12 * ((w - 1) * k.pente + k.b0) / 100, 1e-9) << w;
        // Then straight to the full-lactation quantity in week 10.
        EXPECT_NEAR(mais[13], 15, 1e-9);
        if (k.s < 9) {
            EXPECT_NEAR(mais[std::size_t(k.s + 4)], 12 + 3.0 / (10 - k.s), 1e-9);
        }
    }
}

TEST_F(PlanDebLactationTest, FourthWeekRunsTheSilageFromSeventyFivePercent)
{
    TPlanDebLactation& t = plan({.stade = 4});
    ASSERT_TRUE(t.PlanCalcule);
    const auto mais = ligne("Ensilage de mais");
    EXPECT_NEAR(mais[4], 9, 1e-9);
    EXPECT_NEAR(mais[5], 10, 1e-9);
    EXPECT_NEAR(mais[6], 11, 1e-9);
    EXPECT_NEAR(mais[7], 12, 1e-9);
}

TEST_F(PlanDebLactationTest, MilkCurveAndAnimalFigures)
{
    TPlanDebLactation& t = plan();
    ASSERT_TRUE(t.PlanCalcule);
    EXPECT_EQ(cumul(0), (std::vector<std::string>{"", "", "", "", "24.8", "28.2", "30.9", "33.0", "34.3", "35.0",
                                                  vx::formatFloat("0.0", 33.75), "32.5",
                                                  vx::formatFloat("0.0", 31.25), "30.0"}));
    // Fat: the early ration's up to week s, then straight to the full ration's.
    EXPECT_EQ(cumul(1), (std::vector<std::string>{"", "", "", "", "42.0", "42.0", "42.0", "42.0", "42.0", "42.0",
                                                  "41.5", "41.0", "40.5", "40.0"}));
    // Condition: the dry ration's to calving, then towards the early ration's.
    const auto nec = cumul(3);
    EXPECT_EQ(nec[0], "3.5");
    EXPECT_EQ(nec[3], "3.5");
    EXPECT_EQ(nec[9], "3.0");
    EXPECT_EQ(nec[13], "2.5");
    // Condition gap per day x 40 000: dry 0.5 / 60 days, early -0.5 / 30.
    EXPECT_EQ(cumul(4)[0], vx::formatFloat("0", 0.5 / 60 * 40000));
    EXPECT_EQ(cumul(4)[9], vx::formatFloat("0", -0.5 / 30 * 40000));
    EXPECT_EQ(cumul(5)[9], vx::formatFloat("0", -0.6 / 30 * 40000));
    // Losses: result "9" per day and the UFL balance, over weeks 1 to 10.
    double r9 = 0, u = 0;
    for (int c = 6; c <= 15; ++c) {
        const double d = c <= 11 ? 0.4 / 60 + (c - 5) * (-0.6 / 30 - 0.4 / 60) / 6 : -0.6 / 30 + (c - 11) * (0.3 / 100 + 0.6 / 30) / 4;
        const double v = c <= 11 ? 0.5 + (c - 5) * (-2 - 0.5) / 6 : -2 + (c - 11) * (0.4 + 2) / 4;
        r9 += d * 7;
        u += v * 7;
    }
    EXPECT_EQ(t.PerteNEC, vx::formatFloat("0.0", r9));
    EXPECT_EQ(t.PertePoids, vx::formatFloat("0.0", r9 * 40));
    EXPECT_EQ(t.PerteUFL, vx::formatFloat("0.0", u));
    EXPECT_EQ(t.PerteLait, vx::formatFloat("0.0", u * 3.5 / 0.44));
    // Dry matter and concentrates on the second tab, three rows.
    t.FiltrerCumuls(1);
    EXPECT_EQ(t.taCumuls.recordCount(), 3);
    t.FiltrerCumuls(0);
    EXPECT_EQ(t.taCumuls.recordCount(), 6);
}

TEST_F(PlanDebLactationTest, ConcentratesProgressFromBeforeCalving)
{
    TPlanDebLactation& t = plan();
    ASSERT_TRUE(t.PlanCalcule);
    EXPECT_EQ(t.Rythme, "100") << "(6 - 2) / 6 kg a week at 0 kg before calving: 95.2 g a day, to the 10 g above";
    for (int i = 0; i < 10; ++i)
        t.PlusConcDeb();
    EXPECT_EQ(t.ConcDeb, "1.0");
    // P + N = 6, T = 2, c0 = 1.0, s = 6: 0.5 kg a week is 71.4 g a day; 70
    // would leave week 6 a step above the rate, 80 (0.56 kg a week) does not.
    EXPECT_EQ(t.Rythme, "80");
    // Soybean (48 % protein) is "ConcN", rapeseed (exactly 30 %) "ConcP"; the
    // dry ration's soybean gets a row of its own.
    const auto colza = ligne("Tourteau de colza", 1, "ConcP");
    const auto soja = ligne("Tourteau de soja", 1, "ConcN");
    const auto sojaTarie = ligne("Tourteau de soja", 3);
    EXPECT_NEAR(sojaTarie[0], 2, 1e-9);
    EXPECT_NEAR(sojaTarie[3], 2, 1e-9);
    EXPECT_NEAR(sojaTarie[4], 0, 1e-12);
    // Week -1: the dry soybean 2 and c0 = 1 kg of rapeseed, g = 3; shared at
    // calving as m = 2 (rapeseed) and o = 1 (soybean), r = (2 - 1) / 4. Each
    // week adds f = 0.56 kg: 0.25 to soybean for four weeks, the rest to
    // rapeseed. (The early plan's own steps started rapeseed at c0 + m = 3
    // and gave week 1 4.5 kg, 1.5 kg above week -1 at a rate of 0.5.)
    EXPECT_NEAR(colza[3], 1.0, 1e-9);
    EXPECT_NEAR(colza[2], 0, 1e-12);
    const double f = 0.56;
    EXPECT_NEAR(colza[4], 2 + (f - 0.25), 1e-9);
    EXPECT_NEAR(colza[5], 2 + 2 * (f - 0.25), 1e-9);
    EXPECT_NEAR(colza[7], 2 + 4 * (f - 0.25), 1e-9);
    EXPECT_NEAR(colza[8], 2 + 4 * (f - 0.25) + f, 1e-9) << "soybean full: the whole rate to rapeseed";
    EXPECT_NEAR(colza[9], 4, 1e-9) << "week s: the early ration's quantity";
    EXPECT_NEAR(soja[4], 1.25, 1e-9);
    EXPECT_NEAR(soja[7], 2, 1e-9);
    EXPECT_NEAR(soja[8], 2, 1e-9);
    EXPECT_NEAR(soja[9], 2, 1e-9);
}

TEST_F(PlanDebLactationTest, RapeseedAloneWithOneAndAHalfKilos)
{
    TPlanDebLactation& t = plan({.soja = 0, .colza = 6, .sojaTarie = false});
    ASSERT_TRUE(t.PlanCalcule);
    for (int i = 0; i < 15; ++i)
        t.PlusConcDeb();
    EXPECT_EQ(t.ConcDeb, "1.5");
    const auto colza = ligne("Tourteau de colza");
    EXPECT_NEAR(colza[3], 1.5, 1e-9);
    EXPECT_NEAR(colza[2], 0.5, 1e-9);
    EXPECT_NEAR(colza[1], 0, 1e-12);
    EXPECT_NEAR(colza[0], 0, 1e-12);
}

TEST_F(PlanDebLactationTest, WithoutProductionConcentrateTheRhythmStays)
{
    for (double colza : {-1.0, 0.0}) {
        SCOPED_TRACE(colza);
        p.reset();
        c.vider();
        // No concentrate missing from the collective ration, or only ones of 0 kg.
        TPlanDebLactation& t = plan({.soja = 0, .colza = colza, .sojaTarie = false});
        ASSERT_TRUE(t.PlanCalcule);
        EXPECT_EQ(t.Rythme, "0");
        t.PlusConcDeb();
        EXPECT_EQ(t.Rythme, "0");
        const auto foin = ligne("Foin");
        EXPECT_EQ(std::vector<double>(foin.begin(), foin.begin() + 4), (std::vector<double>{10, 10, 10, 10}));
        EXPECT_EQ(foin[4], 0) << "a dry-only feed stops at calving";
        // A feed of the full ration alone rises from week s to week 10.
        const auto mineral = ligne("Mineral");
        EXPECT_EQ(mineral[9], 0);
        EXPECT_NEAR(mineral[10], 0.2 / 4, 1e-9);
        EXPECT_NEAR(mineral[13], 0.2, 1e-9);
    }
}

// The early ration of the walk: 3.25 kg of soybean meal that the collective
// ration lacks, no other production concentrate, none in the dry ration, the
// same 3.25 kg in full lactation. By the early plan's own steps (P = 0,
// N = 3.25, T = 0, c0 = 0, so g = m = o = 0 and r = N / 4 = 0.8125):
// - stage 2 (s = 2, W = 7), automatic: f = 3.25 / 2 = 1.625 kg a week, shown
//   Round(1.625 / 7 x 100) x 10 = 230 g a day; soybean 0.81, 1.63, 2.44, 3.25
//   in weeks 1 to 4: the early ration's week 2 shows 1.63 kg, and the rows climb
//   0.81 kg a week (116 g a day) where the rate says 230.
// - stage 2, one click up (240): f does not enter the nitrogen ramp; run again
//   on the present table, E = week 2 = 1.625, so 0.41, 0.81, 1.22, 1.63 and
//   then 3.25 in week 5: a step of 1.62 kg.
// - stage 4 (s = 4, W = 9), automatic: f = 0.8125, shown 120; 0.81, 1.63,
//   2.44, 3.25: right by chance (four weeks = s).
// - stage 4, one click up (130): the same rows; the rate shown changes nothing.
// What the plan does instead: the rate shown is the one the rows climb by
// (kg a week = g a day x 7 / 1000), never below the least rate that reaches
// the early quantity in s weeks from week -1 (rounded up to 10 g, so
// 232.1 -> 240 and 116.1 -> 120), and the early ration's week keeps its own
// quantities.
TEST_F(PlanDebLactationTest, SoybeanAloneClimbsAtTheRateShownToTheEarlyWeek)
{
    struct Cas {
        double stade;
        int clics; // on spMoreRythme
        const char* rythme;
        std::vector<double> semaines; // weeks 1 .. s - 1
    } cas[] = {
        {2, 0, "240", {1.68}},
        {2, 1, "250", {1.75}},
        {4, 0, "120", {0.84, 1.68, 2.52}},
        {4, 1, "130", {0.91, 1.82, 2.73}},
    };
    for (const Cas& k : cas) {
        SCOPED_TRACE(testing::Message() << "stage " << k.stade << ", clicks " << k.clics);
        p.reset();
        c.vider();
        TPlanDebLactation& t = plan({.stade = k.stade, .soja = 3.25, .colza = -1, .sojaPleine = 3.25, .sojaTarie = false});
        ASSERT_TRUE(t.PlanCalcule) << t.Raison;
        const auto avant = ligne("Tourteau de soja", 1, "ConcN");
        for (int i = 0; i < k.clics; ++i)
            t.PlusRythme();
        EXPECT_EQ(t.Rythme, k.rythme);
        EXPECT_EQ(t.RythmeAuto, k.clics == 0);
        const auto soja = ligne("Tourteau de soja", 1, "ConcN");
        const int s = t.s;
        EXPECT_NEAR(soja[3], 0, 1e-12) << "week -1";
        for (int w = 1; w < s; ++w)
            EXPECT_NEAR(soja[std::size_t(w + 3)], k.semaines[std::size_t(w - 1)], 1e-9) << "week " << w;
        // Week s and every week after it hold the early ration's 3.25 kg.
        for (int w = s; w <= 10; ++w)
            EXPECT_NEAR(soja[std::size_t(w + 3)], 3.25, 1e-9) << "week " << w;
        // No week climbs more than the rate allows.
        const double f = std::stod(k.rythme) * 7 / 1000;
        for (std::size_t i = 4; i < soja.size(); ++i)
            EXPECT_LE(soja[i] - soja[i - 1], f + 1e-9) << i;
        if (k.clics > 0) {
            EXPECT_NE(soja, avant) << "a click on the rate changes the plan";
        }
        // The button down stops at the least rate.
        for (int i = 0; i < 5; ++i)
            t.MoinsRythme();
        EXPECT_EQ(t.Rythme, k.stade == 2 ? "240" : "120");
        // Pressed again and again, the table stays the same.
        const auto une = ligne("Tourteau de soja", 1, "ConcN");
        t.PlusRythme();
        t.MoinsRythme();
        EXPECT_EQ(ligne("Tourteau de soja", 1, "ConcN"), une);
    }
}

TEST_F(PlanDebLactationTest, EarlyWeeksBelowFourKeepTheEarlyQuantities)
{
    // Soybean ("ConcN") and rapeseed ("ConcP") at s = 2: the nitrogen ramp's
    // four weeks no longer run over the early ration's week and beyond.
    TPlanDebLactation& t = plan({.stade = 2});
    ASSERT_TRUE(t.PlanCalcule);
    ASSERT_EQ(t.s, 2);
    const auto soja = ligne("Tourteau de soja", 1, "ConcN");
    const auto colza = ligne("Tourteau de colza", 1, "ConcP");
    EXPECT_NEAR(soja[5], 2, 1e-9);
    EXPECT_NEAR(colza[5], 4, 1e-9);
    // Then straight to the full ration: soybean 1 kg, no rapeseed, in week 10.
    EXPECT_NEAR(soja[6], 2 - 1.0 / 8, 1e-9);
    EXPECT_NEAR(colza[6], 4 - 4.0 / 8, 1e-9);
    // Week 1: g = 2 shared (2/3 rapeseed, 1/3 soybean) plus one week at the rate.
    const double f = std::stod(t.Rythme) * 7 / 1000;
    EXPECT_EQ(t.Rythme, "290") << "(6 - 2) / 2 kg a week = 285.7 g a day";
    EXPECT_NEAR(soja[4] + colza[4], 2 + f, 1e-9);
    EXPECT_GT(soja[4], 2.0 / 3);
    EXPECT_GT(colza[4], 4.0 / 3);
}

TEST_F(PlanDebLactationTest, ButtonsStopAtTheirBoundsWhateverTheSeparator)
{
    for (char sep : {'.', ','}) {
        SCOPED_TRACE(sep);
        vx::FormatSettings::setDecimalSeparator(sep);
        struct Cas {
            const char* depart;
            bool plus;
            const char* arrivee;
        };
        // The least rate here is 100 (4 kg in 6 weeks): the button down stops
        // there, a rate below it is brought up to it; 250 stops the button up.
        const Cas bornes[] = {{"250", true, "250"}, {"400", true, "400"}, {"400", false, "390"},
                              {"110", false, "100"}, {"100", false, "100"}, {"0", true, "100"},
                              {"120", true, "130"}};
        // 1.5 kg of production concentrates after 2 kg of dry soybean: no
        // climb, no least rate; the button down stops at 10, as designed.
        const Cas sansMontee[] = {{"10", false, "10"}, {"20", false, "10"}, {"0", false, "0"},
                                  {"-30", false, "0"}, {"0", true, "10"}};
        for (const auto& [o, liste] : {std::pair{Options{}, std::span<const Cas>(bornes)},
                                       std::pair{Options{.soja = 0.5, .colza = 1}, std::span<const Cas>(sansMontee)}}) {
            p.reset();
            c.vider();
            TPlanDebLactation& t = plan(o);
            ASSERT_TRUE(t.PlanCalcule);
            for (int i = 0; i < 25; ++i)
                t.PlusConcDeb();
            EXPECT_EQ(t.ConcDeb, sep == '.' ? "2.0" : "2,0");
            for (int i = 0; i < 25; ++i)
                t.MoinsConcDeb();
            EXPECT_EQ(t.ConcDeb, sep == '.' ? "0.0" : "0,0");
            EXPECT_TRUE(t.RythmeAuto);
            for (const Cas& k : liste) {
                t.Rythme = k.depart;
                k.plus ? t.PlusRythme() : t.MoinsRythme();
                EXPECT_EQ(t.Rythme, k.arrivee) << k.depart << (k.plus ? " +" : " -");
                EXPECT_FALSE(t.RythmeAuto);
            }
        }
    }
}

TEST_F(PlanDebLactationTest, LessConcentrateBeforeCalvingRaisesATooSlowRate)
{
    TPlanDebLactation& t = plan();
    for (int i = 0; i < 20; ++i)
        t.PlusConcDeb();
    // c0 = 2: (6 - 4) / 6 kg a week, 47.6 g a day: 50 at the least.
    EXPECT_EQ(t.Rythme, "50");
    t.PlusRythme();
    EXPECT_EQ(t.Rythme, "60");
    // Back to c0 = 0 the same rows need 95.2 g a day: the rate follows.
    for (int i = 0; i < 20; ++i)
        t.MoinsConcDeb();
    EXPECT_FALSE(t.RythmeAuto);
    EXPECT_EQ(t.Rythme, "100");
    EXPECT_NEAR(ligne("Tourteau de colza", 1, "ConcP")[9], 4, 1e-9);
}

TEST_F(PlanDebLactationTest, RationsThePlanCannotPlaceMakeNoPlan)
{
    struct Cas {
        const char* nom;
        Options o;
        int texte;
    } cas[] = {
        {"stage gives week 1", {.stade = 1}, 100320},
        {"stage gives week 10", {.stade = 10}, 100320},
        {"no stage", {.stade = 0}, 100320},
        {"early ration of 0 days", {.dureeDebut = 0}, 109860},
    };
    for (const Cas& k : cas) {
        SCOPED_TRACE(k.nom);
        p.reset();
        c.vider();
        TPlanDebLactation& t = plan(k.o);
        EXPECT_FALSE(t.PlanCalcule);
        EXPECT_EQ(t.Raison.substr(0, Texte(k.texte).find("%s")), Texte(k.texte).substr(0, Texte(k.texte).find("%s")));
        EXPECT_EQ(t.taPlanTrans.recordCount(), 0);
        t.PlusConcDeb();
        t.PlusRythme();
    }
}

TEST_F(PlanDebLactationTest, DurationMessageNamesOnlyTheRationsWithout)
{
    CreerTraductor(std::string(VELANTIX_DATA_DIR) + "/Data/", 0);
    struct Liberer {
        ~Liberer() { LibererTraductor(); }
    } liberer;
    const auto role = [](int id, const std::string& nom) {
        std::string r = Texte(id);
        return r.replace(r.find("%s"), 2, nom);
    };
    const auto message = [](const std::string& noms) {
        std::string m = Texte(109860);
        return m.replace(m.find("%s"), 2, noms);
    };
    struct Cas {
        const char* nom;
        Options o;
        std::string attendu;
    } cas[] = {
        {"dry and full", {.dureePleine = 0, .dureeTarie = 0},
         message(role(109861, "Tarie") + ", " + role(109863, "Pleine"))},
        {"early", {.dureeDebut = 0}, message(role(109862, "Debut"))},
    };
    for (const Cas& k : cas) {
        SCOPED_TRACE(k.nom);
        p.reset();
        c.vider();
        TPlanDebLactation& t = plan(k.o);
        EXPECT_FALSE(t.PlanCalcule);
        EXPECT_EQ(t.Raison, k.attendu);
        EXPECT_EQ(t.Raison.find("%s"), std::string::npos);
    }
}

TEST_F(PlanDebLactationTest, MissingResultsLeaveTheirFiguresEmpty)
{
    TPlanDebLactation& t = plan({.resultat9 = false, .cumul5 = false});
    ASSERT_TRUE(t.PlanCalcule);
    EXPECT_EQ(t.PerteNEC, "");
    EXPECT_EQ(t.PertePoids, "");
    EXPECT_EQ(t.PerteUFL, "");
    EXPECT_EQ(t.PerteLait, "");
    EXPECT_EQ(cumul(5), std::vector<std::string>(14));
    EXPECT_EQ(cumul(0)[9], "35.0") << "the other figures are there";
}

TEST_F(PlanDebLactationTest, ChoicesListTheirRationsAndNoneMeansNoPlan)
{
    TPlanDebLactation& t = plan();
    ASSERT_EQ(t.Taries.size(), 1u);
    ASSERT_EQ(t.DebLacts.size(), 1u);
    EXPECT_EQ(t.DebLacts[0].Texte, "Debut (35.0 L)");
    EXPECT_EQ(t.DebLacts[0].Lait, "35");
    EXPECT_EQ(t.Taries[0].Texte, "Tarie") << "a dry ration needs no milk";
    const int lignes = t.taPlanTrans.recordCount();
    // The message names what is missing, and only that, in the shipped texts.
    CreerTraductor(std::string(VELANTIX_DATA_DIR) + "/Data/", 0);
    struct Liberer {
        ~Liberer() { LibererTraductor(); }
    } liberer;
    ASSERT_NE(Texte(100322).find("%s"), std::string::npos);
    const auto message = [](const std::string& manque) {
        std::string m = Texte(100322);
        return m.replace(m.find("%s"), 2, manque);
    };
    struct Cas {
        int tarie, deb, pleine, coll;
        std::string attendu;
    } cas[] = {
        {0, 1, 1, 1, message(Texte(100323))},
        {1, 1, 1, 0, message(Texte(100326))},
        {1, 0, 0, 1, message(Texte(100324) + ", " + Texte(100325))},
    };
    for (const Cas& k : cas) {
        t.ChoixTarie = k.tarie;
        t.ChoixDebLact = k.deb;
        t.ChoixPleineLact = k.pleine;
        t.ChoixCollective = k.coll;
        EXPECT_FALSE(t.CalculerPlanTransition());
        EXPECT_FALSE(t.PlanCalcule);
        EXPECT_EQ(t.Raison, k.attendu);
        EXPECT_EQ(t.taPlanTrans.recordCount(), lignes) << "the tables keep their last content";
    }
    EXPECT_EQ(message(Texte(100323)).find("%s"), std::string::npos);
}

} // namespace
