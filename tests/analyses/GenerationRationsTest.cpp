// The fattening plan and the heifer plan as model code: the growth curve and
// its scale, the preview, the plan's rations and its refusals, the heifer's
// derived values, chart and stages, and the run over a workbook with the main
// window faked.
#include "PlansFixture.h"

#include "analyses/CourbeGenisse.h"
#include "analyses/CreationRations.h"
#include "analyses/GenerationRations.h"
#include "core/Traductor.h"
#include "platform/text/Dates.h"
#include "ration/RatFichierParamRation.h"
#include "ration/RatFichierRation.h"
#include "ration/RatParametres.h"
#include "ration/ServicesFenetrePrincipale.h"

#include <cmath>
#include <cstdint>

namespace {

// A curve of calculation type 3: gain = c1 w^p1 + c2 w^p2 + d on [inf, sup].
TCourbeCroissance courbe3(double c1, double p1, double c2, double p2, double d, double inf = 100,
                          double sup = 1000)
{
    TCourbeCroissance c;
    // TypeCalcul selects the formula: 3 is this sum of powers, and 1 is the logarithmic form
    // tested further down.
    c.TypeCalcul = 3;
    c.BorneInfPds = inf;
    c.BorneSupPds = sup;
    c.GMQ[0] = c1;
    c.pGMQ[0] = p1;
    c.GMQ[1] = c2;
    c.pGMQ[1] = p2;
    c.GMQd = d;
    return c;
}

// A bell-shaped young bull curve peaking at 1500 g/day at 450 kg.
TCourbeCroissance cloche() { return courbe3(4.5, 1, -0.005, 2, 487.5, 250, 750); }

// Plan inputs: start and end weights in kg, target gain in g/day, number of rations, and whether
// rations are stepped by days instead of weight. Every plan is for 12 head.
TEntreesPlan entrees(int pd, int pf, int gmq, int n, bool jours = false)
{
    TEntreesPlan e;
    e.PoidsDebut = pd;
    e.PoidsFin = pf;
    e.Gmq = gmq;
    e.NbRations = n;
    e.ParJours = jours;
    e.NbAnimaux = 12;
    // The fraction 0.75 of a day lets tests check that plan dates drop the time of day.
    e.Date = vx::encodeDate(2026, 3, 1) + 0.75; // in the evening
    return e;
}

TEST(CourbeCroissance, GainAntiderivativeAndMeanOfBothForms)
{
    // Gain is 4.5w − 0.005w² + 487.5. At 450 kg: 2025 − 1012.5 + 487.5 = 1500; at 250: 1300; at
    // 750: 1050.
    const TCourbeCroissance c = cloche();
    struct Cas {
        double w, gain;
    } cas[] = {{450, 1500}, {250, 1300}, {200, 1300} /* clamped */, {750, 1050}, {900, 1050}};
    for (const Cas& k : cas)
        EXPECT_NEAR(c.GmqSelonPoids(k.w), k.gain, 1e-9) << k.w;
    // The mean over [a, b] is the antiderivative's slope; over one point, the gain there.
    EXPECT_NEAR(c.GmqMoyen(400, 500), (c.PrimitiveGmq(500) - c.PrimitiveGmq(400)) / 100, 1e-9);
    // The linear part averages to its midpoint value, while the square over [400, 500] averages
    // 100²/12 above 450². The mean gain is therefore 1500 − 0.005·2500/3 ≈ 1495.8.
    EXPECT_NEAR(c.GmqMoyen(400, 500), 1500 - 0.005 * 2500 / 3, 1e-6);
    EXPECT_DOUBLE_EQ(c.GmqMoyen(600, 600), c.GmqSelonPoids(600));
    // Beyond the range the antiderivative stays flat: the mean thins out.
    EXPECT_NEAR(c.GmqMoyen(750, 850), 0, 1e-9);

    TCourbeCroissance log;
    log.TypeCalcul = 1;
    log.a1 = 0.5;
    log.a2 = 0.004;
    log.PV0 = 700;
    log.BorneInfPds = 100;
    log.BorneSupPds = 900;
    const double w = 350;
    // At 350 kg: ln(700·e^0.5/350) = ln 2 + 0.5 ≈ 1.193, and 1000·0.004·350 = 1400, which gives
    // about 1670 g/day.
    EXPECT_NEAR(log.GmqSelonPoids(w), 1000 * 0.004 * w * std::log(700 * std::exp(0.5) / w), 1e-9);
    // The antiderivative's derivative is the gain.
    EXPECT_NEAR((log.PrimitiveGmq(w + 0.001) - log.PrimitiveGmq(w - 0.001)) / 0.002, log.GmqSelonPoids(w), 1e-3);
}

TEST(CourbeCroissance, PlanOf400To600KgInFiveRations)
{
    const TCourbeCroissance c = cloche();
    const TEntreesPlan e = entrees(400, 600, 1400, 5);
    const TPlanEngraissement p = CalculerPlan(c, e);
    // A Refus of 0 means the plan was accepted.
    ASSERT_EQ(p.Refus, 0);
    ASSERT_EQ(p.Rations.size(), 5u);
    // The plan scales the curve so that its mean over the plan's weight range equals the typed
    // gain. Here k = 1400 divided by the mean gain over 400–600.
    const double k = 1400 / c.GmqMoyen(400, 600);
    double date = vx::encodeDate(2026, 3, 1);
    for (int i = 0; i < 5; ++i) {
        const TRationPlan& r = p.Rations[std::size_t(i)];
        // Weight stepping: (600 − 400) / 5 = 40 kg per ration, each rated at its middle weight.
        EXPECT_EQ(r.PoidsDebut, 400 + 40 * i);
        EXPECT_EQ(r.PoidsFin, 440 + 40 * i);
        EXPECT_EQ(r.PoidsMilieu, 420 + 40 * i);
        // Gains come rounded to tens, hence the tolerance of 5 against the scaled curve.
        EXPECT_EQ(r.Gmq % 10, 0);
        EXPECT_NEAR(r.Gmq, c.GmqSelonPoids(r.PoidsMilieu) * k, 5);
        // Duration is the 40 kg stretch divided by the gain in kg/day, rounded. For example, 1400
        // g/day gives 40 / 1.4 = 28.6, so 29 days.
        EXPECT_EQ(r.Duree, std::lround(40 / (r.Gmq / 1000.0)));
        // Dates chained from the picker's day, its time dropped.
        EXPECT_EQ(r.Date, date);
        // Each ration starts the day the previous one ends.
        date += r.Duree;
    }

    const TApercuPlan a = CalculerApercu(c, e);
    EXPECT_EQ(a.Duree, 143); // 200 kg at 1.4 kg/day
    // Pas is the weight step between rations.
    EXPECT_EQ(a.Pas, 40);
    // One point per ration, placed at the middle weights 420 to 580.
    ASSERT_EQ(a.Points.size(), 5u);
    EXPECT_EQ(a.Points.front().x, 420);
    EXPECT_EQ(a.Points.back().x, 580);
    // The drawn curve is sampled in 50 steps, giving 51 points over the same middle-weight span.
    ASSERT_EQ(a.Courbe.size(), 51u);
    EXPECT_EQ(a.Courbe.front().x, 420);
    EXPECT_EQ(a.Courbe.back().x, 580);
    // Valider enables the button that makes the plan.
    EXPECT_TRUE(a.Valider);
    // The chart's y range holds every sampled point.
    for (const TPointCourbe& pt : a.Courbe) {
        EXPECT_LE(a.YMin, pt.y);
        EXPECT_GE(a.YMax, pt.y);
    }
}

TEST(CourbeCroissance, DaysSteppingGivesEqualDurationsAndStopsOnASteepCurve)
{
    // With day stepping, the rations share the total time instead of the weight range.
    const TPlanEngraissement p = CalculerPlan(cloche(), entrees(300, 700, 1300, 4, true));
    ASSERT_EQ(p.Refus, 0);
    ASSERT_EQ(p.Rations.size(), 4u);
    // Total days: 400 kg at 1.3 kg/day is 307.7, rounded to 308. A quarter of that is 77 days per
    // ration.
    const int t = std::lround(400 / 1.3);
    for (const TRationPlan& r : p.Rations) {
        // Each covers about a quarter of the days; its weights follow its gain.
        EXPECT_NEAR(r.Duree, t / 4.0, 2) << r.PoidsDebut;
        // Each stretch gains its gain times its days, within rounding.
        EXPECT_NEAR(r.PoidsFin - r.PoidsDebut, r.Gmq / 1000.0 * t / 4.0, 1.5);
        EXPECT_NEAR(r.PoidsMilieu, (r.PoidsDebut + r.PoidsFin) / 2, 1.5);
    }
    // The weights rise as the gain falls past the peak: the stretches shrink.
    EXPECT_GT(p.Rations[1].PoidsFin - p.Rations[1].PoidsDebut, p.Rations[3].PoidsFin - p.Rations[3].PoidsDebut);

    // A curve so steep between its bounds that two estimates never agree: the
    // iterations stop at their bound and the last estimate stands.
    const TCourbeCroissance raide = courbe3(-90, 1, 0, 0, 50000, 450, 550);
    // The inputs run from 300 to 700 kg, well past the curve's 450–550 range.
    const TEntreesPlan e = entrees(300, 700, 1000, 2, true);
    const TPlanEngraissement q = CalculerPlan(raide, e);
    ASSERT_EQ(q.Refus, 0);
    ASSERT_EQ(q.Rations.size(), 2u);
    for (const TRationPlan& r : q.Rations)
        EXPECT_TRUE(std::isfinite(r.PoidsMilieu) && r.Gmq > 0);
    const TApercuPlan a = CalculerApercu(raide, e);
    // The preview still places one point per ration.
    EXPECT_EQ(a.Points.size(), 2u);
}

TEST(CourbeCroissance, PlansThatCannotBeMadeAreRefused)
{
    TCourbeCroissance vide; // growth parameters missing: every one read as 0
    vide.TypeCalcul = 3;
    TCourbeCroissance logVide; // the other form takes the logarithm of 0
    logVide.TypeCalcul = 1;
    TEntreesPlan pre = entrees(400, 450, 1400, 2);
    pre.PreEngraissement = true;
    pre.GmqPreEng = 1200;
    pre.DureePreEng = 31; // ends at 437 kg: room left
    TEntreesPlan preTrop = pre;
    preTrop.PoidsFin = 430; // ends above it
    // The curve's gain falls to 0 at the last stretch's middle weight (955 kg).
    const TCourbeCroissance tombe = courbe3(-0.05, 1, 0, 0, 47.75, 0, 1000);
    struct Cas {
        const char* nom;
        TCourbeCroissance c;
        TEntreesPlan e;
        int refus;
    } cas[] = {
        {"curve of zeros", vide, entrees(400, 600, 1400, 5), TexteRefusCourbe},
        {"logarithm of 0", logVide, entrees(400, 600, 1400, 5), TexteRefusCourbe},
        {"gain rounded to 0", tombe, entrees(100, 1000, 100, 10), TexteRefusCourbe},
        {"pre-fattening above the end", cloche(), preTrop, TexteRefusPreEng},
        {"start equal to end", cloche(), entrees(500, 500, 1400, 3), TexteRefusPreEng},
        {"pre-fattening with room left", cloche(), pre, 0},
    };
    for (const Cas& k : cas) {
        const TPlanEngraissement p = CalculerPlan(k.c, k.e);
        EXPECT_EQ(p.Refus, k.refus) << k.nom;
        // A refused plan carries no rations. The accepted case is only checked for its refusal
        // code.
        if (k.refus != 0) {
            EXPECT_TRUE(p.Rations.empty()) << k.nom;
        }
    }
    // The preview of a curve of zeros draws a flat line and offers the plan: the run refuses it.
    const TApercuPlan a = CalculerApercu(vide, entrees(400, 600, 1400, 5));
    EXPECT_TRUE(a.Valider);
    // With the curve flat at zero, the chart's top is the typed gain of 1400.
    EXPECT_EQ(a.YMax, 1400);

    const TPlanEngraissement p = CalculerPlan(cloche(), pre);
    ASSERT_TRUE(p.PreEngraissement);
    // Pre-fattening covers the stretch from the start weight up to 400 + 37.
    EXPECT_EQ(p.Pre.PoidsDebut, 400);
    EXPECT_EQ(p.Pre.PoidsFin, 437); // 1.2 x 31 = 37.2
    EXPECT_EQ(p.Pre.PoidsMilieu, 418); // 418.5 to the even neighbour
    EXPECT_EQ(p.Pre.Duree, 31);
    // The plan proper starts at the weight pre-fattening reached and 31 days after the start date.
    EXPECT_EQ(p.Rations.front().PoidsDebut, 437);
    EXPECT_EQ(p.Rations.front().Date, vx::encodeDate(2026, 3, 1) + 31);
}

TEST(CourbeCroissance, PreviewDashesAndDisabledButton)
{
    struct Cas {
        TEntreesPlan e;
        int duree;
        bool trace, valider;
    } cas[] = {
        {entrees(400, 600, 1400, 5), 143, true, true},
        {entrees(500, 500, 1400, 5), 0, true, false},  // one middle weight: no curve
        {entrees(600, 400, 1400, 5), -143, false, false},
    };
    // Duree is (end − start) / gain even when negative: −200 kg at 1.4 kg/day gives −143. Only a
    // forward range is traced, and only a range with more than one middle weight enables the
    // button.
    for (const Cas& k : cas) {
        const TApercuPlan a = CalculerApercu(cloche(), k.e);
        EXPECT_EQ(a.Duree, k.duree);
        EXPECT_EQ(a.Trace, k.trace);
        EXPECT_EQ(a.Valider, k.valider);
    }
}

TEST(CourbeCroissance, SpinGuardsKeepTheMiddleWeightsInsideTheCurve)
{
    // Curve range 250 to 750 kg; 5 rations.
    struct Cas {
        const char* nom;
        bool obtenu, attendu;
    } cas[] = {
        {"start 300, end 700", AccepterPoidsDebut(300, 700, 5, 250), true},
        {"start 190: first middle 241", AccepterPoidsDebut(190, 700, 5, 250), false},
        {"start 200: first middle 250", AccepterPoidsDebut(200, 700, 5, 250), true},
        {"start above the end", AccepterPoidsDebut(750, 700, 5, 250), false},
        {"start equal to the end", AccepterPoidsDebut(700, 700, 5, 250), true},
        {"end 800: last middle 750", AccepterPoidsFin(800, 300, 5, 750), true},
        {"end 850: last middle 795", AccepterPoidsFin(850, 300, 5, 750), false},
        {"end below the start", AccepterPoidsFin(250, 300, 5, 750), false},
        {"2 rations over 200-800", AccepterNbRations(2, 200, 800, 250, 750), true},
        {"10 rations over 200-800", AccepterNbRations(10, 200, 800, 250, 750), false},
        {"rations with the end below the start", AccepterNbRations(5, 600, 500, 250, 750), false},
    };
    // A guard accepts when the first middle weight, start + (end − start)/(2n), is at least the
    // lower bound and the last one is at most the upper bound. For example, 190 → 190 + 51 = 241
    // is refused, 200 → 250 is accepted; end 850 → 850 − 55 = 795 is refused; 10 rations over
    // 200–800 start at 230 and are refused.
    for (const Cas& k : cas)
        EXPECT_EQ(k.obtenu, k.attendu) << k.nom;
}

TEST(CourbeCroissance, NumbersTypedWithThousandsSeparators)
{
    // Saved here and restored at the end, so later tests see the machine's setting.
    const char avant = vx::FormatSettings::thousandSeparator();
    struct Cas {
        char separateur;
        const char* texte;
        bool lu;
        int valeur;
    } cas[] = {{' ', "1 300", true, 1300}, {',', "1,300", true, 1300}, {'.', "1.300", true, 1300},
               {',', "450", true, 450},    {',', "450.5", false, 0},   {' ', "abc", false, 0},
               {' ', "", false, 0}};
    // A text is read only as an integer written with the current thousands separator. A decimal
    // point under ',' fails, and so do empty and non-numeric texts.
    for (const Cas& k : cas) {
        vx::FormatSettings::setThousandSeparator(k.separateur);
        int v = 0;
        EXPECT_EQ(LireEntierSaisi(k.texte, v), k.lu) << k.texte;
        if (k.lu) {
            EXPECT_EQ(v, k.valeur) << k.texte;
        }
    }
    // Restores the saved separator so later tests see the machine's setting.
    vx::FormatSettings::setThousandSeparator(avant);
}

TEST(CourbeCroissance, VariantAndParametersReadFromTheTables)
{
    // Ration parameter rows: ration number, parameter id, value and code type.
    TRatFichierParamRation pr;
    pr.open();
    auto ligne = [&pr](int no, const char* id, const char* valeur) {
        pr.append();
        pr.fieldByName("PAR_NORAT").setAsInteger(no);
        pr.fieldByName("PAR_ID").setAsString(id);
        pr.fieldByName("PAR_VALEUR").setAsString(valeur);
        pr.fieldByName("PAR_CODETYPE").setAsInteger(140);
        pr.post();
    };
    ligne(10, "ENVTYPERAT", "313083");
    ligne(20, "ENVTYPERAT", "313084");
    ligne(30, "ENVLOGEMENT", "313001");
    struct Cas {
        int type, no;
        const char* variante;
    } cas[] = {{3, 10, ""}, {3, 20, "CC"}, {3, 30, "CC"}, {1, 20, ""}, {15, 20, ""}};
    // Only type 3 gets a variant. Ration 10 with 313083 gets none, while ration 20 with 313084 and
    // ration 30 with no ENVTYPERAT row get "CC".
    for (const Cas& k : cas)
        EXPECT_EQ(VarianteCourbe(k.type, pr, k.no), k.variante) << k.type << " " << k.no;

    TRatParametres p;
    p.open();
    auto param = [&p](const char* id, const char* formule, int code) {
        p.append();
        p.fieldByName("PAR_ID").setAsString(id);
        p.fieldByName("PAR_FORMULE").setAsString(formule);
        p.fieldByName("PAR_CODETYPE").setAsInteger(code);
        p.post();
    };
    param("EqGRCC_GMQd", "800", 90);
    param("EqGRCC_BorneInfPds", "200", 90);
    param("EqGRCC_BorneSupPds", "texte", 90); // not a number: 0
    param("EqGR_GMQd", "1200", 120);          // not a growth row
    // A parameter with the growth code type reads its formula as a number. A row of another type,
    // a missing row or a null table reads 0.
    EXPECT_EQ(LireParamCroissance(&p, "EqGRCC_GMQd"), 800);
    EXPECT_EQ(LireParamCroissance(&p, "EqGR_GMQd"), 0);
    EXPECT_EQ(LireParamCroissance(nullptr, "EqGRCC_GMQd"), 0);
    // With variant "CC" the curve takes its values from the EqGRCC_ rows: GMQd 800, lower bound
    // 200, and 0 for the unreadable upper bound.
    const TCourbeCroissance c(&p, 3, "CC");
    EXPECT_EQ(c.GMQd, 800);
    EXPECT_EQ(c.BorneInfPds, 200);
    EXPECT_EQ(c.BorneSupPds, 0);
}

TEST(CourbeGenisse, DerivedValuesOfTheDesignValues)
{
    // Insemination falls nine months before the calving age: 30 gives 21 and 24 gives 15.
    EXPECT_EQ(CalculerAgeIA("30"), "21");
    EXPECT_EQ(CalculerPoidsIA("650", "700"), "458"); // 458.48
    // (250 − 45) kg over six months of 30.4 days: 205 / 182.4 = 1.124 kg/day.
    EXPECT_EQ(CalculerGmq0a6("45", "250"), "1124");
    // (458 − 250) kg over 21 − 6 = 15 months of 30.4 days: 208 / 456 = 0.456 kg/day.
    EXPECT_EQ(CalculerGmq6aIA("458", "250", "21"), "456");
    // The fast-growing productions' values.
    EXPECT_EQ(CalculerAgeIA("24"), "15");
    EXPECT_EQ(CalculerPoidsIA("650", "750"), "445"); // 444.8
    struct Cas {
        std::string obtenu;
    } incalculables[] = {{CalculerGmq0a6("", "250")}, {CalculerGmq0a6("45", "???")}, {CalculerAgeIA("trente")},
                         {CalculerAgeIA("30.5")},     {CalculerPoidsIA("650", "")},  {CalculerGmq6aIA("???", "250", "21")},
                         {CalculerGmq6aIA("458", "250", "6")}};
    // Empty or unreadable texts, a non-integer age and insemination at six months, which leaves
    // the middle phase no months, all return TexteIncalculable.
    for (const Cas& k : incalculables)
        EXPECT_EQ(k.obtenu, TexteIncalculable);
    EXPECT_TRUE(GenisseCroissanceRapide(10052));
    EXPECT_TRUE(GenisseCroissanceRapide(20307));
    EXPECT_FALSE(GenisseCroissanceRapide(10020));
}

TValeursGenisse valeursGenisse(int nbIA, int nbVel)
{
    // NbIA intermediate rations before insemination and NbVel before calving, with the derived
    // values checked above.
    TValeursGenisse v;
    v.NbIA = nbIA;
    v.NbVel = nbVel;
    v.PoidsIA = 458;
    v.AgeIA = 21;
    v.Gmq6aIA = 456;
    return v;
}

TEST(CourbeGenisse, StagesOfThePlan)
{
    // Seven rations: the six-month one, two towards insemination, insemination itself, two towards
    // calving, and calving.
    const auto sept = RationsGenisse(valeursGenisse(2, 2));
    ASSERT_EQ(sept.size(), 7u);
    const char* libelles[] = {"Ration 6 mois", "Ration vers IA n°1", "Ration vers IA n°2", "Ration IA",
                              "Ration vers vêlage n°1", "Ration vers vêlage n°2", "Ration vêlage"};
    const int poids[] = {250, 319, 388, 458, 522, 586, 650}; // steps of 69 and 64 kg
    // Up to insemination the six-to-IA gain applies; from insemination on it is 700 g/day.
    const int gains[] = {456, 456, 456, 700, 700, 700, 700};
    const int durees[] = {152, 152, 152, 91, 91, 91, 91}; // 5 and 3 months of 30.4 days
    for (std::size_t i = 0; i < 7; ++i) {
        EXPECT_EQ(sept[i].Libelle, libelles[i]);
        EXPECT_EQ(sept[i].Poids, poids[i]) << i;
        EXPECT_EQ(sept[i].Gmq, gains[i]) << i;
        EXPECT_EQ(sept[i].Duree, durees[i]) << i;
    }
    // With no intermediate rations only the three fixed stages remain, each covering its whole
    // phase.
    const auto trois = RationsGenisse(valeursGenisse(0, 0));
    ASSERT_EQ(trois.size(), 3u);
    EXPECT_EQ(trois[0].Libelle, "Ration 6 mois");
    EXPECT_EQ(trois[1].Libelle, "Ration IA");
    EXPECT_EQ(trois[2].Libelle, "Ration vêlage");
    EXPECT_EQ(trois[0].Duree, 456); // 15 months
    EXPECT_EQ(trois[2].Duree, 274); // 9 months: 273.6

    // The chart: a point per ration, and the months with insemination and calving twice.
    const TSeriesGenisse s = SeriesGenisse(valeursGenisse(2, 2));
    ASSERT_EQ(s.Rations.size(), 7u);
    // The second ration sits at age 11: six months plus one of three steps over the 15 months to
    // insemination.
    EXPECT_DOUBLE_EQ(s.Rations[1].Age, 11);
    EXPECT_EQ(s.Rations[1].Poids, 319);
    // The monthly series counts 7 points for months 0–6, 15 up to insemination, one repeat of the
    // insemination month, 9 up to calving and one repeat of the calving month.
    ASSERT_EQ(s.Mois.size(), 7u + 15 + 1 + 9 + 1);
    EXPECT_EQ(s.Mois[1].Poids, 45 + 34); // 205 / 6 = 34.2 kg a month
    EXPECT_EQ(s.Mois[21].Age, 21);
    // Points 21 and 22 share age 21; the second one carries the insemination weight.
    EXPECT_EQ(s.Mois[22].Age, 21);
    EXPECT_EQ(s.Mois[22].Poids, 458);
    EXPECT_EQ(s.AgeMax, 30);
    EXPECT_EQ(s.PoidsMax, 700);
}

TEST(CourbeGenisse, AgesThatLeaveAPhaseWithoutMonthsAreRefused)
{
    struct Cas {
        int ageIA, ageVel;
        int refus;
    } cas[] = {{21, 30, 0}, {6, 30, TexteRefusAges}, {5, 30, TexteRefusAges}, {21, 21, TexteRefusAges},
               {21, 20, TexteRefusAges}};
    // Insemination at six months or earlier leaves the middle phase without months, and calving at
    // or before insemination empties the last phase. Either one refuses the plan, and a refusal
    // also empties the stages and the chart.
    for (const Cas& k : cas) {
        TValeursGenisse v = valeursGenisse(2, 2);
        v.AgeIA = k.ageIA;
        v.AgeVelage = k.ageVel;
        EXPECT_EQ(RefusPlanGenisse(v), k.refus) << k.ageIA << " " << k.ageVel;
        EXPECT_EQ(RationsGenisse(v).empty(), k.refus != 0);
        EXPECT_EQ(SeriesGenisse(v).Rations.empty(), k.refus != 0);
    }
}

// The main window as the generators see it: the ration tabs of the group and the calls.
class FenetreGenerateurs : public IServicesFenetrePrincipale {
public:
    // The tab count the generators read. One tab keeps the plan in the current group; several open
    // a new group, as the tests below show.
    std::vector<std::string> onglets{"Ration"};
    std::vector<std::string> groupes;
    std::vector<int> calculs; // the ration each calculation ran on
    // Call counters, so tests can check that each call happened the expected number of times.
    int rebuild = 0, fill = 0, focus = 0, actions = 0;
    // Each SetSaveLayoutEnabled argument, in order. Tests check that the last one gives layout
    // saving back.
    std::vector<bool> sauvegardes;
    // Tells which ration a calculation ran on. The fixture reads the current record, and one test
    // swaps in a function that throws.
    std::function<int()> courante;
    void UpdateActions() override { ++actions; }
    void UpdateSpeciesMenus() override {}
    void DesactiverDefaireCalcul() override {}
    bool QuantiteOuverte() const override { return false; }
    void RefreshQuantite() override {}
    void SaveGridLayout() override {}
    void ApplyLineReadOnly() override {}
    void acRationCalculerExecute() override { calculs.push_back(courante()); }
    int NombreOngletsRations() const override { return int(onglets.size()); }
    void ViderOngletsRations() override { onglets.clear(); }
    void AjouterOngletRationCourant(const std::string& l) override { onglets.push_back(l); }
    void AjouterOngletGroupe(const std::string& l) override { groupes.push_back(l); }
    void RebuildTabs() override { ++rebuild; }
    void FillRationTabs() override { ++fill; }
    void FocusFirstObjective() override { ++focus; }
    void SetSaveLayoutEnabled(bool a) override { sauvegardes.push_back(a); }
};

class CreationRationsTest : public PlansTest {
protected:
    void SetUp() override
    {
        PlansTest::SetUp();
        // Reads the current ration at the moment each calculation runs, not when the lambda is
        // made.
        fenetre.courante = [this] { return dm->RatFichierRation->fieldByName("RAT_NORAT").asInteger(); };
    }
    // The workbook's rations as (number, label, group) in number order.
    struct Ligne {
        int no;
        std::string libelle;
        int groupe;
        double pdsvif, deb, fin, date;
        int gmq, duree, nbanx, lignes;
    };
    std::vector<Ligne> rations()
    {
        std::vector<Ligne> v;
        auto& r = *dm->RatFichierRation;
        for (r.first(); !r.eof(); r.next())
            v.push_back({r.fieldByName("RAT_NORAT").asInteger(), r.fieldByName("RAT_LIBELLE").asString(),
                         r.fieldByName("RAT_GROUPNUMBER").asInteger(), r.fieldByName("RAT_PDSVIF").asFloat(),
                         r.fieldByName("RAT_PDSDEB").asFloat(), r.fieldByName("RAT_PDSFIN").asFloat(),
                         r.fieldByName("RAT_DATERATION").asFloat(), r.fieldByName("RAT_GMQ").asInteger(),
                         r.fieldByName("RAT_DUREE").asInteger(), r.fieldByName("RAT_NBREANX").asInteger(), 0});
        // Detail lines are counted over the whole table: the filter is lifted while counting and
        // then put back, and lines without a food number are skipped.
        auto& l = *dm->RatFichierDetailRation;
        const bool f = l.filtered();
        l.setFiltered(false);
        for (l.first(); !l.eof(); l.next())
            for (Ligne& x : v)
                if (x.no == l.fieldByName("DRA_NORAT").asInteger() && !l.fieldByName("DRA_NOALI").isNull())
                    ++x.lignes;
        l.setFiltered(f);
        return v;
    }
    void courante(int no)
    {
        // Moves the dataset cursor and the application's current ration together, as the
        // generators expect both set.
        dm->RatFichierRation->locate("RAT_NORAT", vx::Variant(std::int32_t(no)));
        RatApp->NoRation = no;
    }
    FenetreGenerateurs fenetre;
};

TEST_F(CreationRationsTest, FatteningPlanInTheReferenceGroup)
{
    c.ration({.no = 10, .type = 20470, .libelle = "Taurillons"});
    c.ligne(10, 10, plans::Mais, 6);
    ASSERT_NO_FATAL_FAILURE(ouvrir());
    // One group, "Troupeau", numbered "0".
    RatApp->LibellesGroupes = {"Troupeau"};
    RatApp->NumerosGroupes = {"0"};
    courante(10);
    const TEntreesPlan e = entrees(400, 600, 1400, 5);
    const TPlanEngraissement plan = CalculerPlan(cloche(), e);
    ASSERT_EQ(plan.Refus, 0);
    {
        // Scoped so that the destructor of creation runs before the checks. The exception test
        // relies on this to see the program given back.
        TCreationRations creation(*dm, fenetre);
        GenererRationsEngraissement(creation, plan, e, "Taurillons");
        // The reference is the ration the plan was built from.
        EXPECT_EQ(creation.Reference(), 10);
    }
    const auto r = rations();
    ASSERT_EQ(r.size(), 5u);
    double date = vx::encodeDate(2026, 3, 1);
    for (std::size_t i = 0; i < 5; ++i) {
        SCOPED_TRACE(i);
        // Ration 10 becomes the first plan ration, renamed with the plan name and its index, and
        // the others take numbers 20 to 50.
        EXPECT_EQ(r[i].no, 10 * int(i + 1));
        EXPECT_EQ(r[i].libelle, "Taurillons " + std::to_string(i + 1));
        EXPECT_EQ(r[i].groupe, 0);
        // The live weight is the stretch's middle weight; the start and end weights bound the
        // stretch.
        EXPECT_EQ(r[i].pdsvif, 420 + 40 * double(i));
        EXPECT_EQ(r[i].deb, 400 + 40 * double(i));
        EXPECT_EQ(r[i].fin, 440 + 40 * double(i));
        EXPECT_EQ(r[i].gmq, plan.Rations[i].Gmq);
        EXPECT_EQ(r[i].duree, plan.Rations[i].Duree);
        EXPECT_EQ(r[i].nbanx, 12);
        EXPECT_EQ(r[i].date, date);
        EXPECT_EQ(r[i].lignes, 1); // the reference's line copied
        date += r[i].duree;
    }
    // Each new ration is calculated once, in order, while it is the current one.
    EXPECT_EQ(fenetre.calculs, (std::vector<int>{10, 20, 30, 40, 50}));
    EXPECT_EQ(fenetre.onglets.size(), 5u);
    // With a single tab no group tab is added.
    EXPECT_TRUE(fenetre.groupes.empty());
    EXPECT_EQ(fenetre.rebuild, 1);
    EXPECT_EQ(fenetre.focus, 1);
    ASSERT_FALSE(fenetre.sauvegardes.empty());
    EXPECT_TRUE(fenetre.sauvegardes.back());
    // The copy flag is back to false once generation ends.
    EXPECT_FALSE(RatApp->RationCopiee);
}

TEST_F(CreationRationsTest, SeveralRationsInTheGroupOpenANewGroupWithTheReferenceLast)
{
    c.ration({.no = 10, .type = 20470, .libelle = "Autre"});
    c.ration({.no = 20, .type = 20470, .libelle = "Reference"});
    c.ration({.no = 30, .type = 20470, .libelle = "Derniere"});
    c.ligne(20, 10, plans::Foin, 5);
    ASSERT_NO_FATAL_FAILURE(ouvrir());
    RatApp->LibellesGroupes = {"Troupeau"};
    RatApp->NumerosGroupes = {"0"};
    courante(20);
    // Three tabs in the group, so the plan opens a new group.
    fenetre.onglets = {"Autre", "Reference", "Derniere"};
    TEntreesPlan e = entrees(400, 600, 1400, 2);
    e.PreEngraissement = true;
    e.GmqPreEng = 1000;
    e.DureePreEng = 20;
    const TPlanEngraissement plan = CalculerPlan(cloche(), e);
    ASSERT_EQ(plan.Refus, 0);
    {
        TCreationRations creation(*dm, fenetre);
        GenererRationsEngraissement(creation, plan, e, "Reference");
        // Five rows, not six: the reference is reused as the plan's first ration, numbered 30
        // after the two others.
        EXPECT_EQ(creation.Reference(), 30);
    }
    const auto r = rations();
    ASSERT_EQ(r.size(), 5u);
    EXPECT_EQ(r[0].libelle, "Autre");
    EXPECT_EQ(r[1].libelle, "Derniere");
    EXPECT_EQ(r[2].no, 30);
    // The pre-fattening ration is labelled with the plan name followed by text 32014.
    EXPECT_EQ(r[2].libelle, "Reference " + Texte(32014));
    EXPECT_EQ(r[2].groupe, 1);
    // 20 days at 1000 g/day take the animals from 400 kg to 420 kg.
    EXPECT_EQ(r[2].deb, 400);
    EXPECT_EQ(r[2].fin, 420);
    EXPECT_EQ(r[2].duree, 20);
    EXPECT_EQ(r[3].libelle, "Reference 1");
    EXPECT_EQ(r[3].deb, 420);
    // The next ration starts when pre-fattening ends, 20 days later.
    EXPECT_EQ(r[3].date, r[2].date + 20);
    EXPECT_EQ(r[4].libelle, "Reference 2");
    EXPECT_EQ(r[4].fin, 600);
    EXPECT_EQ(r[4].groupe, 1);
    EXPECT_EQ(r[4].lignes, 1);
    // The new group "1" is appended and made current, and one group tab is added for it.
    EXPECT_EQ(RatApp->NumerosGroupes, (std::vector<std::string>{"0", "1"}));
    ASSERT_EQ(RatApp->LibellesGroupes.size(), 2u);
    EXPECT_EQ(RatApp->GroupeCourant, 1);
    EXPECT_EQ(fenetre.groupes.size(), 1u);
    // Only the plan's three rations are calculated.
    EXPECT_EQ(fenetre.calculs, (std::vector<int>{30, 40, 50}));
}

TEST_F(CreationRationsTest, HeiferPlanGivesEveryRationTheBatchOption)
{
    c.ration({.no = 10, .type = 10020, .libelle = "Genisses"});
    ASSERT_NO_FATAL_FAILURE(ouvrir());
    RatApp->LibellesGroupes = {"Troupeau"};
    RatApp->NumerosGroupes = {"0"};
    courante(10);
    {
        TCreationRations creation(*dm, fenetre);
        // One intermediate ration before insemination and none before calving gives four rations.
        // "313400" is the option value written for each.
        GenererRationsGenisse(creation, RationsGenisse(valeursGenisse(1, 0)), "313400");
    }
    const auto r = rations();
    ASSERT_EQ(r.size(), 4u);
    EXPECT_EQ(r[0].libelle, "Ration 6 mois");
    EXPECT_EQ(r[3].libelle, "Ration vêlage");
    EXPECT_EQ(r[3].pdsvif, 650);
    EXPECT_EQ(r[3].gmq, 700);
    auto& pr = *dm->RatFichierParamRation;
    // Unfiltered so that option rows of every ration are counted.
    pr.setFiltered(false);
    int options = 0;
    for (pr.first(); !pr.eof(); pr.next())
        if (pr.fieldByName("PAR_ID").asString() == "ENVRATLOT") {
            EXPECT_EQ(pr.fieldByName("PAR_VALEUR").asString(), "313400");
            ++options;
        }
    // One ENVRATLOT row per generated ration.
    EXPECT_EQ(options, 4);
    EXPECT_EQ(fenetre.calculs.size(), 4u);
}

TEST_F(CreationRationsTest, ARunStoppedByAnExceptionGivesTheProgramBack)
{
    c.ration({.no = 10, .type = 20470, .libelle = "Taurillons"});
    ASSERT_NO_FATAL_FAILURE(ouvrir());
    RatApp->LibellesGroupes = {"Troupeau"};
    RatApp->NumerosGroupes = {"0"};
    courante(10);
    // Every calculation throws, so the run stops at its first ration.
    fenetre.courante = []() -> int { throw std::runtime_error("calcul"); };
    const TEntreesPlan e = entrees(400, 600, 1400, 3);
    {
        TCreationRations creation(*dm, fenetre);
        // The exception leaves the generator without being caught there.
        EXPECT_THROW(GenererRationsEngraissement(creation, CalculerPlan(cloche(), e), e, "T"), std::runtime_error);
    }
    // Once the scope ends, the copy flag is cleared, the data module is no longer busy, the tabs
    // are rebuilt once and layout saving is enabled again.
    EXPECT_FALSE(RatApp->RationCopiee);
    EXPECT_FALSE(dm->EstOccupe());
    EXPECT_EQ(fenetre.rebuild, 1);
    ASSERT_FALSE(fenetre.sauvegardes.empty());
    EXPECT_TRUE(fenetre.sauvegardes.back());
}

} // namespace
