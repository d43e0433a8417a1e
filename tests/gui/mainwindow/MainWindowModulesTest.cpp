// The main window owns the engine and both data modules, opens the default
// feed files named in the settings and closes them in order.
#include "calc/CalculRation.h"
#include "feeds/DmAliments.h"
#include "feeds/ESFichierAliment.h"
#include "feeds/RatFichierAliment.h"
#include "mainwindow/forms/FmPrincipale.h"
#include "platform/ini/IniFile.h"
#include "ration/DmRation.h"
#include "ration/ParametresCache.h"
#include "ration/RatParametres.h"

#include "GuiFixture.h"

#include <QCoreApplication>

#include <filesystem>

namespace {

// Fixture for the module tests: it writes the feed settings, copies the shipped feed library into
// the test folder and gives the expected status text.
class MainWindowModules : public GuiFixture {
protected:
    // Settings naming a principal (and maybe a secondary) feed file.
    void settings(const std::string& principal, const std::string& secondary = {})
    {
        // Both keys are always written; the secondary one is empty unless given.
        vx::IniFile ini;
        ini.writeString("ALIMENT", "FICHIER ALIMENT DEFAUT", principal);
        ini.writeString("ALIMENT", "FICHIER ALIMENT SECONDAIRE DEFAUT", secondary);
        ASSERT_TRUE(ini.save(m_root + "Data/Velantix.ini"));
    }
    // Each call copies the shipped library again, overwriting the copy, so every case starts from
    // an unmodified file.
    std::string starter() const
    {
        const std::string copy = m_root + "Aliments.ali";
        std::filesystem::copy_file(std::string(VELANTIX_DATA_DIR) + "/Aliments/Aliments.ali", copy,
                                   std::filesystem::copy_options::overwrite_existing);
        return copy;
    }
    std::string panel0(const TFmPrincipale& w) const { return w.Panel(0).toStdString(); }
    // Panel 0's text when no library is open: text 100041, a space, then text 100042.
    std::string noFile() const { return Traductor->Traduire(100041) + " " + Traductor->Traduire(100042); }
};

// The window lives in this block, so it is destroyed before the check that no message was shown.
TEST_F(MainWindowModules, CreatesTheEngineAndModulesAndFreesThemInOrder)
{
    {
        TFmPrincipale w({});
        ASSERT_NE(CalculRation, nullptr);
        ASSERT_NE(DmAliments, nullptr);
        ASSERT_NE(DmRation, nullptr);
        ASSERT_NE(ParametresCache, nullptr);
        // The engine and the ration module point to the very objects the modules own (the .get()
        // pointers), and the ration module uses the feed module's feed file.
        EXPECT_EQ(CalculRation->RatFichierRation, DmRation->RatFichierRation.get());
        EXPECT_EQ(CalculRation->RatFichierParamRation, DmRation->RatFichierParamRation.get());
        EXPECT_EQ(DmRation->RatFichierAliment, DmAliments->RatFichierAliment.get());
        ASSERT_TRUE(RatApp->ParametresGeneraux);
        EXPECT_EQ(RatApp->ParametresGeneraux->TypeRation, TRatParametres::TypeRationGeneral);
        // No settings file: no feed library, and nothing said about it.
        EXPECT_FALSE(DmAliments->RatFichierAliment->active());
        EXPECT_EQ(panel0(w), noFile());
        w.show();
        // Closing the window frees the engine, both modules and the parameter cache, and sets all
        // four pointers to null.
        w.close();
        EXPECT_EQ(CalculRation, nullptr);
        EXPECT_EQ(DmAliments, nullptr);
        EXPECT_EQ(DmRation, nullptr);
        EXPECT_EQ(ParametresCache, nullptr);
    }
    EXPECT_TRUE(m_ui.messages().empty());
}

// No production can be read at all: the program closes as the user would close it.
TEST_F(MainWindowModules, EndingTheProgramClosesTheWindowInOrder)
{
    settings(starter());
    TFmPrincipale w({});
    w.show();
    DmAliments->PrincModified = true;
    m_ui.queueAnswer(vx::ui::ResultNo);
    // The feed save question is asked at once, but the window closes only when the event loop
    // runs, as the two visibility checks show.
    w.TerminerProgramme();
    EXPECT_TRUE(w.isVisible()); // not inside the step that asked
    QCoreApplication::processEvents();
    EXPECT_FALSE(w.isVisible());
    EXPECT_EQ(DmAliments, nullptr);
    ASSERT_EQ(m_ui.messages().size(), 1u); // the feed file's save question
    EXPECT_EQ(m_ui.messages()[0].text, Traductor->Traduire(100049));
}

TEST_F(MainWindowModules, DefaultFeedFilesAreLoadedOrLeftClosed)
{
    struct Case {
        const char* name;
        bool present;      // the principal file exists
        bool broken;       // it is not a feed file
        bool loaded;
        std::size_t messages;
    };
    // A missing file stays silent, while a file that is not a feed file gives one message. In both
    // cases the main name is cleared and panel 0 shows noFile().
    const Case cases[] = {
        {"starter library", true, false, true, 0},
        {"missing file", false, false, false, 0},
        {"unreadable file", true, true, false, 1},
    };
    for (const Case& c : cases) {
        m_ui.clear();
        std::string principal = m_root + "absent.ali";
        if (c.present && !c.broken)
            principal = starter();
        if (c.broken) {
            principal = m_root + "broken.ali";
            write("broken.ali", "not a feed file at all");
        }
        settings(principal);
        TFmPrincipale w({});
        // Loaded means the feed file is active and holds at least one record.
        EXPECT_EQ(DmAliments->RatFichierAliment->active() && DmAliments->RatFichierAliment->recordCount() > 0,
                  c.loaded)
            << c.name;
        EXPECT_EQ(m_ui.messages().size(), c.messages) << c.name;
        if (c.loaded) {
            EXPECT_EQ(RatApp->FichierAliment->NomFichierPrinc, principal) << c.name;
            // Panel 0 shows only the file's name after text 100041, not its full path.
            EXPECT_EQ(panel0(w), Traductor->Traduire(100041) + " Aliments.ali") << c.name;
        } else {
            EXPECT_EQ(RatApp->FichierAliment->NomFichierPrinc, "") << c.name;
            EXPECT_EQ(panel0(w), noFile()) << c.name;
        }
    }
}

TEST_F(MainWindowModules, ClosingAsksToSaveEachModifiedFeedFile)
{
    struct Case {
        const char* name;
        int answer;
        bool saved;
    };
    const Case cases[] = {{"yes", vx::ui::ResultYes, true}, {"no", vx::ui::ResultNo, false}};
    for (const Case& c : cases) {
        m_ui.clear();
        const std::string principal = starter();
        settings(principal);
        // The file's time is taken before the window exists, to prove that No leaves the file
        // unwritten.
        const auto before = std::filesystem::last_write_time(principal);
        TFmPrincipale w({});
        ASSERT_TRUE(DmAliments->RatFichierAliment->active()) << c.name;
        DmAliments->PrincModified = true;
        m_ui.queueAnswer(c.answer);
        w.show();
        w.close();
        ASSERT_EQ(m_ui.messages().size(), 1u) << c.name;
        EXPECT_EQ(m_ui.messages()[0].text, Traductor->Traduire(100049)) << c.name;
        // There is no Cancel: the window closes whatever the answer.
        EXPECT_EQ(m_ui.messages()[0].buttons, vx::ui::ButtonYes | vx::ui::ButtonNo) << c.name;
        EXPECT_EQ(DmAliments, nullptr) << c.name;
        // A save leaves a .bak file beside the library and No leaves none. The .bak is removed so
        // the next case starts without it.
        EXPECT_EQ(std::filesystem::exists(principal + ".bak"), c.saved) << c.name;
        if (!c.saved) {
            EXPECT_EQ(std::filesystem::last_write_time(principal), before) << c.name;
        }
        std::filesystem::remove(principal + ".bak");
    }
}

} // namespace
