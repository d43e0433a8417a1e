// Result rows by calculation type and the penalty scores.
#include "MoteurFixture.h"

#include <map>
#include <set>

namespace {

constexpr double Pas = -1; // the value every result row holds before a calculation

const char* const Codes[] = {"1", "2", "3", "4", "5", "6", "7", "8", "9", "10", "11", "12", "13",
                             "14", "15", "16", "17", "18", "19", "20", "21", "22", "23", "24", "25", "26"};

// Each code gets one row holding Pas for the current ration and one holding 555 for ration 20,
// plus rows "1" and "3" of totals. This lets the test tell the codes a calculation writes from the
// codes it leaves alone.
class Resultats : public EngineRows {
protected:
    void SetUp() override
    {
        EngineRows::SetUp();
        for (const char* code : Codes) {
            resultat(code, Pas);
            resultat(code, 555, 20);
        }
        cumul("1", {{"CRA_UEL", 18}, {"CRA_UEB", 18}, {"CRA_UFL", 20}, {"CRA_UFV", 20}, {"CRA_PDIN", 2200},
                    {"CRA_PDIE", 2000}});
        cumul("3", {{"CRA_UEL", 20}, {"CRA_UEB", 20}, {"CRA_UFL", 19}, {"CRA_UFV", 21}});
        engine.TotalRation.MS = 22;
        engine.TotalRation.MB = 40;
        engine.TotalFourrages.MS = 12;
        engine.Groupes[0].QteMS = 3;
        engine.TotalConcentres.MB = 5;
        engine.Groupes[2].QteMB = 1.5;
        engine.Groupes[5].QteMB = 0.2; // a mineral is no concentrate
        engine.LaitPermis = 31;
        engine.GMQPermis = 1100;
        // Code 9 is expected to take the EqEECPos value when UFL supply exceeds row "3" and the
        // EqEECNeg value when it falls short.
        param("EqEECPos", "1.5");
        param("EqEECNeg", "-0.5");
        param("EqConstitReserves", "1234");
        param("EqTxUreeLait", "260");
    }
    // These are the current ration's codes whose value is no longer Pas, that is, the ones the
    // last calculation wrote.
    std::set<std::string> ecrits()
    {
        std::set<std::string> codes;
        for (const char* code : Codes)
            if (valeurResultat(code) != Pas)
                codes.insert(code);
        return codes;
    }
};

TEST_F(Resultats, CodesWrittenByCalculationTypeAndEnergyUnit)
{
    // Codes written for every type and energy unit; each case adds its own codes to these.
    const std::set<std::string> tous = {"1", "2", "10", "11", "12", "21", "22", "23"};
    struct Case {
        int type;
        const char* uf;
        std::set<std::string> enPlus;
    } cases[] = {
        {1, "RA_UFL", {"19", "20", "7", "9"}},
        {1, "RA_UFV", {"5", "6", "7", "9"}},
        {2, "RA_UFL", {"9"}},
        {3, "RA_UFV", {"5", "6", "4", "3"}},
        {6, "RA_UFL", {"19", "20", "8"}},
        {8, "RA_UFL", {}},
        {11, "RA_UFL", {"20", "24", "9", "25"}},
        {12, "RA_UFV", {"6", "26", "7", "9", "25"}},
        {13, "RA_UFL", {"19", "20", "24"}},
        {13, "RA_UFV", {"5", "6", "26"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.type) + " " + c.uf);
        RatApp->TypeCalcul = c.type;
        engine.ChampUF = c.uf;
        resultats.first();
        while (!resultats.eof()) {
            // Every visited row is reset to Pas, so ecrits reports only what this pass wrote.
            resultats.edit();
            resultats.fieldByName("RES_VALEUR").setAsFloat(Pas);
            resultats.post();
            resultats.next();
        }
        engine.CalculerResultats();
        std::set<std::string> attendus = tous;
        attendus.insert(c.enPlus.begin(), c.enPlus.end());
        EXPECT_EQ(ecrits(), attendus);
    }
    // The other ration's rows are never touched.
    RatApp->NoRation = 20;
    for (const char* code : Codes)
        EXPECT_EQ(valeurResultat(code), 555) << code;
}

TEST_F(Resultats, ValuesOfADairyRation)
{
    engine.CalculerResultats();
    // Codes 19 and 20 are quotients over the UFL supply of 20: 2200 / 20 = 110 and 2000 / 20 =
    // 100. Code 11 matches the concentrates' 5 plus group 2's 1.5, without group 5's mineral.
    // Codes 21 to 23 are the default absorption coefficients.
    std::map<std::string, double> attendus = {
        {"19", 110}, {"20", 100}, {"7", 31}, {"10", 15}, {"1", 22}, {"2", 90}, {"9", 1.5}, {"11", 6.5},
        {"12", 40},  {"21", 0.35}, {"22", 0.55}, {"23", 0.2}};
    for (const auto& [code, v] : attendus)
        EXPECT_NEAR(valeurResultat(code.c_str()), v, 1e-9) << code;
    EXPECT_EQ(valeurResultat("5"), Pas);

    // A supply of 18 against the requirement of 19 switches code 9 to the negative equation.
    cumul("1", {{"CRA_UFL", 18}}); // below the requirement
    engine.CalculerResultats();
    EXPECT_EQ(valeurResultat("9"), -0.5);
    cumul("1", {{"CRA_UFL", 0}}); // nothing supplied: no energy term, quotients 0
    engine.CalculerResultats();
    EXPECT_EQ(valeurResultat("9"), 0);
    EXPECT_EQ(valeurResultat("19"), 0);
}

TEST_F(Resultats, GrowthAndReserveValues)
{
    RatApp->TypeCalcul = 3;
    engine.CalculerResultats();
    EXPECT_NEAR(valeurResultat("4"), 20, 1e-9);
    EXPECT_EQ(valeurResultat("3"), 1100);
    // With no permitted gain, code 4 is expected to be 0.
    engine.GMQPermis = 0;
    engine.CalculerResultats();
    EXPECT_EQ(valeurResultat("4"), 0);

    RatApp->TypeCalcul = 6;
    engine.CalculerResultats();
    EXPECT_EQ(valeurResultat("8"), 1230);
}

TEST_F(Resultats, ResultWithoutItsRowIsNotCreated)
{
    // Deleting row 19 checks that the calculation writes only rows that already exist. The missing
    // row reads back as -2, which is distinct from Pas.
    resultats.locate("RES_LIBELLE", vx::Variant(std::string("19")));
    resultats.remove();
    const int avant = resultats.recordCount();
    engine.CalculerResultats();
    EXPECT_EQ(resultats.recordCount(), avant);
    EXPECT_EQ(valeurResultat("19"), -2);
}

TEST(ResultFormats, OneMaskPerCode)
{
    // Index 0 is checked as well, so the mask table must hold 27 entries.
    for (int code = 0; code <= 26; ++code) {
        std::string attendu = "0.0";
        if (code == 2)
            attendu = "0";
        else if (code == 3 || code == 8)
            attendu = ",0";
        else if (code == 9 || (code >= 21 && code <= 23))
            attendu = "0.00";
        EXPECT_EQ(TCalculRation::ResultFormats[code], attendu) << code;
    }
}

// Criterion rows: the value formula, thresholds and the two weights.
class Penalites : public EngineRows {
protected:
    // Writes one criterion row. The formula gives the value, PAR_CAR and PAR_TOX are the
    // deficiency and toxicity thresholds, PAR_MIN and PAR_MAX are the bounds, and the two weights
    // are what a breach scores.
    void critere(const char* nom, const char* formule, const char* car, const char* tox, const char* min,
                 const char* max, int poidsCT = 5, int poidsMM = 2)
    {
        param(nom, formule, [&] {
            params.fieldByName("PAR_CAR").setAsString(car);
            params.fieldByName("PAR_TOX").setAsString(tox);
            params.fieldByName("PAR_MIN").setAsString(min);
            params.fieldByName("PAR_MAX").setAsString(max);
            params.fieldByName("PAR_POIDS_CT").setAsInteger(poidsCT);
            params.fieldByName("PAR_POIDS_MM").setAsInteger(poidsMM);
        });
    }
};

TEST_F(Penalites, FirstThresholdThatHoldsGivesItsWeight)
{
    // Deficiency or toxicity scores PoidsCT (5), and a minimum or maximum breach scores PoidsMM
    // (2). A value at 0.999 × the minimum or 1.001 × the maximum still passes. OBJECTIF_PDSVIF /
    // 10 gives 60, so 50 is below 0.999 × 60.
    struct Case {
        const char* name;
        const char* valeur;
        const char* car;
        const char* tox;
        const char* min;
        const char* max;
        int attendu;
    } cases[] = {
        {"inside every bound", "50", "10", "100", "40", "60", 0},
        {"exactly at 0.999 x the minimum", "0.999*1000", "", "", "1000", "", 0},
        {"just below it", "0.999*1000-0.001", "", "", "1000", "", 2},
        {"exactly at 1.001 x the maximum", "1.001*10", "", "", "", "10", 0},
        {"above the maximum", "10.02", "", "", "", "10", 2},
        {"below deficiency and minimum counts once, as deficiency", "5", "10", "", "40", "", 5},
        {"above toxicity and maximum", "200", "", "100", "", "60", 5},
        {"thresholds are formulas", "50", "", "", "OBJECTIF_PDSVIF/10", "", 2},
        {"empty thresholds never count", "-1000", "", "", "", "", 0},
        {"a value that cannot be answered", "XYZ*2", "10", "", "", "", 0},
    };
    entete("RAT_PDSVIF", 600);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        critere("Ca", c.valeur, c.car, c.tox, c.min, c.max);
        EXPECT_EQ(engine.PenaliteCritere("Ca"), c.attendu);
    }
    EXPECT_EQ(engine.PenaliteCritere("Absent"), 0);
}

TEST_F(Penalites, ScoresSumTheirFamilies)
{
    critere("Ca", "5", "10", "", "", "", 5, 2);   // deficient
    critere("Mg", "5", "", "", "6", "", 7, 3);    // below the minimum
    critere("Zn", "100", "", "50", "", "", 4, 1); // toxic
    critere("AG", "1", "", "", "2", "", 1, 8);    // intestine, and fatty acids of growth types
    critere("LYSDI", "1", "", "", "2", "", 1, 6);
    for (const char* code : {"13", "14", "15", "16", "17", "18"})
        resultat(code, Pas);
    engine.CalculerIndicateurs();
    // Codes 13 to 18 sum the weights by family; for example, the toxic Zn gives its CT weight of 4
    // in code 17. Under type 3, code 15 changes from 6 to 8.
    EXPECT_EQ(valeurResultat("13"), 0);
    EXPECT_EQ(valeurResultat("14"), 8);
    EXPECT_EQ(valeurResultat("15"), 6);
    EXPECT_EQ(valeurResultat("16"), 8);
    EXPECT_EQ(valeurResultat("17"), 4);
    EXPECT_EQ(valeurResultat("18"), 0);
    RatApp->TypeCalcul = 3;
    engine.CalculerIndicateurs();
    EXPECT_EQ(valeurResultat("15"), 8);
}

} // namespace
