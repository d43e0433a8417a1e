// The two feeding plans through their dialogs, opened by the Distribution
// menu on a workbook of calculated dairy rations: every choice, list, mode, tab
// and button changes the grid and its synthesis, and the workbook stays as it was.
#include "Capture.h"
#include "AttenteModale.h"
#include "ClasseurPlans.h"
#include "PdfText.h"
#include "ProgrammeFixture.h"

#include "analyses/PlanDebLactation.h"
#include "analyses/PlanDistribution.h"
#include "analyses/forms/FmPlanDeDistribution.h"
#include "analyses/forms/FmPlanDistriDebLactation.h"
#include "core/Edition.h"
#include "platform/text/NumberFormat.h"
#include "ration/RatFichierParamRation.h"
#include "platform/qt/DatasetTableModel.h"
#include "platform/qt/DbGridHeader.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QTabBar>
#include <QTest>
#include <QToolButton>

#include <cstdlib>

namespace {

using namespace plans;

class PlansDistribution : public ProgrammeFixture {
protected:
    // Collective 10 (20 L), full lactation 20 (30 L), early lactation 30 (35 L,
    // week 6), dry 40, a low-yield collective 50 (15 L) and a second early
    // ration 60 (33 L, week 2) whose only production concentrate is 3.25 kg of
    // soybean meal. Without calculated collectives, 10 and 50 have no permitted milk.
    std::string classeur(bool collectivesCalculees = true)
    {
        ClasseurPlans c;
        const double permisCollective = collectivesCalculees ? 20 : 0;
        c.ration({.no = 10, .type = 10010, .libelle = "Collective", .permis = permisCollective});
        c.ration({.no = 20, .type = 10020, .libelle = "Pleine", .permis = 30, .stade = 17, .etat = 2.5, .ecart = 0.25,
                  .duree = 100, .valeur9 = 0.3, .ufl5 = 0.4});
        c.ration({.no = 30, .type = 10030, .libelle = "Debut", .permis = 35, .stade = 6, .tb = 42, .tp = 30,
                  .ecart = -0.5, .valeur9 = -0.6, .ufl5 = -2});
        c.ration({.no = 40, .type = 10040, .libelle = "Tarie", .etat = 3.5, .ecart = 0.5, .duree = 60,
                  .valeur9 = 0.4, .ufl5 = 0.5});
        c.ration({.no = 50, .type = 10010, .libelle = "Faibles", .permis = collectivesCalculees ? 15.0 : 0.0});
        c.ration({.no = 60, .type = 10030, .libelle = "Debut soja", .permis = 33, .stade = 2, .tb = 41, .tp = 31,
                  .ecart = -0.4, .valeur9 = -0.5, .ufl5 = -1.5});
        c.ligne(10, 10, Mais, 12);
        c.ligneBrut(10, 20, Ble, 2);
        c.ligneBrut(10, 30, Mineral, 0.2);
        c.ligne(20, 10, Mais, 15);
        c.ligneBrut(20, 20, Ble, 5);
        c.ligneBrut(20, 30, Soja, 1);
        c.ligne(30, 10, Mais, 14);
        c.ligneBrut(30, 20, Ble, 4);
        c.ligneBrut(30, 30, Soja, 2);
        c.ligneBrut(30, 40, Colza, 4);
        c.ligne(40, 10, Foin, 10);
        c.ligneBrut(40, 20, Soja, 2);
        c.ligne(50, 10, Mais, 10);
        c.ligne(60, 10, Mais, 13);
        c.ligneBrut(60, 20, Ble, 2);
        c.ligneBrut(60, 30, Soja, 3.25);
        const std::string chemin = m_root + "Plans.rat";
        EXPECT_TRUE(c.enregistrer(chemin));
        return chemin;
    }
    void ouvrir(bool collectivesCalculees = true)
    {
        ASSERT_NO_FATAL_FAILURE(administrateur());
        ASSERT_NO_FATAL_FAILURE(ouvrirFenetre(classeur(collectivesCalculees)));
        m_courante = courante();
        m_lignes = DmRation->RatFichierDetailRation->recordCount();
        for (auto* t : DmRation->TablesDuClasseur().Toutes())
            m_modifiees.push_back(t->ModifiedFlag);
    }
    // Nothing the plans did stays in the workbook.
    void inchange()
    {
        EXPECT_EQ(courante(), m_courante);
        EXPECT_EQ(RatApp->NoRation, m_courante);
        EXPECT_EQ(DmRation->RatFichierDetailRation->recordCount(), m_lignes);
        EXPECT_TRUE(DmRation->RatFichierDetailRation->filtered());
        EXPECT_TRUE(DmRation->RatFichierResultatRation->filtered());
        std::vector<bool> modifiees;
        for (auto* t : DmRation->TablesDuClasseur().Toutes())
            modifiees.push_back(t->ModifiedFlag);
        EXPECT_EQ(modifiees, m_modifiees);
        EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    }
    static QString titre(vx::qt::DbGrid* g, int col, int role = Qt::DisplayRole)
    {
        return g->gridModel().headerData(col, Qt::Horizontal, role).toString();
    }
    static QString cellule(vx::qt::DbGrid* g, int row, int col) { return g->gridModel().displayText(row, col); }
    // The grid row whose name cell reads nom (the first one), -1 when none.
    static int rangee(vx::qt::DbGrid* g, const QString& nom)
    {
        for (int r = 0; r < g->gridModel().rowCount(); ++r)
            if (cellule(g, r, 1) == nom)
                return r;
        return -1;
    }
    static std::string remplacer(std::string texte, const std::string& valeur)
    {
        return texte.replace(texte.find("%s"), 2, valeur);
    }
    static int visibles(vx::qt::DbGrid* g)
    {
        int n = 0;
        for (int i = 0; i < g->columnCount(); ++i)
            n += !g->isColumnHidden(i);
        return n;
    }
    int m_courante = 0;
    int m_lignes = 0;
    std::vector<bool> m_modifiees;
};

TEST_F(PlansDistribution, PlanByMilkLevelFollowsEveryChoice)
{
    ASSERT_NO_FATAL_FAILURE(ouvrir());
    bool vu = false;
    quandModal<TFmPlanDeDistribution>([&](TFmPlanDeDistribution* d) {
        vu = true;
        d->resize(1300, 700);
        d->show();
        QApplication::processEvents();
        vx::qt::DbGrid* g = d->dgPlanDistri;
        EXPECT_FALSE(d->pnCache->isVisible());
        EXPECT_EQ(d->cbRationCollective->count(), 2);
        EXPECT_EQ(d->cbRationCollectiveLow->count(), 3);
        EXPECT_EQ(d->cbRationLactation->count(), 1);
        // 20 -> 30 L: eight step items after the empty one, the first chosen.
        EXPECT_EQ(d->cb->count(), 9);
        EXPECT_EQ(d->cb->currentText(), "6 x 1.5 L");
        EXPECT_FALSE(d->cbLow->isEnabled());
        EXPECT_EQ(g->gridModel().rowCount(), 4);
        EXPECT_EQ(visibles(g), 10);
        EXPECT_EQ(titre(g, 2), "20.0 L");
        EXPECT_EQ(titre(g, 9), "30.0 L");
        EXPECT_EQ(titre(g, 3, vx::qt::DatasetTableModel::HeaderRole), " -- 6 x 1.5 L -->");
        int debut = 0, fin = 0;
        g->titleHeader().headerRun(5, debut, fin);
        EXPECT_EQ(debut, 3);
        EXPECT_EQ(fin, 8) << "one header over the steps' columns";
        EXPECT_TRUE(g->gridModel().headerData(2, Qt::Horizontal, Qt::FontRole).value<QFont>().bold());
        EXPECT_EQ(g->gridModel().headerData(9, Qt::Horizontal, Qt::ForegroundRole).value<QBrush>().color(),
                  QColor(128, 0, 0));
        EXPECT_EQ(cellule(g, 0, 1), "Ensilage de mais");
        EXPECT_EQ(cellule(g, 0, 2), "12.00");
        EXPECT_EQ(cellule(g, 0, 3), "12.45");
        EXPECT_EQ(d->dgCumuls->gridModel().rowCount(), 3);
        EXPECT_EQ(cellule(d->dgCumuls, 0, 2), "12.00");
        capturer(d, "plan-distribution.png");

        // No step: only the rations' columns.
        d->cb->setCurrentIndex(0);
        EXPECT_EQ(visibles(g), 4);
        EXPECT_EQ(titre(g, 3), "30.0 L");
        d->cb->setCurrentIndex(2);
        EXPECT_EQ(visibles(g), 8);
        EXPECT_EQ(titre(g, 3), "22.0 L");

        // Every feed as fed: the silage in kg as fed, its dry matter still summed.
        d->cbTypeAffichage->setCurrentIndex(1);
        EXPECT_EQ(cellule(g, 0, 2), "36.36");
        EXPECT_EQ(cellule(d->dgCumuls, 0, 2).toStdString(), vx::formatFloat("0.00", 12.0 / 0.33 * 0.33));
        d->cbTypeAffichage->setCurrentIndex(0);

        // The low-yield ration: its column first, in green, and its own steps.
        d->cbRationCollectiveLow->setCurrentIndex(2);
        EXPECT_TRUE(d->cbLow->isEnabled());
        EXPECT_EQ(d->cbLow->currentText(), "3 x 1.5 L");
        EXPECT_EQ(titre(g, 2), "15.0 L");
        EXPECT_EQ(titre(g, 6), "20.0 L");
        EXPECT_EQ(g->gridModel().headerData(2, Qt::Horizontal, Qt::ForegroundRole).value<QBrush>().color(),
                  QColor(0, 128, 0));
        d->cbLow->setCurrentIndex(0);
        EXPECT_EQ(titre(g, 3), "20.0 L");

        // Costs on the second tab.
        d->tcCumuls->setCurrentIndex(1);
        EXPECT_EQ(d->dgCumuls->gridModel().rowCount(), 1);
        d->tcCumuls->setCurrentIndex(0);
        EXPECT_EQ(d->dgCumuls->gridModel().rowCount(), 3);

        // The low-yield ration as the collective one, above the low choice: no plan.
        d->cbRationCollective->setCurrentIndex(1);
        d->cbRationCollectiveLow->setCurrentIndex(1);
        EXPECT_TRUE(d->pnCache->isVisible());
        EXPECT_EQ(d->pnCache->text().toStdString(), texte(100098));
        EXPECT_FALSE(d->btImprimer->isEnabled());
        EXPECT_FALSE(d->tcCumuls->isEnabled());
        EXPECT_TRUE(d->cbRationCollectiveLow->isVisible()) << "the choices stay at hand";
        d->cbRationCollectiveLow->setCurrentIndex(0);
        EXPECT_FALSE(d->pnCache->isVisible());
        EXPECT_TRUE(d->btImprimer->isEnabled());

        // Printed: the milk levels over their columns, the feeds, their
        // quantities and the synthesis rows of the tab in view.
        d->cbRationCollective->setCurrentIndex(0);
        d->cb->setCurrentIndex(2);
        ASSERT_TRUE(d->Imprimer(QString::fromStdString(m_root + "plan.pdf")));
        copierCapture(m_root + "plan.pdf", "plan.pdf");
        const std::string pdf = pdfText(m_root + "plan.pdf");
        for (const char* t : {"20.0 L", "22.0 L", "28.0 L", "30.0 L", "Ensilage de mais", "Tourteau de soja", "12.00",
                              "15.00", "Collective (20.0 L)", "Pleine (30.0 L)"})
            EXPECT_NE(pdf.find(t), std::string::npos) << t;
        for (int id : {1057, 35000, 35010, 17001, 17002, 17003})
            EXPECT_NE(pdf.find(texte(id)), std::string::npos) << id;
        EXPECT_EQ(pdf.find("32.0 L"), std::string::npos) << "no column beyond the full lactation";
        EXPECT_EQ(pdf.find(texte(17004)), std::string::npos) << "the costs are on the other tab";
        capturerPdf(m_root + "plan.pdf", "plan-page1");
        // Without its template: the path, the print error, nothing printed.
        std::filesystem::remove(m_root + "Data/VxPlan.rtm");
        m_ui.clear();
        EXPECT_FALSE(d->Imprimer(QString::fromStdString(m_root + "absent.pdf")));
        ASSERT_FALSE(m_ui.messages().empty());
        EXPECT_NE(m_ui.messages()[0].text.find("VxPlan.rtm"), std::string::npos);
        EXPECT_EQ(m_ui.errorBoxes(), std::vector<std::string>{texte(100000)});
        EXPECT_FALSE(exists("absent.pdf"));
        d->btFermer->click();
    });
    declencher("acPlanDeDistribution");
    EXPECT_TRUE(vu);
    inchange();
}

TEST_F(PlansDistribution, EconomicsRowsInTheOtherEditionWithOneMessage)
{
    ASSERT_NO_FATAL_FAILURE(ouvrir());
    EditionAlternativeForcee autre;
    int lignes = 0;
    std::size_t messages = 0;
    quandModal<TFmPlanDeDistribution>([&](TFmPlanDeDistribution* d) {
        messages = m_ui.messages().size();
        d->tcCumuls->setCurrentIndex(1);
        lignes = d->dgCumuls->gridModel().rowCount();
        d->btFermer->click();
    });
    // The herd level taken out of every ration's economic parameters.
    auto& par = *DmRation->RatFichierParamRation;
    const bool filtre = par.filtered();
    par.setFiltered(false);
    for (par.first(); !par.eof();)
        if (par.fieldByName("PAR_ID").asString() == "ECONIVETABLE")
            par.remove();
        else
            par.next();
    par.setFiltered(filtre);
    m_modifiees.clear();
    for (auto* t : DmRation->TablesDuClasseur().Toutes())
        m_modifiees.push_back(t->ModifiedFlag);
    m_ui.clear();
    declencher("acPlanDeDistribution");
    EXPECT_EQ(lignes, 7);
    // Fifteen columns' replacement costs divide by the missing herd level: one message.
    EXPECT_EQ(messages, 1u);
    inchange();
}

TEST_F(PlansDistribution, EarlyLactationPlanFollowsChoicesButtonsAndTabs)
{
    ASSERT_NO_FATAL_FAILURE(ouvrir());
    bool vu = false;
    quandModal<TFmPlanDistriDebLactation>([&](TFmPlanDistriDebLactation* d) {
        vu = true;
        d->resize(1300, 720);
        d->show();
        QApplication::processEvents();
        vx::qt::DbGrid* g = d->dgPlanTrans;
        EXPECT_FALSE(d->pnCache->isVisible());
        EXPECT_EQ(d->cbTarie->currentIndex(), 1);
        EXPECT_EQ(d->cbCollective->count(), 3);
        EXPECT_EQ(d->Plan().s, 6);
        EXPECT_EQ(titre(g, 2), QString::fromStdString(texte(17049)));
        EXPECT_EQ(titre(g, 7), "1");
        EXPECT_EQ(titre(g, 3, vx::qt::DatasetTableModel::HeaderRole), QString::fromStdString(texte(17015)));
        int debut = 0, fin = 0;
        g->titleHeader().headerRun(4, debut, fin);
        EXPECT_EQ(debut, 2);
        EXPECT_EQ(fin, 5);
        EXPECT_EQ(g->gridModel().headerData(12, Qt::Horizontal, Qt::ForegroundRole).value<QBrush>().color(),
                  QColor(0, 128, 0))
            << "week s in green";
        EXPECT_EQ(g->gridModel().rowCount(), 6);
        EXPECT_EQ(d->edRythme->text(), "100");
        EXPECT_EQ(d->dgCumuls->gridModel().rowCount(), 6);
        EXPECT_EQ(cellule(d->dgCumuls, 0, 7), "24.8");
        capturer(d, "plan-debut-lactation.png");

        for (int i = 0; i < 10; ++i)
            d->spMoreConcDeb->click();
        EXPECT_EQ(d->edConcDeb->text(), "1.0");
        // 3 kg more in 6 weeks: 71.4 g a day, the least rate 80.
        EXPECT_EQ(d->edRythme->text(), "80");
        EXPECT_TRUE(d->cbRythmeAuto->isChecked());
        d->spMoreRythme->click();
        EXPECT_EQ(d->edRythme->text(), "90");
        EXPECT_FALSE(d->cbRythmeAuto->isChecked());
        d->spLessRythme->click();
        d->spLessRythme->click();
        EXPECT_EQ(d->edRythme->text(), "80") << "never below the least rate";
        d->spLessConcDeb->click();
        EXPECT_EQ(d->edConcDeb->text(), "0.9");

        // Another display mode rebuilds the plan with the rhythm computed again.
        d->cbTypeAffichage->setCurrentIndex(1);
        EXPECT_TRUE(d->cbRythmeAuto->isChecked());
        EXPECT_EQ(d->edRythme->text(), "80");

        d->tcCumuls->setCurrentIndex(1);
        EXPECT_EQ(d->dgCumuls->gridModel().rowCount(), 3);
        d->tcCumuls->setCurrentIndex(2);
        EXPECT_EQ(d->pnSynthese->currentWidget(), d->pnBilanEtat);
        EXPECT_FALSE(d->lbPerteNEC->text().isEmpty());
        EXPECT_FALSE(d->lbPerteLait->text().isEmpty());
        capturer(d, "plan-debut-lactation-bilan.png");
        d->tcCumuls->setCurrentIndex(0);
        EXPECT_EQ(d->pnSynthese->currentWidget(), d->dgCumuls);

        // Printed with every synthesis row of the three tabs, week s in bold.
        ASSERT_TRUE(d->Imprimer(QString::fromStdString(m_root + "debut.pdf")));
        copierCapture(m_root + "debut.pdf", "debut.pdf");
        EXPECT_EQ(d->dgCumuls->gridModel().rowCount(), 6) << "the tab's rows again after the print";
        const std::string pdf = pdfText(m_root + "debut.pdf");
        for (const char* t : {"Ensilage de mais", "Tourteau de colza", "Foin", "24.8", "Debut (35.0 L)", "80"})
            EXPECT_NE(pdf.find(t), std::string::npos) << t;
        for (int id : {1103, 17028, 17050, 17001, 17003, 17045, 17048, 35011})
            EXPECT_NE(pdf.find(texte(id)), std::string::npos) << id;
        EXPECT_NE(pdf.find(d->lbPerteLait->text().toStdString()), std::string::npos);
        capturerPdf(m_root + "debut.pdf", "debut-page1");

        // The low-yield ration as the collective one: its concentrates are none.
        d->cbCollective->setCurrentIndex(2);
        EXPECT_FALSE(d->pnCache->isVisible());
        // No dry ration: no plan, the tables as they were; the message asks for
        // the dry ration only, and nothing is printed that is not shown.
        const int rows = g->gridModel().rowCount();
        d->cbTarie->setCurrentIndex(0);
        EXPECT_TRUE(d->pnCache->isVisible());
        std::string attendu = texte(100322);
        attendu.replace(attendu.find("%s"), 2, texte(100323));
        EXPECT_EQ(d->pnCache->text().toStdString(), attendu);
        EXPECT_EQ(d->pnCache->text().toStdString().find(texte(100326)), std::string::npos);
        EXPECT_EQ(g->gridModel().rowCount(), rows);
        EXPECT_FALSE(d->btImprimer->isEnabled());
        EXPECT_FALSE(d->Imprimer(QString::fromStdString(m_root + "sans-plan.pdf")));
        EXPECT_FALSE(exists("sans-plan.pdf"));
        d->cbTarie->setCurrentIndex(1);
        EXPECT_FALSE(d->pnCache->isVisible());
        EXPECT_TRUE(d->btImprimer->isEnabled());
        d->btFermer->click();
    });
    declencher("acPlanDeDistriDebLact");
    EXPECT_TRUE(vu);
    inchange();
}

TEST_F(PlansDistribution, PlanByMilkLevelNamesTheProductionThatHasNoCalculatedRation)
{
    ASSERT_NO_FATAL_FAILURE(ouvrir(false));
    bool vu = false;
    quandModal<TFmPlanDeDistribution>([&](TFmPlanDeDistribution* d) {
        vu = true;
        d->show();
        QApplication::processEvents();
        // A full-lactation ration is there and shows; the cover asks only for
        // what is missing, a calculated ration of the collective production.
        EXPECT_EQ(d->cbRationLactation->currentText(), "Pleine (30.0 L)");
        EXPECT_TRUE(d->pnCache->isVisible());
        EXPECT_EQ(d->pnCache->text().toStdString(), remplacer(texte(109864), texte(210010)));
        EXPECT_EQ(d->pnCache->text().toStdString().find(texte(210020)), std::string::npos);
        EXPECT_FALSE(d->btImprimer->isEnabled());
        capturer(d, "plan-distribution-sans-collective.png");
        d->btFermer->click();
    });
    declencher("acPlanDeDistribution");
    EXPECT_TRUE(vu);
    inchange();
}

TEST_F(PlansDistribution, EarlyPlanRateButtonsDriveTheRampAndTheChoiceStays)
{
    ASSERT_NO_FATAL_FAILURE(ouvrir());
    bool vu = false;
    quandModal<TFmPlanDistriDebLactation>([&](TFmPlanDistriDebLactation* d) {
        vu = true;
        d->resize(1300, 720);
        d->show();
        QApplication::processEvents();
        EXPECT_EQ(d->cbDebLact->currentIndex(), 1) << "the first early ration on a first opening";
        d->cbDebLact->setCurrentIndex(2);
        ASSERT_FALSE(d->pnCache->isVisible());
        ASSERT_EQ(d->Plan().s, 2);
        vx::qt::DbGrid* g = d->dgPlanTrans;
        const int soja = rangee(g, "Tourteau de soja");
        ASSERT_GE(soja, 0);
        // Grid columns: 5 week -1, 7 week 1, 8 week 2 (the early ration's), 9 week 3.
        // The dry ration's 2 kg of soybean in week -1, the early 3.25 kg in week
        // 2: 0.625 kg a week, 89.3 g a day, shown as the 10 g above.
        EXPECT_EQ(d->edRythme->text(), "90");
        EXPECT_EQ(cellule(g, soja, 5), "0.00");
        EXPECT_EQ(cellule(g, soja, 7), "2.63");
        EXPECT_EQ(cellule(g, soja, 8), "3.25") << "the early ration's week holds the early ration";
        EXPECT_EQ(cellule(g, soja, 9), "2.97") << "then straight to the full ration's 1 kg in week 10";
        capturer(d, "plan-debut-soja.png");

        // The rate field takes no typing (Return would press the print button,
        // the dialog's default); its buttons set it.
        EXPECT_TRUE(d->edRythme->isReadOnly());
        d->edRythme->setFocus();
        QTest::keyClicks(d->edRythme, "130");
        QTest::keyClick(d->edRythme, Qt::Key_Tab);
        EXPECT_EQ(d->edRythme->text(), "90");
        EXPECT_EQ(cellule(g, soja, 7), "2.63");
        QTest::mouseClick(d->spMoreRythme, Qt::LeftButton);
        EXPECT_EQ(d->edRythme->text(), "100");
        EXPECT_FALSE(d->cbRythmeAuto->isChecked());
        EXPECT_EQ(cellule(g, soja, 7), "2.70");
        EXPECT_EQ(cellule(g, soja, 8), "3.25");
        for (int i = 0; i < 3; ++i)
            QTest::mouseClick(d->spLessRythme, Qt::LeftButton);
        EXPECT_EQ(d->edRythme->text(), "90") << "slower, week 2 would need a larger step";
        EXPECT_EQ(cellule(g, soja, 7), "2.63");
        d->btFermer->click();
    });
    declencher("acPlanDeDistriDebLact");
    ASSERT_TRUE(vu);

    // Opened again on the same workbook: the early ration chosen last time.
    vu = false;
    quandModal<TFmPlanDistriDebLactation>([&](TFmPlanDistriDebLactation* d) {
        vu = true;
        EXPECT_EQ(d->cbDebLact->currentText(), "Debut soja (33.0 L)");
        EXPECT_EQ(d->Plan().s, 2);
        EXPECT_TRUE(d->cbRythmeAuto->isChecked());
        EXPECT_EQ(d->edRythme->text(), "90");
        EXPECT_EQ(d->cbTarie->currentIndex(), 1);
        d->btFermer->click();
    });
    declencher("acPlanDeDistriDebLact");
    EXPECT_TRUE(vu);
    inchange();
}

} // namespace
