// Permitted milk (row "6"), permitted daily gain (row "7"), the provisional
// permitted milk and the gain of calculation type 13.
#include "MoteurFixture.h"

#include "platform/dataset/DatasetErrors.h"
#include "ration/ParametresCache.h"

namespace {

constexpr double Vide = ValeurVide;

class Permis : public EngineRows {
protected:
    // Dairy cow of the worked example: 25 kg typed, daily PDIE balance +96 g and
    // PDIN balance -48 g at 48 g per kg, a UF supply that allows 22 kg.
    void vacheLaitiere()
    {
        entete("RAT_PRODLAIT", 25);
        cumul("5", {{"CRA_PDIN", -48}, {"CRA_PDIE", 96}});
        cumul("1", {{"CRA_UFL", 6.0 + 22 * 0.44}, {"CRA_PDIN", 2000}, {"CRA_PDIE", 2100}, {"CRA_CADIG", 60}, {"CRA_PDIG", 50}});
        cumul("6", {});
        eq.pdinParL = 48;
        eq.pdieParL = 48;
        eq.ufParL = 0.44;
        eq.ufSansProduction = 6;
    }
};

TEST_F(Permis, MilkPermittedByEachNutrient)
{
    struct Case {
        int type;
        double laitPermis;
    } cases[] = {{1, 24}, {5, 24}, {7, 22}, {12, 22}, {14, 22}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.type);
        RatApp->TypeCalcul = c.type;
        vacheLaitiere();
        engine.CalculerLaitPermis();
        EXPECT_NEAR(engine.LaitPermis, c.laitPermis, 1e-9);
        EXPECT_NEAR(engine.LaitPermisUF, 22, 1e-9);
        EXPECT_NEAR(valeur("6", "CRA_PDIE"), 27, 1e-9);
        EXPECT_NEAR(valeur("6", "CRA_PDIN"), 24, 1e-9);
        EXPECT_NEAR(valeur("6", "CRA_UFL"), 22, 1e-9);
    }
}

TEST_F(Permis, NoTypedMilkStartsFromTheProvisionalValueAndNeverGoesBelowZero)
{
    vacheLaitiere();
    entete("RAT_PRODLAIT", 0);
    engine.LaitPermis = 20;
    engine.CalculerLaitPermis();
    EXPECT_NEAR(engine.LaitPermis, 19, 1e-9); // PDIN: -48 / 48 + 20
    cumul("5", {{"CRA_PDIN", -4800}});
    cumul("1", {{"CRA_UFL", 1}});
    engine.CalculerLaitPermis();
    EXPECT_EQ(engine.LaitPermis, 0);
    EXPECT_EQ(engine.LaitPermisUF, 0);
    EXPECT_EQ(valeur("6", "CRA_PDIN"), 0);
    EXPECT_EQ(valeur("6", "CRA_UFL"), 0);
}

TEST_F(Permis, PerNutrientValuesWithoutCoefficientsWhenAsked)
{
    vacheLaitiere();
    ini("PARAMETRES_CALCUL", "PRODPERMISEHORSCOEF", "1");
    eq.pdinNeutre = 2000 - 30 * 48; // supplies allow 30 kg without coefficients
    eq.pdieNeutre = 2100 - 31 * 48;
    eq.ufNeutre = 6.0 + 22 * 0.44 - 23 * 0.44;
    engine.CalculerLaitPermis();
    EXPECT_NEAR(engine.LaitPermis, 24, 1e-9);
    EXPECT_NEAR(engine.LaitPermisUF, 22, 1e-9);
    EXPECT_NEAR(valeur("6", "CRA_PDIN"), 30, 1e-9);
    EXPECT_NEAR(valeur("6", "CRA_PDIE"), 31, 1e-9);
    EXPECT_NEAR(valeur("6", "CRA_UFL"), 23, 1e-9);
    EXPECT_FALSE(engine.CoefficientsNeutres);
}

TEST_F(Permis, MilkPermittedByCalciumAndPhosphorus)
{
    vacheLaitiere();
    param("EqCaDigpourPL", "1.25 * %LAIT%");
    param("EqPDigpourPL", "0.9 * %LAIT%");
    eq.caDig = 20 + 25 * 1.25; // maintenance 20 g and the milk part
    eq.caParL = 25 * 1.25;
    eq.pDigHorsProduction = 32;
    engine.CalculerLaitPermis();
    EXPECT_NEAR(valeur("6", "CRA_CADIG"), 32, 1e-9); // (60 - 20) / 1.25
    EXPECT_NEAR(valeur("6", "CRA_CATOT"), 32, 1e-9);
    EXPECT_NEAR(valeur("6", "CRA_PDIG"), 20, 1e-9); // (50 - 32) / 0.9
    EXPECT_NEAR(valeur("6", "CRA_PTOT"), 20, 1e-9);

    eq.caDig = 61 + eq.caParL; // the supply does not cover maintenance
    engine.CalculerLaitPermis();
    EXPECT_EQ(valeur("6", "CRA_CADIG"), 0);
    EXPECT_EQ(valeur("6", "CRA_CATOT"), 0);
}

TEST_F(Permis, MissingRowsLeaveEverythingAsItWas)
{
    for (const char* manquante : {"5", "1", "6"}) {
        SCOPED_TRACE(manquante);
        cumuls.emptyTable();
        vacheLaitiere();
        cumuls.locate("CRA_NOMCUMUL", vx::Variant(std::string(manquante)));
        cumuls.remove();
        engine.LaitPermis = 7;
        engine.CalculerLaitPermis();
        EXPECT_EQ(engine.LaitPermis, 7);
    }
}

// Growing bull: UF need 5 + 0.005 g, so 11 UF at the objective of 1200 g.
class Gain : public EngineRows {
protected:
    void SetUp() override
    {
        EngineRows::SetUp();
        RatApp->TypeCalcul = 3;
        engine.ChampUF = "RA_UFV";
        entete("RAT_GMQ", 1200);
        entete("RAT_PDSVIF", 400);
        eq.ufEntretien = 5;
        eq.ufParGramme = 0.005;
        eq.pdiEntretien = 300;
        eq.ufAvecProduction = 6;
        param("EqPDIGMQA1", "0.3");
        param("EqPDIGMQCoef", "100");
        paramRation.SetParamValue("COUVBESPROD_PDI_", "100", 110);
        paramRation.SetParamValue("PDIUFTOL", "0", 110);
        paramRation.SetParamValue("ENV_PROD_PDIN", "100", 400);
        paramRation.SetParamValue("ENV_PROD_PDIE", "100", 400);
        cumul("7", {{"CRA_CADIG", 9}, {"CRA_PTOT", 9}});
    }
    void apports(double uf, double pdin = 5000, double pdie = 5000)
    {
        cumul("1", {{"CRA_UFV", uf}, {"CRA_PDIN", pdin}, {"CRA_PDIE", pdie}});
    }
};

TEST_F(Gain, EnergyGainSearchedInStepsOfTwentyGrams)
{
    struct Case {
        const char* name;
        double gmq0, apport, attendu;
    } cases[] = {
        {"within 0.05 UF of the need: the objective", 1200, 11.03, 1200},
        {"surplus: up to the first gain whose need exceeds it, less 10", 1200, 11.3, 1270},
        {"shortfall: down to the first gain whose need is below it, plus 10", 1200, 10.7, 1130},
        {"a very large surplus stops above 3500 g", 1200, 1000, 3510},
        {"a very low supply stops below 21 g", 1200, 0, 30},
        {"from a small objective the search ends at 0", 10, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        entete("RAT_GMQ", c.gmq0);
        apports(c.apport);
        engine.CalculerGMQPermis();
        EXPECT_EQ(valeur("7", "CRA_UFV"), c.attendu);
        EXPECT_EQ(engine.GMQPermis, c.attendu);
    }
}

TEST_F(Gain, ProteinGainsInClosedFormAndTheSmallestIsPermitted)
{
    paramRation.SetParamValue("PDIUFTOL", "10", 110);
    apports(11.03, 300 + 0.3 * 1200, 300 + 0.3 * 1000);
    engine.CalculerGMQPermis();
    EXPECT_EQ(valeur("7", "CRA_PDIN"), 1400); // the 60 g PDI tolerated on 6 UF count as supply
    EXPECT_EQ(valeur("7", "CRA_PDIE"), 1000);
    EXPECT_EQ(engine.GMQPermis, 1000);
    for (const char* champ : {"CRA_CADIG", "CRA_CATOT", "CRA_PDIG", "CRA_PTOT"})
        EXPECT_EQ(valeur("7", champ), Vide) << champ;

    // The environment coefficient lowers the protein available for growth.
    paramRation.SetParamValue("ENV_PROD_PDIE", "50", 400);
    engine.CalculerGMQPermis();
    EXPECT_EQ(valeur("7", "CRA_PDIE"), 2000);

    // Shown without coefficients, the row loses the environment's effect; the
    // permitted gain keeps it.
    apports(11.03, 300 + 0.3 * 1200, 300 + 0.3 * 600);
    engine.CalculerGMQPermis();
    EXPECT_EQ(engine.GMQPermis, 1200);
    ini("PARAMETRES_CALCUL", "PRODPERMISEHORSCOEF", "1");
    engine.CalculerGMQPermis();
    EXPECT_EQ(valeur("7", "CRA_PDIE"), 600);
    EXPECT_EQ(engine.GMQPermis, 1200);
    EXPECT_FALSE(engine.CoefficientsNeutres);
}

TEST_F(Gain, ZeroCoefficientOrMissingCoverageValue)
{
    apports(11.03);
    param("EqPDIGMQA1", "0");
    engine.CalculerGMQPermis();
    EXPECT_EQ(valeur("7", "CRA_PDIN"), 0);
    EXPECT_EQ(valeur("7", "CRA_PDIE"), 0);
    paramRation.SetParamValue("COUVBESPROD_PDI_", "", 110);
    EXPECT_THROW(engine.CalculerGMQPermis(), vx::ConversionError);
}

// Type 13: gains from the maintenance and per-gram equations, rounded to 5 g
// and kept between 0 and 500 g.
class GainType13 : public EngineRows {
protected:
    void SetUp() override
    {
        EngineRows::SetUp();
        RatApp->TypeCalcul = 13;
        param("EqUFEntr", "5");
        param("EqUFGMQ", "0.25*%OBJECTIF_GMQ%");
        param("EqPDIEntr", "100+200");
        param("EqPDIGMQ", "0.25*%OBJECTIF_GMQ%");
        paramRation.SetParamValue("ENV_ENTR_PDIN", "50", 400);
        paramRation.SetParamValue("ENV_ENTR_PDIE", "100", 400);
        cumul("7", {});
    }
};

TEST_F(GainType13, GainsRoundedToFiveGramsBetweenZeroAndFiveHundred)
{
    struct Case {
        double gainUF, attendu;
    } cases[] = {{497.6, 500}, {502.4, 500}, {12.5, 10}, {17.5, 20}, {-40, 0}, {2000, 500}, {123.4, 125}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.gainUF);
        cumul("1", {{"CRA_UFL", 5 + c.gainUF * 0.25}});
        engine.GMQPermis = 77;
        engine.CalculerGMQPermisType13();
        EXPECT_EQ(valeur("7", "CRA_UFL"), c.attendu);
        EXPECT_EQ(engine.GMQPermis, 77);
    }
}

// The environment coefficient scales the whole maintenance equation, whatever its
// terms: (100 + 200) x 0.5 = 150 g, not 100 + 200 x 0.5.
TEST_F(GainType13, EnvironmentCoefficientScalesTheWholeEquation)
{
    cumul("1", {{"CRA_UFL", 5}, {"CRA_PDIN", 150 + 0.125 * 400}, {"CRA_PDIE", 300 + 0.25 * 200}});
    engine.CalculerGMQPermisType13();
    EXPECT_EQ(valeur("7", "CRA_PDIN"), 400);
    EXPECT_EQ(valeur("7", "CRA_PDIE"), 200);
}

TEST_F(GainType13, MissingRowSevenOverwritesNoOtherRow)
{
    cumuls.locate("CRA_NOMCUMUL", vx::Variant(std::string("7")));
    cumuls.remove();
    cumul("1", {{"CRA_UFL", 30}, {"CRA_PDIN", 800}, {"CRA_PDIE", 900}});
    engine.CalculerGMQPermisType13();
    EXPECT_EQ(valeur("1", "CRA_UFL"), 30);
    EXPECT_EQ(valeur("1", "CRA_PDIN"), 800);
    EXPECT_EQ(valeur("1", "CRA_PDIE"), 900);
    cumuls.emptyTable();
    engine.CalculerGMQPermisType13(); // no row "1": nothing to do
}

TEST_F(EngineRows, ProvisionalMilkFromTheTotalsOfFixedLinesAndGroups)
{
    eq.pdinParL = 50;
    eq.pdieParL = 40;
    eq.pdinSansProduction = 500;
    eq.pdieSansProduction = 400;
    engine.TotalFourrages.PDIN = 1000;
    engine.TotalFourrages.PDIE = 900;
    engine.TotalConcentres.PDIN = 200;
    engine.Groupes[0].QteMS = 2;
    engine.Groupes[0].QteMB = 10; // forage counts by dry matter
    engine.Groupes[0].PDIN = 50;
    engine.Groupes[0].PDIE = 50;
    engine.Groupes[3].QteMB = 4;
    engine.Groupes[3].PDIN = 100;
    engine.Groupes[3].PDIE = 125;
    engine.Groupes[8].QteMB = 1000; // magnesium and sodium sources do not count
    engine.Groupes[8].PDIN = 1;
    engine.Groupes[9].QteMB = 1000;
    engine.Groupes[9].PDIE = 1;
    engine.LaitPermisProvisoire();
    EXPECT_EQ(engine.TotalRation.PDIN, 1700);
    EXPECT_EQ(engine.TotalRation.PDIE, 1500);
    EXPECT_NEAR(engine.LaitPermis, 24, 1e-9); // PDIN 1200 / 50 = 24, PDIE 1100 / 40 = 27.5
    eq.pdinSansProduction = 1800;
    engine.LaitPermisProvisoire();
    EXPECT_EQ(engine.LaitPermis, 0);
    eq.pdinParL = 0;
    engine.LaitPermisProvisoire();
    EXPECT_EQ(engine.LaitPermis, 0);
}

} // namespace

namespace {

// The young bull of the data folder: 0.3 g PDI per g of gain, no other growth
// term, so the protein gains are the supply beyond maintenance over 0.3.
TEST_F(Gain, ProteinGainsOfTheDataFolderYoungBull)
{
    TParametresCache cache(std::string(VELANTIX_DATA_DIR) + "/Data/");
    TRatParametres* table = nullptr;
    int type = 0;
    ASSERT_TRUE(cache.Choisir(20470, table, type));
    ASSERT_EQ(type, 3);
    RatApp->ParametresCourants = table;
    engine.Critere->SetParametres(table);
    apports(11.03, 300 + 0.3 * 1350, 300 + 0.3 * 1457);
    engine.CalculerGMQPermis();
    EXPECT_EQ(valeur("7", "CRA_UFV"), 1200);
    EXPECT_EQ(valeur("7", "CRA_PDIN"), 1350);
    EXPECT_EQ(valeur("7", "CRA_PDIE"), 1460); // to the nearest 10 g
    EXPECT_EQ(engine.GMQPermis, 1200);
}

} // namespace
