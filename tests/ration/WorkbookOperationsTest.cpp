// The ration module's workbook operations: open (also a file that cannot be
// read), save as model, import a model's rations, the empty-name guard.
#include "WorkbookFixture.h"

#include "core/Routines.h"
#include "platform/fs/Files.h"

namespace {

class WorkbookOperationsTest : public DmRationTest {
protected:
    // Three rations with two lines each, saved as the module's workbook.
    void classeurDeTrois(const std::string& nom)
    {
        for (int i = 0; i < 3; ++i) {
            ajouterRation();
            ligne(10, 1, 0, 5);
            ligne(20);
        }
        dm->FichierRation().NomFichier = dossier + nom;
        ASSERT_TRUE(dm->SauverClasseur());
    }
};

TEST_F(WorkbookOperationsTest, OpenAfterAFailedOpenWorks)
{
    classeurDeTrois("Essai.rat");
    ASSERT_TRUE(vx::fs::writeFileAtomically(dossier + "Casse.rat", std::string("not a workbook"), false));
    dm->FichierRation().NomFichier = dossier + "Casse.rat";
    EXPECT_FALSE(dm->OuvrirClasseur());
    EXPECT_FALSE(dm->RatFichierRation->active());
    EXPECT_FALSE(dm->Occupe);
    EXPECT_TRUE(dm->RatFichierDetailRation->fieldByName("DRA_NOALI").onValidate());

    dm->FichierRation().NomFichier = dossier + "Essai.rat";
    ASSERT_TRUE(dm->OuvrirClasseur());
    EXPECT_EQ(dm->RatFichierRation->recordCount(), 3);
    EXPECT_EQ(app->NoRation, 10);
    EXPECT_EQ(lignesVisibles(), (std::vector<std::pair<int, int>>{{10, 1}, {20, 1}}));
    EXPECT_FALSE(dm->RatFichierRation->ModifiedFlag);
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
    std::vector<int> numeros;
    for (dm->RatFichierRation->first(); !dm->RatFichierRation->eof(); dm->RatFichierRation->next())
        numeros.push_back(dm->RatFichierRation->fieldByName("RAT_NORAT").asInteger());
    EXPECT_EQ(numeros, (std::vector<int>{10, 20, 30}));
    EXPECT_TRUE(allerRation(20));
    EXPECT_EQ(lignesVisibles(), (std::vector<std::pair<int, int>>{{10, 1}, {20, 1}}));
}

} // namespace
