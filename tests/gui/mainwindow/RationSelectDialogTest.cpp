// The ordered choice of rations for the stock and successive-rations windows,
// driven through its lists and buttons on workbooks of several productions.
#include "platform/text/NumberFormat.h"
#include "mainwindow/forms/FmSelectRations.h"
#include "ration/ParametresCache.h"

#include "RationDialogsFixture.h"

#include <QAction>
#include <QListWidget>
#include <QMimeData>
#include <QPointer>
#include <QPushButton>
#include <QToolButton>

namespace {

class RationSelect : public RationDialogsFixture {
protected:
    // The dialog shown (not modally: the test drives it and closes it).
    TFmSelectRations& montrer(bool stock)
    {
        m_d = new TFmSelectRations(stock);
        m_d->setAttribute(Qt::WA_DeleteOnClose);
        m_d->OuvrirDestinataire = [this](bool s, const std::vector<std::string>& n) {
            m_recus.emplace_back(s, n);
        };
        m_d->show();
        return *m_d;
    }
    void TearDown() override
    {
        delete m_d.data();
        RationDialogsFixture::TearDown();
    }
    static std::vector<QString> textes(const QListWidget* l)
    {
        std::vector<QString> v;
        for (int i = 0; i < l->count(); ++i)
            v.push_back(l->item(i)->text());
        return v;
    }
    static void selectionner(QListWidget* l, std::vector<int> rangs)
    {
        l->clearSelection();
        for (int r : rangs)
            l->item(r)->setSelected(true);
    }
    // The calculation type of a production, as the program reads it.
    static int typeCalcul(int production)
    {
        const int avant = RatApp->TypeCalcul;
        auto* courants = RatApp->ParametresCourants;
        ChoisirParametresTypeRation(production);
        const int t = RatApp->TypeCalcul;
        RatApp->TypeCalcul = avant;
        RatApp->ParametresCourants = courants;
        return t;
    }

    QPointer<TFmSelectRations> m_d;
    std::vector<std::pair<bool, std::vector<std::string>>> m_recus;
};

// Twelve dairy-cow rations in one group: ten offered as chosen, two left.
TEST_F(RationSelect, AtMostTenChosenAndAtLeastTwoToValidate)
{
    ouvrir(std::vector<RationTest>(10));
    for (const char* nom : {"Clone 11", "Clone 12"}) {
        m_ui.queueText(std::string(nom));
        m_w->Action("acRationCloner")->trigger();
    }
    ASSERT_EQ(rations(), 12);
    TFmSelectRations& d = montrer(false);
    EXPECT_EQ(d.windowTitle().toStdString(), Traductor->Traduire(100147));
    ASSERT_EQ(d.lbDest->count(), 10);
    EXPECT_EQ(textes(d.lbSource), (std::vector<QString>{"Clone 11", "Clone 12"}));
    EXPECT_EQ(d.Numeros(d.lbSource), (std::vector<std::string>{"110", "120"}));
    EXPECT_TRUE(d.lbSource->item(0)->isSelected());
    EXPECT_TRUE(d.btValider->isEnabled());

    // One back: nine chosen; three more would make twelve.
    selectionner(d.lbDest, {0});
    d.sbDel->click();
    ASSERT_EQ(d.lbDest->count(), 9);
    ASSERT_EQ(d.lbSource->count(), 3);
    selectionner(d.lbSource, {0, 1, 2});
    d.sbAdd->click();
    EXPECT_EQ(m_ui.lastMessage(), Traductor->Traduire(100080));
    EXPECT_EQ(d.lbDest->count(), 9);
    EXPECT_EQ(d.lbSource->count(), 3);
    // One more is allowed.
    selectionner(d.lbSource, {2});
    d.sbAdd->click();
    EXPECT_EQ(d.lbDest->count(), 10);
    EXPECT_EQ(m_ui.messages().size(), 1u);

    // Down to one chosen: Valider is off; two chosen: on.
    selectionner(d.lbDest, {0, 1, 2, 3, 4, 5, 6, 7, 8});
    d.sbDel->click();
    ASSERT_EQ(d.lbDest->count(), 1);
    EXPECT_FALSE(d.btValider->isEnabled());
    d.btValider->click();
    EXPECT_TRUE(m_recus.empty());
    selectionner(d.lbSource, {0});
    d.sbAdd->click();
    EXPECT_TRUE(d.btValider->isEnabled());
    selectionner(d.lbDest, {0, 1});
    d.sbDel->click();
    EXPECT_FALSE(d.sbDel->isEnabled());
    EXPECT_FALSE(d.btValider->isEnabled());
}

TEST_F(RationSelect, SuccessionOffersTheFamilyOfTheCurrentRationTheStockEveryRation)
{
    const std::vector<RationTest> rationsTest = {
        {0, 10020, 30.0, std::nullopt}, {0, 10040, std::nullopt, 800.0}, {0, 20010, std::nullopt, std::nullopt},
        {1, 30010, std::nullopt, std::nullopt}, {1, 10020, 28.26, 300.0}};
    ouvrir(rationsTest);
    ASSERT_EQ(courante(), 10);
    ASSERT_EQ(typeCalcul(10020), 1);
    ASSERT_EQ(typeCalcul(10040), 2);
    ASSERT_EQ(typeCalcul(20010), 5);
    ASSERT_EQ(typeCalcul(30010), 7);
    vx::FormatSettings::setDecimalSeparator('.');
    {
        TFmSelectRations& d = montrer(false);
        EXPECT_EQ(textes(d.lbDest), (std::vector<QString>{"Ration 1 (30.0 L)", "Ration 2 (800 g)"}));
        // Milk yield before gain.
        EXPECT_EQ(textes(d.lbSource), (std::vector<QString>{"Ration 5 (28.3 L)"}));
        d.close();
    }
    // The walk leaves the current ration and its production as they were.
    EXPECT_EQ(courante(), 10);
    EXPECT_EQ(RatApp->TypeCalcul, 1);
    EXPECT_TRUE(DmRation->RatFichierRation->MemAfterScroll);
    EXPECT_FALSE(DmRation->RatFichierRation->controlsDisabled());
    delete m_d.data();
    TFmSelectRations& d = montrer(true);
    EXPECT_EQ(d.Numeros(d.lbDest), (std::vector<std::string>{"10", "20", "30"}));
    EXPECT_EQ(d.Numeros(d.lbSource), (std::vector<std::string>{"40", "50"}));
}

TEST_F(RationSelect, ChosenOrderIsHandedOverAndDragsReorderIt)
{
    ouvrir(std::vector<RationTest>(3, RationTest{0, 20470}));
    ASSERT_EQ(typeCalcul(20470), 3);
    FmQuantite->tsClasseur->setCurrentIndex(1);
    ASSERT_EQ(courante(), 20);
    TFmSelectRations& d = montrer(false);
    ASSERT_EQ(d.Numeros(d.lbDest), (std::vector<std::string>{"10", "20", "30"}));
    // A drag inside a list needs exactly one item selected.
    selectionner(d.lbDest, {0, 1});
    EXPECT_FALSE(d.lbDragOver(d.lbDest, d.lbDest));
    EXPECT_TRUE(d.lbDragOver(d.lbSource, d.lbDest));
    // The last one dropped on the first.
    d.lbDest->setCurrentRow(2);
    selectionner(d.lbDest, {2});
    ASSERT_TRUE(d.lbDragOver(d.lbDest, d.lbDest));
    d.lbDestDragDrop(d.lbDest, d.lbDest->visualItemRect(d.lbDest->item(0)).center());
    EXPECT_EQ(d.Numeros(d.lbDest), (std::vector<std::string>{"30", "10", "20"}));
    // Dropped on the other list: moved back.
    selectionner(d.lbDest, {1});
    d.lbSourceDragDrop(d.lbDest, QPoint(1, 1));
    EXPECT_EQ(d.Numeros(d.lbSource), std::vector<std::string>{"10"});
    // And again dropped below the last item: appended.
    selectionner(d.lbSource, {0});
    d.lbDestDragDrop(d.lbSource, QPoint(1, 1));
    EXPECT_EQ(d.Numeros(d.lbDest), (std::vector<std::string>{"30", "20", "10"}));
    d.btValider->click();
    ASSERT_EQ(m_recus.size(), 1u);
    EXPECT_FALSE(m_recus[0].first);
    EXPECT_EQ(m_recus[0].second, (std::vector<std::string>{"30", "20", "10"}));
    // Successive growth rations start from the first one chosen.
    EXPECT_EQ(courante(), 30);
    EXPECT_EQ(RatApp->NoRation, 30);
    EXPECT_EQ(FmQuantite->tsClasseur->currentIndex(), 2);
    EXPECT_EQ(d.result(), QDialog::Accepted);
}

} // namespace
