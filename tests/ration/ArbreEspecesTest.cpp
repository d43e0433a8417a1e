// The species tree of the new-ration dialog: groups, headings, productions
// offered only with their parameter files, and lines that cannot be read.
#include "ration/ArbreEspeces.h"

#include <gtest/gtest.h>

#include <set>

namespace {

std::string traduire(const std::string& cle) { return "T" + cle; }

std::vector<GroupeEspece> lire(const std::string& texte, std::set<std::string> sansFichiers = {})
{
    return LireArbreEspeces(texte, traduire, [&](const std::string& code) { return !sansFichiers.count(code); });
}

TEST(ArbreEspeces, GroupsHeadingsAndProductions)
{
    const auto g = lire("0;10;100025;\r\n1;10020;210020;\r\n0;20;100027;\r\n1;2;200002;\r\n2;20470;220470;\r\n"
                        "2;20480;220480;\r\n0;30;100026;\r\n1;30010;230010;\r\n");
    ASSERT_EQ(g.size(), 3u);
    EXPECT_EQ(g[0].Numero, 1);
    EXPECT_EQ(g[0].Code, 10);
    EXPECT_EQ(g[0].Libelle, "T100025");
    ASSERT_EQ(g[0].Noeuds.size(), 1u);
    EXPECT_TRUE(g[0].Noeuds[0].Production);
    EXPECT_EQ(g[0].Noeuds[0].Code, "10020");
    ASSERT_EQ(g[1].Noeuds.size(), 1u);
    const NoeudEspece& titre = g[1].Noeuds[0];
    EXPECT_FALSE(titre.Production); // a code of fewer than 3 characters
    ASSERT_EQ(titre.Enfants.size(), 2u);
    EXPECT_TRUE(titre.Enfants[1].Production);
    EXPECT_EQ(titre.Enfants[1].Libelle, "T220480");
    EXPECT_EQ(g[2].Numero, 3);
}

TEST(ArbreEspeces, ProductionsWithoutTheirFilesAndBadLinesAreLeftOut)
{
    struct Cas {
        const char* nom;
        std::string texte;
        std::set<std::string> sansFichiers;
        std::size_t groupes, racinesDuPremier, enfantsDeLaPremiere;
    };
    const Cas cas[] = {
        {"missing production", "0;10;k;\n1;10020;k;\n1;10030;k;\n", {"10020"}, 1, 1, 0},
        {"children of a removed production go too", "0;10;k;\n1;100;k;\n2;10040;k;\n1;10030;k;\n", {"100"}, 1, 1, 0},
        {"heading kept without children", "0;20;k;\n1;2;k;\n2;20470;k;\n", {"20470"}, 1, 1, 0},
        {"entries before any group", "1;10020;k;\n2;10030;k;\n0;10;k;\n1;10040;k;\n", {}, 1, 1, 0},
        {"child without a level-1 node", "0;10;k;\n2;10030;k;\n", {}, 1, 0, 0},
        {"lines that cannot be read", "0;10;k;\n\n1;abc;k;\n1;-5;k;\n9;10020;k;\n1\n1;;k;\n;;;\n1;10020;k;\n", {}, 1, 1, 0},
        {"a code too long to be a number", "0;10;k;\n1;12345678901234;k;\n1;10020;k;\n", {}, 1, 1, 0},
        {"at most nine groups", "0;1;a;\n0;2;a;\n0;3;a;\n0;4;a;\n0;5;a;\n0;6;a;\n0;7;a;\n0;8;a;\n0;9;a;\n0;10;a;\n1;100;a;\n",
         {}, 9, 0, 0},
        {"empty file", "", {}, 0, 0, 0},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.nom);
        const auto g = lire(c.texte, c.sansFichiers);
        ASSERT_EQ(g.size(), c.groupes);
        if (g.empty())
            continue;
        ASSERT_EQ(g[0].Noeuds.size(), c.racinesDuPremier);
        if (!g[0].Noeuds.empty())
            EXPECT_EQ(g[0].Noeuds[0].Enfants.size(), c.enfantsDeLaPremiere);
    }
}

TEST(ArbreEspeces, LabelsAndTheGroupToExpand)
{
    EXPECT_EQ(LibelleEspece("Bovins -- lait"), "lait");
    EXPECT_EQ(LibelleEspece("A--B"), "");
    EXPECT_EQ(LibelleEspece("--"), "");
    EXPECT_EQ(LibelleEspece("Caprins"), "Caprins");

    std::vector<GroupeEspece> trois(3);
    for (int i = 0; i < 3; ++i)
        trois[i].Numero = i + 1;
    struct Cas {
        int type, groupe;
    };
    for (const Cas c : {Cas{20470, 2}, Cas{0, 1}, Cas{30010, 3}, Cas{70000, 1}, Cas{10, 1}, Cas{-4, 1}})
        EXPECT_EQ(GroupeADeplier(trois, c.type), c.groupe) << c.type;
    EXPECT_EQ(GroupeADeplier({}, 20470), 0);
}

} // namespace
