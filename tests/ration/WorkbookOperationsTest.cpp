// The ration module's workbook operations: open (also a file that cannot be
// read), save and its failure, save as model, import a model's rations, the
// empty-name guard.
#include "WorkbookFixture.h"

#include "core/Routines.h"
#include "platform/binary/RecordCodec.h"
#include "platform/fs/Files.h"
#include "platform/zip/ZipArchive.h"

#include <filesystem>
#include <functional>
#include <map>

namespace {

class WorkbookOperationsTest : public DmRationTest {
protected:
    void SetUp() override
    {
        DmRationTest::SetUp();
        parametre(*courants, "TOT1", 80, 0, "1", 1);
        parametre(*courants, "TOT2", 80, 0, "3", 2);
        parametre(*courants, "R1", 50, 1, "7", 0);
    }

    // Three rations with two lines each, two total rows with values, a result
    // and a parameter copy, saved as the module's workbook.
    void classeurDeTrois(const std::string& nom)
    {
        for (int i = 0; i < 3; ++i) {
            const int no = ajouterRation();
            ligne(10, 1, 0, 5);
            ligne(20);
            auto& cra = *dm->RatFichierCumulRation;
            for (cra.first(); !cra.eof(); cra.next()) {
                ASSERT_TRUE(cra.edit());
                cra.fieldByName("CRA_KGMS").setAsFloat(no + 0.5);
                ASSERT_TRUE(cra.post());
            }
            auto& par = *dm->RatFichierParamRation;
            ASSERT_TRUE(par.append());
            par.fieldByName("PAR_NORAT").setAsInteger(no);
            par.fieldByName("PAR_ID").setAsString("P" + std::to_string(no));
            par.fieldByName("PAR_VALEUR").setAsString("1.5");
            par.fieldByName("PAR_CODETYPE").setAsInteger(110);
            ASSERT_TRUE(par.post());
        }
        dm->FichierRation().NomFichier = dossier + nom;
        ASSERT_TRUE(dm->SauverClasseur());
    }

    // Rows of a table, filter off, for one ration: (order or id, a value as text).
    int lignesDe(vx::Dataset& t, const char* champNo, int no)
    {
        const bool f = t.filtered();
        t.setFiltered(false);
        int n = 0;
        for (t.first(); !t.eof(); t.next())
            n += t.fieldByName(champNo).asInteger() == no;
        t.setFiltered(f);
        return n;
    }

    // Every file under the test folder, with its bytes.
    std::map<std::string, std::string> fichiers()
    {
        std::map<std::string, std::string> m;
        for (const auto& e : std::filesystem::recursive_directory_iterator(dossier))
            if (e.is_regular_file())
                m[e.path().string()] = *vx::fs::readFile(e.path().string());
        return m;
    }
};

TEST_F(WorkbookOperationsTest, FilesThatCannotBeReadLeaveTheModuleWorking)
{
    classeurDeTrois("Essai.rat");
    std::string binaire, entree;
    ASSERT_TRUE(vx::zip::readFirstEntry(*vx::fs::readFile(dossier + "Essai.rat"), binaire, &entree));
    auto texte = [&](std::size_t off, std::size_t cap, const char* t) {
        std::string b = binaire;
        vx::bin::RecordWriter(b).shortString(off, cap, t);
        return b;
    };
    std::string compteTrop = binaire;
    vx::bin::RecordWriter(compteTrop).i32(1306, 1 << 30);
    struct Cas {
        const char* quoi;
        std::string octets;
        int message; // the reader's own message, 0 none
    };
    const Cas cas[] = {{"not a workbook", "not a workbook", 0},
                       {"shorter than its header", binaire.substr(0, 200), 0},
                       {"counts larger than the file", compteTrop, 0},
                       {"unknown version", texte(0, 20, "4.0"), 100053},
                       {"refused build", texte(21, 20, "1.0.0 (Build 8)"), 100078},
                       {"corrupt archive", std::string("PK\x03\x04\x14\x00broken", 12), 0}};
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.quoi);
        ASSERT_TRUE(vx::fs::writeFileAtomically(dossier + "Casse.rat", c.octets, false));
        const auto avant = fichiers();
        const std::size_t messages = ui.messages().size();
        dm->FichierRation().NomFichier = dossier + "Casse.rat";
        EXPECT_FALSE(dm->OuvrirClasseur());
        // The workbook is closed, the module back in working order, nothing written.
        EXPECT_FALSE(dm->RatFichierRation->active());
        EXPECT_FALSE(dm->EstOccupe());
        EXPECT_TRUE(dm->RatFichierDetailRation->fieldByName("DRA_NOALI").onValidate());
        EXPECT_EQ(fichiers(), avant);
        ASSERT_EQ(ui.messages().size(), messages + (c.message ? 1 : 0));
        if (c.message)
            EXPECT_NE(ui.messages().back().text.find(std::to_string(c.message)), std::string::npos);
    }

    dm->FichierRation().NomFichier = dossier + "Essai.rat";
    ASSERT_TRUE(dm->OuvrirClasseur());
    EXPECT_EQ(dm->RatFichierRation->recordCount(), 3);
    EXPECT_EQ(app->NoRation, 10);
    EXPECT_EQ(lignesVisibles(), (std::vector<std::pair<int, int>>{{10, 1}, {20, 1}}));
    EXPECT_FALSE(dm->RatFichierRation->ModifiedFlag);
}

TEST_F(WorkbookOperationsTest, FailedSaveKeepsTheSaveQuestion)
{
    classeurDeTrois("Essai.rat");
    EXPECT_FALSE(std::filesystem::exists(dossier + "Essai.rat.bak"));
    const auto premier = vx::fs::readFile(dossier + "Essai.rat");
    auto& rat = *dm->RatFichierRation;
    ASSERT_TRUE(rat.edit());
    rat.fieldByName("RAT_LIBELLE").setAsString("Changée");
    ASSERT_TRUE(rat.post());
    for (bool ancien : {false, true}) {
        SCOPED_TRACE(ancien ? "format 1.6" : "current format");
        dm->FichierRation().NomFichier = dossier + "absent/Essai.rat";
        dm->SauverAncienFormat = ancien;
        EXPECT_FALSE(dm->SauverClasseur());
        dm->SauverAncienFormat = false;
        EXPECT_TRUE(rat.ModifiedSinceLastSave());
        EXPECT_EQ(vx::fs::readFile(dossier + "Essai.rat"), premier);
    }
    // The second save keeps the first as "Essai.rat.bak" and clears the question.
    dm->FichierRation().NomFichier = dossier + "Essai.rat";
    ASSERT_TRUE(dm->SauverClasseur());
    EXPECT_FALSE(rat.ModifiedSinceLastSave());
    EXPECT_EQ(vx::fs::readFile(dossier + "Essai.rat.bak"), premier);
}

TEST_F(WorkbookOperationsTest, RowsOfARationNoHeaderHasDoNotBreakTheWorkbook)
{
    classeurDeTrois("Essai.rat");
    // A line and the first RatRes row name ration 990, which no header has.
    std::string b, entree;
    ASSERT_TRUE(vx::zip::readFirstEntry(*vx::fs::readFile(dossier + "Essai.rat"), b, &entree));
    vx::bin::RecordReader r(b);
    const int nbRations = r.i32(1302), nbLignes = r.i32(1306), nbCumuls = r.i32(1310);
    vx::bin::RecordWriter w(b);
    w.i32(1322 + std::size_t(nbRations) * 2200 + 4, 990);
    w.i32(1322 + std::size_t(nbRations) * 2200 + std::size_t(nbLignes) * 2864 + std::size_t(nbCumuls) * 896 + 4, 990);
    ASSERT_TRUE(vx::fs::writeFileAtomically(dossier + "Orphelins.rat", b, false));

    dm->FichierRation().NomFichier = dossier + "Orphelins.rat";
    ASSERT_TRUE(dm->OuvrirClasseur());
    EXPECT_EQ(app->NoRation, 10);
    EXPECT_EQ(lignesVisibles(), (std::vector<std::pair<int, int>>{{20, 1}}));
    EXPECT_TRUE(allerRation(20));
    EXPECT_EQ(lignesVisibles(), (std::vector<std::pair<int, int>>{{10, 1}, {20, 1}}));
    // Saved back, the file holds one optimisation row per ration again.
    ASSERT_TRUE(dm->SauverClasseur());
    JeuTables relu;
    TESFichierRation f;
    f.NomFichier = dossier + "Orphelins.rat";
    ASSERT_TRUE(f.ChargerClasseur(relu.tables(), false)) << f.DerniereErreur();
    for (int no : {10, 20, 30})
        EXPECT_EQ(lignesDe(relu.res, "CRA_NORAT", no), 1) << no;
    EXPECT_EQ(lignesDe(relu.res, "CRA_NORAT", 990), 0);
}

TEST_F(WorkbookOperationsTest, EmptyNameIsRefusedWithTheGuardMessage)
{
    dm->FichierRation().NomFichier.clear();
    EXPECT_FALSE(dm->OuvrirClasseur());
    ASSERT_FALSE(ui.messages().empty());
    EXPECT_NE(ui.messages().back().text.find("100006"), std::string::npos);
}

TEST_F(WorkbookOperationsTest, SaveAsModelKeepsTheWorkbookNameAndImportsRenumber)
{
    classeurDeTrois("Essai.rat");
    app->FichierModele = dossier + "Modele.ram";
    ASSERT_TRUE(dm->SauverCommeModele());
    EXPECT_EQ(dm->FichierRation().NomFichier, dossier + "Essai.rat");

    // The model's rations are listed...
    TRatFichierRation liste;
    liste.open();
    TESFichierRation modele;
    modele.NomFichier = app->FichierModele;
    ASSERT_TRUE(modele.ChargerRations(liste));
    EXPECT_EQ(liste.recordCount(), 3);

    // ...and imported into a new workbook, numbered from 10.
    dm->FichierRation().NomFichier = dossier + DmRationTest::dm->NomClasseurSansTitre();
    app->NoRationModele = -1;
    dm->NouveauClasseur();
    ASSERT_EQ(dm->RatFichierRation->recordCount(), 3);
    // Totals and optimisation rows bring only their order and code; parameter
    // copies come along, result rows do not (before any ration change adds them).
    auto& cra = *dm->RatFichierCumulRation;
    cra.setFiltered(false);
    EXPECT_EQ(cra.recordCount(), 6);
    for (cra.first(); !cra.eof(); cra.next()) {
        EXPECT_FALSE(cra.fieldByName("CRA_NOMCUMUL").asString().empty());
        EXPECT_TRUE(cra.fieldByName("CRA_KGMS").isNull());
    }
    cra.setFiltered(true);
    for (int no : {10, 20, 30}) {
        EXPECT_EQ(lignesDe(*dm->RatRes, "CRA_NORAT", no), 1);
        EXPECT_EQ(lignesDe(*dm->RatFichierParamRation, "PAR_NORAT", no), 1);
        EXPECT_EQ(lignesDe(*dm->RatFichierResultatRation, "RES_NORAT", no), 0);
    }


    std::vector<int> numeros;
    for (dm->RatFichierRation->first(); !dm->RatFichierRation->eof(); dm->RatFichierRation->next())
        numeros.push_back(dm->RatFichierRation->fieldByName("RAT_NORAT").asInteger());
    EXPECT_EQ(numeros, (std::vector<int>{10, 20, 30}));
    EXPECT_TRUE(allerRation(20));
    EXPECT_EQ(lignesVisibles(), (std::vector<std::pair<int, int>>{{10, 1}, {20, 1}}));

    // One ration of the model (its ration 20) added to the workbook as ration 40.
    app->NoRationModele = 20;
    dm->DefinirOccupe(true); // as the add-ration command does
    dm->ImporterRationsModele(false);
    dm->DefinirOccupe(false);
    EXPECT_EQ(app->NoRation, 40);
    EXPECT_EQ(dm->RatFichierRation->recordCount(), 4);
    EXPECT_EQ(lignesVisibles(), (std::vector<std::pair<int, int>>{{10, 1}, {20, 1}}));
    EXPECT_EQ(lignesDe(*dm->RatFichierCumulRation, "CRA_NORAT", 40), 2);
    EXPECT_EQ(lignesDe(*dm->RatFichierParamRation, "PAR_NORAT", 40), 1);
    EXPECT_EQ(lignesDe(*dm->RatFichierResultatRation, "RES_NORAT", 40), 0);
    auto& par = *dm->RatFichierParamRation;
    par.setFiltered(false);
    EXPECT_TRUE(par.locate("PAR_NORAT", vx::Variant(std::int32_t(40))));
    EXPECT_EQ(par.fieldByName("PAR_ID").asString(), "P20");
    par.setFiltered(true);
}

} // namespace
