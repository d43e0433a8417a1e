// The reopen list in Velantix.ini: order, the eighth entry falling off, case,
// holes and duplicates left by older writes, missing files, "&" in a path.
#include "mainwindow/ListeReouvrir.h"
#include "platform/ini/IniFile.h"
#include "TempDir.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <unistd.h>

namespace {

using Liste = std::vector<std::string>;

// Each test gets a fresh empty temporary folder holding the settings file, so no case sees
// another's list.
class ListeReouvrirTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_ini = m_dossier + "Velantix.ini";
    }
    // Writes the eight keys as given ("" leaves the key out) and another section.
    void ecrire(const Liste& valeurs)
    {
        // An unrelated ALIMENT key is written with the list so tests can check that updating the
        // list keeps the rest of the file.
        vx::IniFile ini;
        ini.writeString("ALIMENT", "FICHIER ALIMENT DEFAUT", "C:\\Aliments.ali");
        // Value i goes to key FICHIERi+1. An empty string writes no key, so holes like those left
        // by older writes can be staged.
        for (std::size_t i = 0; i < valeurs.size(); ++i)
            if (!valeurs[i].empty())
                ini.writeString("OLDFILES", "FICHIER" + std::to_string(i + 1), valeurs[i]);
        ASSERT_TRUE(ini.save(m_ini));
    }
    Liste lire() const
    {
        Liste r = LireListeReouvrir(m_ini);
        // Empty entries at the end of what LireListeReouvrir returns are trimmed, so expected
        // lists need only name the filled slots.
        while (!r.empty() && r.back().empty())
            r.pop_back();
        return r;
    }

    // m_tmp is declared before m_dossier, so it is built first and m_dossier can be initialised
    // from its path.
    TempDir m_tmp{TempDir::Empty};
    const std::string m_dossier = m_tmp.path();
    std::string m_ini;
};

TEST_F(ListeReouvrirTest, AddingPutsThePathFirst)
{
    struct Cas {
        const char* nom;
        Liste avant;
        std::string chemin;
        Liste apres;
    };
    // A full list of eight entries, used to check that a ninth pushes the last off and that a
    // known path only moves.
    const Liste huit = {"/r/1.rat", "/r/2.rat", "/r/3.rat", "/r/4.rat", "/r/5.rat", "/r/6.rat", "/r/7.rat", "/r/8.rat"};
    // Adding /r/5.rat to the full list moves it to the head, shifts 1 to 4 down one place and
    // leaves 6 to 8 where they were.
    const Cas cas[] = {
        {"empty list", {}, "/r/a.rat", {"/r/a.rat"}},
        {"ninth workbook: the eighth falls off", huit, "/r/9.rat",
         {"/r/9.rat", "/r/1.rat", "/r/2.rat", "/r/3.rat", "/r/4.rat", "/r/5.rat", "/r/6.rat", "/r/7.rat"}},
        {"entry 5 moves up, 6 to 8 stay", huit, "/r/5.rat",
         {"/r/5.rat", "/r/1.rat", "/r/2.rat", "/r/3.rat", "/r/4.rat", "/r/6.rat", "/r/7.rat", "/r/8.rat"}},
        {"the head again changes nothing", huit, "/r/1.rat", huit},
        {"found whatever the case", {"/r/A.rat", "/r/b.rat"}, "/R/a.RAT", {"/R/a.RAT", "/r/b.rat"}},
        // Older writes left holes and duplicates: neither survives.
        {"hole above an entry", {"/r/1.rat", "", "/r/3.rat"}, "/r/n.rat", {"/r/n.rat", "/r/1.rat", "/r/3.rat"}},
        {"holes only above", {"", "", "/r/3.rat", "/r/4.rat"}, "/r/n.rat", {"/r/n.rat", "/r/3.rat", "/r/4.rat"}},
        {"case duplicates kept once", {"/r/a.rat", "/r/b.rat", "/r/A.RAT"}, "/r/n.rat",
         {"/r/n.rat", "/r/a.rat", "/r/b.rat"}},
        {"the path below a hole", {"/r/1.rat", "", "/r/n.rat", "/r/4.rat"}, "/r/n.rat",
         {"/r/n.rat", "/r/1.rat", "/r/4.rat"}},
        {"ampersand kept as it is", {"/r/1.rat"}, "/r/R&D.rat", {"/r/R&D.rat", "/r/1.rat"}},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.nom);
        ecrire(c.avant);
        ASSERT_TRUE(AjouterListeReouvrir(m_ini, c.chemin));
        EXPECT_EQ(lire(), c.apres);
        // Positions are 1-based: the path just added is always found at 1.
        EXPECT_EQ(FindInReopenList(m_ini, c.chemin), 1);
        // The rest of the settings file is kept.
        vx::IniFile ini;
        ASSERT_TRUE(ini.load(m_ini));
        EXPECT_EQ(ini.readString("ALIMENT", "FICHIER ALIMENT DEFAUT"), "C:\\Aliments.ali");
    }
}

TEST_F(ListeReouvrirTest, FindIgnoresCaseAndGivesMinusOneWhenAbsent)
{
    // Key 2 is left out, so Classeur B sits at key 3: positions count keys, holes included.
    ecrire({"/r/a.rat", "", "/r/Classeur B.rat"});
    EXPECT_EQ(FindInReopenList(m_ini, "/R/A.RAT"), 1);
    EXPECT_EQ(FindInReopenList(m_ini, "/r/classeur b.rat"), 3);
    EXPECT_EQ(FindInReopenList(m_ini, "/r/c.rat"), -1);
    EXPECT_EQ(FindInReopenList(m_ini, ""), -1);
    // A settings file that does not exist gives -1, the same as an absent path.
    EXPECT_EQ(FindInReopenList(m_dossier + "absent.ini", "/r/a.rat"), -1);
}

TEST_F(ListeReouvrirTest, OfferedEntriesAreExistingFilesEachOnce)
{
    const Liste entrees = {"/r/a.rat", "/r/absent.rat", "", "/R/A.rat", "/r/b.rat", "/r/B.RAT"};
    const auto existe = [](const std::string& c) { return c.find("absent") == std::string::npos; };
    // Holes, missing files and case-insensitive duplicates are dropped, each duplicate keeping its
    // first spelling.
    EXPECT_EQ(EntreesProposees(entrees, existe), (Liste{"/r/a.rat", "/r/b.rat"}));
    // A missing file is not offered but stays in the list until pushed out.
    ecrire(entrees);
    ASSERT_TRUE(AjouterListeReouvrir(m_ini, "/r/n.rat"));
    // Adding rewrites the list: the hole and both case duplicates go, but the missing file keeps
    // its place.
    EXPECT_EQ(lire(), (Liste{"/r/n.rat", "/r/a.rat", "/r/absent.rat", "/r/b.rat"}));
}

TEST_F(ListeReouvrirTest, MenuCaptionShowsEveryAmpersand)
{
    // Each ampersand is doubled, including leading, trailing and already doubled ones, so the
    // caption shows them literally.
    EXPECT_EQ(LibelleMenuChemin("/r/R&D.rat"), "/r/R&&D.rat");
    EXPECT_EQ(LibelleMenuChemin("&a&&b&"), "&&a&&&&b&&");
    EXPECT_EQ(LibelleMenuChemin("/r/plain.rat"), "/r/plain.rat");
}

TEST_F(ListeReouvrirTest, UnreadableSettingsFileIsNotRewritten)
{
    // A folder where the file should be: nothing can be read, nothing is written.
    std::filesystem::create_directory(m_ini);
    // A folder in place of the file makes reading fail. The call returns false and the folder is
    // left in place.
    EXPECT_FALSE(AjouterListeReouvrir(m_ini, "/r/a.rat"));
    EXPECT_TRUE(std::filesystem::is_directory(m_ini));
}

} // namespace
