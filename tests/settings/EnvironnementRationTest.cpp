// The environment of a ration: its choices, the coefficients they give, and
// what a change writes into the ration at once.
#include "settings/EnvironnementRation.h"

#include "core/Edition.h"
#include "platform/text/NumberFormat.h"
#include "ration/DmRationFixture.h"

#include <map>

namespace {

class EnvironnementRationTest : public DmRationTest {
protected:
    void SetUp() override
    {
        // The base SetUp runs first so that app, courants and dm exist before this one uses them.
        DmRationTest::SetUp();
        vx::FormatSettings::setDecimalSeparator('.');
        app->TypeCalcul = 1;
        // CALC_ING at 110 is the only calculation value, which is why COEF_A's first row later
        // reads 90 × 110 / 100 = 99.
        parametre(*courants, "CALC_ING", 110, 1, "110", 0, "a", 1);
        description("ENVLIBELLE", {"Ingestion|Lait", "Croissance"}, 10);
        description("ENVCODE", {"COEF_A", "COEF_B"}, 11);
        description("ENVLINKED", {"CALC_ING|CALC_LAIT", "CALC_CROIS"}, 12);
        // ATTACHE is the first option of ENVLOGE, so it becomes its default (DEFVAL), as the load
        // test checks.
        option("ENVLOGE", "ATTACHE", {"", "95"}, 20, "Logement");
        option("ENVLOGE", "LIBRE", {"90"}, 21);
        option("ENVCLIMAT", "DOUX", {}, 22, "Climat");
        option("ENVCLIMAT", "CHAUD", {"50"}, 23);
        // ENVSEMIA, ENVNECVELAGE and ENVPERFENGANG are the three parameters whose choice rewrites
        // ration inputs in NamedParametersRecomputeTheirInputs.
        option("ENVSEMIA", "S1", {}, 24, "Semaine");
        option("ENVSEMIA", "S2", {"", "110"}, 25);
        option("ENVNECVELAGE", "N1", {}, 26, "NEC");
        option("ENVNECVELAGE", "N2", {}, 27);
        option("ENVPERFENGANG", "P1", {}, 28, "Perf");
        option("ENVPERFENGANG", "P2", {}, 29);
        // ENVCACHE has position -1; it is left out of the normal load and listed only under
        // EditionAlternativeForcee, giving 6 rows instead of 5.
        option("ENVCACHE", "H1", {}, 30, "Cache", -1);
        option("ENVCACHE", "H2", {"10"}, 31);
        no = ajouterRation();
    }

    void description(const char* id, const std::vector<std::string>& slots, int num)
    {
        parametre(*courants, id, 140, 1, "", 0, "", num);
        remplir(slots);
    }
    // Only a parameter's first option carries its name (and gives the default).
    void option(const char* id, const char* code, const std::vector<std::string>& slots, int num,
                const char* nom = "", int pos = 0)
    {
        parametre(*courants, id, 140, 1, code, pos, nom, num);
        remplir(slots);
    }
    void remplir(const std::vector<std::string>& slots)
    {
        // The row just added by parametre is taken to be the last one, which remplir then edits to
        // fill its slots.
        courants->last();
        ASSERT_TRUE(courants->edit());
        for (std::size_t k = 0; k < slots.size(); ++k)
            courants->fieldByName(TCoefficientsCroises::Slots[k]).setAsString(slots[k]);
        ASSERT_TRUE(courants->post());
    }

    void charger() { env.ChargerEnvironnement(courants.get(), *dm->RatFichierParamRation); }
    // The value row of a parameter becomes current and takes the choice.
    bool choisir(const char* id, const std::string& code)
    {
        // EXPECT instead of ASSERT: a missing id is reported, but Choisir still runs on whichever
        // value row is current.
        EXPECT_TRUE(env.tbValeurs.locate("ID", vx::Variant(id)));
        // Choisir reports false when the code is already the current value.
        return env.Choisir(code, code);
    }
    void enregistrer()
    {
        // Coefficients are computed before saving so that the code-400 rows written next carry the
        // new values.
        env.CalculerCoefficientsEnv(*courants);
        env.EnregistrerEnvironnement(*dm, &calcul, app->TypeCalcul);
    }

    std::map<std::string, std::string> copies(int code)
    {
        std::map<std::string, std::string> m;
        auto& t = *dm->RatFichierParamRation;
        // The filter is dropped so rows of every code type are visible; ration number and code
        // type are then matched by hand.
        t.setFiltered(false);
        for (t.first(); !t.eof(); t.next())
            if (t.fieldByName("PAR_NORAT").asInteger() == no && t.fieldByName("PAR_CODETYPE").asInteger() == code)
                m[t.fieldByName("PAR_ID").asString()] = t.fieldByName("PAR_VALEUR").asString();
        return m;
    }
    std::vector<std::string> colonne(vx::Dataset& t, const char* champ)
    {
        std::vector<std::string> v;
        for (t.first(); !t.eof(); t.next())
            v.push_back(t.fieldByName(champ).asString());
        return v;
    }
    double resultat(int ligne)
    {
        auto& t = env.Coefs.tbCoefs;
        t.first();
        for (int i = 0; i < ligne; ++i)
            t.next();
        return t.fieldByName("RESULTAT").asFloat();
    }
    // Ration inputs written without the module's rules.
    void entrees(const std::map<std::string, double>& valeurs)
    {
        auto& r = *dm->RatFichierRation;
        dm->DefinirOccupe(true);
        ASSERT_TRUE(r.edit());
        // Every listed input is cleared first, so only the case's map decides which inputs exist.
        for (const char* n : {"RAT_NIV_ETABLE", "RAT_STADE_LACT", "RAT_POURPRIM", "RAT_DUREE", "RAT_PROLIFICITE",
                              "RAT_PRODLAIT", "RAT_ETATCORP", "RAT_ECARTETAT"})
            r.fieldByName(n).clear();
        for (const auto& [n, v] : valeurs)
            r.fieldByName(n).setAsFloat(v);
        ASSERT_TRUE(r.post());
        dm->DefinirOccupe(false);
    }
    std::string champ(const char* n) { return dm->RatFichierRation->fieldByName(n).asString(); }

    int no = 0;
    TEnvironnementRation env;
};

TEST_F(EnvironnementRationTest, LoadListsTheNamedVisibleParametersWithTheRationsChoices)
{
    dm->RatFichierParamRation->SetParamValue("ENVLOGE", "LIBRE", 140);
    // Stores the ration's coefficients for LIBRE, which the load below reads back.
    dm->CalculerCoefficientsEnvironnement();
    // A parameter the ration has no row for shows an empty value.
    auto& pr = *dm->RatFichierParamRation;
    // The code-140 filter is on while locating, so the row found is the ration's ENVCLIMAT
    // parameter row, then it is removed.
    pr.CodeTypeFiltre = 140;
    pr.setFiltered(true);
    ASSERT_TRUE(pr.locate("PAR_ID", vx::Variant("ENVCLIMAT")));
    ASSERT_TRUE(pr.remove());
    pr.setFiltered(false);

    charger();
    using V = std::vector<std::string>;
    // ENVCACHE is absent: its -1 position keeps it out of the list.
    EXPECT_EQ(colonne(env.tbValeurs, "ID"), (V{"ENVLOGE", "ENVCLIMAT", "ENVSEMIA", "ENVNECVELAGE", "ENVPERFENGANG"}));
    // ENVCLIMAT's row was removed, so its value is empty; the other three show their first option.
    EXPECT_EQ(colonne(env.tbValeurs, "CODEVAL"), (V{"LIBRE", "", "S1", "N1", "P1"}));
    EXPECT_EQ(colonne(env.tbValeurs, "VALEUR"), (V{"LIBRE", "", "S1", "N1", "P1"}));
    // DEFVAL comes from the parameter's first option even where the ration has no row.
    EXPECT_EQ(colonne(env.tbValeurs, "DEFVAL"), (V{"ATTACHE", "DOUX", "S1", "N1", "P1"}));
    EXPECT_TRUE(TEnvironnementRation::HorsDefaut("LIBRE", "ATTACHE"));
    EXPECT_FALSE(TEnvironnementRation::HorsDefaut("S1", "S1"));
    // Coefficients as the ration stores them: COEF_A 90 x CALC_ING 110.
    EXPECT_DOUBLE_EQ(resultat(0), 99);
    // The Lait row has no CALC: 90; LIBRE sets nothing on column B, so it stays at 100.
    EXPECT_DOUBLE_EQ(resultat(1), 90);
    EXPECT_DOUBLE_EQ(resultat(2), 100);
    EXPECT_FALSE(courants->filtered());
    EXPECT_FALSE(pr.filtered());

    {
        // The forced edition lasts only inside these braces; under it the hidden ENVCACHE is
        // listed too.
        EditionAlternativeForcee autre;
        charger();
        EXPECT_EQ(env.tbValeurs.recordCount(), 6);
    }
    TEnvironnementRation sansProduction;
    // With no production table, both tables come out empty.
    sansProduction.ChargerEnvironnement(nullptr, pr);
    EXPECT_TRUE(sansProduction.tbValeurs.isEmpty());
    EXPECT_TRUE(sansProduction.Coefs.tbCoefs.isEmpty());
}

TEST_F(EnvironnementRationTest, ChoicesOfAParameterAndAChoiceAlreadyShown)
{
    charger();
    ASSERT_TRUE(env.tbValeurs.locate("ID", vx::Variant("ENVLOGE")));
    using C = std::vector<std::pair<std::string, std::string>>;
    // The current value row is ENVLOGE, so the list holds its two options as (code, code) pairs.
    EXPECT_EQ(env.ChoixEnvironnement(*courants), (C{{"ATTACHE", "ATTACHE"}, {"LIBRE", "LIBRE"}}));
    // Choosing the value already shown changes nothing, returns false and raises no mark.
    EXPECT_FALSE(env.Choisir("ATTACHE", "ATTACHE"));
    EXPECT_FALSE(env.MarqueSemia || env.MarqueNecVelage || env.MarquePerfEngang);
    EXPECT_TRUE(env.Choisir("LIBRE", "LIBRE"));
    EXPECT_EQ(env.tbValeurs.fieldByName("CODEVAL").asString(), "LIBRE");
    EXPECT_FALSE(courants->filtered());
}

// Two choices giving one column 90 % and 50 %: 45.0, shown and stored.
TEST_F(EnvironnementRationTest, ChoicesCombineIntoTheCoefficientAndAreSavedAtOnce)
{
    charger();
    ASSERT_TRUE(choisir("ENVLOGE", "LIBRE"));
    ASSERT_TRUE(choisir("ENVCLIMAT", "CHAUD"));
    enregistrer();
    // The Ingestion row is 45 × CALC_ING 1.1; the Lait row has no CALC and stays 45.
    EXPECT_NEAR(resultat(0), 45 * 1.1, 1e-9);
    EXPECT_DOUBLE_EQ(resultat(1), 45);
    EXPECT_EQ(copies(140).at("ENVLOGE"), "LIBRE");
    EXPECT_EQ(copies(140).at("ENVCLIMAT"), "CHAUD");
    // Code-400 rows hold the coefficients as text: the combined column "45.0", the untouched one
    // "100".
    EXPECT_EQ(copies(400), (std::map<std::string, std::string>{{"COEF_A", "45.0"}, {"COEF_B", "100"}}));
    EXPECT_EQ(champ("RAT_MODIF"), "DUPONT");
    // What the window shows is what a reload from the ration shows.
    charger();
    // Reloading from the ration gives the same 49.5 the window showed before saving.
    EXPECT_NEAR(resultat(0), 49.5, 1e-9);

    // Reinitialiser resets every CODEVAL to its DEFVAL, so saving writes ATTACHE again and COEF_B
    // 95.0.
    env.Reinitialiser();
    EXPECT_EQ(colonne(env.tbValeurs, "CODEVAL"), colonne(env.tbValeurs, "DEFVAL"));
    enregistrer();
    EXPECT_EQ(copies(140).at("ENVLOGE"), "ATTACHE");
    EXPECT_EQ(copies(400), (std::map<std::string, std::string>{{"COEF_A", "100"}, {"COEF_B", "95.0"}}));
}

// The inputs that follow three named parameters are posted, never left in
// edit; without their inputs nothing is written.
TEST_F(EnvironnementRationTest, NamedParametersRecomputeTheirInputs)
{
    // These calculation results are the values the named parameters write into the ration.
    calcul.laitPotentiel = 31.5;
    calcul.etat = 3.25;
    calcul.ecart = 0.5;
    calcul.lait = 12;
    const std::map<std::string, double> laitiere = {{"RAT_NIV_ETABLE", 8000}, {"RAT_STADE_LACT", 10},
                                                    {"RAT_POURPRIM", 30}, {"RAT_PRODLAIT", 20},
                                                    {"RAT_ETATCORP", 2}, {"RAT_ECARTETAT", 0}};
    // Both lambdas take the map by value and return a changed copy, so laitiere itself is never
    // altered.
    auto avec = [&](std::map<std::string, double> m, const char* n, double v) {
        m[n] = v;
        return m;
    };
    auto sans = [&](std::map<std::string, double> m, const char* n) {
        m.erase(n);
        return m;
    };
    struct Cas {
        const char* nom;
        const char* id;
        const char* code;
        int typeCalcul;
        std::map<std::string, double> entrees;
        const char* prodLait;
        const char* etatCorp;
        const char* ecart;
    };
    const Cas cas[] = {
        // Type 7: the milk yield's own rule then leaves the condition alone.
        {"potential yield", "ENVSEMIA", "S2", 7, laitiere, "31.5", "2", "0"},
        {"no share of first calvers", "ENVSEMIA", "S2", 7, sans(laitiere, "RAT_POURPRIM"), "20", "2", "0"},
        {"condition target", "ENVNECVELAGE", "N2", 1, laitiere, "20", "3.25", "0"},
        {"condition target and gap", "ENVNECVELAGE", "N2", 1, avec(laitiere, "RAT_DUREE", 60), "20", "3.25", "0.5"},
        {"no lactation stage", "ENVNECVELAGE", "N2", 1, sans(laitiere, "RAT_STADE_LACT"), "20", "2", "0"},
        {"prolificacy", "ENVPERFENGANG", "P2", 14, avec({{"RAT_PRODLAIT", 20}}, "RAT_PROLIFICITE", 1.8), "12", "", ""},
        {"no prolificacy", "ENVPERFENGANG", "P2", 14, {{"RAT_PRODLAIT", 20}}, "20", "", ""},
        {"another calculation type", "ENVPERFENGANG", "P2", 7, avec({{"RAT_PRODLAIT", 20}}, "RAT_PROLIFICITE", 1.8),
         "20", "", ""},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.nom);
        app->TypeCalcul = c.typeCalcul;
        // entrees uses ASSERT in a void helper, so its failure has to be checked here to stop the
        // case.
        ASSERT_NO_FATAL_FAILURE(entrees(c.entrees));
        charger();
        ASSERT_TRUE(choisir(c.id, c.code));
        enregistrer();
        // The ration is expected to be posted after saving, not left in edit.
        EXPECT_FALSE(dm->RatFichierRation->isEditing());
        EXPECT_EQ(champ("RAT_PRODLAIT"), c.prodLait);
        EXPECT_EQ(champ("RAT_ETATCORP"), c.etatCorp);
        EXPECT_EQ(champ("RAT_ECARTETAT"), c.ecart);
        // Saving is expected to clear the three marks the named choices raise.
        EXPECT_FALSE(env.MarqueSemia || env.MarqueNecVelage || env.MarquePerfEngang);
        EXPECT_EQ(copies(140).at(c.id), c.code);
        // Back to the first option for the next case.
        dm->RatFichierParamRation->SetParamValue(c.id, "", 140);
    }
}

} // namespace
