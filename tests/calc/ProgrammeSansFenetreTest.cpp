// The program started without windows: over the default data, a workbook opens
// and its rations calculate; a missing data folder, missing texts and an
// unreadable workbook each give one line naming the folder or file, and leave
// no global behind.
#include "calc/CalculRation.h"
#include "calc/ProgrammeSansFenetre.h"
#include "core/RatApplication.h"
#include "core/Traductor.h"
#include "platform/ui/ScriptedUi.h"
#include "ration/ParametresCache.h"
#include "ProgrammeSurCopie.h"
#include "TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace {

const std::string Classeur = std::string(VELANTIX_TEST_DATA) + "/workbooks/Calcul.rat";

bool aucunGlobal() { return !RatApp && !Traductor && !ParametresCache && !CalculRation; }

TEST(ProgrammeSansFenetre, OpensAWorkbookAndCalculatesItsFirstRation)
{
    vx::ui::ScriptedUi ui;
    vx::ui::ScopedUi scoped(ui);
    {
        ProgrammeSurCopie programme;
        EXPECT_EQ(RatApp, &programme.App());
        EXPECT_EQ(CalculRation, &programme.Moteur());
        EXPECT_EQ(ParametresCache, &programme.Cache());
        ASSERT_NE(Traductor, nullptr);
        ASSERT_TRUE(programme.Ouvrir(Classeur)) << programme.Erreur();
        const std::vector<int> numeros = programme.Numeros();
        ASSERT_EQ(numeros.size(), 7u);
        EXPECT_FALSE(programme.Choisir(numeros.back() + 1000));
        ASSERT_TRUE(programme.Choisir(numeros.front()));
        EXPECT_EQ(programme.Moteur().NoRation, numeros.front());
        EXPECT_TRUE(programme.Moteur().VerifierRation(false) && programme.Moteur().CalculerRation(true))
            << ui.lastMessage();
    }
    EXPECT_TRUE(aucunGlobal());
}

TEST(ProgrammeSansFenetre, EachFailureNamesItsFolderOrFile)
{
    vx::ui::ScriptedUi ui;
    vx::ui::ScopedUi scoped(ui);
    const TempDir vide{TempDir::Empty};
    const TempDir sansTextes; // a Data folder without its translation table
    struct Cas {
        const char* nom;
        std::string dossier;
        std::string nomme;
    };
    for (const Cas& c : {Cas{"no data folder", vide.path(), vide.path() + "Data/"},
                         Cas{"no translation table", sansTextes.path(), sansTextes.data()}}) {
        SCOPED_TRACE(c.nom);
        {
            TProgrammeSansFenetre programme;
            EXPECT_FALSE(programme.Demarrer(c.dossier));
            EXPECT_EQ(programme.Erreur().rfind(c.nomme, 0), 0u) << programme.Erreur();
            EXPECT_TRUE(aucunGlobal());
            EXPECT_THROW(programme.Dm(), std::logic_error);
        }
        EXPECT_TRUE(aucunGlobal());
    }

    // A workbook that is not one, or not there: refused, the program still there.
    ProgrammeSurCopie programme;
    const std::string abime = programme.dossier.file("abime.rat");
    std::ofstream(abime, std::ios::binary) << "not a workbook";
    for (const std::string& fichier : {abime, programme.dossier.file("absent.rat")}) {
        SCOPED_TRACE(fichier);
        EXPECT_FALSE(programme.Ouvrir(fichier));
        EXPECT_EQ(programme.Erreur(), fichier + ": cannot be read");
        EXPECT_EQ(RatApp, &programme.App());
    }
    EXPECT_TRUE(programme.Ouvrir(Classeur)) << programme.Erreur();
}

} // namespace
