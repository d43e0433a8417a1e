// Formula services of the analyses and presets: water, any formula, the rumen
// objectives and the nitrogen and phosphorus balance texts.
#include "MoteurFixture.h"

#include "ration/ParametresCache.h"

namespace {

TEST_F(EngineRows, DrinkingWaterAtATemperature)
{
    param("EqBesEau", "3*%TEMP%");
    EXPECT_EQ(engine.BesoinEau(25), 75);
    param("EqBesEau", "3*%TEMP%+XYZ"); // not answered: the value all the same
    EXPECT_EQ(engine.BesoinEau(-4), -12);
    param("EqBesEau", "");
    EXPECT_EQ(engine.BesoinEau(25), 0);
}

TEST_F(EngineRows, FormulaAsTextAndValue)
{
    EXPECT_EQ(engine.FormuleEnTexte("1/3"), "0.333333333333333");
    EXPECT_EQ(engine.FormuleEnTexte("XYZ+1"), "");
    vx::FormatSettings::setDecimalSeparator(',');
    EXPECT_EQ(engine.FormuleEnTexte("1/4"), "0,25");
    double v = 0;
    EXPECT_TRUE(engine.ValeurFormule("2,5*2", v));
    EXPECT_EQ(v, 5);
    EXPECT_FALSE(engine.ValeurFormule("XYZ", v));
    EXPECT_EQ(v, 0);
}

TEST_F(EngineRows, RumenObjectives)
{
    eq.pdieAvecProduction = 1500;
    param("EqOptimPR", "0.1");
    EXPECT_NEAR(engine.ObjectifProteinesRuminales(), 150, 1e-9);
    param("EqOptimPR", "XYZ");
    EXPECT_EQ(engine.ObjectifProteinesRuminales(), 0);
    param("EqOptimPR", "");
    EXPECT_EQ(engine.ObjectifProteinesRuminales(), 0);

    param("EqPRumenMini", "2.5");
    EXPECT_EQ(engine.PhosphoreRumenMini(), 2.5);
    param("EqPRumenMini", "2*)"); // would not read: with the setting off it is not evaluated
    ini("SPECIFIQUE", "CALCPRUMEN", "NON");
    EXPECT_EQ(engine.PhosphoreRumenMini(), 0);
    ini("SPECIFIQUE", "CALCPRUMEN", "OUI");
    EXPECT_THROW(engine.PhosphoreRumenMini(), EExpressionParserError);
    param("EqPRumenMini", "XYZ");
    EXPECT_EQ(engine.PhosphoreRumenMini(), 0);
}

class Deperditions : public EngineRows {
protected:
    void SetUp() override
    {
        EngineRows::SetUp();
        cumuls.SetRationFilter(true);
        cumul("1", {{"CRA_KGMS", 20}, {"CRA_MAT", 16}, {"CRA_PTOT", 80}});
        cumul("1", {{"CRA_KGMS", 1}, {"CRA_MAT", 1}, {"CRA_PTOT", 1}}, 20);
        param("EqMATLait", "800");
        param("EqMATdansGMQ", "160");
        param("EqMATFecale", "1000");
        param("EqTauxUree", "250");
        param("EqMATUrinaire", "%UREE_LAIT%*2");
        param("EqPDIdivUF", "105.54");
        param("EqPdansLait", "25");
        param("EqPdansGMQ", "10");
        param("EqPFecal", "-3");
        param("EqPUrinaire", "XYZ");
    }
    std::array<std::string, 12> textes{"x1", "x2", "x3", "x4", "x5", "x6", "x7", "x8", "x9", "x10", "x11", "x12"};
};

TEST_F(Deperditions, DairyTextsWithTheUrineProteinFromTheMilkUrea)
{
    cumuls.last();
    const std::string avant = cumuls.fieldByName("CRA_NOMCUMUL").asString();
    engine.CalculerDeperditions(textes);
    const std::array<std::string, 12> attendus{"3200.0", "800.0", "1000.0", "500.0", "25.0", "250.0",
                                                "105.5",  "80.0",  "25.0",   "0.0",   "",     "31.2"};
    EXPECT_EQ(textes, attendus);
    EXPECT_TRUE(cumuls.filtered());
    EXPECT_EQ(cumuls.fieldByName("CRA_NOMCUMUL").asString(), avant);
}

// A ration far short of protein takes the linear urea relation below 0: the milk
// shows no urea, and a urine taken from it none either.
TEST_F(Deperditions, AMilkUreaBelowZeroShowsAsNone)
{
    param("EqTauxUree", "-120");
    engine.CalculerDeperditions(textes);
    EXPECT_EQ(textes[5], "0.0");
    EXPECT_EQ(textes[3], "0.0");
}

// Nothing leaves the animal that it did not eat: 3200 g of protein and 80 g of
// phosphorus eaten; the excreta beyond the intake less the export are cut back,
// the urine first, then the faeces; the export stays as the objective gives it.
TEST_F(Deperditions, NothingLeavesTheAnimalThatItDidNotEat)
{
    struct Cas {
        const char* nom;
        const char *exporte, *fecal, *urinaire;          // formulas
        const char *tExporte, *tFecal, *tUrinaire;       // texts shown
    } azote[] = {
        {"urine above what is left", "800", "1000", "2000", "800.0", "1000.0", "1400.0"},
        {"urine by difference", "800", "1000", "3200-1000-800", "800.0", "1000.0", "1400.0"},
        {"less out than in: the rest is retained", "800", "1000", "500", "800.0", "1000.0", "500.0"},
        {"milk beyond what the faeces leave", "2500", "1000", "3200-1000-2500", "2500.0", "700.0", "0.0"},
        {"milk beyond the intake", "3500", "1000", "3200-1000-3500", "3500.0", "0.0", "0.0"},
        {"a negative export counts as none", "-5", "1000", "2000", "0.0", "1000.0", "2000.0"},
    }, phosphore[] = {
        {"faeces by difference", "25", "80-25-1.3", "1.3", "25.0", "53.7", "1.3"},
        {"faeces above what is left", "25", "60", "1.3", "25.0", "55.0", "0.0"},
        {"urine above what is left", "25", "80-25-100", "100", "25.0", "0.0", "55.0"},
    };
    for (const Cas& c : azote) {
        SCOPED_TRACE(c.nom);
        param("EqMATLait", c.exporte);
        param("EqMATFecale", c.fecal);
        param("EqMATUrinaire", c.urinaire);
        engine.CalculerDeperditions(textes);
        EXPECT_EQ(textes[0], "3200.0");
        EXPECT_EQ(textes[1], c.tExporte);
        EXPECT_EQ(textes[2], c.tFecal);
        EXPECT_EQ(textes[3], c.tUrinaire);
    }
    for (const Cas& c : phosphore) {
        SCOPED_TRACE(c.nom);
        param("EqPdansLait", c.exporte);
        param("EqPFecal", c.fecal);
        param("EqPUrinaire", c.urinaire);
        engine.CalculerDeperditions(textes);
        EXPECT_EQ(textes[7], "80.0");
        EXPECT_EQ(textes[8], c.tExporte);
        EXPECT_EQ(textes[9], c.tFecal);
        EXPECT_EQ(textes[10], c.tUrinaire);
    }
}

TEST_F(Deperditions, TypesWithoutMilkOrGrowthKeepTheirTexts)
{
    RatApp->TypeCalcul = 7;
    textes[1] = "800.0";
    textes[8] = "40.0";
    engine.CalculerDeperditions(textes);
    EXPECT_EQ(textes[1], "800.0");
    EXPECT_EQ(textes[3], "x4");
    EXPECT_EQ(textes[5], "x6");
    EXPECT_EQ(textes[8], "40.0");
    EXPECT_EQ(textes[4], "25.0");
    EXPECT_EQ(textes[11], "50.0");

    RatApp->TypeCalcul = 3;
    param("EqMATUrinaire", "120");
    engine.CalculerDeperditions(textes);
    EXPECT_EQ(textes[1], "160.0");
    EXPECT_EQ(textes[3], "120.0");
    EXPECT_EQ(textes[5], "x6");
    EXPECT_EQ(textes[8], "10.0");
}

TEST_F(Deperditions, MissingIntakeLeavesItsTextsAndRatiosEmpty)
{
    param("EqTauxUree", "XYZ"); // no urea: no urine protein
    cumul("1", {{"CRA_PTOT", 0}});
    cumuls.setFiltered(false);
    cumuls.locate("CRA_NOMCUMUL", vx::Variant(std::string("1")));
    cumuls.edit();
    cumuls.fieldByName("CRA_MAT").clear();
    cumuls.post();
    engine.CalculerDeperditions(textes);
    EXPECT_EQ(textes[0], "");
    EXPECT_EQ(textes[3], "");
    EXPECT_EQ(textes[4], "");
    EXPECT_EQ(textes[5], "");
    EXPECT_EQ(textes[7], "0.0");
    EXPECT_EQ(textes[11], ""); // no phosphorus intake to divide by
}

// The dairy production of the data folder fills every text, and its balances
// close: what the cow eats leaves in her faeces, urine and milk.
TEST_F(EngineRows, LossesOfTheDataFolderDairyCow)
{
    TParametresCache cache(std::string(VELANTIX_DATA_DIR) + "/Data/");
    TRatParametres* table = nullptr;
    int type = 0;
    ASSERT_TRUE(cache.Choisir(10020, table, type));
    RatApp->ParametresCourants = table;
    RatApp->TypeCalcul = type;
    entete("RAT_PDSVIF", 650);
    entete("RAT_PRODLAIT", 30);
    entete("RAT_TP", 32);
    cumul("0", {{"CRA_MAT", 15}});
    cumul("1", {{"CRA_KGMS", 22}, {"CRA_MAT", 15}, {"CRA_PTOT", 90}, {"CRA_PDIG", 60}, {"CRA_UFL", 20.73},
                {"CRA_PDIN", 2001.3}, {"CRA_PDIE", 2089.7}});
    cumul("3", {{"CRA_PDIE", 1950}});
    resultat("1", 22);
    std::array<std::string, 12> textes;
    engine.CalculerDeperditions(textes);
    EXPECT_EQ(textes[0], "3300.0"); // 22 kg x 150 g
    EXPECT_EQ(textes[1], "960.0");  // 30 kg x 32 g
    EXPECT_EQ(textes[2], "1008.7"); // 22 x (0.71 x 15 + 35.2)
    EXPECT_EQ(textes[3], "1331.3"); // 3300 - 1008.7 - 960
    // Milk urea, mg/l: 10 x (10.9 + 0.028 x (2001.3 - 1950) + 0.039 x (2001.3 - 2089.7) + 0.37 x 30).
    EXPECT_EQ(textes[5], "199.9");
    // The rumen balance is the difference per UFL, a deficit negative:
    // (2001.3 - 2089.7) / 20.73 = -4.26.
    EXPECT_EQ(textes[6], "-4.3");
    EXPECT_EQ(textes[8], "27.0");  // 0.9 g per kg of milk
    EXPECT_EQ(textes[9], "61.7");  // 90 - 27 - 1.3
    EXPECT_EQ(textes[10], "1.3");  // 0.002 g per kg of live weight
    for (const std::string& t : textes)
        EXPECT_FALSE(t.empty());
    EXPECT_NEAR(engine.BesoinEau(20), 15.99 + 1.58 * 22 + 0.9 * 30 + 1.2 * 20, 1e-9);
}

} // namespace
