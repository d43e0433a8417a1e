/*
 * Checks the feed search dialog over five feeds appended in memory in the order 5, 12, 1012, 112,
 * 120. Searching numbers for "12", the first and next buttons visit 12, 1012, 112 and 120 in
 * record order, and the cursor stays on 120 when nothing matches after it. Searching names,
 * lowercase "colza" still finds "Colza".
 */
#include "feeds/RatFichierAliment.h"
#include "feeds/forms/FmRechercherAliment.h"

#include "GuiFixture.h"
#include "GuiTestMain.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>

namespace {

class FeedSearchDialog : public GuiFixture {};

TEST_F(FeedSearchDialog, FirstAndNextByNumberThenByName)
{
    TRatFichierAliment t;
    t.open();
    for (auto [no, nom] : std::vector<std::pair<int, const char*>>{
             {5, "Orge"}, {12, "Blé"}, {1012, "Colza"}, {112, "Maïs"}, {120, "Foin"}}) {
        ASSERT_TRUE(t.append());
        t.fieldByName("ALI_NO").setAsInteger(no);
        t.fieldByName("ALI_NOM").setAsString(nom);
        ASSERT_TRUE(t.post());
    }
    t.first();
    auto* w = new TFmRechercherAliment(t);
    EXPECT_EQ(w->cbChamps->currentIndex(), 1); // the name at creation
    EXPECT_EQ(w->windowTitle().toStdString(), Traductor->Traduire(10002));
    w->show();
    w->cbChamps->setCurrentIndex(0);
    w->edValeur->setText("12");
    w->btPremier->click();
    std::vector<int> found{t.fieldByName("ALI_NO").asInteger()};
    for (int i = 0; i < 4; ++i) {
        w->btSuivant->click();
        found.push_back(t.fieldByName("ALI_NO").asInteger());
    }
    // The fifth click finds no further match, so the cursor stays on 120.
    EXPECT_EQ(found, (std::vector<int>{12, 1012, 112, 120, 120}));
    w->cbChamps->setCurrentIndex(1);
    w->edValeur->setText("colza");
    w->btPremier->click();
    EXPECT_EQ(t.fieldByName("ALI_NO").asInteger(), 1012);
    w->btFemer->click();
}

} // namespace
