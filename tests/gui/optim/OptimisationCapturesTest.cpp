// Pictures of the optimisation's windows to be looked at, taken only when
// VELANTIX_CAPTURE names a folder: the progress window during the choice study
// of the optimisation fixture workbook, which shows too briefly to be caught
// from outside, and the choice results after it.
#include "core/RatApplication.h"
#include "mainwindow/forms/FmPrincipale.h"
#include "mainwindow/forms/FmQuantite.h"
#include "optim/forms/FmAbortOptim.h"
#include "optim/forms/FmOptimChoiceResults.h"
#include "ration/DmRation.h"
#include "ration/RatFichierRation.h"

#include "Capture.h"
#include "ProgrammeFixture.h"
#include "GuiTestMain.h"

#include <QApplication>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QPixmap>
#include <QPushButton>
#include <QScreen>
#include <QTabBar>
#include <QTest>
#include <QTimer>

#include <cstdlib>
#include <filesystem>

namespace {

class OptimisationCaptures : public ProgrammeFixture {};

TEST_F(OptimisationCaptures, ProgressAndChoiceResultsOfTheStudy)
{
    // The pictures need a folder to go into, so without one the test has nothing to do.
    if (!dossierCaptures())
        GTEST_SKIP() << "set VELANTIX_CAPTURE to take the pictures";
    administrateur();
    RatApp->Utilisateur->DroitsUtilisateur.fill(true);
    const std::string fichier = m_root + "Optimisation.rat";
    // The test works on a copy in the fixture's folder; overwrite_existing keeps a copy left by an
    // earlier run from failing the copy.
    std::filesystem::copy_file(std::string(VELANTIX_TEST_DATA) + "/workbooks/Optimisation.rat", fichier,
                               std::filesystem::copy_options::overwrite_existing);
    ASSERT_NO_FATAL_FAILURE(ouvrirFenetre(fichier));
    // The choice study is ration 50.
    for (QTabBar* onglets : {FmQuantite->tsRations, FmQuantite->tsClasseur})
        for (int i = 0; i < onglets->count() && courante() != 50; ++i) {
            onglets->setCurrentIndex(i);
            // Lets the tab change make its ration current before the loop condition reads
            // courante() again.
            QCoreApplication::processEvents();
        }
    ASSERT_EQ(courante(), 50);
    QTest::keyClick(m_w.get(), Qt::Key_F9);
    QCoreApplication::processEvents();
    ASSERT_TRUE(m_w->VueOptimisation());

    bool progres = false, resultats = false;
    QTimer veille;
    veille.setInterval(0);
    // A zero-interval timer ticks each time an event loop runs, including the loops run during the
    // study, so it can catch the progress window in the short time it shows; it stops itself first
    // so it takes only one picture.
    QObject::connect(&veille, &QTimer::timeout, [&] {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* f = dynamic_cast<TFmAbortOptim*>(w); f && f->isVisible() && !progres) {
                veille.stop();
                f->raise();
                progres = capturerToutEcran("progression-etude.png");
            }
    });
    veille.start();
    QTimer lecture;
    lecture.setInterval(50);
    // Polls for the modal choice results window, takes its picture, then closes it with its button
    // so the study's run can end.
    QObject::connect(&lecture, &QTimer::timeout, [&] {
        if (auto* r = dynamic_cast<TFmOptimChoiceResults*>(QApplication::activeModalWidget())) {
            lecture.stop();
            r->raise();
            resultats = capturerToutEcran("resultats-etude.png");
            r->btFermer->click();
        }
    });
    lecture.start();
    FmQuantite->dbgAlimOptim->setFocus();
    // Both timers are started before F3 because they do their work while this key's calculation is
    // still running.
    QTest::keyClick(m_w.get(), Qt::Key_F3);
    QCoreApplication::processEvents();
    // Stopped here in case either window never appeared, so neither timer ticks after the test.
    veille.stop();
    lecture.stop();
    EXPECT_TRUE(progres);
    EXPECT_TRUE(resultats);
    DmRation->RatFichierRation->ModifiedFlag = false;
}

} // namespace
