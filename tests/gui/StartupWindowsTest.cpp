#include "core/ProgramBody.h"
#include "mainwindow/forms/FmPrincipale.h"
#include "platform/fs/Files.h"
#include "platform/ini/IniFile.h"
#include "platform/qt/QtUi.h"
#include "settings/forms/FmAcceuil.h"

#include "GuiFixture.h"
#include "GuiTestMain.h"

#include <QLabel>
#include <QMessageBox>
#include <QProcess>
#include <QPushButton>
#include <QStatusBar>
#include <QTemporaryDir>

namespace {

class MainWindow : public GuiFixture {};

TEST_F(MainWindow, FrameShowsItsCaptionAndStatusPanels)
{
    vx::qt::QtUi qtPort;
    vx::ui::ScopedUi installed(qtPort);
    {
        TFmPrincipale w({});
        EXPECT_EQ(FmPrincipale, &w);
        EXPECT_EQ(w.windowTitle(), QStringLiteral("Velantix"));
        EXPECT_NE(w.sbPrincipale, nullptr);
        vx::ui::ui().setStatusText(2, "Calcul en cours");
        EXPECT_EQ(w.Panel(2), QStringLiteral("Calcul en cours"));
        w.show();
        w.close();
        // Closing says so in panel 2.
        EXPECT_EQ(w.Panel(2).toStdString(), Traductor->Traduire(100022));
        EXPECT_FALSE(qtPort.isBusy());
    }
    EXPECT_EQ(FmPrincipale, nullptr);
    vx::ui::ui().setStatusText(2, "after"); // no window: nowhere, no crash
}

TEST_F(MainWindow, ActivationReadsAndDeletesTheHandOverFile)
{
    write("rapport.rat", "x");
    TFmPrincipale w({});
    w.show();
    EXPECT_EQ(w.DernierChemin(), "");
    ASSERT_TRUE(EcrireFichierAOuvrir(m_root, m_root + "rapport.rat"));
    w.RecevoirActivation();
    EXPECT_EQ(w.DernierChemin(), m_root + "rapport.rat");
    EXPECT_FALSE(exists("Data/ToOpen.tmp"));
    EXPECT_EQ(w.Tag, 0);
    QCoreApplication::processEvents();
    // The handed-over file is read as a workbook: this one is none, which is said.
    ASSERT_EQ(m_ui.messages().size(), 1u);
    EXPECT_EQ(m_ui.messages()[0].text, Traductor->Traduire(100040) + m_root + "rapport.rat");

    // An activation without a file only brings the window forward.
    w.RecevoirActivation();
    EXPECT_EQ(w.DernierChemin(), "");
}

TEST_F(MainWindow, HandedOverPathOfAMissingFileIsReported)
{
    TFmPrincipale w({});
    w.show();
    ASSERT_TRUE(EcrireFichierAOuvrir(m_root, m_root + "absent.rat"));
    w.RecevoirActivation();
    EXPECT_FALSE(exists("Data/ToOpen.tmp"));
    EXPECT_TRUE(m_ui.messages().empty()); // not before the second instance had its answer
    QCoreApplication::processEvents();
    ASSERT_EQ(m_ui.messages().size(), 1u);
    EXPECT_EQ(m_ui.messages()[0].text, Traductor->Traduire(100039) + m_root + "absent.rat");
    EXPECT_EQ(m_ui.messages()[0].type, vx::ui::Information);
}

TEST_F(MainWindow, FirstArgumentIsTakenAtFirstShow)
{
    TFmPrincipale w({m_root + "cmd.rat", "second"});
    w.show();
    EXPECT_EQ(w.DernierChemin(), m_root + "cmd.rat");
}

class Wizard : public GuiFixture {};

TEST_F(Wizard, AbandonAndCloseBoxGiveTheirResultsAndWriteNothing)
{
    struct Case {
        const char* name;
        std::function<void(TFmAcceuil*)> act;
        int expected;
    };
    const Case cases[] = {
        {"abandon", [](TFmAcceuil* w) { w->btAbandon->click(); }, vx::ui::ResultAbort},
        {"closeBox", [](TFmAcceuil* w) { w->close(); }, vx::ui::ResultCancel},
    };
    for (const Case& c : cases) {
        vxtest::whenModal([&](QWidget* m) {
            auto* w = qobject_cast<TFmAcceuil*>(m);
            ASSERT_NE(w, nullptr) << c.name;
            c.act(w);
        });
        EXPECT_EQ(ExecuterAccueil(), c.expected) << c.name;
        EXPECT_FALSE(exists("Data/Velantix.ini")) << c.name;
    }
}

TEST_F(Wizard, FinishNeedsThePrincipalFeedFile)
{
    std::filesystem::create_directories(m_root + "Aliments");
    TFmAcceuil w;
    EXPECT_EQ(w.windowTitle().toStdString(), "Velantix - " + Traductor->Traduire(23000));
    EXPECT_FALSE(w.Terminer());
    ASSERT_EQ(m_ui.messages().size(), 1u);
    EXPECT_NE(m_ui.messages()[0].text.find(m_root + "Aliments/Aliments.ali"), std::string::npos);
    EXPECT_FALSE(exists("Data/Velantix.ini"));

    write("Aliments/Aliments.ali", "x");
    // The secondary file is optional, but when named it must exist.
    EXPECT_FALSE(w.Terminer());
    w.edFichierAlimentSec.clear();
    ASSERT_TRUE(w.Terminer());
    vx::IniFile ini;
    ASSERT_TRUE(ini.load(m_root + "Data/Velantix.ini"));
    EXPECT_EQ(ini.readString("ALIMENT", "FICHIER ALIMENT DEFAUT"), m_root + "Aliments/Aliments.ali");
    EXPECT_EQ(ini.readString("ALIMENT", "FICHIER ALIMENT SECONDAIRE DEFAUT"), "");
    EXPECT_EQ(ini.readString("ALIMENT", "REPERTOIRE MODELE DEFAUT"), m_root + "Modeles");
    EXPECT_EQ(ini.readString("ALIMENT", "REPERTOIRE RATIONS DEFAUT"), m_root + "Rations");
    EXPECT_TRUE(std::filesystem::is_directory(m_root + "Rations"));
}

TEST_F(Wizard, SettingsFileThatCannotBeWrittenKeepsTheWizardOpen)
{
    std::filesystem::create_directories(m_root + "Aliments");
    write("Aliments/Aliments.ali", "x");
    // Something that is not a file where the settings file goes, as a data
    // folder the user may not write into.
    std::filesystem::create_directories(m_root + "Data/Velantix.ini");
    TFmAcceuil w;
    w.edFichierAlimentSec.clear();
    EXPECT_FALSE(w.Terminer());
    ASSERT_EQ(m_ui.messages().size(), 1u);
    EXPECT_EQ(m_ui.messages()[0].type, vx::ui::Error);
    EXPECT_EQ(m_ui.messages()[0].text.rfind(Traductor->Traduire(109007), 0), 0u);
    EXPECT_TRUE(std::filesystem::is_directory(m_root + "Data/Velantix.ini"));
}

TEST_F(Wizard, FinishButtonEndsWithOk)
{
    std::filesystem::create_directories(m_root + "Aliments");
    write("Aliments/Aliments.ali", "x");
    write("Aliments/MesAliments.ali", "x");
    vxtest::whenModal([](QWidget* m) { qobject_cast<TFmAcceuil*>(m)->btTerminer->click(); });
    EXPECT_EQ(ExecuterAccueil(), vx::ui::ResultOk);
    EXPECT_TRUE(exists("Data/Velantix.ini"));
}

} // namespace
