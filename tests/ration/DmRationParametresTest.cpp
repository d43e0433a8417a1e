// Per-ration copies of the calculation, environment and economic parameters,
// the environment coefficients, the result rows and the family parameter set.
#include "DmRationFixture.h"

#include "platform/fs/Files.h"
#include "platform/text/NumberFormat.h"

#include <fstream>
#include <map>

namespace {

// Per-ration rows of one code type as id -> value.
std::map<std::string, std::string> copies(TRatFichierParamRation& t, int ration, int code)
{
    // Builds the map by walking the whole table rather than the current ration's view, so the
    // copies of any ration can be checked while another ration is current.
    std::map<std::string, std::string> m;
    // The filter state is saved here and restored before returning, so a call leaves the table
    // filtered exactly as it found it.
    const bool filtre = t.filtered();
    t.setFiltered(false);
    // Rows sharing an id are appended rather than overwritten: two copies of U holding "5" and "6"
    // would read "56", which is how a duplicated copy shows up in the tests.
    for (t.first(); !t.eof(); t.next())
        if (t.fieldByName("PAR_NORAT").asInteger() == ration && t.fieldByName("PAR_CODETYPE").asInteger() == code)
            m[t.fieldByName("PAR_ID").asString()] += t.fieldByName("PAR_VALEUR").asString();
    t.setFiltered(filtre);
    return m;
}

// One record of a parameter file's text: the 21 columns.
std::string enregistrement(const std::string& id, int num, int code, const std::string& formule)
{
    // Fields in header order: the id, the number, an empty short name, "Nom" as long name, the
    // formula, ten empty columns from PAR_LONGMAX to PAR_POIDS_MM, empty PAR_POIDS_CT and
    // PAR_TYPE, PAR_POS 0, empty PAR_LARG, the code type and an empty PAR_TAG; twenty tabs
    // separate the 21 fields.
    return id + "\t" + std::to_string(num) + "\t\tNom\t" + formule + std::string(11, '\t') + "\t\t0\t\t"
        + std::to_string(code) + "\t";
}

} // namespace

// Every test here starts from the same current parameter file, with calculation type 4: two
// type-110 values, environment parameters with options, a doubled user value U and two result
// parameters.
class DmRationParametres : public DmRationTest {
protected:
    void SetUp() override
    {
        DmRationTest::SetUp();
        // With a dot as separator, the computed coefficients read as "40.0" and "50.0" whatever
        // the machine's locale.
        vx::FormatSettings::setDecimalSeparator('.');
        app->TypeCalcul = 4;
        parametre(*courants, "A", 110, 1, "1", 0, "a", 1);
        parametre(*courants, "B", 110, 1, "2", 0, "b", 2);
        // ENVCODE's PAR_LONGMAX and PAR_DECIMALES name COEF1 and COEF2, the ids that appear among
        // a ration's code-type-400 copies; last() reaches the record just added.
        parametre(*courants, "ENVCODE", 140, 1, "", 0, "", 10);
        courants->last();
        ASSERT_TRUE(courants->edit());
        courants->fieldByName("PAR_LONGMAX").setAsString("COEF1");
        courants->fieldByName("PAR_DECIMALES").setAsString("COEF2");
        ASSERT_TRUE(courants->post());
        // E1 has options at 80 and 100 percent and E2 one at 50 percent; a new ration takes each
        // parameter's first option, so its COEF1 starts at 100 × 80 % × 50 % = 40.
        option("E1", "a", "80", 11, "Environnement 1");
        option("E1", "b", "100", 12);
        option("E2", "c", "50", 13, "Environnement 2");
        // Two rows for U that differ only in the fourth argument; a ration must end up with the
        // value of the first row, "5", alone.
        parametre(*courants, "U", 500, 0, "5", 0, "u", 20);
        parametre(*courants, "U", 500, 1, "6", 0, "u", 20);
        // R1, with PAR_POS 0, gives the one result row, labelled "3"; R9's PAR_POS of -1 gives
        // none.
        parametre(*courants, "R1", 50, 1, "3", 0, "r", 30);
        parametre(*courants, "R9", 50, 1, "9", -1, "r", 31);
    }

    // Only an environment parameter's first option carries its long name.
    void option(const char* id, const char* valeur, const char* pct, int num, const char* nomLong = "")
    {
        // The percentage goes into PAR_LONGMAX of the option row; last() relies on the row just
        // added being the table's last.
        parametre(*courants, id, 140, 1, valeur, 0, nomLong, num);
        courants->last();
        ASSERT_TRUE(courants->edit());
        courants->fieldByName("PAR_LONGMAX").setAsString(pct);
        ASSERT_TRUE(courants->post());
    }

    // A workbook as a read leaves it: rations not brought up to date, nothing modified.
    void commeCharge()
    {
        // The up-to-date flags are cleared while the module is busy, the way these tests make
        // direct edits. MarkLoaded then resets every table, so any later change shows in
        // ModifiedSinceLastSave.
        dm->DefinirOccupe(true);
        auto& r = *dm->RatFichierRation;
        for (r.first(); !r.eof(); r.next()) {
            ASSERT_TRUE(r.edit());
            r.fieldByName("RAT_PARUPTODATE").setAsBoolean(false);
            ASSERT_TRUE(r.post());
        }
        dm->DefinirOccupe(false);
        for (auto* t : tables())
            static_cast<TMvrRatMemTable*>(t)->MarkLoaded();
    }

    void ecrireParam(const std::string& nom, const std::vector<std::string>& lignes)
    {
        // Header with the 21 column names; each record line below ends in CR LF like it.
        std::string texte = "PAR_ID\tPAR_NUM\tPAR_NOMCOURT\tPAR_NOMLONG\tPAR_FORMULE\tPAR_LONGMAX\tPAR_DECIMALES\t"
                            "PAR_BORNEINF\tPAR_BORNESUP\tPAR_MIN\tPAR_MAX\tPAR_RECOM\tPAR_CAR\tPAR_TOX\tPAR_POIDS_MM\t"
                            "PAR_POIDS_CT\tPAR_TYPE\tPAR_POS\tPAR_LARG\tPAR_CODETYPE\tPAR_TAG\r\n";
        for (const auto& l : lignes)
            texte += l + "\r\n";
        // Binary mode keeps the CR LF pairs exactly as written.
        std::ofstream(dossier + "Data/" + nom, std::ios::binary) << ParamTextToFile(texte);
    }
};

TEST_F(DmRationParametres, CopiesOfANewRation)
{
    const int no = ajouterRation();
    auto& pr = *dm->RatFichierParamRation;
    // Type-110 copies are the plain values of A and B; for type 140 each environment parameter
    // holds its first option, "a" for E1 and "c" for E2.
    EXPECT_EQ(copies(pr, no, 110), (std::map<std::string, std::string>{{"A", "1"}, {"B", "2"}}));
    EXPECT_EQ(copies(pr, no, 140), (std::map<std::string, std::string>{{"E1", "a"}, {"E2", "c"}}));
    // The user file's value, once.
    EXPECT_EQ(copies(pr, no, 500), (std::map<std::string, std::string>{{"U", "5"}}));
    // 100 x 80 % x 50 %; a coefficient no option touches stays 100.
    EXPECT_EQ(copies(pr, no, 400), (std::map<std::string, std::string>{{"COEF1", "40.0"}, {"COEF2", "100"}}));
    // A new ration is marked up to date, so visiting it later copies nothing again.
    EXPECT_TRUE(dm->RatFichierRation->fieldByName("RAT_PARUPTODATE").asBoolean());
    auto& res = *dm->RatFichierResultatRation;
    // Only R1 gives a result row, and its label is R1's value.
    ASSERT_EQ(res.recordCount(), 1);
    EXPECT_EQ(res.fieldByName("RES_LIBELLE").asString(), "3");
}

TEST_F(DmRationParametres, BroughtUpToDateOnceAfterALoadKeepingUserValues)
{
    ajouterRation();
    ajouterRation();
    auto& pr = *dm->RatFichierParamRation;
    // SetParamValue writes into the ration named by NoRation; it is pointed back at 20 so that
    // going to ration 10 at the check below is a real change.
    pr.NoRation = 10;
    pr.SetParamValue("A", "9", 110); // the user's own value
    pr.NoRation = 20;
    commeCharge();
    ui.clear();

    // Going to ration 10 brings it up to date: its flag is set, A keeps the user's 9, no table
    // counts as modified, and the status line shows the update text.
    ASSERT_TRUE(allerRation(10));
    EXPECT_TRUE(dm->RatFichierRation->fieldByName("RAT_PARUPTODATE").asBoolean());
    EXPECT_EQ(copies(pr, 10, 110).at("A"), "9");
    for (auto* t : tables())
        EXPECT_FALSE(static_cast<TMvrRatMemTable*>(t)->ModifiedSinceLastSave()) << t->name();
    bool miseAJour = false;
    for (const auto& s : ui.statusTexts())
        miseAJour = miseAJour || s.text == "Undefined ID : 100011";
    EXPECT_TRUE(miseAJour);

    // Once only: a second visit does not copy again.
    pr.NoRation = 10;
    // Ration 10 is up to date now; a second user value and a fresh loaded mark let the revisit
    // show whether anything is copied over it.
    pr.SetParamValue("B", "7", 110);
    dm->RatFichierParamRation->MarkLoaded();
    ASSERT_TRUE(allerRation(20));
    ui.clear();
    ASSERT_TRUE(allerRation(10));
    for (const auto& s : ui.statusTexts())
        EXPECT_NE(s.text, "Undefined ID : 100011");
    EXPECT_EQ(copies(pr, 10, 110).at("B"), "7");
}

TEST_F(DmRationParametres, ForcedUpdateFollowsTheParameterFiles)
{
    const int no = ajouterRation();
    auto& pr = *dm->RatFichierParamRation;
    // A user value on A, and an E1 value that is none of E1's options; then B leaves the current
    // file and C joins it.
    pr.SetParamValue("A", "9", 110);
    pr.SetParamValue("E1", "zz", 140); // not an option
    ASSERT_TRUE(courants->locate("PAR_ID", vx::Variant("B")));
    ASSERT_TRUE(courants->remove());
    parametre(*courants, "C", 110, 1, "3", 0, "c", 3);
    // Forcing the update drops B, adds C, keeps A's user value, resets E1 to its first option "a",
    // and shows its own status text.
    dm->MettreAJourParametresRation(true);
    EXPECT_EQ(copies(pr, no, 110), (std::map<std::string, std::string>{{"A", "9"}, {"C", "3"}}));
    EXPECT_EQ(copies(pr, no, 140).at("E1"), "a"); // back to the first option
    EXPECT_EQ(ui.statusTexts().back().text, "Undefined ID : 100012");
}

TEST_F(DmRationParametres, EconomicParametersByCalculationType)
{
    // A family set of type 10 whose only type-500 parameter is F.
    auto famille = std::make_shared<TRatParametres>();
    famille->TypeRation = 10;
    famille->open();
    parametre(*famille, "F", 500, 1, "8", 0, "f", 1);
    app->ParametresDefaut = famille;
    // Calculation type 4 takes the type-500 copies from the current file (U), and type 1 takes
    // them from the family set (F).
    struct Cas { int typeCalcul; std::map<std::string, std::string> attendu; } cas[] = {
        {4, {{"U", "5"}}},
        {1, {{"F", "8"}}},
    };
    for (const auto& c : cas) {
        app->TypeCalcul = c.typeCalcul;
        const int no = ajouterRation();
        EXPECT_EQ(copies(*dm->RatFichierParamRation, no, 500), c.attendu) << c.typeCalcul;
    }
}

TEST_F(DmRationParametres, FamilySetKeepsOnlyBackedUserRecords)
{
    // Type 20470 reads the files named RA20, and the loaded set's TypeRation is 20.
    app->TypeRation = 20470;
    // The user file has A, B and C of code 110 and K of code 10; RA20.syr has only A.
    ecrireParam("RA20.par", {enregistrement("A", 1, 110, "u"), enregistrement("B", 2, 110, "u"),
                             enregistrement("C", 3, 110, "u"), enregistrement("K", 4, 10, "u")});
    ecrireParam("RA20.syr", {enregistrement("A", 1, 110, "s")});
    dm->ChargerParametresEspece();
    ASSERT_TRUE(dm->ParametresDefautCharges());
    auto& f = *app->ParametresDefaut;
    EXPECT_EQ(f.TypeRation, 20);
    // Each id is listed with its PAR_FILE: A comes once for each value 0 and 1, B and C, missing
    // from RA20.syr, are dropped, and K stays although RA20.syr lacks it.
    std::vector<std::string> ids;
    for (f.first(); !f.eof(); f.next())
        ids.push_back(f.fieldByName("PAR_ID").asString() + std::to_string(f.fieldByName("PAR_FILE").asInteger()));
    EXPECT_EQ(ids, (std::vector<std::string>{"A0", "A1", "K0"}));
}

TEST_F(DmRationParametres, FailedFamilyLoadKeepsTheUserFile)
{
    const int no = ajouterRation();
    // Taken under calculation type 4, before the switch to the family set.
    const auto economiques = copies(*dm->RatFichierParamRation, no, 500);
    app->TypeRation = 21000;
    app->TypeCalcul = 1; // economic parameters from the family set
    ecrireParam("RA21.par", {enregistrement("A", 1, 110, "u"), enregistrement("B", 2, 110, "u")});
    const auto avant = vx::fs::readFile(dossier + "Data/RA21.par");
    // With RA21.syr absent the load fails, leaving an open, empty set of type 21.
    dm->ChargerParametresEspece(); // no RA21.syr
    EXPECT_FALSE(dm->ParametresDefautCharges());
    // The ration's economic copies do not follow a set that failed.
    dm->MettreAJourParametresRation(true);
    EXPECT_EQ(copies(*dm->RatFichierParamRation, no, 500), economiques);
    EXPECT_FALSE(economiques.empty());
    EXPECT_FALSE(app->ParametresDefaut->ModifiedSinceLastSave());
    // Nothing a later save could write: the shutdown saves only a set with records.
    EXPECT_TRUE(app->ParametresDefaut->active());
    EXPECT_TRUE(app->ParametresDefaut->isEmpty());
    EXPECT_EQ(app->ParametresDefaut->TypeRation, 21);
    // Another family: the failed set is not saved over the user's file.
    app->TypeRation = 20470;
    ecrireParam("RA20.par", {});
    ecrireParam("RA20.syr", {});
    dm->ChargerParametresEspece();
    EXPECT_TRUE(dm->ParametresDefautCharges());
    EXPECT_EQ(vx::fs::readFile(dossier + "Data/RA21.par"), avant);
}

TEST_F(DmRationParametres, CopiedEnvironmentRecomputesTheDestinationCoefficients)
{
    const int a = ajouterRation();
    // Ration a's E1 is set to option b, at 100 %, before ration b is created with the default
    // coefficient of 40.
    dm->RatFichierParamRation->SetParamValue("E1", "b", 140); // 100 %
    const int b = ajouterRation();
    auto& pr = *dm->RatFichierParamRation;
    ASSERT_EQ(copies(pr, b, 400).at("COEF1"), "40.0");
    // Only the eighth flag is set, and it copies the environment: b takes E1 "b", and its COEF1
    // becomes 100 × 100 % × 50 % = 50.
    ASSERT_TRUE(dm->CopierRation(a, b, false, false, false, false, false, true, false, false));
    EXPECT_EQ(copies(pr, b, 140), (std::map<std::string, std::string>{{"E1", "b"}, {"E2", "c"}}));
    EXPECT_EQ(copies(pr, b, 400), (std::map<std::string, std::string>{{"COEF1", "50.0"}, {"COEF2", "100"}}));
    // The source keeps its own, not recomputed here.
    EXPECT_EQ(copies(pr, a, 400).at("COEF1"), "40.0");
    // The copy leaves the module no longer busy.
    EXPECT_FALSE(dm->EstOccupe());
}
