// Where the windows open over the main window: the analysis windows and the
// dialogs inside its free area, below the menus, the tool bar and the ration
// tabs; a question asked while a window stays on top stays on top as well.
#include "analyses/forms/FmAnalyseGlobale.h"
#include "core/forms/Fenetres.h"
#include "mainwindow/forms/FmQuantite.h"
#include "platform/ui/WindowPlacement.h"

#include "AttenteModale.h"
#include "ProgrammeFixture.h"

#include <QDialog>
#include <QMenuBar>
#include <QMessageBox>
#include <QScreen>
#include <QTabBar>
#include <QWindow>

#include <filesystem>

namespace {

class PlacementFenetres : public ProgrammeFixture {
protected:
    void TearDown() override
    {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (qobject_cast<TFmAnalyseGlobale*>(w))
                w->close();
        QCoreApplication::processEvents();
        ProgrammeFixture::TearDown();
    }
    // The calculation workbook in a main window as large as the screen.
    void ouvrir()
    {
        const std::string classeur = m_root + "Calcul.rat";
        std::filesystem::copy_file(std::string(VELANTIX_TEST_DATA) + "/workbooks/Calcul.rat", classeur);
        ASSERT_NO_FATAL_FAILURE(ouvrirFenetre(classeur));
        m_w->setGeometry(m_w->screen()->availableGeometry());
        QCoreApplication::processEvents();
    }
    static int basDe(const QWidget* w) { return w->mapToGlobal(QPoint(0, w->height())).y(); }
};

TEST_F(PlacementFenetres, WindowsOpenBelowTheMenusAndTabsAndQuestionsStayAbove)
{
    ASSERT_NO_FATAL_FAILURE(ouvrir());
    const QRect libre = m_w->ZoneLibre();
    ASSERT_FALSE(libre.isEmpty());
    // Below the menus, the tool bar and the quantities screen's tabs.
    EXPECT_GE(libre.top(), basDe(m_w->menuBar()));
    EXPECT_GE(libre.top(), basDe(FmQuantite->tsClasseur));
    EXPECT_GE(libre.top(), basDe(FmQuantite->tsRations));

    declencher("acAnalyseGlobale");
    TFmAnalyseGlobale* f = TrouverFenetre<TFmAnalyseGlobale>();
    ASSERT_NE(f, nullptr);
    ASSERT_TRUE(f->isVisible());
    const QRect ecran = f->screen()->availableGeometry();
    const QRect g = f->frameGeometry();
    EXPECT_TRUE(ecran.contains(g.topLeft())) << "on the screen";
    if (g.height() + 40 <= libre.height() && g.width() <= libre.width()) {
        EXPECT_GE(g.top(), libre.top()) << "not over the menus, tool bar or tabs";
        EXPECT_LE(g.bottom(), libre.bottom());
        EXPECT_NEAR(g.left(), libre.left() + (libre.width() - g.width()) / 2, 4) << "centred";
    }

    // A dialog of the program: centred in the free area whatever the screen.
    QDialog dialogue(m_w.get());
    dialogue.resize(300, 200);
    dialogue.show();
    QCoreApplication::processEvents();
    const QRect d = dialogue.frameGeometry();
    EXPECT_TRUE(libre.contains(d)) << "inside the free area";
    EXPECT_NEAR(d.left(), libre.left() + (libre.width() - d.width()) / 2, 4) << "centred";
    EXPECT_GE(d.top(), libre.top() + (libre.height() - d.height() - 40) / 2) << "centred";
    dialogue.close();

    // A question while the window stays on top: on top as well, and in the free area.
    bool vue = false;
    auto attente = quandModal<QMessageBox>([&](QMessageBox* question) {
        vue = true;
        ASSERT_NE(question->windowHandle(), nullptr);
        EXPECT_TRUE(question->windowHandle()->flags() & Qt::WindowStaysOnTopHint);
        EXPECT_GE(question->frameGeometry().top(), libre.top());
        question->reject();
    });
    QMessageBox question(QMessageBox::Question, "Velantix", "Enregistrer ?", QMessageBox::Yes | QMessageBox::No,
                         m_w.get());
    question.exec();
    arreter(attente);
    EXPECT_TRUE(vue);
}

} // namespace
