// The optimisation view's rules without a window: the arrow table of the
// stacked grids, the state colours, and keeping one alternative of a choice
// list in the ration data module.
#include "mainwindow/ReglesOptimisation.h"

#include "ration/DmRationFixture.h"
#include "ration/RatFichierDetailRation.h"

#include <gtest/gtest.h>

namespace {

using G = GrilleContrainte;

TEST(ReglesOptimisation, ArrowTableOfTheStackedGrids)
{
    struct Cas {
        G de;
        bool haut, couts;
        DeplacementFleche attendu;
    };
    const Cas cas[] = {
        {G::Resultat, true, true, {std::nullopt, false}}, {G::Resultat, false, true, {G::Minimum, false}},
        {G::Minimum, true, true, {G::Resultat, true}},    {G::Minimum, false, false, {G::Maximum, true}},
        {G::Maximum, true, false, {G::Minimum, true}},    {G::Maximum, false, true, {G::Cout, true}},
        {G::Maximum, false, false, {std::nullopt, true}}, {G::Cout, true, true, {G::Maximum, false}},
        {G::Cout, false, true, {std::nullopt, false}},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(std::to_string(int(c.de)) + (c.haut ? " up" : " down") + (c.couts ? " costs" : ""));
        EXPECT_EQ(FlecheContrainte(c.de, c.haut, c.couts), c.attendu);
    }
}

TEST(ReglesOptimisation, StateOneMarksTheMaximumTwoTheMinimum)
{
    const CouleurRgb blanc{}, jaune{251, 253, 151};
    for (G g : {G::Minimum, G::Maximum, G::Cout})
        for (std::optional<int> e : {std::optional<int>{}, std::optional<int>{0}, std::optional<int>{1},
                                     std::optional<int>{2}, std::optional<int>{3}}) {
            const bool marque = (g == G::Maximum && e == 1) || (g == G::Minimum && e == 2);
            EXPECT_EQ(FondCelluleContrainte(g, e), marque ? jaune : blanc) << int(g) << " " << e.value_or(-1);
        }
}

TEST(ReglesOptimisation, TheEightyThreeColumnsAndTheirLineFields)
{
    const auto& codes = CodesNutrimentsOptimisation();
    ASSERT_EQ(codes.size(), 83u);
    EXPECT_EQ(codes.front(), "COUT1");
    EXPECT_EQ(codes[67], "PT");
    EXPECT_EQ(codes.back(), "VAL15");
    EXPECT_EQ(ChampLigneNutriment("CAKG"), "DRA_CATOT");
    EXPECT_EQ(ChampLigneNutriment("PKG"), "DRA_PTOT");
    EXPECT_EQ(ChampLigneNutriment("UFL"), "DRA_UFL");
}

class ValiderChoixTest : public DmRationTest {
protected:
    std::vector<std::tuple<int, int, int>> toutes()
    {
        dm->AfficherLignes(true);
        std::vector<std::tuple<int, int, int>> v;
        auto& l = *dm->RatFichierDetailRation;
        for (l.first(); !l.eof(); l.next())
            v.emplace_back(l.fieldByName("DRA_ORDRE").asInteger(), l.fieldByName("DRA_TYPE1LIGNE").asInteger(),
                           l.fieldByName("DRA_NOALI").asInteger());
        dm->AfficherLignes(false);
        return v;
    }
    bool aller(int ordre) { return dm->RatFichierDetailRation->locate("DRA_ORDRE", vx::Variant(std::int32_t(ordre))); }
};

TEST_F(ValiderChoixTest, KeepsTheShownAlternativeAndDeletesTheOthers)
{
    using L = std::tuple<int, int, int>;
    ajouterRation();
    ligne(10, 1, 0, 101);
    ligne(20, 2, 0, 102);
    ligne(20, 2, 1, 103);
    ligne(20, 2, 2, 104);
    ligne(30, 2, 0, 105);
    ligne(30, 2, 1, 106);
    ligne(40, 2, 0, 107);
    ASSERT_TRUE(aller(20));
    EXPECT_TRUE(ValiderChoixAliment(*dm));
    EXPECT_EQ(dm->RatFichierDetailRation->fieldByName("DRA_ORDRE").asInteger(), 20) << "the kept line is current";
    EXPECT_EQ(toutes(), (std::vector<L>{{10, 1, 101}, {20, 1, 102}, {30, 2, 105}, {30, 2, 106}, {40, 2, 107}}));
    EXPECT_FALSE(dm->EstOccupe());
    EXPECT_FALSE(dm->AfficherToutesLignes);
    EXPECT_FALSE(dm->RatFichierDetailRation->controlsDisabled());

    // A plain line is no choice: nothing changes.
    ASSERT_TRUE(aller(10));
    EXPECT_FALSE(ValiderChoixAliment(*dm));
    // An alternative alone in its list deletes nothing else.
    ASSERT_TRUE(aller(40));
    EXPECT_TRUE(ValiderChoixAliment(*dm));
    EXPECT_EQ(toutes(), (std::vector<L>{{10, 1, 101}, {20, 1, 102}, {30, 2, 105}, {30, 2, 106}, {40, 1, 107}}));
}

// The bound-unit cell names the kilogram once, in lower case, with its basis;
// a line with bounds and no unit (a choice line) is in kilograms too.
TEST(ReglesOptimisation, BoundUnitTexts)
{
    struct Cas {
        const char* unite;
        bool minVide, maxVide;
        double uel;
        const char* attendu;
    };
    const Cas cas[] = {
        {"kg", false, true, 1, "kg MS"}, {"Kg", true, false, 0, "kg brut"}, {"", false, false, 0.9, "kg MS"},
        {"", false, true, 0, "kg brut"}, {"%", false, true, 1, "%"},        {"Kg", true, true, 1, ""},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(std::string(c.unite) + " " + c.attendu);
        EXPECT_EQ(TexteUniteOptimisation(c.unite, c.minVide, c.maxVide, c.uel, "kg MS", "kg brut"), c.attendu);
    }
}

} // namespace
