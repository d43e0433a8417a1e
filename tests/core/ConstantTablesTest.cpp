#include "core/ConstantTables.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>

namespace {
int nonEmpty(const auto& list)
{
    int n = 0;
    for (auto s : list)
        n += !s.empty();
    return n;
}
template <class List> bool noDuplicates(const List& list)
{
    std::set<sv> seen;
    for (auto s : list)
        if (!s.empty() && !seen.insert(s).second)
            return false;
    return true;
}
} // namespace

TEST(ConstantTables, FeedTypeTableRowsAndLookups)
{
    EXPECT_EQ(CodesCategorieAliment, (std::array<sv, 3>{"33000", "33001", "33002"}));
    ASSERT_EQ(TableTypesAliment.size(), 25u);
    EXPECT_EQ(TableTypesAliment[0], (LigneTypeAliment{"33000", "34000", "0", "0", "0", "0", "1", "", "", ""}));
    EXPECT_EQ(TableTypesAliment[8],
              (LigneTypeAliment{"33000", "34008", "1", "1", "0", "3", "2", "0.01999", "0.5985", "4"}));
    EXPECT_EQ(TableTypesAliment[24], (LigneTypeAliment{"33002", "34020", "0", "0", "0", "", "0", "", "", ""}));

    using L = std::vector<sv>;
    EXPECT_EQ(TypesAlimentCategorie("33002"), (L{"34000", "34021", "34020"}));
    EXPECT_EQ(TypesAlimentCategorie("33000").size(), 11u);
    EXPECT_EQ(TypesAlimentCategorie("33001").size(), 11u);
    EXPECT_EQ(TypesAlimentCategorie("33001").front(), "34000");
    EXPECT_EQ(TypesAlimentCategorie("33001").back(), "34020");
    EXPECT_TRUE(TypesAlimentCategorie("").empty());

    EXPECT_TRUE(EstCoupleTypeAlimentValide("33001", "34020"));
    EXPECT_FALSE(EstCoupleTypeAlimentValide("33000", "34020"));
    EXPECT_FALSE(EstCoupleTypeAlimentValide("33001", ""));
    ASSERT_NE(LigneTypeAlimentParCode("34000"), nullptr);
    EXPECT_EQ((*LigneTypeAlimentParCode("34000"))[0], "33000"); // first matching row
    EXPECT_EQ(LigneTypeAlimentParCode("34099"), nullptr);
}

TEST(ConstantTables, FibrosityClassOfForageTypes)
{
    struct Case { sv type; int expected; } cases[] = {
        {"34000", 0}, {"34001", 0}, {"34002", 1}, {"34003", 1}, {"34004", 2}, {"34007", 2},
        {"34008", 3}, {"34010", 3}, {"34011", 0}, {"34021", 0}, {"", 0}, {"bogus", 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ClasseFibrositeTypeAliment(c.type), c.expected) << c.type;
}

TEST(ConstantTables, FeedValueBlocksAndColours)
{
    ASSERT_EQ(ChampsValeursAliment.size(), 180u);
    const int perBlock[] = {15, 6, 14, 4, 7, 5, 7, 8, 9, 15, 1, 4};
    for (std::size_t b = 0; b < NbBlocsValeurs; ++b) {
        int n = 0;
        for (std::size_t i = 0; i < TailleBlocValeurs; ++i)
            n += !ChampsValeursAliment[b * TailleBlocValeurs + i].empty();
        EXPECT_EQ(n, perBlock[b]) << "block " << b;
    }
    EXPECT_TRUE(noDuplicates(ChampsValeursAliment));
    EXPECT_EQ(ChampsValeursAliment[10 * 15 + 13], "ALI_PTM");

    struct Case { sv field; int block; } cases[] = {
        {"ALI_VAL1", 0}, {"ALI_VAL15", 0}, {"ALI_IFIB", 1}, {"ALI_CALCAUTOIT3", 2}, {"ALI_AGPIL", 3},
        {"ALI_AGV", 4}, {"ALI_PR", 5}, {"ALI_ARGDI", 6}, {"ALI_SE", 7}, {"ALI_MM", 8},
        {"ALI_CALCAUTOPA", 9}, {"ALI_PTM", 10}, {"ALI_VITB1", 11}, {"ALI_NOM", -1}, {"", -1}, {"PTM", -1},
    };
    for (const auto& c : cases)
        EXPECT_EQ(BlocChampAliment(c.field), c.block) << c.field;
    EXPECT_EQ(CouleurChampAliment("ALI_PTM"), CouleursBlocs[10]);
    EXPECT_EQ(CouleurChampAliment("ALI_NOM"), 0xFFFFFFu);

    EXPECT_EQ(CouleursBlocs.front(), 0xCCFFFFu);
    EXPECT_EQ(CouleursBlocs.back(), 0x99CCFFu);
    EXPECT_EQ(CouleursSecteurs.size(), 12u);
    EXPECT_EQ(CouleursSecteurs.front(), 0xAAAAAAu);
    EXPECT_EQ(CouleursSecteurs.back(), 0x6E6E6Eu);
    EXPECT_EQ(CouleursFeux[0][0], 0x0000FFu);
    EXPECT_EQ(CouleursFeux[1][2], 0x3ACE3Au);
}

TEST(ConstantTables, ResultFormatsByCode)
{
    ASSERT_EQ(ResultFormats.size(), 27u);
    for (std::size_t code = 0; code < ResultFormats.size(); ++code) {
        sv expected = "0.0";
        if (code == 2)
            expected = "0";
        else if (code == 3 || code == 8)
            expected = ",0";
        else if (code == 9 || code == 21 || code == 22 || code == 23)
            expected = "0.00";
        EXPECT_EQ(ResultFormats[code], expected) << code;
    }
}

TEST(ConstantTables, FieldListCountsAndEdges)
{
    struct Case { const char* name; std::size_t size; int filled; sv first; sv last; bool unique; } cases[] = {
        {"ChampsLigneObligatoires", ChampsLigneObligatoires.size(), nonEmpty(ChampsLigneObligatoires),
         ChampsLigneObligatoires.front(), ChampsLigneObligatoires.back(), noDuplicates(ChampsLigneObligatoires)},
        {"ChampsLigneObligatoiresCroissance", ChampsLigneObligatoiresCroissance.size(),
         nonEmpty(ChampsLigneObligatoiresCroissance), ChampsLigneObligatoiresCroissance.front(),
         ChampsLigneObligatoiresCroissance.back(), noDuplicates(ChampsLigneObligatoiresCroissance)},
        {"ValeursMelangeParKg", ValeursMelangeParKg.size(), nonEmpty(ValeursMelangeParKg),
         ValeursMelangeParKg.front(), ValeursMelangeParKg.back(), noDuplicates(ValeursMelangeParKg)},
        {"ChampsMelangeComposition", ChampsMelangeComposition.size(), nonEmpty(ChampsMelangeComposition),
         ChampsMelangeComposition.front(), ChampsMelangeComposition.back(), noDuplicates(ChampsMelangeComposition)},
        {"ValeursMelangeParKgMS", ValeursMelangeParKgMS.size(), nonEmpty(ValeursMelangeParKgMS),
         ValeursMelangeParKgMS.front(), ValeursMelangeParKgMS.back(),
         noDuplicates(ValeursMelangeParKgMS)},
        {"CriteresOptimAcidesAmines", CriteresOptimAcidesAmines.size(), nonEmpty(CriteresOptimAcidesAmines), CriteresOptimAcidesAmines.front(),
         CriteresOptimAcidesAmines.back(), noDuplicates(CriteresOptimAcidesAmines)},
        {"ChampsAGLibre", ChampsAGLibre.size(), 1, ChampsAGLibre.front(), ChampsAGLibre.back(), true},
        {"ChampsMatGraLibre", ChampsMatGraLibre.size(), 1, ChampsMatGraLibre.front(), ChampsMatGraLibre.back(),
         true},
        {"CriteresOptimAbsolus", CriteresOptimAbsolus.size(), nonEmpty(CriteresOptimAbsolus), CriteresOptimAbsolus.front(),
         CriteresOptimAbsolus.back(), noDuplicates(CriteresOptimAbsolus)},
        {"CriteresOptimRelatifs", CriteresOptimRelatifs.size(), nonEmpty(CriteresOptimRelatifs),
         CriteresOptimRelatifs.front(), CriteresOptimRelatifs.back(), noDuplicates(CriteresOptimRelatifs)},
        {"CriteresOptimSignes", CriteresOptimSignes.size(), nonEmpty(CriteresOptimSignes), CriteresOptimSignes.front(),
         CriteresOptimSignes.back(), noDuplicates(CriteresOptimSignes)},
    };
    struct Expected { std::size_t size; sv first; sv last; } expected[] = {
        {9, "DRA_PMS", "DRA_MGDIG"}, {15, "DRA_PMS", "DRA_CLDIG"}, {58, "PDIN", "AGPIL"}, {21, "MAT", "MATGRA"},
        {22, "MAT", "PTM"},          {7, "LYSDI", "ARGDI"},        {1, "AGLIBRE", "AGLIBRE"},
        {1, "MATGRALIBRE", "MATGRALIBRE"}, {32, "PDIN", "IT3"}, {43, "MAT", "MATGRA"}, {16, "IT3", "VAL15"},
    };
    static_assert(std::size(cases) == std::size(expected));
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(cases[i].name);
        EXPECT_EQ(cases[i].size, expected[i].size);
        EXPECT_EQ(cases[i].filled, static_cast<int>(expected[i].size));
        EXPECT_EQ(cases[i].first, expected[i].first);
        EXPECT_EQ(cases[i].last, expected[i].last);
        EXPECT_TRUE(cases[i].unique);
    }
    // The growth list starts with the nine common values.
    for (std::size_t i = 0; i < ChampsLigneObligatoires.size(); ++i)
        EXPECT_EQ(ChampsLigneObligatoiresCroissance[i], ChampsLigneObligatoires[i]);
}

TEST(ConstantTables, RightsTree)
{
    ASSERT_EQ(ArbreDroits.size(), 37u);
    std::set<int> rights;
    for (std::size_t row = 0; row < ArbreDroits.size(); ++row) {
        EXPECT_EQ(ArbreDroits[row].IdTexte, 20000 + static_cast<int>(row));
        EXPECT_TRUE(rights.insert(ArbreDroits[row].IdDroit).second);
        if (ArbreDroits[row].Niveau == 2) { // nested under a level-1 row above
            EXPECT_GE(ArbreDroits[row - 1].Niveau, 1);
        }
    }
    std::vector<int> headers;
    for (const auto& l : ArbreDroits)
        if (l.Niveau == 0)
            headers.push_back(l.IdDroit);
    EXPECT_EQ(headers, (std::vector<int>{10, 60, 260, 300}));
    EXPECT_EQ(ArbreDroits[9].IdDroit, 100);
    EXPECT_EQ(ArbreDroits[17].IdDroit, 180);
    EXPECT_EQ(ArbreDroits[27].Image, 15);
    EXPECT_EQ(ArbreDroits[27].IdDroit, 271);
    EXPECT_EQ(ArbreDroits[36].Niveau, 1);
    EXPECT_EQ(ArbreDroits[36].Image, 10);
    EXPECT_EQ(ArbreDroits[36].IdDroit, 360);
}

TEST(ConstantTables, OptimisationCriteriaMakeEightyTwoDistinctCodes)
{
    std::set<sv> codes;
    for (sv c : CriteresOptimAbsolus)
        codes.insert(c);
    for (sv c : CriteresOptimRelatifs)
        codes.insert(c);
    for (sv c : CriteresOptimAcidesAmines)
        codes.insert(c);
    EXPECT_EQ(codes.size(), 82u) << "a code in two lists would add its row twice";
    for (sv c : CriteresOptimSignes)
        EXPECT_NE(std::find(CriteresOptimAbsolus.begin(), CriteresOptimAbsolus.end(), c), CriteresOptimAbsolus.end())
            << c << ": a signed code bounds a daily amount";
}
