// Requirement equations: which terms each calculation type adds, the growth
// equations with their coefficients, and the errors of bad coefficients.
#include "MoteurFixture.h"

#include "core/Routines.h"
#include "platform/dataset/DatasetErrors.h"

#include <cmath>

namespace {

// Fixture giving each requirement term a distinct power of ten, so that a test can tell from a
// single sum which terms a calculation type included.
class Besoins : public MoteurTest {
protected:
    void SetUp() override
    {
        MoteurTest::SetUp();
        // Each term a power of ten, so that a sum shows which terms it holds.
        for (const auto& [id, f] : std::initializer_list<std::pair<const char*, const char*>>{
                 {"EqUF", "1"},              {"EqUFparL", "10"},         {"EqGestationUF", "100"},
                 {"EqUFDateVelage", "1000"}, {"EqUFparPtpos", "10000"},  {"EqUFparPtneg", "20000"},
                 {"EqPDIE", "1"},            {"EqPDIEparL", "10"},       {"EqGestationPDIE", "100"},
                 {"EqPDIparPtpos", "1000"},  {"EqPDIparPtNeg", "3000"},  {"EqPDIDateVelage", "10000"},
                 {"EqPDIGestation", "100000"}, {"EqPDIN", "2"},          {"EqPDINparL", "20"},
                 {"EqGestationPDIN", "200"}, {"EqCaDig", "1"},           {"EqCaDigpourPL", "10"},
                 {"EqGMQCaDig", "1"},        {"EqCaCroissance", "1000"}, {"EqCaGestation", "10000"},
                 {"EqPDig", "1"},            {"EqPDigpourPL", "10"},     {"EqGMQPDig", "1"},
                 {"EqPCroissance", "1000"},  {"EqPGestation", "10000"},  {"EqMgDig", "7"},
                 {"EqIngestion", "20"}})
            param(id, f);
        // Milk at 1 and a body-condition gap of half a point scale the per-litre and
        // body-condition terms; for example, half of EqPDIparPtpos gives the 500 found in the PDIN
        // sums.
        entete("RAT_PRODLAIT", 1);
        entete("RAT_GMQ", 100);
        entete("RAT_ECARTETAT", 0.5);
    }
    // Replaces the equations with growth coefficients, writes the ration's coverage values under
    // codes 110 and 400, and sets a 350 kg animal gaining 1300.
    void croissance()
    {
        // Emptying the table first drops the SetUp's power-of-ten equations, so only the growth
        // coefficients remain.
        params.emptyTable();
        for (const auto& [id, f] : std::initializer_list<std::pair<const char*, const char*>>{
                 {"EqUFEntr", "2"},       {"EqUFGMQA0", "-1"},     {"EqUFGMQA1", "0.001"}, {"EqUFGMQA2", "0.000001"},
                 {"EqUFGMQA3", "0.2"},    {"EqUFGMQA4", "0.0005"}, {"EqUFGMQA5", "0.3"},   {"EqUFGMQCoef", "90"},
                 {"EqUFC0", "1"},         {"EqUFC1", "0.1"},       {"EqUFC2", "0.01"},     {"EqPDIA0", "80"},
                 {"EqPDIA1", "3.25"},     {"EqPDIGMQA0", "10"},    {"EqPDIGMQA1", "0.3"},  {"EqPDIGMQA2", "5"},
                 {"EqPDIGMQA3", "2"},     {"EqPDIGMQA4", "0.01"},  {"EqPDIGMQA5", "0.5"},  {"EqPDIGMQCoef", "110"},
                 {"EqGMQCaDig", "0.014"}, {"EqCaDig", "5"},        {"EqGMQPDig", "0.008"}, {"EqPDig", "6"}})
            param(id, f);
        // In GrowthEquations, the values under code 110 enter as the factors 0.9, 0.8, 0.7 and
        // 0.6, and PDIUFTOL 3 enters PDIN as UF times 3.
        for (const auto& [id, v] : std::initializer_list<std::pair<const char*, const char*>>{
                 {"COUVBESENTR_UF_", "90"}, {"COUVBESPROD_UF_", "80"}, {"COUVBESENTR_PDI_", "70"},
                 {"COUVBESPROD_PDI_", "60"}, {"PDIUFTOL", "3"}})
            paramRation.SetParamValue(id, v, 110);
        // These enter GrowthEquations as the factors 1.1, 1.05, 0.95 and 1.2.
        for (const auto& [id, v] : std::initializer_list<std::pair<const char*, const char*>>{
                 {"ENV_ENTR_UF", "110"}, {"ENV_PROD_UF", "105"}, {"ENV_PROD_PDIE", "95"}, {"ENV_PROD_PDIN", "120"}})
            paramRation.SetParamValue(id, v, 400);
        entete("RAT_PDSVIF", 350);
        entete("RAT_GMQ", 1300);
    }
};

TEST_F(Besoins, TermsByCalculationType)
{
    struct Cas {
        int type;
        double uf, pdie, pdin, ca, caSansProd, p, pSansProd;
    };
    // Each sum is read digit by digit: for type 1, PDIN 522 is EqPDIN 2 plus EqPDINparL 20 plus
    // half of EqPDIparPtpos 1000; for type 2, PDIE 100101 is 1 plus EqGestationPDIE 100 plus
    // EqPDIGestation 100000.
    const Cas cas[] = {
        {1, 10011, 11, 522, 11, 1, 11, 1},
        {2, 10101, 100101, 100702, 10001, 10001, 10001, 10001},
        {5, 11011, 10011, 10022, 11, 1, 11, 1},
        {6, 11101, 10101, 10202, 10001, 10001, 10001, 10001},
        {7, 10011, 511, 522, 1011, 1001, 1011, 1001},
        {8, 10101, 601, 702, 11001, 11001, 11001, 11001},
        {9, 10001, 501, 502, 1, 1, 1, 1},
        {10, 10101, 601, 702, 10001, 10001, 1, 1}, // no phosphorus of gestation for type 10
        {11, 10101, 601, 702, 10001, 10001, 10001, 10001},
        {12, 10011, 511, 522, 11, 1, 11, 1},
        {13, 1, 1, 2, 1, 1, 1, 1}, // no body-condition terms
        {14, 10011, 511, 522, 11, 1, 11, 1},
        {16, 0, 0, 0, 1, 1, 1, 1},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.type);
        RatApp->TypeCalcul = c.type;
        EXPECT_DOUBLE_EQ(moteur.BesoinUF(true, true, false), c.uf);
        EXPECT_DOUBLE_EQ(moteur.BesoinPDIE(true), c.pdie);
        EXPECT_DOUBLE_EQ(moteur.BesoinPDIN(true), c.pdin);
        EXPECT_DOUBLE_EQ(moteur.BesoinCaDig(true), c.ca);
        // Passing false drops the per-litre term, so type 1 falls from 11 to 1.
        EXPECT_DOUBLE_EQ(moteur.BesoinCaDig(false), c.caSansProd);
        EXPECT_DOUBLE_EQ(moteur.BesoinPDig(true, false), c.p);
        EXPECT_DOUBLE_EQ(moteur.BesoinPDig(false, false), c.pSansProd);
        // In every case listed, the requirement without production equals the phosphorus
        // requirement computed with production switched off.
        EXPECT_DOUBLE_EQ(moteur.BesoinPDigHorsProduction(), c.pSansProd);
        // Magnesium is EqMgDig alone for every type.
        EXPECT_EQ(moteur.BesoinMgDig(), 7);
    }
}

TEST_F(Besoins, BodyConditionTerms)
{
    RatApp->TypeCalcul = 1;
    // A gain over a duration of 0 counts one day; the PDI term is PDIN's only.
    EXPECT_DOUBLE_EQ(moteur.BesoinPDIN(false), 2 + 0.5 * 1000);
    EXPECT_DOUBLE_EQ(moteur.BesoinPDIE(false), 1);
    entete("RAT_DUREE", 10);
    // Over 10 days the term becomes 0.5 / 10 × 1000 = 50.
    EXPECT_DOUBLE_EQ(moteur.BesoinPDIEtatCorporel(), 0.05 * 1000);
    // A loss: the whole loss equation for UF, no PDI term.
    entete("RAT_ECARTETAT", -0.5);
    // A loss takes EqUFparPtneg whole (20000), not scaled by the gap.
    EXPECT_DOUBLE_EQ(moteur.BesoinUFEtatCorporel(), 20000);
    EXPECT_DOUBLE_EQ(moteur.BesoinPDIN(false), 2);
    entete("RAT_ECARTETAT", 0);
    EXPECT_DOUBLE_EQ(moteur.BesoinUFEtatCorporel(), 0);
}

TEST_F(Besoins, StarchTermOfDairyCows)
{
    RatApp->TypeCalcul = 2;
    entete("RAT_ECARTETAT", 0);
    // The third argument set to true adds a starch term on top of EqUF and EqGestationUF.
    EXPECT_NEAR(moteur.BesoinUF(false, false, true), 1 + 100 + 0.185, 1e-12);
    // 15 % of soluble starch and sugars: below the threshold.
    moteur.TotalConcentres.MS = 4;
    moteur.TotalConcentres.AmidonSolubleSucre = 60;
    EXPECT_DOUBLE_EQ(moteur.BesoinUF(false, false, false), 101);
    // 30 %, half of it from a calculated concentrate group (per kg as fed).
    moteur.Groupes[1].QteMS = 2;
    moteur.Groupes[1].QteMB = 1;
    moteur.Groupes[1].AmidonSolubleSucre = 90;
    moteur.TotalConcentres.AmidonSolubleSucre = 90;
    EXPECT_NEAR(moteur.BesoinUF(false, false, false), 101 + (30 * 0.505 - 9.36) * 0.25, 1e-9);
}

TEST_F(Besoins, MilkWithoutATypedYield)
{
    RatApp->TypeCalcul = 1;
    entete("RAT_ECARTETAT", 0);
    // With no typed yield, the permitted milk of 3 litres stands in: UF becomes 1 + 3 × 10 and
    // PDIN becomes 2 + 3 × 20.
    entete("RAT_PRODLAIT", 0);
    moteur.LaitPermis = 3;
    EXPECT_DOUBLE_EQ(moteur.BesoinUF(true, true, false), 1 + 30);
    // Switching the second argument off removes the milk term entirely.
    EXPECT_DOUBLE_EQ(moteur.BesoinUF(true, false, false), 1);
    EXPECT_DOUBLE_EQ(moteur.BesoinPDIE(true), 1 + 30);
    EXPECT_DOUBLE_EQ(moteur.BesoinPDIN(true), 2 + 60);
}

TEST_F(Besoins, IntakeCapacity)
{
    struct Cas {
        int type;
        double x, facteur;
    };
    // The ration's PDIE per UF no longer scales the dairy cow's capacity: every type and
    // every ratio (none, low, high, negative) gives the equation's 20 fill units.
    const Cas cas[] = {
        {1, 100, 1}, {1, 90, 1}, {1, 110, 1}, {1, 0, 1}, {1, -5, 1}, {1, 1, 1}, {2, 90, 1}, {3, 0, 1},
    };
    // Each case expects EqIngestion's 20, whatever the ratio passed in.
    for (const Cas& c : cas) {
        RatApp->TypeCalcul = c.type;
        EXPECT_NEAR(moteur.CapaciteIngestion(c.x), 20 * c.facteur, 1e-12) << c.type << " " << c.x;
    }
    RatApp->TypeCalcul = 1;
    EXPECT_NEAR(moteur.BesoinUE(), 20, 1e-9);
}

TEST_F(Besoins, RumenPhosphorusMinimum)
{
    RatApp->TypeCalcul = 1;
    params.emptyTable();
    param("EqPDig", "30");
    param("EqPDigpourPL", "10");
    param("EqPRumenMini", "2.5");
    // 20 kg of dry matter, absorption 0.9: minimum 45 g against 40 g of requirements.
    moteur.TotalFourrages.MS = 12;
    moteur.Groupes[1].QteMS = 8;
    moteur.TotalFourrages.PDig = 9;
    moteur.TotalFourrages.PTot = 10;
    EXPECT_NEAR(moteur.BesoinPDig(true, true), 45, 1e-12);
    // Without the minimum, the requirement is EqPDig 30 plus one litre at 10, i.e. 40.
    EXPECT_NEAR(moteur.BesoinPDig(true, false), 40, 1e-12);
    EXPECT_NEAR(moteur.BesoinPDigCalcPRumen(true), 45, 1e-12);
    // The production term counts in the shortfall, not in the result.
    EXPECT_NEAR(moteur.BesoinPDigHorsProduction(), 30 + 5, 1e-12);
    // CALCPRUMEN set to NON in the settings file switches the rumen minimum off.
    ASSERT_TRUE(EcrireIni(RatApp->FichierIni(), "SPECIFIQUE", "CALCPRUMEN", "NON"));
    EXPECT_NEAR(moteur.BesoinPDigCalcPRumen(true), 40, 1e-12);
    EXPECT_NEAR(moteur.BesoinPDigHorsProduction(), 30, 1e-12);
}

TEST_F(Besoins, GrowthEquations)
{
    croissance();
    const double w = 350, g = 1300, pm = std::pow(w, 0.75);
    // Types 3 and 15 share the weight-based energy equation, while type 4 uses the gain-based one
    // below.
    for (int type : {3, 4, 15}) {
        SCOPED_TRACE(type);
        RatApp->TypeCalcul = type;
        const double ufEntretien = 2 * 0.9 * 1.1;
        double ufCroissance;
        if (type == 4)
            ufCroissance = std::exp(-1 + 0.001 * g + 0.000001 * g * g)
                           * (1 + 0.1 * std::log(w) + 0.01 * std::pow(std::log(w), 2)) * 0.9;
        else
            ufCroissance = std::exp(-1 + 0.001 * w + 0.000001 * pm + 0.2 * std::log(w) + 0.0005 * g + 0.3 * std::log(g)) * 0.9;
        // Production coverage 80 % and the 105 value multiply the growth energy.
        ufCroissance *= 0.8 * 1.05;
        // EqPDIA0 80 enters as 0.8, times EqPDIA1, metabolic weight and the 70 % maintenance
        // coverage.
        const double pdiEntretien = 0.8 * 3.25 * pm * 0.7;
        const double pdiCroissance = 1.1
                                     * (10 + 0.3 * g + 5 * std::exp(std::pow(w / 1000, 10)) + 2 * std::log(w)
                                        + 0.01 * w * g / 1000 + 0.5 * pm)
                                     * 0.6;
        EXPECT_NEAR(moteur.BesoinUFEntretien(), ufEntretien, 1e-12);
        EXPECT_NEAR(moteur.BesoinUFCroissance(g), ufCroissance, 1e-12);
        EXPECT_NEAR(moteur.BesoinUF(true, true, false), ufEntretien + ufCroissance, 1e-12);
        EXPECT_NEAR(moteur.BesoinPDIEntretien(), pdiEntretien, 1e-9);
        EXPECT_NEAR(moteur.BesoinPDICroissance(), pdiCroissance, 1e-9);
        // PDIE takes the growth protein at the 95 factor, PDIN at 120, minus UF times the
        // tolerance 3.
        EXPECT_NEAR(moteur.BesoinPDIE(false), 0.95 * pdiCroissance + pdiEntretien, 1e-9);
        EXPECT_NEAR(moteur.BesoinPDIN(true),
                        1.2 * pdiCroissance + pdiEntretien - (ufEntretien + ufCroissance) * 3, 1e-6);
        // The growth terms of the minerals count with or without production.
        EXPECT_NEAR(moteur.BesoinCaDig(false), 5 + 0.014 * g, 1e-12);
        EXPECT_NEAR(moteur.BesoinPDig(false, true), 6 + 0.008 * g, 1e-12);
    }
    // Neutral coefficients: maintenance energy alone, maintenance protein keeps its coverage.
    RatApp->TypeCalcul = 3;
    // Neutral coefficients leave maintenance energy at EqUFEntr's bare 2, without the 0.9 and 1.1
    // factors.
    moteur.CoefficientsNeutres = true;
    EXPECT_DOUBLE_EQ(moteur.BesoinUFEntretien(), 2);
    EXPECT_NEAR(moteur.BesoinPDIEntretien(), 0.8 * 3.25 * pm * 0.7, 1e-9);
}

TEST_F(Besoins, GrowthCoefficientsAreReadAsPlainNumbers)
{
    croissance();
    RatApp->TypeCalcul = 3;
    const double avant = moteur.BesoinPDIEntretien();
    // A coefficient written as a formula is no number: it counts 0.
    params.emptyTable();
    // A coefficient written as text that is not a plain number counts as 0, which cancels the
    // whole product.
    param("EqPDIA0", "40 * 2");
    param("EqPDIA1", "3.25");
    EXPECT_EQ(moteur.BesoinPDIEntretien(), 0);
    params.emptyTable();
    param("EqPDIA0", "80");
    param("EqPDIA1", "3.25");
    EXPECT_DOUBLE_EQ(moteur.BesoinPDIEntretien(), avant);
}

TEST_F(Besoins, BadCoefficientsOfTheRation)
{
    croissance();
    RatApp->TypeCalcul = 3;
    struct Cas {
        const char* id;
        const char* valeur;
        int code;
    };
    // Cases include an empty value, a decimal where a whole number is expected, and text, under
    // either code; each makes BesoinPDIN throw a conversion error.
    const Cas cas[] = {
        {"COUVBESENTR_UF_", "", 110}, {"COUVBESENTR_UF_", "90.5", 110}, {"PDIUFTOL", "x", 110},
        {"ENV_ENTR_UF", "", 400},     {"ENV_PROD_PDIN", "abc", 400},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.id + std::string("=") + c.valeur);
        // Resetting each time keeps only one bad value in play per case.
        croissance();
        paramRation.SetParamValue(c.id, c.valeur, c.code);
        EXPECT_THROW(moteur.BesoinPDIN(true), vx::ConversionError);
    }
}

TEST_F(Besoins, GrowthLogarithmsWithoutWeightOrGain)
{
    croissance();
    struct Cas {
        int type;
        double poids, gain;
    };
    // Cases are: no weight, no gain, a negative gain, and a negative weight for type 4.
    for (const Cas& c : {Cas{3, 0, 1300}, Cas{3, 350, 0}, Cas{15, 350, -10}, Cas{4, -1, 1300}}) {
        SCOPED_TRACE(std::to_string(c.type) + " " + std::to_string(c.poids) + " " + std::to_string(c.gain));
        RatApp->TypeCalcul = c.type;
        entete("RAT_PDSVIF", c.poids);
        entete("RAT_GMQ", c.gain);
        // None of these may turn into NaN or infinity even though the logarithm's argument is not
        // positive.
        for (double v : {moteur.BesoinUFCroissance(c.gain), moteur.BesoinUF(true, true, false),
                         moteur.BesoinPDICroissance(), moteur.BesoinPDIE(true), moteur.BesoinPDIN(true)})
            EXPECT_TRUE(std::isfinite(v));
        ui.clear();
        // The run fails with one message that starts with text 100088 and names the weight
        // (301000) or, otherwise, the gain (301001).
        EXPECT_FALSE(moteur.CalculerBesoins());
        ASSERT_EQ(ui.messages().size(), 1u);
        EXPECT_EQ(ui.messages()[0].text.rfind(Traductor->Traduire(100088), 0), 0u);
        EXPECT_NE(ui.messages()[0].text.find(Traductor->Traduire(c.poids <= 0 ? 301000 : 301001)), std::string::npos);
        // Row "3" is left with no written requirements.
        EXPECT_EQ(cumul("3", "CRA_UFV"), ValeurVide);
        EXPECT_EQ(cumul("3", "CRA_UFL"), ValeurVide);
    }
    // A gain of 0 is fine for type 4, whose gain takes no logarithm.
    RatApp->TypeCalcul = 4;
    entete("RAT_PDSVIF", 350);
    entete("RAT_GMQ", 0);
    // Intake capacity and ration dry matter are both 8, so the run shows no message.
    moteur.TotalRation.MS = 8;
    param("EqIngestion", "8");
    ui.clear();
    EXPECT_TRUE(moteur.CalculerBesoins());
    EXPECT_TRUE(ui.messages().empty());
}

TEST_F(Besoins, AFormulaThatDoesNotParseRaises)
{
    params.emptyTable();
    param("EqUF", "1 + * ) 2");
    RatApp->TypeCalcul = 1;
    // A formula that does not parse raises an exception rather than counting 0.
    EXPECT_THROW(moteur.BesoinUF(false, false, true), EExpressionParserError);
}

TEST_F(Besoins, MilkEquationsPerLitre)
{
    // Each per-litre function returns its SetUp equation unchanged: 10, 10, 20, 10 and 10.
    EXPECT_EQ(moteur.UFparLitre(), 10);
    EXPECT_EQ(moteur.PDIEparLitre(), 10);
    EXPECT_EQ(moteur.PDINparLitre(), 20);
    EXPECT_EQ(moteur.CaDigParLitre(), 10);
    EXPECT_EQ(moteur.PDigParLitre(), 10);
}

} // namespace
