// Whole workbook files of every old version, built from the layout tables and
// kept in tests/data/workbooks/old (also the fuzz seeds): the runs follow one
// another and read to the expected rows.
#include "WorkbookOldFixture.h"


#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace {

std::string cheminFixture(const std::string& version)
{
    return std::string(VELANTIX_TEST_DATA) + "/workbooks/old/v" + version + ".rat";
}

std::string lireFichier(const std::string& chemin)
{
    std::ifstream in(chemin, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// The committed fixture equals what the writer builds from the layout tables;
// VELANTIX_REGENERATE_FIXTURES=1 rewrites it.
void verifierFixture(const std::string& version, const std::string& octets)
{
    const std::string chemin = cheminFixture(version);
    if (std::getenv("VELANTIX_REGENERATE_FIXTURES")) {
        std::filesystem::create_directories(std::filesystem::path(chemin).parent_path());
        std::ofstream(chemin, std::ios::binary) << octets;
    }
    EXPECT_EQ(lireFichier(chemin), octets) << chemin;
}

class WorkbookOldFilesTest : public WorkbookOldTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(WorkbookOldFilesTest, ReadsToTheExpectedRows)
{
    const std::string version = GetParam();
    const std::string octets = ClasseurAncien(version);
    verifierFixture(version, octets);

    // The runs one after another, as the load driver chains them.
    FluxClasseurAncien flux{octets, 276 + 1026 + 20};
    vx::Dataset* opt[] = {dm->RatRes.get(), dm->RatMin.get(), dm->RatMax.get(), dm->RatState.get(), dm->RatCout.get()};
    ASSERT_TRUE(LireRationsVersion(*DispositionRationAncienne(version), flux, 2, rations(), opt));
    ASSERT_TRUE(LireLignesRationVersion(*DispositionLigneAncienne(version), flux, 3, lignes()));
    ASSERT_TRUE(LireCumulsVersion(*DispositionCumulAncienne(version), flux, 2, cumuls()));
    const bool stockee = !VersionSansOptimisation(version);
    if (stockee) {
        for (vx::Dataset* t : opt)
            ASSERT_TRUE(LireCumulsVersion(*DispositionCumulAncienne(version), flux, 2, *t));
    }
    EXPECT_EQ(octets.size() - flux.Position, 48u + 112u); // the result and parameter rows remain

    lignes().setFiltered(false);
    ASSERT_EQ(rations().recordCount(), 2);
    ASSERT_EQ(lignes().recordCount(), 3);
    ASSERT_EQ(cumuls().recordCount(), 2);
    for (vx::Dataset* t : opt)
        EXPECT_EQ(t->recordCount(), 2) << t->name();

    ASSERT_TRUE(rations().locate("RAT_NORAT", vx::Variant(std::int32_t(20))));
    EXPECT_EQ(texte(rations(), "RAT_LIBELLE"), "Ration 20");
    EXPECT_EQ(entier(rations(), "RAT_DUREE"), 8);
    EXPECT_DOUBLE_EQ(reel(rations(), "RAT_GESTATION"), 6);

    const int rang = DispositionLigneAncienne(version)->Rang;
    ASSERT_TRUE(lignes().locate("DRA_NOALI", vx::Variant(std::int32_t(3))));
    EXPECT_EQ(texte(lignes(), "DRA_NOM"), "Foin");
    EXPECT_EQ(texte(lignes(), "DRA_TYPE"), "33000");
    EXPECT_EQ(texte(lignes(), "DRA_TYPSPE"), "34001");
    EXPECT_DOUBLE_EQ(reel(lignes(), "DRA_COUT2"), 250);
    if (rang <= 16) {
        EXPECT_DOUBLE_EQ(reel(lignes(), "DRA_AMIDTOT"), 15);
    }
    ASSERT_TRUE(lignes().locate("DRA_NORAT", vx::Variant(std::int32_t(20))));
    if (rang >= 13) {
        EXPECT_EQ(entier(lignes(), "DRA_TYPE1LIGNE"), 4);
        EXPECT_EQ(texte(lignes(), "DRA_OPTIGUID"), "ID-MELANGE-20");
        EXPECT_TRUE(vide(lignes(), "DRA_TYPSPE"));
    } else {
        EXPECT_EQ(entier(lignes(), "DRA_TYPE1LIGNE"), 1);
        EXPECT_EQ(texte(lignes(), "DRA_OPTIGUID").size(), 36u);
    }

    cumuls().first();
    EXPECT_EQ(texte(cumuls(), "CRA_NOMCUMUL"), "1");
    EXPECT_DOUBLE_EQ(reel(cumuls(), "CRA_COUT2"), 25);
    EXPECT_DOUBLE_EQ(reel(cumuls(), "CRA_MGCAR"), 12.5);
    for (int k = 0; k < 5; ++k) {
        vx::Dataset& t = *opt[k];
        t.first();
        if (!stockee) {
            EXPECT_TRUE(vide(t, "CRA_MGCAR"));
            EXPECT_TRUE(vide(t, "CRA_PDINE"));
        } else if (rang == 30) {
            EXPECT_DOUBLE_EQ(reel(t, "CRA_MGCAR"), 1.0 + k);
        } else {
            EXPECT_DOUBLE_EQ(reel(t, "CRA_PDINE"), 1.0 + k);
            EXPECT_TRUE(vide(t, "CRA_MGCAR"));
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Versions, WorkbookOldFilesTest,
                         ::testing::Values("1.0", "1.1", "1.2", "1.3", "1.4", "1.5", "1.6", "1.7", "1.8", "1.9",
                                           "2.0"),
                         [](const auto& info) {
                             std::string n = info.param;
                             n.erase(n.find('.'), 1);
                             return "v" + n;
                         });

} // namespace
