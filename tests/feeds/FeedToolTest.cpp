// velantix-tool feeds-dump and feeds-convert, and the builders of the default
// data's custom feed (feeds-from-table's manufacturer mode, expert-from-text),
// run as a developer would.
#include "FeedFixtures.h"

#include "core/FichierExpert.h"
#include "feeds/ESFichierAliment.h"
#include "feeds/FeedLayouts.h"
#include "feeds/RatFichierAliment.h"
#include "platform/ui/ScriptedUi.h"
#include "ExecuterOutil.h"
#include "TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// Each test gets a fresh empty temporary directory, and path() joins a file name onto it, so one
// test's outputs never meet another's.
class FeedTool : public ::testing::Test {
protected:
    void SetUp() override
    {
        // An empty VELANTIX_TOOL string means there is no tool to run, so every test in this
        // fixture is skipped instead of failing.
        if (std::string(VELANTIX_TOOL).empty())
            GTEST_SKIP() << "velantix-tool is not built";
    }
    std::string path(const std::string& n) const { return (root / n).string(); }
    TempDir tmp{TempDir::Empty};
    // Members initialise in declaration order, so root reads tmp only after tmp has made its
    // directory; declaring root first would read a tmp that is not yet built.
    const fs::path root = tmp.path();
};

TEST_F(FeedTool, DumpPrintsTheHeaderAndEveryField)
{
    // lancerOutil runs the tool with this command line and returns its exit status and its output
    // as lines.
    const SortieOutil d = lancerOutil("feeds-dump " + fixtures::dataDir() + "/ok/v3.0-zip.ali");
    ASSERT_EQ(d.status, 0);
    const auto& l = d.lignes;
    // There are seven header lines, then one line per feed; the fixture file holds three feeds, as
    // count=3 on the seventh line confirms.
    ASSERT_EQ(l.size(), 7u + 3u);
    EXPECT_EQ(l[0], "version=3.0");
    EXPECT_EQ(l[2], "description=Aliments Velantix");
    EXPECT_EQ(l[6], "count=3");
    // rfind from position 0 can only match at index 0, so this checks that the first feed line
    // starts with its number and name.
    EXPECT_EQ(l[7].rfind("ALI_NO=5\tALI_NOM=Maïs ensilage\t", 0), 0u);
    EXPECT_NE(l[7].find("\tALI_COUT1=5.875\t"), std::string::npos);
    EXPECT_NE(l[8].find("\tALI_PMS=\t"), std::string::npos); // empty stays empty
    // 122 tabs separate 123 name=value items on one feed line.
    EXPECT_EQ(std::count(l[7].begin(), l[7].end(), '\t'), 122);
}

TEST_F(FeedTool, ConvertRewritesInEitherFormat)
{
    // Feeds on both sides of 1000 fit only a "3.0" manufacturer file.
    EXPECT_EQ(lancerOutil("feeds-convert " + fixtures::dataDir() + "/ok/v1.2.ali " + path("m.ali") + " 1.6").status, 1);
    EXPECT_EQ(lancerOutil("feeds-convert " + fixtures::dataDir() + "/ok/v1.2.ali " + path("m.ali") + " 3.0").status, 0);
    std::vector<FeedRow> principal = fixtures::standardFeeds();
    // Without its last feed, the standard set also converts from 1.2 to 1.6 (asserted below), so
    // it can go 1.2, then 1.6, then 3.0 and be compared with its source.
    principal.pop_back();
    const std::string src = path("v12.ali");
    fixtures::writeFile(src, fixtures::feedFile("1.2", principal));
    ASSERT_EQ(lancerOutil("feeds-convert " + src + " " + path("a16.ali") + " 1.6").status, 0);
    ASSERT_EQ(lancerOutil("feeds-convert " + path("a16.ali") + " " + path("a30.ali") + " 3.0").status, 0);
    const auto original = lancerOutil("feeds-dump " + src).lignes;
    const auto converted = lancerOutil("feeds-dump " + path("a30.ali")).lignes;
    ASSERT_EQ(converted.size(), original.size());
    EXPECT_EQ(converted[0], "version=3.0");
    EXPECT_EQ(lancerOutil("feeds-dump " + path("a16.ali")).lignes[0], "version=1.6");
    // Every feed comes back with the fields version 1.2 holds, codes included (the
    // "1.6" step stores their French labels); it sets the Booleans 1.2 leaves.
    const auto without = [](const std::string& line) {
        std::string out;
        std::size_t start = 0;
        // The <= bound lets the last item, which has no tab after it, be read: a failed find sets
        // tab to the line's end, start then passes size(), and the loop stops.
        while (start <= line.size()) {
            std::size_t tab = line.find('\t', start);
            if (tab == std::string::npos)
                tab = line.size();
            const std::string item = line.substr(start, tab - start);
            const std::string name = item.substr(0, item.find('='));
            if (name != "ALI_CALCAUTOIT3" && name != "ALI_OPTIDEFSELECT")
                out += item + "\t";
            start = tab + 1;
        }
        return out;
    };
    // Lines from index 7 on are feed lines; the header lines differ by version and are checked on
    // their own.
    for (std::size_t i = 7; i < original.size(); ++i)
        EXPECT_EQ(without(converted[i]), without(original[i]));
    // An unsupported target version exits with 2, unlike the 1 given for a source that cannot be
    // read or does not fit the target.
    EXPECT_EQ(lancerOutil("feeds-convert " + src + " " + path("x.ali") + " 2.0").status, 2);
}

TEST_F(FeedTool, ProtectedFilesNeedTheirPassword)
{
    fixtures::writeFile(path("p.ali"), fixtures::feedFile(currentFeedLayout(), fixtures::standardFeeds(),
                                                          fixtures::header("3.0", "Velantix", "Secret")));
    // No password and a password that differs only in case both fail, so the match is
    // case-sensitive.
    EXPECT_EQ(lancerOutil("feeds-dump " + path("p.ali")).status, 1);
    EXPECT_EQ(lancerOutil("feeds-dump " + path("p.ali") + " secret").status, 1);
    EXPECT_EQ(lancerOutil("feeds-dump " + path("p.ali") + " Secret").status, 0);
}

TEST_F(FeedTool, UnreadableFilesFail)
{
    // The << f names the fixture that did not give status 1.
    for (const char* f : {"broken/random.ali", "broken/zip-empty.ali", "broken/unknown-version.ali"})
        EXPECT_EQ(lancerOutil("feeds-dump " + fixtures::dataDir() + "/" + f).status, 1) << f;
    EXPECT_EQ(lancerOutil("feeds-dump " + path("missing.ali")).status, 1);
}

// The custom feed's sources: built when sound, refused with nothing written when not.
TEST_F(FeedTool, CustomFeedSourcesBuildOrAreRefused)
{
    // Tab-separated row of column names, shared by the feeds-from-table sources below.
    const std::string colonnes = "ALI_NO\tALI_NOM\tALI_OPTIUNITE\tALI_OPTIDEFSELECT\n";
    struct Cas {
        const char* nom;
        const char* commande;
        std::string source;
        int statut;
    };
    const Cas cas[] = {
        {"types and tariffs", "expert-from-text", "# c\nTYPE\tVrac\tAliments/V.ali\nTARIF\tLivré\t12,5\nTYPE\tSac\t/s.ali\n", 0},
        {"tariff before any type", "expert-from-text", "TARIF\tLivré\t12\n", 1},
        {"amount not a number", "expert-from-text", "TYPE\tVrac\tV.ali\nTARIF\tLivré\tdouze\n", 1},
        {"a name that cannot be read back", "expert-from-text", "TYPE\tVrac@2\tV.ali\n", 1},
        {"unknown kind", "expert-from-text", "MARGE\tA\t1\n", 1},
        {"manufacturer feeds, any number", "feeds-from-table",
         "DESCRIPTION\tAliment à la carte Velantix\n" + colonnes + "5000\tSoja\t%\t1\n", 0},
        {"manufacturer file without description", "feeds-from-table", colonnes + "1\tSoja\t%\t1\n", 1},
        {"a flag that is not 0 or 1", "feeds-from-table",
         "DESCRIPTION\tAliment à la carte Velantix\n" + colonnes + "1\tSoja\t%\toui\n", 1},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.nom);
        // Every case rewrites the same source and removes the last output first, so the existence
        // check below sees only this run's result.
        std::ofstream(path("source.txt"), std::ios::binary) << c.source;
        fs::remove(path("out"));
        // Only feeds-from-table takes the trailing manufacturer argument.
        const std::string mode = std::string(c.commande) == "feeds-from-table" ? " manufacturer" : "";
        EXPECT_EQ(lancerOutil(std::string(c.commande) + " " + path("source.txt") + " " + path("out") + mode).status, c.statut);
        // The output exists exactly when the command succeeds, and no case leaves an out.bak
        // behind.
        EXPECT_EQ(fs::exists(path("out")), c.statut == 0);
        EXPECT_FALSE(fs::exists(path("out.bak")));
    }
    // What the last sound sources gave, read as the program reads them.
    ASSERT_EQ(lancerOutil("expert-from-text " + path("e.txt") + " " + path("e.ini")).status, 1) << "no source";
    std::ofstream(path("e.txt"), std::ios::binary) << cas[0].source;
    ASSERT_EQ(lancerOutil("expert-from-text " + path("e.txt") + " " + path("e.ini")).status, 0);
    // The relative name Aliments/V.ali gets the given prefix, while the absolute /s.ali is kept as
    // it is; the TARIF line belongs to the TYPE before it, so the second type has an empty list.
    const auto types = LireFichierExpert(path("e.ini"), "/programme/");
    ASSERT_EQ(types.size(), 2u);
    EXPECT_EQ(types[0].Fichier, "/programme/Aliments/V.ali");
    ASSERT_EQ(types[0].Tarifs.size(), 1u);
    EXPECT_EQ(types[0].Tarifs[0].Nom, "Livré");
    EXPECT_EQ(types[1].Fichier, "/s.ali");
    EXPECT_TRUE(types[1].Tarifs.empty());

    std::ofstream(path("m.txt"), std::ios::binary) << cas[5].source;
    ASSERT_EQ(lancerOutil("feeds-from-table " + path("m.txt") + " " + path("m.ali") + " manufacturer").status, 0);
    vx::ui::ScriptedUi ui;
    vx::ui::ScopedUi scoped(ui);
    TESFichierAliment fichier;
    TRatFichierAliment table;
    // DerniereErreur adds the load error text to the failure message.
    ASSERT_TRUE(fichier.ChargerFichierAlimentUsine(table, path("m.ali"))) << fichier.DerniereErreur();
    EXPECT_EQ(fichier.EnteteUsine.description(), "Aliment à la carte Velantix");
    ASSERT_EQ(table.recordCount(), 1);
    table.first();
    // The number 5000 reads back, and the flag written as 1 reads as true.
    EXPECT_EQ(table.fieldByName("ALI_NO").asInteger(), 5000);
    EXPECT_EQ(table.fieldByName("ALI_OPTIUNITE").asString(), "%");
    EXPECT_TRUE(table.fieldByName("ALI_OPTIDEFSELECT").asBoolean());
}

} // namespace
