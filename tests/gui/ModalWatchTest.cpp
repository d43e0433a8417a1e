// The helpers that answer the boxes of window tests: on real time, however
// late the box comes; a box nobody answers fails the test and is closed, so
// that the exec waiting in it returns.
#include "AttenteModale.h"
#include "GuiTestMain.h"
#include "ModalWatch.h"
#include "RationDialogsFixture.h"

#include <QElapsedTimer>
#include <QFileDialog>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

namespace {

using namespace std::chrono_literals;

// A box run as the program runs one, in its own exec, under the test's own
// guard: whatever the helpers do, the guard closes the box after `garde`, so
// that the test fails rather than hangs.
struct BoiteGardee {
    QMessageBox boite{QMessageBox::Warning, "Velantix", "Enregistrer ?", QMessageBox::Ok | QMessageBox::Cancel};
    bool fermeeParLaGarde = false;

    int executer(std::chrono::milliseconds garde)
    {
        QTimer t;
        t.setSingleShot(true);
        QObject::connect(&t, &QTimer::timeout, &boite, [this] {
            if (boite.isVisible()) {
                fermeeParLaGarde = true;
                boite.done(-1);
            }
        });
        t.start(garde);
        return boite.exec();
    }
};

// The failures `run` records, kept from the test's result.
std::vector<std::string> echecs(const std::function<void()>& run)
{
    ::testing::TestPartResultArray parts;
    {
        ::testing::ScopedFakeTestPartResultReporter espion(
            ::testing::ScopedFakeTestPartResultReporter::INTERCEPT_ONLY_CURRENT_THREAD, &parts);
        run();
    }
    std::vector<std::string> v;
    for (int i = 0; i < parts.size(); ++i)
        v.emplace_back(parts.GetTestPartResult(i).message());
    return v;
}

struct AccesRation : RationDialogsFixture {
    using RationDialogsFixture::quandModal;
};

// More of the loop's 20 ms turns than any polling count of the helpers ever
// allowed (250) go by before the boxes come: each helper still answers one.
TEST(ModalWatch, BoxesThatComeLateAreStillAnswered)
{
    std::vector<std::string> repondus;
    const auto repondre = [&repondus](const char* aide, QWidget* w) {
        auto* boite = qobject_cast<QMessageBox*>(w);
        ASSERT_NE(boite, nullptr) << aide;
        repondus.emplace_back(aide);
        boite->button(QMessageBox::Ok)->click();
    };
    vxtest::whenModal([&](QWidget* w) { repondre("whenModal", w); });
    const QPointer<QTimer> attente = quandModal<QMessageBox>([&](QMessageBox* b) { repondre("quandModal", b); });
    AccesRation::quandModal<QMessageBox>([&](QMessageBox& b) { repondre("RationDialogsFixture", &b); });

    int tours = 0;
    QTimer chargee;
    QObject::connect(&chargee, &QTimer::timeout, [&tours] { ++tours; });
    chargee.start(20);
    while (tours < 260)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    chargee.stop();

    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        BoiteGardee b;
        EXPECT_EQ(b.executer(20s), QMessageBox::Ok);
        EXPECT_FALSE(b.fermeeParLaGarde);
    }
    std::sort(repondus.begin(), repondus.end());
    EXPECT_EQ(repondus, (std::vector<std::string>{"RationDialogsFixture", "quandModal", "whenModal"}));
    arreter(attente);
}

// A box that nothing answers fails the test on real time and is closed through
// its own API, so that the exec waiting in it returns: the one no watch waits
// for, the one a watch for another dialog sees while it waits, and the one an
// act left open (a click that missed).
TEST(ModalWatch, ABoxNobodyAnswersFailsTheTestAndIsClosed)
{
    vxtest::ScopedModalLimit limite(1500ms);
    enum class Veille { Aucune, AutreDialogue, ActeSansReponse };
    const std::pair<const char*, Veille> cas[] = {
        {"no watch", Veille::Aucune},
        {"a watch for another dialog", Veille::AutreDialogue},
        {"an act that leaves it open", Veille::ActeSansReponse},
    };
    for (const auto& [nom, veille] : cas) {
        SCOPED_TRACE(nom);
        int actes = 0;
        QPointer<QTimer> attente;
        if (veille == Veille::AutreDialogue)
            attente = quandModal<QFileDialog>([&actes](QFileDialog* d) {
                ++actes;
                d->reject();
            });
        else if (veille == Veille::ActeSansReponse)
            attente = quandModal<QMessageBox>([&actes](QMessageBox*) { ++actes; });
        BoiteGardee b;
        QElapsedTimer montre;
        montre.start();
        int resultat = 0;
        const std::vector<std::string> dits = echecs([&] { resultat = b.executer(15s); });
        ASSERT_EQ(dits.size(), 1u);
        EXPECT_NE(dits[0].find("QMessageBox \"Velantix\" stayed open"), std::string::npos) << dits[0];
        EXPECT_NE(dits[0].find("nothing answering it"), std::string::npos) << dits[0];
        EXPECT_FALSE(b.fermeeParLaGarde);
        EXPECT_FALSE(b.boite.isVisible());
        EXPECT_EQ(resultat, QDialog::Rejected);
        EXPECT_LT(montre.elapsed(), 12000);
        EXPECT_EQ(actes, veille == Veille::ActeSansReponse ? 1 : 0);
        arreter(attente);
    }
}

// A watch whose box never comes, while nothing waits, fails its test when the
// test ends; one stopped with arreter() does not.
TEST(ModalWatch, AWatchWhoseBoxNeverCameFailsWhenItsTestEnds)
{
    vxtest::whenModal([](QWidget* w) { vxtest::closeModal(w); });
    const QPointer<QTimer> arretee = quandModal<QFileDialog>([](QFileDialog* d) { d->reject(); });
    arreter(arretee);
    const std::vector<std::string> dits = echecs([] { vxtest::endWatches(); });
    ASSERT_EQ(dits.size(), 1u);
    EXPECT_NE(dits[0].find("never came"), std::string::npos) << dits[0];
    EXPECT_TRUE(echecs([] { vxtest::endWatches(); }).empty());
}

} // namespace
