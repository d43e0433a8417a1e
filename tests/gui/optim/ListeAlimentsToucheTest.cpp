// The candidate-feed list reached as the user reaches it: F7 on a line of the
// quantities screen's optimisation view opens it, feeds are added through the
// picker, and validation writes the line back as a choice list. The key does
// nothing in the classic view.
#include "core/RatApplication.h"
#include "core/Traductor.h"
#include "feeds/DmAliments.h"
#include "feeds/RatFichierAliment.h"
#include "feeds/forms/FmSelectionAliments.h"
#include "mainwindow/forms/FmPrincipale.h"
#include "mainwindow/forms/FmQuantite.h"
#include "optim/CalculMelange.h"
#include "optim/forms/FmListeAlimentsOptim.h"
#include "platform/dataset/Dataset.h"
#include "platform/qt/DatasetTableModel.h"
#include "platform/qt/DbGrid.h"
#include "ration/DmRation.h"
#include "ration/RatFichierDetailRation.h"
#include "ration/RatFichierRation.h"

#include "AttenteModale.h"
#include "ProgrammeFixture.h"
#include "GuiTestMain.h"

#include <QApplication>
#include <QCoreApplication>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <memory>
#include <tuple>

namespace {

// A line as (kind, rank, feed).
using Forme = std::tuple<int, int, int>;

class ListeAlimentsTouche : public ProgrammeFixture {
protected:
    void SetUp() override
    {
        ProgrammeFixture::SetUp();
        ASSERT_NO_FATAL_FAILURE(administrateurAvecAliments());
        RatApp->Utilisateur->DroitsUtilisateur.fill(true);
        ASSERT_NO_FATAL_FAILURE(ouvrirFenetre(uneVache("Touche.rat", [](TDmRation& dm) {
            dm.RatFichierRation->first();
            auto occupe = dm.Occuper();
            auto& l = *dm.RatFichierDetailRation;
            dm.AfficherLignes(true);
            while (!l.isEmpty()) {
                l.first();
                EXPECT_TRUE(l.remove());
            }
            for (auto [ordre, noali, nom] : {std::tuple{10, 101, "Foin"}, std::tuple{20, 301, "Orge"}}) {
                EXPECT_TRUE(l.append());
                l.fieldByName("DRA_ORDRE").setAsInteger(ordre);
                l.fieldByName("DRA_TYPE1LIGNE").setAsInteger(1);
                l.fieldByName("DRA_TYPE2LIGNE").setAsInteger(0);
                l.fieldByName("DRA_NOALI").setAsInteger(noali);
                l.fieldByName("DRA_NOM").setAsString(nom);
                l.fieldByName("DRA_TYPE").setAsString(noali == 101 ? "33000" : "33001");
                l.fieldByName("DRA_COUT1").setAsFloat(150);
                EXPECT_TRUE(l.post());
            }
            dm.AfficherLignes(false);
        })));
        FmQuantite->activateWindow();
        m_ui.clear();
    }
    // The lines of an order, whatever the filter, by rank.
    static std::vector<Forme> lignes(int ordre)
    {
        auto& l = t();
        const bool filtre = l.filtered();
        const vx::Bookmark b = l.bookmark();
        l.setFiltered(false);
        std::vector<Forme> v;
        for (l.first(); !l.eof(); l.next())
            if (l.fieldByName("DRA_ORDRE").asInteger() == ordre)
                v.emplace_back(l.fieldByName("DRA_TYPE1LIGNE").asInteger(), l.fieldByName("DRA_TYPE2LIGNE").asInteger(),
                               l.fieldByName("DRA_NOALI").asInteger());
        l.setFiltered(filtre);
        l.gotoBookmark(b);
        std::sort(v.begin(), v.end(), [](const Forme& a, const Forme& b) { return std::get<1>(a) < std::get<1>(b); });
        return v;
    }
    // F7 in the line grid of the view shown, on the line of that order; act
    // runs in the list when it opens. Whether it opened.
    bool f7(int ordre, std::function<void(TFmListeAlimentsOptim*)> act, int essais = 250)
    {
        vx::qt::DbGrid* g = FmQuantite->pnOptimize->isVisible() ? FmQuantite->dbgAlimOptim : FmQuantite->dbgDetailTitre;
        EXPECT_TRUE(t().locate("DRA_ORDRE", vx::Variant(std::int32_t(ordre))));
        focaliser(g, "DRA_NOM");
        bool vu = false;
        const QPointer<QTimer> attente = quandModal<TFmListeAlimentsOptim>(
            [&](TFmListeAlimentsOptim* d) {
                vu = true;
                act(d);
            },
            essais);
        QTest::keyClick(g, Qt::Key_F7);
        QCoreApplication::processEvents();
        arreter(attente);
        return vu;
    }
};

TEST_F(ListeAlimentsTouche, F7OnALineMakesItAChoiceListOfThePickedFeeds)
{
    // The classic view has no candidate list.
    EXPECT_FALSE(f7(10, [](TFmListeAlimentsOptim* d) { d->btAnnuler->click(); }, 10));
    EXPECT_EQ(lignes(10), (std::vector<Forme>{{1, 0, 101}}));

    QTest::keyClick(m_w.get(), Qt::Key_F9);
    QCoreApplication::processEvents();
    ASSERT_TRUE(m_w->VueOptimisation());
    std::vector<int> nos;
    const bool ouvert = f7(10, [&](TFmListeAlimentsOptim* d) {
        EXPECT_EQ(d->windowTitle().toStdString(), texte(5015));
        // The line's feed is the first candidate.
        auto& m = d->dbgAlimOptim->gridModel();
        ASSERT_EQ(m.rowCount(), 1);
        EXPECT_EQ(int(m.value(0, "DRA_NOALI").number()), 101);
        // Two feeds marked in the picker and added.
        const QPointer<QTimer> choix = quandModal<TFmSelectionAliments>([&](TFmSelectionAliments* p) {
            vx::Dataset& aliments = *DmAliments->RatFichierAliment;
            aliments.first();
            nos.push_back(aliments.fieldByName("ALI_NO").asInteger());
            p->Marquer();
            aliments.next();
            nos.push_back(aliments.fieldByName("ALI_NO").asInteger());
            p->btAjouter->click();
        });
        d->btAdd->click();
        arreter(choix);
        EXPECT_EQ(m.rowCount(), 3);
        d->btValider->click();
    });
    ASSERT_TRUE(ouvert);
    ASSERT_EQ(nos.size(), 2u);
    EXPECT_EQ(lignes(10), (std::vector<Forme>{{2, 0, 101}, {2, 1, nos[0]}, {2, 2, nos[1]}}));
    EXPECT_EQ(lignes(20), (std::vector<Forme>{{1, 0, 301}})) << "the next line stays";
    EXPECT_TRUE(DmRation->RatFichierRation->ModifiedFlag);
    EXPECT_TRUE(FmQuantite->dbgAlimOptim->selectedRows().empty());
    // At most the notice naming the candidates without a price.
    ASSERT_LE(m_ui.messages().size(), 1u);
    if (!m_ui.messages().empty())
        EXPECT_EQ(m_ui.messages()[0].text.rfind(Texte(TexteAlimentsSansPrix), 0), 0u);
}

} // namespace
