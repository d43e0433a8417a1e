// velantix-tool workbook-dump, run as a developer would: the header, then each
// of the ten tables by name with one line per row, every field as name=value.
#include "ExecuterOutil.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <sys/wait.h>
#include <vector>

namespace {

TEST(WorkbookTool, DumpPrintsHeaderThenEveryTableInOrder)
{
    if (std::string(VELANTIX_TOOL).empty())
        GTEST_SKIP() << "velantix-tool is not built";
    struct Cas {
        const char* fichier;
        const char* version;
    };
    const std::string data = std::string(VELANTIX_TEST_DATA) + "/workbooks/";
    // Each table with the first field of its rows.
    const std::pair<const char*, const char*> tables[] = {
        {"RatFichierRation", "RAT_NORAT="},         {"RatFichierDetailRation", "DRA_ORDRE="},
        {"RatFichierCumulRation", "CRA_ORDRE="},    {"RatFichierResultatRation", "RES_NORAT="},
        {"RatFichierParamRation", "PAR_NORAT="},    {"RatRes", "CRA_ORDRE="},
        {"RatState", "CRA_ORDRE="},                 {"RatMin", "CRA_ORDRE="},
        {"RatMax", "CRA_ORDRE="},                   {"RatCout", "CRA_ORDRE="}};
    for (const Cas& c : {Cas{"Dix.rat", "3.2"}, Cas{"old/v1.6.rat", "1.6"}, Cas{"old/v1.0.rat", "1.0"}}) {
        SCOPED_TRACE(c.fichier);
        const SortieOutil r = lancerOutil("workbook-dump " + data + c.fichier);
        ASSERT_EQ(r.status, 0);
        ASSERT_GE(r.lignes.size(), 15u);
        EXPECT_EQ(r.lignes[0], std::string("version=") + c.version);
        EXPECT_TRUE(commencePar(r.lignes[1], "productVersion="));
        EXPECT_TRUE(commencePar(r.lignes[2], "description="));
        EXPECT_NE(r.lignes[2].find("Velantix"), std::string::npos);
        EXPECT_TRUE(commencePar(r.lignes[3], "date="));
        std::size_t i = 4;
        if (commencePar(r.lignes[i], "counts="))
            ++i;
        for (const auto& [nom, premier] : tables) {
            ASSERT_LT(i, r.lignes.size());
            ASSERT_TRUE(commencePar(r.lignes[i], std::string(nom) + " ")) << r.lignes[i];
            for (++i; i < r.lignes.size() && commencePar(r.lignes[i], premier); ++i)
                EXPECT_NE(r.lignes[i].find('\t'), std::string::npos);
        }
        EXPECT_EQ(i, r.lignes.size());
    }
}

TEST(WorkbookTool, RowsHoldEveryFieldAndDatesAsDayCounts)
{
    if (std::string(VELANTIX_TOOL).empty())
        GTEST_SKIP() << "velantix-tool is not built";
    const SortieOutil r = lancerOutil("workbook-dump " + std::string(VELANTIX_TEST_DATA) + "/workbooks/old/v1.0.rat");
    ASSERT_EQ(r.status, 0);
    const std::string* ration = nullptr;
    for (const std::string& l : r.lignes)
        if (commencePar(l, "RAT_NORAT=")) {
            ration = &l;
            break;
        }
    ASSERT_NE(ration, nullptr);
    // Empty fields print as name=, a GUID is made for old rations, the group is 0.
    EXPECT_NE(ration->find("\tRAT_GROUPNUMBER=0\t"), std::string::npos) << *ration;
    EXPECT_NE(ration->find("\tRAT_PARAMS1=\t"), std::string::npos) << *ration;
    const std::size_t date = ration->find("\tRAT_DATERATION=");
    ASSERT_NE(date, std::string::npos);
    const std::string valeur = ration->substr(date + 16, ration->find('\t', date + 1) - date - 16);
    EXPECT_TRUE(valeur.empty() || valeur.find_first_not_of("0123456789.-") == std::string::npos) << valeur;
}

TEST(WorkbookTool, UnreadableFileFails)
{
    if (std::string(VELANTIX_TOOL).empty())
        GTEST_SKIP() << "velantix-tool is not built";
    EXPECT_EQ(lancerOutil("workbook-dump " + std::string(VELANTIX_TEST_DATA) + "/workbooks/absent.rat").status, 1);
    EXPECT_EQ(lancerOutil("workbook-dump " + std::string(VELANTIX_TEST_DATA) + "/params/RA10020.par").status, 1);
}

} // namespace

// The optimisation tables carry their names into the reader, so the older layouts'
// moved values land where the program puts them.
TEST(WorkbookTool, OptimisationRowsOfOlderLayoutsAreConverted)
{
    if (std::string(VELANTIX_TOOL).empty())
        GTEST_SKIP() << "velantix-tool is not built";
    for (const char* version : {"1.3", "1.6", "2.0"}) {
        SCOPED_TRACE(version);
        const SortieOutil r = lancerOutil("workbook-dump " + std::string(VELANTIX_TEST_DATA) + "/workbooks/old/v" + version + ".rat");
        ASSERT_EQ(r.status, 0);
        std::string table;
        int rows = 0;
        for (const std::string& l : r.lignes) {
            if (l.find('=') > l.find(' ')) {
                table = l.substr(0, l.find(' '));
                continue;
            }
            if (table != "RatRes")
                continue;
            ++rows;
            EXPECT_NE(l.find("\tCRA_PDINE=1\t"), std::string::npos) << l;
            EXPECT_NE(l.find("\tCRA_MGCAR=\t"), std::string::npos) << l;
        }
        EXPECT_EQ(rows, 2);
    }
}
