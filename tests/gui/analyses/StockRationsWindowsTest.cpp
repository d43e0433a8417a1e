// The two stock windows of the Distribution menu on a workbook of three
// rations: the stock for several rations through the ration choice (losses,
// unit weights, tabs, views, durations, kept with the selection), and the
// current ration's stock window bound to the ration's lines.
#include "Capture.h"
#include "AttenteModale.h"
#include "ClasseurPlans.h"
#include "PdfText.h"
#include "ProgrammeFixture.h"

#include "analyses/StockRations.h"
#include "analyses/forms/FmConsommation.h"
#include "analyses/forms/FmRationsStock.h"
#include "core/SaisieBornee.h"
#include "core/forms/Fenetres.h"
#include "mainwindow/forms/FmSelectRations.h"
#include "platform/qt/DatasetTableModel.h"
#include "platform/qt/DbGridHeader.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTabBar>
#include <QTest>
#include <QToolButton>

#include <cstdlib>

namespace {

using namespace plans;
using vx::qt::DbGrid;

class StockWindows : public ProgrammeFixture {
protected:
    // Rations 10 (maize, wheat, minerals, an empty last line), 20 (maize,
    // wheat, soya; no duration) and 30 (hay, soya; 50 animals).
    std::string classeur()
    {
        ClasseurPlans c;
        c.ration({.no = 10, .type = 10010, .libelle = "Printemps", .duree = 30});
        c.ration({.no = 20, .type = 10020, .libelle = "Ete", .duree = 0});
        c.ration({.no = 30, .type = 10040, .libelle = "Hiver", .duree = 60});
        c.ligne(10, 10, Mais, 12);
        c.ligneBrut(10, 20, Ble, 3);
        c.ligneBrut(10, 30, Mineral, 0.2);
        c.ligne(10, 40, {0, "Ligne sans aliment", 50}, 0, 1, 0, true);
        c.ligne(20, 10, Mais, 15);
        c.ligneBrut(20, 20, Ble, 5);
        c.ligneBrut(20, 30, Soja, 1);
        c.ligne(30, 10, Foin, 10);
        c.ligneBrut(30, 20, Soja, 2);
        for (c.rations.first(); !c.rations.eof(); c.rations.next()) {
            const int no = c.rations.fieldByName("RAT_NORAT").asInteger();
            c.rations.edit();
            c.rations.fieldByName("RAT_GUID").setAsString("guid-" + std::to_string(no));
            if (no == 20)
                c.rations.fieldByName("RAT_DUREE").clear();
            if (no == 30)
                c.rations.fieldByName("RAT_NBREANX").setAsInteger(50);
            c.rations.post();
        }
        const std::string chemin = m_root + "Hangar.rat";
        EXPECT_TRUE(c.enregistrer(chemin));
        return chemin;
    }
    void ouvrir()
    {
        ASSERT_NO_FATAL_FAILURE(administrateur());
        ASSERT_NO_FATAL_FAILURE(ouvrirFenetre(classeur()));
        instantane();
    }
    void instantane()
    {
        m_modifiees.clear();
        for (auto* t : DmRation->TablesDuClasseur().Toutes())
            m_modifiees.push_back(t->ModifiedFlag);
    }
    std::vector<bool> modifiees()
    {
        std::vector<bool> v;
        for (auto* t : DmRation->TablesDuClasseur().Toutes())
            v.push_back(t->ModifiedFlag);
        return v;
    }
    static std::string champRation(int no, const char* champ)
    {
        auto& rat = *DmRation->RatFichierRation;
        const vx::Bookmark b = rat.bookmark();
        vx::DatasetEvent avant = std::move(rat.MemBeforeScroll), apres = std::move(rat.MemAfterScroll);
        std::string v = "?";
        if (rat.locate("RAT_NORAT", vx::Variant(std::int32_t(no))))
            v = rat.fieldByName(champ).asString();
        rat.gotoBookmark(b);
        rat.MemBeforeScroll = std::move(avant);
        rat.MemAfterScroll = std::move(apres);
        return v;
    }
    static std::string params3(int no, int ordre)
    {
        auto& l = *DmRation->RatFichierDetailRation;
        const bool filtre = l.filtered();
        const vx::Bookmark b = l.bookmark();
        l.setFiltered(false);
        const vx::Variant cle[] = {vx::Variant(std::int32_t(no)), vx::Variant(std::int32_t(ordre))};
        const std::string v = l.locate("DRA_NORAT;DRA_ORDRE", std::span<const vx::Variant>(cle)) ? l.fieldByName("DRA_PARAMS3").asString() : "?";
        l.setFiltered(filtre);
        l.gotoBookmark(b);
        return v;
    }
    // The row of the grid showing that feed; -1 when none.
    static int rangee(DbGrid* g, const std::string& nom)
    {
        for (int r = 0; r < g->gridModel().rowCount(); ++r)
            if (g->gridModel().value(r, "PLAN_NOM").string() == nom)
                return r;
        return -1;
    }
    static QString cellule(DbGrid* g, int row, int col) { return g->gridModel().displayText(row, col); }
    // Types into a cell as a user does, Enter posting it.
    static void taper(DbGrid* g, int row, int col, const QString& texte)
    {
        const QModelIndex i = g->gridModel().index(row, col);
        g->setFocus();
        g->setCurrentIndex(i);
        g->edit(i);
        QLineEdit* ed = nullptr;
        for (auto* e : g->viewport()->findChildren<QLineEdit*>())
            if (e->isVisible())
                ed = e;
        ASSERT_NE(ed, nullptr);
        ed->selectAll();
        QTest::keyClicks(ed, texte);
        QTest::keyClick(ed, Qt::Key_Return);
        // The editor commits from the event loop, and a notice it raised shows after.
        QApplication::processEvents();
        QApplication::processEvents();
    }
    // The stock command with the rations offered rearranged by Ordonner, then
    // Agir on the stock window; false when it did not come.
    bool stock(const std::function<void(TFmSelectRations*)>& Ordonner, const std::function<void(TFmRationsStock*)>& Agir)
    {
        bool vu = false;
        quandModal<TFmSelectRations>([&](TFmSelectRations* d) {
            if (Ordonner)
                Ordonner(d);
            quandModal<TFmRationsStock>([&](TFmRationsStock* s) {
                vu = true;
                s->resize(1400, 600);
                QApplication::processEvents();
                Agir(s);
                if (s->isVisible())
                    s->btFermer->click();
            });
            d->btValider->click();
        });
        declencher("acRationsStock");
        return vu;
    }
    // The first ration of the chosen list moved to its end.
    static void tourner(TFmSelectRations* d)
    {
        d->lbDest->clearSelection();
        d->lbDest->item(0)->setSelected(true);
        d->sbDel->click();
        d->lbSource->clearSelection();
        d->lbSource->item(d->lbSource->count() - 1)->setSelected(true);
        d->sbAdd->click();
    }
    std::vector<bool> m_modifiees;
};

TEST_F(StockWindows, StockOfSeveralRationsTypedSwitchedPrintedAndKept)
{
    ASSERT_NO_FATAL_FAILURE(ouvrir());
    const int courante0 = courante();
    ASSERT_TRUE(stock({}, [&](TFmRationsStock* s) {
        DbGrid* o = s->dgObjectifs;
        DbGrid* a = s->dgAliments;
        EXPECT_EQ(s->RationsSelectionnees(), (std::vector<std::string>{"10", "20", "30"}));
        EXPECT_EQ(a->gridModel().rowCount(), 5);
        EXPECT_FALSE(s->pnAucunAliment->isVisible());
        EXPECT_EQ(o->gridModel().headerData(3, Qt::Horizontal, Qt::DisplayRole).toString(), "Printemps");
        EXPECT_EQ(o->gridModel().headerData(5, Qt::Horizontal, Qt::DisplayRole).toString(), "Hiver");
        EXPECT_EQ(o->gridModel().headerData(6, Qt::Horizontal, Qt::ToolTipRole).toString().toStdString(),
                  texte(16009));
        EXPECT_EQ(o->gridModel().headerData(2, Qt::Horizontal, Qt::DisplayRole).toString(), "Pertes (%)");
        EXPECT_EQ(s->lbQtes->text().toStdString(), texte(100114));
        EXPECT_EQ(cellule(o, 1, 3), "30");
        EXPECT_EQ(cellule(o, 1, 4), "") << "no duration";
        EXPECT_EQ(cellule(o, 2, 5), "50");
        const int ble = rangee(a, Ble.nom);
        ASSERT_GE(ble, 0);
        EXPECT_EQ(cellule(a, ble, 3), "3.00");
        EXPECT_EQ(cellule(a, ble, 13), "8.00");
        capturer(s, "stock-rations.png");

        // Losses of 20 %: 3 kg become 3.75; a loss of 100 is refused.
        taper(a, ble, 2, "100");
        EXPECT_EQ(cellule(a, rangee(a, Ble.nom), 2), "");
        taper(a, rangee(a, Ble.nom), 2, "20");
        EXPECT_EQ(cellule(a, rangee(a, Ble.nom), 3), "3.75");
        EXPECT_EQ(cellule(a, rangee(a, Ble.nom), 13), "10.00");
        // An as-fed unit weight of 500 kg, then one in dry matter that empties it.
        taper(a, rangee(a, Ble.nom), 15, "500");
        EXPECT_EQ(cellule(a, rangee(a, Ble.nom), 16), "0.02");
        taper(a, rangee(a, Mais.nom), 14, "400");
        taper(a, rangee(a, Mais.nom), 15, "1200");
        EXPECT_EQ(cellule(a, rangee(a, Mais.nom), 14), "") << "one unit weight at a time";

        // Per batch and period: maize 12 kg x 30 days, 15 kg of ration 20 for one day.
        s->tsTypeAffichageAliments->setCurrentIndex(3);
        EXPECT_EQ(cellule(a, rangee(a, Mais.nom), 3), "360");
        EXPECT_EQ(cellule(a, rangee(a, Mais.nom), 4), "15");
        EXPECT_EQ(cellule(a, rangee(a, Soja.nom), 5), "6000");
        // Every feed as fed.
        s->cbTypeAffichage->setCurrentIndex(1);
        EXPECT_EQ(s->lbQtes->text().toStdString(), texte(100115));
        EXPECT_EQ(cellule(a, rangee(a, Mais.nom), 4), "45");

        // A duration that is no whole number: refused, the ration keeps its value.
        m_ui.clear();
        taper(o, 1, 4, "4.5");
        ASSERT_EQ(m_ui.messages().size(), 1u);
        EXPECT_EQ(m_ui.messages()[0].text, MessageHorsPlage(PlageDureeJours()));
        EXPECT_EQ(cellule(o, 1, 4), "");
        EXPECT_EQ(champRation(20, "RAT_DUREE"), "");
        taper(o, 1, 4, "10");
        EXPECT_EQ(champRation(20, "RAT_DUREE"), "10");
        EXPECT_EQ(cellule(a, rangee(a, Mais.nom), 4), "455") << "15 kg of dry matter as fed over 10 days";
        capturer(s, "stock-rations-lot-periode.png");

        // Printed: feeds, the rations' titles, totals, the frame.
        ASSERT_TRUE(s->Imprimer(QString::fromStdString(m_root + "stock.pdf")));
        const std::string pdf = pdfText(m_root + "stock.pdf");
        for (const char* t : {"Ensilage de mais", "Ble", "Tourteau de soja", "Printemps", "Ete", "Hiver", "6000", "Hangar"})
            EXPECT_NE(pdf.find(t), std::string::npos) << t;
        for (int id : {35001, 35000, 35003, 16012, 35015, 100156, 16007, 16008})
            EXPECT_NE(pdf.find(texte(id)), std::string::npos) << id;
        capturerPdf(m_root + "stock.pdf", "stock-page1");
        std::filesystem::remove(m_root + "Data/VxStockRations.rtm");
        m_ui.clear();
        EXPECT_FALSE(s->Imprimer(QString::fromStdString(m_root + "absent.pdf")));
        ASSERT_FALSE(m_ui.messages().empty());
        EXPECT_NE(m_ui.messages()[0].text.find("VxStockRations.rtm"), std::string::npos);
        EXPECT_EQ(m_ui.errorBoxes(), std::vector<std::string>{texte(100000)});
    }));
    EXPECT_EQ(courante(), courante0);
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    // The ring and the rows' parameters, written on closing.
    EXPECT_EQ(champRation(10, "RAT_PARAMS3"), "guid-30");
    EXPECT_EQ(champRation(20, "RAT_PARAMS3"), "guid-10");
    EXPECT_EQ(params3(10, 20), "20$$500");
    EXPECT_EQ(params3(10, 10), "$$1200");

    // Reopened rotated (20, 30, 10): the same set, its values back.
    ASSERT_TRUE(stock(tourner, [&](TFmRationsStock* s) {
        EXPECT_EQ(s->RationsSelectionnees(), (std::vector<std::string>{"20", "30", "10"}));
        DbGrid* a = s->dgAliments;
        EXPECT_EQ(cellule(a, rangee(a, Ble.nom), 2), "20");
        EXPECT_EQ(cellule(a, rangee(a, Ble.nom), 15), "500");
        EXPECT_EQ(cellule(a, rangee(a, Mais.nom), 15), "1200");
        EXPECT_EQ(s->dgObjectifs->gridModel().headerData(3, Qt::Horizontal, Qt::DisplayRole).toString(), "Ete");
    }));
    // Reordered (10, 30, 20): another set, nothing read.
    ASSERT_TRUE(stock(
        [](TFmSelectRations* d) {
            d->lbDest->clearSelection();
            d->lbDest->item(1)->setSelected(true);
            d->sbDel->click();
            d->lbSource->clearSelection();
            d->lbSource->item(d->lbSource->count() - 1)->setSelected(true);
            d->sbAdd->click();
        },
        [&](TFmRationsStock* s) {
            EXPECT_EQ(s->RationsSelectionnees(), (std::vector<std::string>{"10", "30", "20"}));
            DbGrid* a = s->dgAliments;
            EXPECT_EQ(cellule(a, rangee(a, Ble.nom), 2), "");
            EXPECT_EQ(cellule(a, rangee(a, Ble.nom), 15), "");
        }));
}

TEST_F(StockWindows, ARationsLongNameHeadsItsColumnWhole)
{
    ASSERT_NO_FATAL_FAILURE(ouvrir());
    auto& rat = *DmRation->RatFichierRation;
    ASSERT_TRUE(rat.locate("RAT_NORAT", vx::Variant(std::int32_t(10))));
    ASSERT_TRUE(rat.edit());
    rat.fieldByName("RAT_LIBELLE").setAsString("Printemps des génisses au pré");
    ASSERT_TRUE(rat.post());
    auto& lignes = *DmRation->RatFichierDetailRation;
    ASSERT_TRUE(lignes.locate("DRA_ORDRE", vx::Variant(std::int32_t(20))));
    ASSERT_TRUE(lignes.edit());
    lignes.fieldByName("DRA_NOM").setAsString("Blé tendre aplati récolte 2025");
    ASSERT_TRUE(lignes.post());
    ASSERT_TRUE(stock({}, [&](TFmRationsStock* s) {
        DbGrid* o = s->dgObjectifs;
        DbGrid* a = s->dgAliments;
        // A feed's name shows whole, the objectives' column in step.
        const int ble = rangee(a, "Blé tendre aplati récolte 2025");
        ASSERT_GE(ble, 0);
        EXPECT_GE(a->columnWidth(1), a->fontMetrics().horizontalAdvance(a->gridModel().displayText(ble, 1)));
        EXPECT_EQ(o->columnWidth(1), a->columnWidth(1));
        const QString titre = o->column(3).title;
        ASSERT_EQ(titre.toStdString(), "Printemps des génisses au pré");
        EXPECT_GE(o->columnWidth(3), o->horizontalHeader()->fontMetrics().horizontalAdvance(titre));
        EXPECT_EQ(s->dgAliments->columnWidth(3), o->columnWidth(3)) << "the feeds stay under their ration";
        // The objectives' three rows stand whole above the scroll bar.
        EXPECT_GE(o->viewport()->height(), 3 * o->rowHeight(0));
    }));
}

TEST_F(StockWindows, StockWindowOpenedAndClosedLeavesTheWorkbookAsItWas)
{
    ASSERT_NO_FATAL_FAILURE(ouvrir());
    const std::string params = champRation(10, "RAT_PARAMS3");
    ASSERT_TRUE(stock({}, [&](TFmRationsStock* s) {
        EXPECT_EQ(s->dgAliments->gridModel().rowCount(), 5);
        s->btFermer->click();
    }));
    EXPECT_EQ(modifiees(), m_modifiees);
    EXPECT_EQ(champRation(10, "RAT_PARAMS3"), params);
    EXPECT_EQ(params3(10, 20), "");
}

TEST_F(StockWindows, CurrentRationStockFollowsHeadCountDurationAndLosses)
{
    ASSERT_NO_FATAL_FAILURE(ouvrir());
    ASSERT_EQ(courante(), 10);
    declencher("acDistributionConsommation");
    auto* f = TrouverFenetre<TFmConsommation>();
    ASSERT_NE(f, nullptr);
    EXPECT_TRUE(f->windowFlags() & Qt::WindowStaysOnTopHint);
    DbGrid* g = f->dbgDistribution;
    EXPECT_EQ(f->dbeDuree->text(), "30");
    EXPECT_EQ(f->dbeNbreLot->text(), "");
    EXPECT_EQ(g->gridModel().headerData(8, Qt::Horizontal, vx::qt::DatasetTableModel::HeaderRole).toString().toStdString(),
              texte(16019));
    auto ble = [&](const char* champ) {
        for (int r = 0; r < g->gridModel().rowCount(); ++r)
            if (g->gridModel().value(r, "DRA_NOM").string() == Ble.nom)
                return g->gridModel().value(r, champ).number();
        return -1.0;
    };
    auto rangBle = [&] {
        for (int r = 0; r < g->gridModel().rowCount(); ++r)
            if (g->gridModel().value(r, "DRA_NOM").string() == Ble.nom)
                return r;
        return -1;
    };

    // The + button on an empty head count gives 1; − does nothing at 1.
    f->spPlusNbreLot->click();
    EXPECT_EQ(f->dbeNbreLot->text(), "1");
    EXPECT_EQ(champRation(10, "RAT_NBREANX"), "1");
    f->spMoinsNbreLot->click();
    EXPECT_EQ(f->dbeNbreLot->text(), "1");
    // Typing "12": 12 after 1, each character posted and recomputed.
    f->dbeNbreLot->setFocus();
    f->dbeNbreLot->selectAll();
    QTest::keyClicks(f->dbeNbreLot, "2");
    EXPECT_EQ(champRation(10, "RAT_NBREANX"), "2");
    EXPECT_DOUBLE_EQ(ble("DRA_KGMBLOT"), 6);
    QTest::keyClick(f->dbeNbreLot, Qt::Key_Backspace);
    QTest::keyClicks(f->dbeNbreLot, "12");
    EXPECT_EQ(champRation(10, "RAT_NBREANX"), "12");
    EXPECT_DOUBLE_EQ(ble("DRA_KGMBLOT"), 36);
    EXPECT_DOUBLE_EQ(ble("DRA_KGMBDUREE"), 36 * 30);
    f->spMoinsDuree->click();
    EXPECT_EQ(f->dbeDuree->text(), "29");
    EXPECT_DOUBLE_EQ(ble("DRA_KGMBDUREE"), 36 * 29);
    QTest::keyClicks(f->dbeDuree, "x.");
    EXPECT_EQ(f->dbeDuree->text(), "29") << "whole numbers only";

    EXPECT_DOUBLE_EQ(ble("DRA_KGMBLOT"), 36);
    EXPECT_DOUBLE_EQ(ble("DRA_KGMBDUREE"), 36 * 29);

    // Losses of 25 %: 3 kg become 4 kg distributed.
    taper(g, rangBle(), 4, "25");
    EXPECT_DOUBLE_EQ(ble("DRA_KGMBDIST"), 4);
    EXPECT_DOUBLE_EQ(ble("DRA_KGMBLOT"), 48);
    taper(g, rangBle(), 13, "600");
    EXPECT_DOUBLE_EQ(ble("DRA_VOLUME"), 48 * 29 / 600.0);
    capturer(f, "consommation.png");

    // Printed up to the last line with a feed.
    ASSERT_TRUE(f->Imprimer(QString::fromStdString(m_root + "conso.pdf")));
    const std::string pdf = pdfText(m_root + "conso.pdf");
    for (const char* t : {"Ensilage de mais", "Ble", "Mineral", "Printemps", "Hangar", "48.0"})
        EXPECT_NE(pdf.find(t), std::string::npos) << t;
    EXPECT_EQ(pdf.find("Ligne sans aliment"), std::string::npos);
    for (int id : {1056, 35001, 35002, 16017, 16019, 16020, 100156})
        EXPECT_NE(pdf.find(texte(id)), std::string::npos) << id;
    capturerPdf(m_root + "conso.pdf", "conso-page1");

    // One window: the command brings it back.
    declencher("acDistributionConsommation");
    EXPECT_EQ(TrouverFenetre<TFmConsommation>(), f);
    f->btFermer->click();
    QApplication::processEvents();
    EXPECT_EQ(TrouverFenetre<TFmConsommation>(), nullptr);
}

// A head count or a duration the window cannot use is refused when the edit ends,
// naming the input and its range; the ration and the edit keep what was there
// before, even when a part typed on the way ("1e3" of "1e308") was a valid number.
TEST_F(StockWindows, CurrentRationStockRefusesHeadCountsAndDurationsOutOfRange)
{
    ASSERT_NO_FATAL_FAILURE(ouvrir());
    ASSERT_EQ(courante(), 10);
    declencher("acDistributionConsommation");
    auto* f = TrouverFenetre<TFmConsommation>();
    ASSERT_NE(f, nullptr);
    f->dbeNbreLot->setFocus();
    QTest::keyClicks(f->dbeNbreLot, "10");
    QTest::keyClick(f->dbeNbreLot, Qt::Key_Return);
    ASSERT_EQ(champRation(10, "RAT_NBREANX"), "10");
    ASSERT_EQ(champRation(10, "RAT_DUREE"), "30");

    struct Cas {
        QLineEdit* edit;
        const char* champ;
        const char* touches;
        TPlageSaisie plage;
        const char* garde;
    };
    const std::vector<Cas> cas = {
        {f->dbeNbreLot, "RAT_NBREANX", "1e308", PlageNombreAnimaux(), "10"},
        {f->dbeNbreLot, "RAT_NBREANX", "-4", PlageNombreAnimaux(), "10"},
        {f->dbeNbreLot, "RAT_NBREANX", "0", PlageNombreAnimaux(), "10"},
        {f->dbeDuree, "RAT_DUREE", "99999", PlageDureeJours(), "30"},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(std::string(c.champ) + " " + c.touches);
        m_ui.clear();
        c.edit->setFocus();
        c.edit->selectAll();
        QTest::keyClicks(c.edit, c.touches);
        QTest::keyClick(c.edit, Qt::Key_Return);
        QApplication::processEvents();
        ASSERT_EQ(m_ui.messages().size(), 1u);
        EXPECT_EQ(m_ui.messages()[0].text, MessageHorsPlage(c.plage));
        EXPECT_EQ(champRation(10, c.champ), c.garde);
        EXPECT_EQ(c.edit->text().toStdString(), c.garde);
    }

    // A number written another way is taken, and shown as the ration holds it.
    m_ui.clear();
    f->dbeNbreLot->setFocus();
    f->dbeNbreLot->selectAll();
    QTest::keyClicks(f->dbeNbreLot, "1e3");
    EXPECT_EQ(f->dbeNbreLot->text(), "1e3") << "left as typed while typing";
    QTest::keyClick(f->dbeNbreLot, Qt::Key_Return);
    EXPECT_TRUE(m_ui.messages().empty());
    EXPECT_EQ(champRation(10, "RAT_NBREANX"), "1000");
    EXPECT_EQ(f->dbeNbreLot->text(), "1000");
}

// The stock window follows the current ration at once: after a switch through
// the ration tabs, and after a head count or duration changed elsewhere, the
// per-batch and per-period amounts are the new ration's, no + or - pressed.
TEST_F(StockWindows, CurrentRationStockFollowsARationSwitchAtOnce)
{
    ASSERT_NO_FATAL_FAILURE(ouvrir());
    ASSERT_EQ(courante(), 10);
    declencher("acDistributionConsommation");
    auto* f = TrouverFenetre<TFmConsommation>();
    ASSERT_NE(f, nullptr);
    QApplication::processEvents();
    DbGrid* g = f->dbgDistribution;
    auto soja = [&](const char* champ) {
        for (int r = 0; r < g->gridModel().rowCount(); ++r)
            if (g->gridModel().value(r, "DRA_NOM").string() == Soja.nom)
                return g->gridModel().value(r, champ).number();
        return -1.0;
    };
    QTabBar* onglets = FmQuantite->tsClasseur;
    int hiver = -1;
    for (int i = 0; i < onglets->count(); ++i)
        if (onglets->tabText(i).contains("Hiver"))
            hiver = i;
    ASSERT_GE(hiver, 0);
    QTest::mouseClick(onglets, Qt::LeftButton, {}, onglets->tabRect(hiver).center());
    QApplication::processEvents();
    ASSERT_EQ(courante(), 30);
    EXPECT_EQ(f->dbeNbreLot->text(), "50");
    EXPECT_EQ(f->dbeDuree->text(), "60");
    // 2 kg of soya a head: 100 kg for the 50 animals, 6,000 kg over 60 days.
    EXPECT_DOUBLE_EQ(soja("DRA_KGMBDIST"), 2);
    EXPECT_DOUBLE_EQ(soja("DRA_KGMBLOT"), 100);
    EXPECT_DOUBLE_EQ(soja("DRA_KGMBDUREE"), 6000);

    // The duration changed by another screen: 45 days, at once.
    auto& rat = *DmRation->RatFichierRation;
    ASSERT_TRUE(rat.edit());
    rat.fieldByName("RAT_DUREE").setAsInteger(45);
    ASSERT_TRUE(rat.post());
    QApplication::processEvents();
    EXPECT_EQ(f->dbeDuree->text(), "45");
    EXPECT_DOUBLE_EQ(soja("DRA_KGMBDUREE"), 4500);

    // Back to the first ration: its own head count (none) and duration.
    int printemps = -1;
    for (int i = 0; i < onglets->count(); ++i)
        if (onglets->tabText(i).contains("Printemps"))
            printemps = i;
    ASSERT_GE(printemps, 0);
    QTest::mouseClick(onglets, Qt::LeftButton, {}, onglets->tabRect(printemps).center());
    QApplication::processEvents();
    ASSERT_EQ(courante(), 10);
    EXPECT_EQ(f->dbeDuree->text(), "30");
    EXPECT_EQ(soja("DRA_KGMBLOT"), -1.0) << "ration 10 has no soya";
    f->btFermer->click();
    QApplication::processEvents();
}

} // namespace
