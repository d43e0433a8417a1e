// The two parameter marks: the ration's environment choices must be labelled
// choices of the system files, its calculation values those of the user.
#include "mainwindow/ControleParametres.h"
#include "ration/RatFichierParamRation.h"
#include "ration/RatParametres.h"

#include <gtest/gtest.h>

namespace {

struct Ligne {
    const char* id;
    int num;
    const char* formule;
    const char* nomLong;
    int codeType;
    int fichier; // PAR_FILE; -1 leaves it empty, as a default just typed
};

void remplir(TRatParametres& p, std::initializer_list<Ligne> lignes)
{
    p.open();
    for (const Ligne& l : lignes) {
        ASSERT_TRUE(p.append());
        p.fieldByName("PAR_ID").setAsString(l.id);
        p.fieldByName("PAR_NUM").setAsInteger(l.num);
        p.fieldByName("PAR_FORMULE").setAsString(l.formule);
        p.fieldByName("PAR_NOMLONG").setAsString(l.nomLong);
        p.fieldByName("PAR_CODETYPE").setAsInteger(l.codeType);
        if (l.fichier >= 0)
            p.fieldByName("PAR_FILE").setAsInteger(l.fichier);
        ASSERT_TRUE(p.post());
    }
}

void valeurs(TRatFichierParamRation& r, int noRation, std::initializer_list<std::pair<const char*, const char*>> v,
             int codeType)
{
    if (!r.active())
        r.open();
    r.NoRation = noRation;
    for (const auto& [id, valeur] : v)
        r.SetParamValue(id, valeur, codeType);
}

TEST(ControleParametres, EnvironmentChoicesNeedALongLabel)
{
    struct Cas {
        const char* nom;
        const char* valeur;
        bool attendu;
    };
    const Cas cas[] = {
        {"labelled choice", "1", true},
        {"choice without label", "2", false},
        {"value that is no choice", "7", true},
        {"user row without label is not a choice", "3", true},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.nom);
        TRatParametres p;
        remplir(p, {{"ENV_SOL", 1, "1", "Sol sec", 140, 1},
                    {"ENV_SOL", 2, "2", "", 140, 2},
                    {"ENV_SOL", 3, "3", "", 140, 0},
                    {"ENV_AUTRE", 4, "9", "", 110, 1}});
        TRatFichierParamRation r;
        valeurs(r, 10, {{"ENV_SOL", c.valeur}}, 140);
        // Another ration's unlabelled choice is not this ration's concern.
        valeurs(r, 20, {{"ENV_SOL", "2"}}, 140);
        r.NoRation = 10;
        EXPECT_EQ(CheckEnvParams(&p, r), c.attendu);
        EXPECT_FALSE(p.filtered());
        EXPECT_FALSE(r.filtered());
        EXPECT_EQ(p.CodeTypeFiltre, -1);
    }
}

TEST(ControleParametres, CalculationValuesMustEqualTheUsersSetting)
{
    struct Cas {
        const char* nom;
        const char* id;
        const char* valeur;
        bool attendu;
    };
    const Cas cas[] = {
        {"equal to the user row", "COEF_A", "1.5", true},
        {"differs from the user row, equals the system row", "COEF_A", "1.2", false},
        {"no user row: the first row counts", "COEF_B", "4", true},
        {"no user row, differs", "COEF_B", "5", false},
        {"text compared exactly", "COEF_B", "4.0", false},
        {"unknown parameter", "COEF_C", "1", true},
        {"user row with an empty origin", "COEF_D", "8", true},
        {"differs from it, equals the system row", "COEF_D", "7", false},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.nom);
        TRatParametres p;
        remplir(p, {{"COEF_A", 1, "1.2", "", 110, 1},
                    {"COEF_A", 2, "1.5", "", 110, 0},
                    {"COEF_B", 3, "4", "", 110, 1},
                    {"COEF_B", 4, "6", "", 110, 2},
                    {"COEF_D", 5, "7", "", 110, 1},
                    {"COEF_D", 6, "8", "", 110, -1}});
        TRatFichierParamRation r;
        valeurs(r, 10, {{c.id, c.valeur}}, 110);
        EXPECT_EQ(CheckCalcParams(&p, r), c.attendu);
        EXPECT_FALSE(p.filtered());
        EXPECT_FALSE(r.filtered());
    }
}

// A reader in the middle of a walk finds its filters and its record again.
TEST(ControleParametres, FiltersAndPositionsAreKept)
{
    TRatParametres p;
    remplir(p, {{"COEF_A", 1, "1.2", "", 110, 1}, {"COEF_A", 2, "1.5", "", 110, 0}, {"COEF_B", 3, "4", "", 500, 0}});
    TRatFichierParamRation r;
    valeurs(r, 10, {{"COEF_A", "1.2"}, {"COEF_Z", "1"}}, 110);
    p.SetParamFilter(false, true, -1, "");
    ASSERT_TRUE(p.locate("PAR_ID", vx::Variant(std::string("COEF_B"))));
    r.CodeTypeFiltre = 500;
    r.setFiltered(true);
    EXPECT_FALSE(CheckCalcParams(&p, r));
    EXPECT_TRUE(p.filtered());
    EXPECT_TRUE(p.UtilisateurSeul);
    EXPECT_EQ(p.CodeTypeFiltre, -1);
    EXPECT_EQ(p.fieldByName("PAR_ID").asString(), "COEF_B");
    EXPECT_EQ(p.recordCount(), 2);
    EXPECT_TRUE(r.filtered());
    EXPECT_EQ(r.CodeTypeFiltre, 500);
}

TEST(ControleParametres, NoParameterTableNoMark)
{
    TRatFichierParamRation r;
    valeurs(r, 10, {{"COEF_A", "1"}}, 110);
    EXPECT_TRUE(CheckCalcParams(nullptr, r));
    EXPECT_TRUE(CheckEnvParams(nullptr, r));
    TRatParametres ferme;
    EXPECT_TRUE(CheckCalcParams(&ferme, r));
}

} // namespace
