// What the user edits is what the screen shows and what the mouse points at,
// on a workbook of two rations: Tab out of the last animal input keeps the
// ration of the tab; a click on a line's box toggles that line's box; keys
// typed after clicks go to the cell clicked last.
#include "core/RatApplication.h"
#include "mainwindow/forms/FmPrincipale.h"
#include "mainwindow/forms/FmQuantite.h"
#include "platform/qt/DatasetTableModel.h"
#include "platform/qt/DbGrid.h"
#include "platform/text/NumberFormat.h"
#include "ration/RatFichierDetailRation.h"
#include "ration/RatFichierRation.h"

#include "GuiTestMain.h"
#include "ProgrammeFixture.h"

#include <QApplication>
#include <QTabBar>
#include <QTest>

#include <cstdlib>

namespace {

using vx::qt::DbGrid;

class QuantiteCibleSaisie : public ProgrammeFixture {
protected:
    void SetUp() override
    {
        ProgrammeFixture::SetUp();
        vx::FormatSettings::setDecimalSeparator('.');
        vx::FormatSettings::setThousandSeparator(',');
        ASSERT_NO_FATAL_FAILURE(ouvrirFenetre(classeurDix("Deux.rat", 2, troupeau)));
        FmQuantite->activateWindow();
        ASSERT_EQ(FmQuantite->tsClasseur->count(), 2);
    }
    static vx::Dataset& rat() { return *DmRation->RatFichierRation; }
    static int numeroOnglet(int onglet) { return std::atoi(RatApp->NumerosRationsGroupe.at(std::size_t(onglet)).c_str()); }
    // Keys as the keyboard sends them: each to the widget that has the focus then.
    static void taper(const char* touches)
    {
        for (const char* c = touches; *c; ++c)
            QTest::keyClick(QApplication::focusWidget(), *c);
    }
    static void touche(Qt::Key k)
    {
        QTest::keyClick(QApplication::focusWidget(), k);
        for (int i = 0; i < 3; ++i)
            QCoreApplication::processEvents();
    }
    void vueOptimisation()
    {
        if (!FmQuantite->pnOptimize->isVisible())
            QTest::keyClick(m_w.get(), Qt::Key_F9);
        QCoreApplication::processEvents();
        ASSERT_TRUE(FmQuantite->pnOptimize->isVisible());
    }
    void vueClassique()
    {
        if (FmQuantite->pnOptimize->isVisible())
            QTest::keyClick(m_w.get(), Qt::Key_F9);
        QCoreApplication::processEvents();
        ASSERT_TRUE(FmQuantite->pnClassic->isVisible());
    }
    // The last animal input shown, as the Tab finds it.
    static int derniereEntree(DbGrid* o)
    {
        int derniere = -1;
        for (int c = 0; c < o->columnCount(); ++c)
            if (o->column(c).visible && (derniere < 0 || o->visualColumn(c) > o->visualColumn(derniere)))
                derniere = c;
        return derniere;
    }
    // The value of a ration's field, read through the grid without moving the table.
    static vx::Variant valeurRation(DbGrid* o, int numero, const std::string& champ)
    {
        const auto& m = o->gridModel();
        for (int r = 0; r < m.rowCount(); ++r)
            if (int(m.value(r, "RAT_NORAT").number()) == numero)
                return m.value(r, champ);
        return {};
    }
    // Two lines of the current ration with a feed, by their view rows.
    static std::pair<int, int> deuxLignes(DbGrid* g)
    {
        std::vector<int> r;
        const auto& m = g->gridModel();
        for (int i = 0; i < m.rowCount() && r.size() < 2; ++i)
            if (!m.displayText(i, g->columnOfField("DRA_NOM")).isEmpty())
                r.push_back(i);
        EXPECT_EQ(r.size(), 2u);
        return r.size() == 2 ? std::pair{r[0], r[1]} : std::pair{0, 0};
    }
    static void cliquer(DbGrid* g, int row, const std::string& champ)
    {
        const QModelIndex i = g->gridModel().index(row, g->columnOfField(champ));
        ASSERT_TRUE(i.isValid()) << champ;
        g->scrollTo(i);
        QTest::mouseClick(g->viewport(), Qt::LeftButton, {}, g->visualRect(i).center());
        QCoreApplication::processEvents();
    }
    static vx::Variant valeurLigne(DbGrid* g, int row, const char* champ) { return g->gridModel().value(row, champ); }
    static bool vrai(const vx::Variant& v) { return v.isBoolean() ? v.boolean() : v.isNumber() && v.number() != 0; }
};

// Tab out of the last animal input, with or without a value typed, on each
// ration's tab (the last one too): the screen stays on the ration of the tab,
// which receives the value; the other ration keeps what it had.
TEST_F(QuantiteCibleSaisie, TabOutOfTheLastAnimalInputStaysOnTheRationOfTheTab)
{
    TFmQuantite& q = *FmQuantite;
    DbGrid* o = q.dbgObjectifs;
    const int derniere = derniereEntree(o);
    ASSERT_GE(derniere, 0);
    const std::string champ = o->column(derniere).fieldName;
    struct Cas {
        int onglet;
        const char* touches; // empty: Tab on the selected cell
        double attendu;
    };
    for (const Cas& c : {Cas{0, "12", 12}, Cas{1, "9", 9}, Cas{0, "", 12}, Cas{1, "", 9}}) {
        SCOPED_TRACE(std::to_string(c.onglet) + " '" + c.touches + "'");
        QTest::mouseClick(q.tsClasseur, Qt::LeftButton, {}, q.tsClasseur->tabRect(c.onglet).center());
        QCoreApplication::processEvents();
        const int ici = numeroOnglet(c.onglet), autre = numeroOnglet(1 - c.onglet);
        ASSERT_EQ(courante(), ici);
        const vx::Variant avantAutre = valeurRation(o, autre, champ);
        focaliser(o, champ);
        taper(c.touches);
        touche(Qt::Key_Tab);
        EXPECT_EQ(q.tsClasseur->currentIndex(), c.onglet);
        EXPECT_EQ(courante(), ici);
        EXPECT_FALSE(rat().isEditing());
        EXPECT_DOUBLE_EQ(valeurRation(o, ici, champ).number(), c.attendu);
        EXPECT_EQ(valeurRation(o, autre, champ), avantAutre);
        // The lines shown and edited next are the tab's ration's.
        ASSERT_FALSE(t().isEmpty());
        EXPECT_EQ(t().fieldByName("DRA_NORAT").asInteger(), ici);
        EXPECT_TRUE(q.dbgDetailTitre->hasFocus() || q.dbgAlimOptim->hasFocus());
    }
    // The other keys that move a grid's rows leave the ration alone too.
    int premiere = -1;
    for (int c = 0; c < o->columnCount(); ++c)
        if (o->column(c).visible && (premiere < 0 || o->visualColumn(c) < o->visualColumn(premiere)))
            premiere = c;
    for (int onglet : {0, 1})
        for (Qt::Key k : {Qt::Key_Backtab, Qt::Key_PageDown, Qt::Key_PageUp}) {
            SCOPED_TRACE(std::to_string(onglet) + " key " + std::to_string(int(k)));
            QTest::mouseClick(q.tsClasseur, Qt::LeftButton, {}, q.tsClasseur->tabRect(onglet).center());
            QCoreApplication::processEvents();
            focaliser(o, o->column(premiere).fieldName);
            touche(k);
            EXPECT_EQ(q.tsClasseur->currentIndex(), onglet);
            EXPECT_EQ(courante(), numeroOnglet(onglet));
        }
}

// A click on line B's box while line A is current toggles B's box only, in
// the classic view's to-calculate column and in the optimisation view's.
TEST_F(QuantiteCibleSaisie, ClickOnALinesBoxTogglesThatLineOnly)
{
    TFmQuantite& q = *FmQuantite;
    struct Cas {
        bool optimisation;
        const char* champ;
    };
    for (const Cas& c : {Cas{false, "DRA_CALC"}, Cas{true, "DRA_OPTICALC"}}) {
        SCOPED_TRACE(c.champ);
        if (c.optimisation)
            ASSERT_NO_FATAL_FAILURE(vueOptimisation());
        else
            ASSERT_NO_FATAL_FAILURE(vueClassique());
        DbGrid* g = c.optimisation ? q.dbgAlimOptim : q.dbgDetailTitre;
        const auto [a, b] = deuxLignes(g);
        ASSERT_NE(a, b);
        focaliser(g);
        cliquer(g, a, "DRA_NOM");
        ASSERT_EQ(g->gridModel().currentRow(), a);
        const bool avantA = vrai(valeurLigne(g, a, c.champ)), avantB = vrai(valeurLigne(g, b, c.champ));
        cliquer(g, b, c.champ);
        EXPECT_EQ(vrai(valeurLigne(g, b, c.champ)), !avantB) << "the box clicked";
        EXPECT_EQ(vrai(valeurLigne(g, a, c.champ)), avantA) << "the line that was current";
        EXPECT_EQ(g->gridModel().currentRow(), b);
        // A second click on B's box switches it back.
        cliquer(g, b, c.champ);
        EXPECT_EQ(vrai(valeurLigne(g, b, c.champ)), avantB);
        EXPECT_EQ(vrai(valeurLigne(g, a, c.champ)), avantA);
        if (t().isEditing()) {
            ASSERT_TRUE(t().post());
        }
    }
}

// Optimisation view: line A's name, A's box, then B's minimum and keys: the
// minimum of B takes them, no name changes.
TEST_F(QuantiteCibleSaisie, KeysAfterClicksGoToTheCellClickedLast)
{
    TFmQuantite& q = *FmQuantite;
    ASSERT_NO_FATAL_FAILURE(vueOptimisation());
    DbGrid* g = q.dbgAlimOptim;
    const auto [a, b] = deuxLignes(g);
    ASSERT_NE(a, b);
    const vx::Variant nomA = valeurLigne(g, a, "DRA_NOM"), nomB = valeurLigne(g, b, "DRA_NOM");
    const bool calcA = vrai(valeurLigne(g, a, "DRA_OPTICALC"));
    focaliser(g);
    cliquer(g, a, "DRA_NOM");
    cliquer(g, a, "DRA_OPTICALC");
    cliquer(g, b, "DRA_OPTIQTEMIN");
    EXPECT_EQ(g->currentIndex(), g->gridModel().index(b, g->columnOfField("DRA_OPTIQTEMIN")));
    taper("0.5");
    touche(Qt::Key_Return);
    if (t().isEditing()) {
        ASSERT_TRUE(t().post());
    }
    EXPECT_DOUBLE_EQ(valeurLigne(g, b, "DRA_OPTIQTEMIN").number(), 0.5);
    EXPECT_EQ(valeurLigne(g, b, "DRA_NOM"), nomB);
    EXPECT_EQ(valeurLigne(g, a, "DRA_NOM"), nomA);
    EXPECT_EQ(vrai(valeurLigne(g, a, "DRA_OPTICALC")), !calcA);
}

} // namespace
