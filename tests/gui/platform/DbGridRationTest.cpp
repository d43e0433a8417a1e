#include "platform/qt/DatasetTableModel.h"
#include "platform/qt/DbGrid.h"
#include "platform/text/NumberFormat.h"

#include "GuiTestMain.h"
#include "ration/DmRationFixture.h"

#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>

namespace {

using vx::qt::DbGrid;
using vx::qt::DbGridColumn;

// The ration data module's line table in a grid as the quantities screen shows it:
// a quantity typed runs the module's conversions, a change of ration the module's
// filter switch.
class DbGridRation : public DmRationTest {
protected:
    void SetUp() override
    {
        DmRationTest::SetUp();
        vx::FormatSettings::setDecimalSeparator('.');
    }
    static DbGridColumn colonne(const char* champ)
    {
        DbGridColumn c;
        c.fieldName = champ;
        return c;
    }
    void taper(DbGrid& g, int row, int col, const QString& texte)
    {
        const QModelIndex i = g.gridModel().index(row, col);
        g.setCurrentIndex(i);
        g.edit(i);
        QLineEdit* ed = nullptr;
        for (auto* e : g.viewport()->findChildren<QLineEdit*>())
            if (e->isVisible())
                ed = e;
        ASSERT_NE(ed, nullptr);
        ed->selectAll();
        QTest::keyClicks(ed, texte);

        QTest::keyClick(ed, Qt::Key_Return); // the editor commits from the event loop
        QApplication::processEvents();
    }
    double valeur(DbGrid& g, int row, const char* champ) { return g.gridModel().value(row, champ).number(); }
};

TEST_F(DbGridRation, QuantityTypedRunsTheConversionsAndAChangeOfRationResetsOnce)
{
    auto& lignes = *dm->RatFichierDetailRation;
    const int premiere = ajouterRation();
    for (int ordre : {10, 20, 30})
        ligne(ordre, 1, 0, 5);
    const int seconde = ajouterRation();
    for (int ordre : {10, 20})
        ligne(ordre, 1, 0, 7);
    ASSERT_TRUE(allerRation(premiere));
    for (lignes.first(); !lignes.eof(); lignes.next()) {
        ASSERT_TRUE(lignes.edit());
        lignes.fieldByName("DRA_PMS").setAsFloat(25);
        ASSERT_TRUE(lignes.post());
    }
    lignes.first();

    DbGrid g;
    g.setColumns({colonne("DRA_ORDRE"), colonne("DRA_KGMS"), colonne("DRA_KGMB"), colonne("DRA_PMS")});
    g.setDataset(&lignes);
    g.resize(400, 200);
    g.show();
    ASSERT_EQ(g.gridModel().rowCount(), 3);

    const int distributions = calcul.distributions;
    ui.clear(); // what setting the rations up told (no parameter file here)
    taper(g, 1, 1, "5");
    EXPECT_EQ(lignes.state(), vx::DatasetState::Browse);
    EXPECT_EQ(lignes.fieldByName("DRA_ORDRE").asInteger(), 20);
    EXPECT_NEAR(valeur(g, 1, "DRA_KGMS"), 5, 1e-9);
    EXPECT_NEAR(valeur(g, 1, "DRA_KGMB"), 20, 1e-9);
    // The post ran the module's events: the distribution was asked for again.
    EXPECT_GT(calcul.distributions, distributions);
    taper(g, 1, 2, "40");
    EXPECT_NEAR(valeur(g, 1, "DRA_KGMS"), 10, 1e-9);
    EXPECT_TRUE(ui.messages().empty());

    QSignalSpy resets(&g.gridModel(), &QAbstractItemModel::modelReset);
    ASSERT_TRUE(allerRation(seconde));
    EXPECT_EQ(resets.count(), 1);
    ASSERT_EQ(g.gridModel().rowCount(), 2);
    EXPECT_EQ(g.gridModel().value(0, "DRA_NOALI").integer(), 7);
    EXPECT_EQ(g.currentIndex().row(), 0);
}

} // namespace
