// Where the current ration goes when the ration list moves a ration, which
// rations may follow one another, and the selection dialog's ration text.
#include "mainwindow/ReglesRations.h"
#include "platform/text/NumberFormat.h"

#include <gtest/gtest.h>

namespace {

TEST(ReglesRations, CurrentIndexFollowsAMove)
{
    struct Cas {
        int source, cible, courant;
        int attendu;
        bool deplace;
    } cas[] = {
        {2, 0, 2, 0, true},  // the current ration itself moves up
        {0, 3, 3, 2, true},  // moving down onto the current one pushes it up
        {0, 3, 1, 0, true},  // a ration between moves up by one
        {3, 0, 0, 1, true},  // moving up onto the current one pushes it down
        {3, 0, 2, 3, true},  // a ration between moves down by one
        {0, 2, 3, 3, false}, // beyond the move
        {2, 3, 0, 0, false},
        {1, 1, 1, 1, false}, // no move
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(std::to_string(c.source) + "->" + std::to_string(c.cible) + " current " + std::to_string(c.courant));
        bool deplace = !c.deplace;
        EXPECT_EQ(IndexCourantApresDeplacement(c.source, c.cible, c.courant, deplace), c.attendu);
        EXPECT_EQ(deplace, c.deplace);
    }
}

TEST(ReglesRations, RationsOfOneFamilyFollowOneAnother)
{
    struct Cas {
        bool stock;
        int reference, type;
        bool propose;
    } cas[] = {
        {false, 1, 2, true},   {false, 1, 3, false}, {false, 3, 15, true}, {false, 4, 3, true},
        {false, 5, 6, true},   {false, 6, 7, false}, {false, 7, 8, true},  {false, 9, 14, true},
        {false, 14, 8, false}, {false, 16, 16, true}, {false, 16, 1, false}, {true, 1, 9, true},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(std::to_string(c.reference) + " / " + std::to_string(c.type));
        EXPECT_EQ(RationProposee(c.stock, c.reference, c.type), c.propose);
    }
}

TEST(ReglesRations, SelectionTextShowsTheMilkYieldBeforeTheGain)
{
    vx::FormatSettings::setDecimalSeparator('.');
    EXPECT_EQ(TexteRationSelection("Hiver", 28.26, 300.0), "Hiver (28.3 L)");
    EXPECT_EQ(TexteRationSelection("Croissance", std::nullopt, 1150.4), "Croissance (1150 g)");
    EXPECT_EQ(TexteRationSelection("Tarie", 0.0, std::nullopt), "Tarie");
    EXPECT_EQ(TexteRationSelection("Vide", std::nullopt, std::nullopt), "Vide");
}

} // namespace
