// The cross-coefficient table: its rows from the production's description,
// the combined effect of environment and calculation coefficients, and the
// environment coefficients of a ration's choices.
#include "settings/CoefficientsCroises.h"

#include "platform/text/NumberFormat.h"
#include "ration/RatFichierParamRation.h"
#include "ration/RatParametres.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <optional>
#include <string>
#include <vector>

namespace {

using Slots = std::vector<std::string>;

// A system code-140 row; slots fill PAR_LONGMAX onwards.
void ligne140(TRatParametres& p, int num, const std::string& id, const std::string& nom, const std::string& formule,
              const Slots& slots)
{
    // ASSERT_TRUE inside a void helper only returns from the helper, so a failed append or post is
    // reported but the calling test keeps running.
    ASSERT_TRUE(p.append());
    p.fieldByName("PAR_ID").setAsString(id);
    p.fieldByName("PAR_NUM").setAsInteger(num);
    p.fieldByName("PAR_NOMLONG").setAsString(nom);
    p.fieldByName("PAR_FORMULE").setAsString(formule);
    // Every row this helper writes is code type 140 in file 1, the rows Construire reads its
    // columns and options from in these tests.
    p.fieldByName("PAR_CODETYPE").setAsInteger(140);
    p.fieldByName("PAR_FILE").setAsInteger(1);
    // slots[k] goes into the k-th name of TCoefficientsCroises::Slots, so any slot past the end of
    // the list stays unset and an empty list sets none.
    for (std::size_t k = 0; k < slots.size(); ++k)
        p.fieldByName(TCoefficientsCroises::Slots[k]).setAsString(slots[k]);
    ASSERT_TRUE(p.post());
}

// Two columns: the first split in two rows sharing coefficient COEF_A, the
// second one row; the slot after an empty label is not in use.
void description(TRatParametres& p)
{
    ligne140(p, 1, "ENVLIBELLE", "", "", {"Ingestion|Lait", "Croissance", "", "Oubli"});
    ligne140(p, 2, "ENVCODE", "", "", {"COEF_A", "COEF_B", "", "COEF_X"});
    // The pipe-separated parts of a label and of its linked ids pair up by position: Ingestion
    // with CALC_ING and Lait with CALC_LAIT, both under COEF_A.
    ligne140(p, 3, "ENVLINKED", "", "", {"CALC_ING|CALC_LAIT", "CALC_CROIS", "", "CALC_X"});
}

// Snapshot of one tbCoefs row, where an empty optional stands for a null field so a test can tell
// "not set" from zero.
struct Ligne {
    std::string nom, coefEnv, coefCalc;
    std::optional<double> env, calc, resultat;
    std::optional<int> etat;
    int nb = 0;
};

// Walks tbCoefs from first to eof, so the table's cursor is left past the last row and a caller
// needing a position must move it again.
std::vector<Ligne> lignes(TCoefficientsCroises& c)
{
    // Null fields become std::nullopt instead of the 0 that asFloat would hand back.
    auto opt = [](vx::Field& f) { return f.isNull() ? std::nullopt : std::optional<double>(f.asFloat()); };
    std::vector<Ligne> r;
    auto& t = c.tbCoefs;
    for (t.first(); !t.eof(); t.next()) {
        Ligne l;
        l.nom = t.fieldByName("NOM").asString();
        l.coefEnv = t.fieldByName("COEFENV").asString();
        l.coefCalc = t.fieldByName("COEFCALC").asString();
        l.env = opt(t.fieldByName("ENV"));
        l.calc = opt(t.fieldByName("CALC"));
        l.resultat = opt(t.fieldByName("RESULTAT"));
        // ETAT stays unset on rows no coefficient has touched, which is what the first test
        // checks.
        if (!t.fieldByName("ETAT").isNull())
            l.etat = t.fieldByName("ETAT").asInteger();
        l.nb = t.fieldByName("NBCOEFSCALC").asInteger();
        r.push_back(l);
    }
    return r;
}

class CoefficientsCroisesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Sets a point as decimal separator, so "99.0 %" and texts such as "33.3" or "100.1"
        // format and parse the same on any locale.
        vx::FormatSettings::setDecimalSeparator('.');
        p.open();
    }
    // Values of the calculation grid: id -> text.
    TCoefficientsCroises::ValeurLiee grille(std::initializer_list<std::pair<const char*, const char*>> v)
    {
        // The initializer_list's backing array ends with the call, so its pairs are copied into
        // strings that the returned lambda owns.
        std::vector<std::pair<std::string, std::string>> copie(v.begin(), v.end());
        // An id missing from the list yields std::nullopt, which the table treats as a parameter
        // absent from the grid and so leaves CALC empty.
        return [copie](const std::string& id) -> std::optional<std::string> {
            for (const auto& [k, x] : copie)
                if (k == id)
                    return x;
            return std::nullopt;
        };
    }
    TRatParametres p;
    TCoefficientsCroises c;
};

TEST_F(CoefficientsCroisesTest, RowsFollowTheLabelsUpToTheFirstEmptySlot)
{
    description(p);
    c.Construire(p);
    EXPECT_EQ(c.NbColonnes(), 2);
    const auto l = lignes(c);
    ASSERT_EQ(l.size(), 3u);
    const char* noms[] = {"Ingestion", "Lait", "Croissance"};
    const char* envs[] = {"COEF_A", "COEF_A", "COEF_B"};
    const char* calcs[] = {"CALC_ING", "CALC_LAIT", "CALC_CROIS"};
    // The test expects 2 on the first row of the split column, and 1 on its second row and on the
    // single-row column.
    const int nbs[] = {2, 1, 1};
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(l[i].nom, noms[i]);
        EXPECT_EQ(l[i].coefEnv, envs[i]);
        EXPECT_EQ(l[i].coefCalc, calcs[i]);
        EXPECT_EQ(l[i].nb, nbs[i]);
        // Without a grid and with no coefficient applied, ENV, CALC and RESULTAT are all still
        // null.
        EXPECT_FALSE(l[i].env || l[i].calc || l[i].resultat);
    }
    // The set is left unfiltered.
    EXPECT_FALSE(p.filtered());
}

TEST_F(CoefficientsCroisesTest, MissingDescriptionsGiveAnEmptyTable)
{
    struct Cas {
        const char* nom;
        Slots libelles;
    };
    // Neither case gives a first label: one sets no slot, the other leaves the first empty ahead
    // of a filled one.
    const Cas cas[] = {{"no slot filled", {}}, {"first slot empty", {"", "Croissance"}}};
    for (const auto& k : cas) {
        SCOPED_TRACE(k.nom);
        TRatParametres q;
        q.open();
        ligne140(q, 1, "ENVLIBELLE", "", "", k.libelles);
        ligne140(q, 2, "ENVCODE", "", "", {"COEF_A", "COEF_B"});
        // c is rebuilt on each pass, and every build is expected to replace the previous table
        // instead of adding to it.
        c.Construire(q);
        EXPECT_EQ(c.NbColonnes(), 0);
        EXPECT_TRUE(lignes(c).empty());
    }
    // A set with no rows at all is a third way to get an empty table.
    TRatParametres sans;
    sans.open();
    c.Construire(sans);
    EXPECT_TRUE(lignes(c).empty());
}

// A split column at 90 whose first row is linked to a calculation value of
// 110 and whose second row's parameter is not in the grid.
TEST_F(CoefficientsCroisesTest, CombinedEffectOfASplitColumn)
{
    description(p);
    // CALC_LAIT is not in this grid, so the Lait row gets no calculation value.
    c.Construire(p, grille({{"CALC_ING", "110"}, {"CALC_CROIS", "100"}}));
    // One call sets 90 on every row whose COEFENV is COEF_A, here rows 0 and 1, and reports true.
    ASSERT_TRUE(c.AppliquerCoefficient("COEF_A", 90));
    ASSERT_TRUE(c.AppliquerCoefficient("COEF_B", 100));
    // A coefficient that no row carries reports false and changes nothing.
    EXPECT_FALSE(c.AppliquerCoefficient("COEF_INCONNU", 50));
    auto l = lignes(c);
    ASSERT_EQ(l.size(), 3u);
    EXPECT_DOUBLE_EQ(*l[0].env, 90);
    // RESULTAT is ENV times CALC over 100: 90 × 110 / 100 = 99, below 100, hence EtatSous.
    EXPECT_DOUBLE_EQ(*l[0].resultat, 99.0);
    EXPECT_EQ(*l[0].etat, TCoefficientsCroises::EtatSous);
    EXPECT_FALSE(l[1].calc);
    // With no CALC the factor is 1, so RESULTAT equals ENV: 90.
    EXPECT_DOUBLE_EQ(*l[1].resultat, 90.0);
    EXPECT_EQ(*l[1].etat, TCoefficientsCroises::EtatSous);
    EXPECT_DOUBLE_EQ(*l[2].resultat, 100.0);
    // 100 × 100 / 100 = 100 exactly, hence EtatEgal.
    EXPECT_EQ(*l[2].etat, TCoefficientsCroises::EtatEgal);
    c.tbCoefs.first();
    // The RESULTAT field displays one decimal and a percent sign.
    EXPECT_EQ(c.tbCoefs.fieldByName("RESULTAT").displayText(), "99.0 %");

    c.RecalculerCoefficients(grille({{"CALC_ING", "112"}}));
    l = lignes(c);
    // 90 × 112 / 100 = 100.8, above 100, hence EtatSur; EXPECT_NEAR because 100.8 has no exact
    // binary form.
    EXPECT_NEAR(*l[0].resultat, 100.8, 1e-9);
    EXPECT_EQ(*l[0].etat, TCoefficientsCroises::EtatSur);
    EXPECT_DOUBLE_EQ(*l[1].resultat, 90.0);  // not linked: unchanged
    EXPECT_DOUBLE_EQ(*l[2].resultat, 100.0); // not in this grid: unchanged
}

TEST_F(CoefficientsCroisesTest, StateAtTheHundredMark)
{
    struct Cas {
        double env;
        const char* calc;
        int etat;
    };
    // 80 × 125 / 100 and 125 × 80 / 100 both give exactly 100, 110 × 90.9 / 100 gives 99.99, and
    // an empty calc is factor 1, so 99.9 and 100.1 stand alone.
    const Cas cas[] = {{80, "125", 2}, {125, "80", 2}, {100, "", 2}, {100, "100.1", 1}, {99.9, "", 0},
                       {110, "90.9", 0}, {100.1, "", 1}};
    for (const auto& k : cas) {
        SCOPED_TRACE(std::to_string(k.env) + " x " + k.calc);
        description(p);
        c.Construire(p, grille({{"CALC_CROIS", k.calc}}));
        ASSERT_TRUE(c.AppliquerCoefficient("COEF_B", k.env));
        // etat is an optional compared with an int, so a row left without state fails the check.
        EXPECT_EQ(lignes(c)[2].etat, k.etat);
        // Emptying p lets description add the same rows again on the next pass without duplicates.
        p.emptyTable();
    }
}

// An empty or non-numeric linked value leaves CALC empty and the factor 1,
// never a conversion error.
TEST_F(CoefficientsCroisesTest, LinkedValueThatIsNoNumberLeavesCalcEmpty)
{
    // Empty, letters, digits followed by text, and a formula: none of them is a plain number.
    const char* valeurs[] = {"", "abc", "1,5x", "2*CALC"};
    for (const char* v : valeurs) {
        SCOPED_TRACE(v);
        description(p);
        c.Construire(p, grille({{"CALC_CROIS", v}}));
        ASSERT_TRUE(c.AppliquerCoefficient("COEF_B", 95));
        auto l = lignes(c);
        EXPECT_FALSE(l[2].calc);
        // With the factor at 1, 95 × 1 = 95.
        EXPECT_DOUBLE_EQ(*l[2].resultat, 95);
        // A valid 110 first, then the bad value again: the bad value must clear CALC, not keep
        // 110, so RESULTAT drops back to 95.
        c.RecalculerCoefficients(grille({{"CALC_CROIS", "110"}}));
        c.RecalculerCoefficients(grille({{"CALC_CROIS", v}}));
        l = lignes(c);
        EXPECT_FALSE(l[2].calc);
        EXPECT_DOUBLE_EQ(*l[2].resultat, 95);
        p.emptyTable();
    }
}

// The ration's own rows: code 110 gives CALC, code 400 ENV; other rations'
// rows and values that are no number are not taken.
TEST_F(CoefficientsCroisesTest, RationRowsGiveCalcAndEnv)
{
    description(p);
    TRatFichierParamRation pr;
    pr.open();
    // NoRation is set before each SetParamValue, so the row is written for that ration number.
    auto ajoute = [&pr](int norat, const char* id, const char* v, int code) {
        pr.NoRation = norat;
        pr.SetParamValue(id, v, code);
    };
    // For ration 1, CALC_ING 105 is a number, CALC_CROIS "n/a" is not, and CALC_LAIT belongs to
    // ration 2.
    ajoute(1, "CALC_ING", "105", 110);
    ajoute(1, "CALC_CROIS", "n/a", 110);
    ajoute(2, "CALC_LAIT", "50", 110);
    ajoute(1, "COEF_A", "80", 400);
    ajoute(1, "COEF_B", "", 400);
    ajoute(2, "COEF_B", "70", 400);
    ajoute(1, "COEF_INCONNU", "70", 400);
    // Back to ration 1 before reading, so only ration 1's rows are taken.
    pr.NoRation = 1;
    c.Construire(p);
    c.LierValeursRation(pr);
    c.AppliquerCoefficientsRation(pr);
    const auto l = lignes(c);
    EXPECT_DOUBLE_EQ(*l[0].calc, 105);
    // COEF_A 80 × CALC_ING 105 / 100 = 84.
    EXPECT_DOUBLE_EQ(*l[0].resultat, 84);
    EXPECT_FALSE(l[1].calc);
    // The Lait row has COEF_A 80 and no CALC, so 80.
    EXPECT_DOUBLE_EQ(*l[1].resultat, 80);
    EXPECT_FALSE(l[2].calc);
    // COEF_B is empty for ration 1 and ration 2's 70 is not taken, so ENV stays null.
    EXPECT_FALSE(l[2].env);
    EXPECT_FALSE(pr.filtered());
}

// Environment parameters: each option's slots hold the percentage it applies
// to each column.
void environnement(TRatParametres& p)
{
    description(p);
    ligne140(p, 10, "ENVLOGE", "7100", "LOGE_LIBRE", {"90", "", "", "50"});
    ligne140(p, 11, "ENVLOGE", "", "LOGE_ATTACHE", {"", "95"});
    // CLIMAT_DOUX sets no slot, so choosing it changes no column.
    ligne140(p, 12, "ENVCLIMAT", "7101", "CLIMAT_DOUX", {});
    ligne140(p, 13, "ENVCLIMAT", "", "CLIMAT_CHAUD", {"50", "33.3"});
    ligne140(p, 14, "ENVCHARGE", "7102", "CHARGE_FORTE", {"", "33.3", "", "50"});
}

TEST_F(CoefficientsCroisesTest, EnvironmentCoefficientsOfTheChoices)
{
    environnement(p);
    struct Cas {
        const char* nom;
        std::vector<TCoefficientsCroises::Choix> choix;
        const char* a;
        const char* b;
    };
    // With LOGE_ATTACHE only column B gets 95; an untouched column reads "100" with no decimal
    // while a set one reads with one decimal.
    const Cas cas[] = {
        {"defaults", {{"ENVLOGE", "LOGE_ATTACHE"}, {"ENVCLIMAT", "CLIMAT_DOUX"}}, "100", "95.0"},
        {"90 x 50", {{"ENVLOGE", "LOGE_LIBRE"}, {"ENVCLIMAT", "CLIMAT_CHAUD"}}, "45.0", "33.3"},
        // 33.3 % twice: 33.3, then 11.0889 read back from "33.3" -> 11.1
        {"rounded after each factor", {{"ENVCLIMAT", "CLIMAT_CHAUD"}, {"ENVCHARGE", "CHARGE_FORTE"}}, "50.0", "11.1"},
        {"a code that is no option", {{"ENVLOGE", "LOGE_INCONNUE"}}, "100", "100"},
        {"an empty code", {{"ENVLOGE", ""}}, "100", "100"},
        {"no choice", {}, "100", "100"},
    };
    for (const auto& k : cas) {
        SCOPED_TRACE(k.nom);
        // Asked for two columns, the call returns one (coefficient name, text) pair for each, in
        // column order.
        const auto v = ValeursCoefficientsEnv(p, k.choix, 2);
        ASSERT_EQ(v.size(), 2u);
        EXPECT_EQ(v[0], std::make_pair(std::string("COEF_A"), std::string(k.a)));
        EXPECT_EQ(v[1], std::make_pair(std::string("COEF_B"), std::string(k.b)));
    }
    EXPECT_FALSE(p.filtered());
}

TEST_F(CoefficientsCroisesTest, EnvironmentCoefficientsApplyToTheirRows)
{
    environnement(p);
    c.Construire(p, grille({{"CALC_ING", "110"}}));
    // LOGE_LIBRE and CLIMAT_CHAUD give COEF_A 45 on both of its rows and COEF_B 33.3.
    c.CalculerCoefficientsEnv(p, {{"ENVLOGE", "LOGE_LIBRE"}, {"ENVCLIMAT", "CLIMAT_CHAUD"}});
    const auto l = lignes(c);
    EXPECT_DOUBLE_EQ(*l[0].env, 45);
    EXPECT_DOUBLE_EQ(*l[1].env, 45);
    // 45 × CALC_ING 110 / 100 = 49.5.
    EXPECT_NEAR(*l[0].resultat, 49.5, 1e-9);
    EXPECT_DOUBLE_EQ(*l[2].env, 33.3);
    // A column whose coefficient has no name gives nothing.
    TRatParametres sansNom;
    sansNom.open();
    ligne140(sansNom, 1, "ENVLIBELLE", "", "", {"Ingestion"});
    ligne140(sansNom, 5, "ENVLOGE", "7100", "LOGE_LIBRE", {"90"});
    // With no ENVCODE row no column has a coefficient name, so the list comes back empty.
    EXPECT_TRUE(ValeursCoefficientsEnv(sansNom, {{"ENVLOGE", "LOGE_LIBRE"}}, 1).empty());
}

} // namespace
