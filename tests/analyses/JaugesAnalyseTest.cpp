// Formula gauges from their parameter rows and the value-detail page's rules,
// without a window.
#include "analyses/GrillesAnalyse.h"
#include "analyses/JaugesAnalyse.h"

#include "calc/ParseCritere.h"
#include "core/ConstantTables.h"

#include "AnalysesFixture.h"

#include <map>

namespace {

// A stand-in evaluator: known formulas give their value, "MAL..." is malformed,
// anything else cannot be evaluated.
std::string evaluer(const std::string& f)
{
    static const std::map<std::string, std::string> valeurs = {
        {"%CUMUL_KGMS_PDIA%", "102.5"}, {"(2+3)", "5"}, {"Taux*2", "12"}, {"Texte", "abc"}};
    if (f.starts_with("MAL"))
        throw EExpressionParserError("Formule incorrecte " + f, 1);
    const auto it = valeurs.find(f);
    return it == valeurs.end() ? std::string() : it->second;
}

TEST_F(AnalysesModele, GaugeDatumFromNumberBracketedSumOrFormula)
{
    struct Cas {
        const char* texte;
        const char* attendu;
    };
    const Cas cas[] = {
        {"", ""},                       // unused threshold
        {"12.5", "12.5"},               // a plain number as it stands, never evaluated
        {"-3", "-3"},
        {"(2+3)", "5"},                 // not letter-led, not a number: evaluated
        {"%CUMUL_KGMS_PDIA%", "102.5"}, // "%" holding
        {"Taux*2", "12"},               // letter-led
        {"Texte", ""},                  // a result that is no number
        {"Inconnu", ""},                // cannot be evaluated
        {"12,5", ""},                   // the other separator: no number here, and no formula either
    };
    for (const Cas& c : cas) {
        std::string erreur;
        EXPECT_EQ(EvaluerDonneeJauge(c.texte, &erreur, evaluer), c.attendu) << c.texte;
        EXPECT_EQ(erreur, "") << c.texte;
    }
}

TEST_F(AnalysesModele, MalformedFormulaEmptiesItsDatumAndKeepsTheFirstMessage)
{
    std::string erreur;
    EXPECT_EQ(EvaluerDonneeJauge("MAL(1", &erreur, evaluer), "");
    EXPECT_EQ(erreur, "Formule incorrecte MAL(1");
    EXPECT_EQ(EvaluerDonneeJauge("MAL(2", &erreur, evaluer), "");
    EXPECT_EQ(erreur, "Formule incorrecte MAL(1");
    EXPECT_EQ(EvaluerDonneeJauge("MAL(3", nullptr, evaluer), "");
}

TEST_F(AnalysesModele, GaugeRowLoadsEveryDatumEvenPastAMalformedOne)
{
    ligne("PDIA", 90, {"1", "2", "3", "4", "5", "6", "7", "8"}); // another code type: not a gauge row
    ligne("PDIA", 100, {"0", "200", "", "80", "(2+3)", "MAL(", "180", "%CUMUL_KGMS_PDIA%"});
    std::string erreur;
    const SeuilsJauge s = ChargerSeuilsJauge("PDIA", &erreur, evaluer);
    ASSERT_TRUE(s.Trouve);
    EXPECT_EQ(s.Formules.NormaleMax, "MAL(");
    EXPECT_EQ(s.Formules.Recommandation, "(2+3)");
    EXPECT_EQ(s.Donnees.AxeMin, "0");
    EXPECT_EQ(s.Donnees.AxeMax, "200");
    EXPECT_EQ(s.Donnees.Carence, ""); // empty PAR_CAR: no deficiency threshold
    EXPECT_EQ(s.Donnees.NormaleMin, "80");
    EXPECT_EQ(s.Donnees.Recommandation, "5");
    EXPECT_EQ(s.Donnees.NormaleMax, "");
    EXPECT_EQ(s.Donnees.Toxicite, "180");
    EXPECT_EQ(s.Donnees.Valeur, "102.5");
    EXPECT_EQ(erreur, "Formule incorrecte MAL(");
}

TEST_F(AnalysesModele, GaugeWithoutItsRowOrIdFindsNothing)
{
    ligne("AGE", 90, {"1", "2", "3", "4", "5", "6", "7", "8"});
    for (const char* id : {"AGE", "Absent", ""}) {
        const SeuilsJauge s = ChargerSeuilsJauge(id, nullptr, evaluer);
        EXPECT_FALSE(s.Trouve) << id;
        EXPECT_EQ(s.Donnees.Valeur, "") << id;
        EXPECT_EQ(s.Donnees.AxeMax, "") << id;
    }
    RatApp->ParametresCourants = nullptr;
    EXPECT_FALSE(ChargerSeuilsJauge("AGE", nullptr, evaluer).Trouve);
}

TEST_F(AnalysesModele, NoEngineLeavesEveryFormulaEmpty)
{
    ligne("IFIB", 100, {"0", "", "", "", "", "", "", "%CUMUL_KGMS_IFIB%"});
    const SeuilsJauge s = ChargerSeuilsJauge("IFIB");
    EXPECT_TRUE(s.Trouve);
    EXPECT_EQ(s.Donnees.AxeMin, "0");
    EXPECT_EQ(s.Donnees.Valeur, "");
}

// ---- value-detail grids ----

TEST_F(AnalysesModele, CellColoursByCategoryThenValueBlock)
{
    RatApp->RemplirChampsAliment();
    struct Cas {
        const char* champ;
        const char* categorie;
        CouleurBGR attendu;
    };
    const CouleurBGR blocPDIA = CouleurChampAliment("ALI_PDIA");
    ASSERT_NE(blocPDIA, CouleurBlanche);
    const Cas cas[] = {
        {"DRA_KGMS", "33000", 0xC1FDCD}, // in no block: the forage colour
        {"DRA_KGMS", "33001", 0xE7E3CE},
        {"DRA_KGMS", "33002", CouleurBlanche},
        {"DRA_KGMS", "", CouleurBlanche},
        {"DRA_PDIA", "33000", blocPDIA}, // a block's colour on every line
        {"DRA_PDIA", "33001", blocPDIA},
        {"CRA_PDIA", "33000", 0xC1FDCD}, // another prefix: no block on the lines
    };
    for (const Cas& c : cas)
        EXPECT_EQ(CouleurFondDetail(c.champ, c.categorie), c.attendu) << c.champ << " " << c.categorie;
    EXPECT_EQ(CouleurFondCumul("CRA_PDIA"), blocPDIA);
    EXPECT_EQ(CouleurFondCumul("CRA_KGMS"), CouleurBlanche);
    EXPECT_EQ(IndexChampAnalyse("DRA_KGMS"), IndexChampAnalyse("CRA_KGMS"));
    EXPECT_GE(IndexChampAnalyse("DRA_PDIA"), 0);
    EXPECT_EQ(IndexChampAnalyse("DRA_ABSENT"), -1);
    EXPECT_EQ(IndexChampAnalyse("DR"), -1);
}

TEST_F(AnalysesModele, ProductionTotalTextAndTotalsPanelHeight)
{
    struct Cas {
        const char* texte;
        int decimales;
        const char* attendu;
    };
    const Cas cas[] = {{"12 345.678", 2, "12 345.68"}, {"12345.6", 0, "12 346"}, {"", 2, ""},
                       {"abc", 2, "abc"},              {"-1 234.5", 1, "-1 234.5"}, {"7", 3, "7.000"}};
    for (const Cas& c : cas)
        EXPECT_EQ(TexteCumulProduction(c.texte, c.decimales), c.attendu) << c.texte;
    EXPECT_EQ(HauteurPanneauCumul(19, 0, false, 17), 19 * 2 + 16); // no total rows
    EXPECT_EQ(HauteurPanneauCumul(19, 4, false, 17), 19 * 6 + 16);
    EXPECT_EQ(HauteurPanneauCumul(19, 4, true, 17), 19 * 6 + 15);
}

} // namespace
