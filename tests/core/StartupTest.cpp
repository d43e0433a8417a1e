#include "core/ProgramBody.h"
#include "core/RatApplication.h"
#include "core/Traductor.h"
#include "core/ZephraUser.h"
#include "platform/fs/Files.h"
#include "platform/ui/ScriptedUi.h"
#include "TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// A program folder of its own, with the translation table in "Data".
class ProgramFolder {
public:
    explicit ProgramFolder(bool withData = true) : m_dir(withData ? TempDir::ProgramFolder : TempDir::Empty)
    {
        if (withData)
            fs::copy_file(std::string(VELANTIX_DATA_DIR) + "/Data/Language.csv", m_dir.data() + "Language.csv");
    }
    const std::string& root() const { return m_dir.path(); }
    void write(const std::string& rel, const std::string& text) const { std::ofstream(root() + rel) << text; }
    bool exists(const std::string& rel) const { return fs::exists(root() + rel); }

private:
    TempDir m_dir;
};

// The windowing side, scripted: records what the body asked for.
class FakeHost : public StartupHost {
public:
    bool primary = true;
    int wizardResult = vx::ui::ResultOk;
    std::vector<std::string> calls;
    std::string instanceName;
    std::string userAtMainWindow;
    bool allRightsAtMainWindow = false;

    bool acquireInstance(const std::string& name) override
    {
        instanceName = name;
        calls.push_back("acquire");
        return primary;
    }
    bool signalRunningInstance(const std::string&) override
    {
        calls.push_back("signal");
        return true;
    }
    void setApplicationTitle(const std::string& title) override { calls.push_back("title " + title); }
    int showWelcomeWizard() override
    {
        calls.push_back("wizard");
        return wizardResult;
    }
    int runMainWindow() override
    {
        calls.push_back("main");
        if (RatApp && RatApp->Utilisateur) {
            userAtMainWindow = RatApp->Utilisateur->UserName;
            allRightsAtMainWindow = true;
            for (bool d : RatApp->Utilisateur->DroitsUtilisateur)
                allRightsAtMainWindow = allRightsAtMainWindow && d;
        }
        EXPECT_NE(Traductor, nullptr);
        return 0;
    }
};

struct StartCase {
    const char* name;
    bool iniExists;
    int wizardResult;
    std::vector<std::string> expectedCalls;
};

class StartupOrder : public ::testing::TestWithParam<StartCase> {};

TEST_P(StartupOrder, WizardOnlyOnFirstRunAndAbandonEndsQuietly)
{
    const StartCase& c = GetParam();
    ProgramFolder folder;
    if (c.iniExists)
        folder.write("Data/Velantix.ini", "[UTILISATEUR]\r\nNOM=x\r\n");
    vx::ui::ScriptedUi scripted;
    vx::ui::ScopedUi installed(scripted);
    FakeHost host;
    host.wizardResult = c.wizardResult;

    EXPECT_EQ(CorpsProgramme({}, host, folder.root()), 0);
    EXPECT_EQ(host.calls, c.expectedCalls);
    EXPECT_TRUE(scripted.messages().empty());
    EXPECT_TRUE(scripted.errorBoxes().empty());
    // Freed however it ended.
    EXPECT_EQ(RatApp, nullptr);
    EXPECT_EQ(Traductor, nullptr);
    for (const char* d : {"Data", "Aliments", "Modeles", "Rations"})
        EXPECT_TRUE(fs::is_directory(folder.root() + d)) << d;
}

INSTANTIATE_TEST_SUITE_P(
    Startup, StartupOrder,
    ::testing::Values(
        StartCase{"SettingsPresent", true, 0, {"acquire", "title Velantix", "main"}},
        StartCase{"FirstRunFinished", false, vx::ui::ResultOk, {"acquire", "title Velantix", "wizard", "main"}},
        StartCase{"FirstRunCloseBox", false, vx::ui::ResultCancel, {"acquire", "title Velantix", "wizard", "main"}},
        StartCase{"FirstRunAbandoned", false, vx::ui::ResultAbort, {"acquire", "title Velantix", "wizard"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Startup, CurrentUserIsTheAdministratorWithEveryRight)
{
    ProgramFolder folder;
    folder.write("Data/Velantix.ini", "");
    vx::ui::ScriptedUi scripted;
    vx::ui::ScopedUi installed(scripted);
    FakeHost host;
    CorpsProgramme({}, host, folder.root());
    EXPECT_EQ(host.userAtMainWindow, "ADMINISTRATEUR");
    EXPECT_TRUE(host.allRightsAtMainWindow);
}

// Hand-edited settings that are not numbers: start-up goes on with the defaults and
// tells the user, in the program's language, which keys were not read.
TEST(Startup, SettingsThatAreNotNumbersAreToldAndStartUpGoesOn)
{
    ProgramFolder folder;
    folder.write("Data/Velantix.ini", "[MONNAIE2]\r\nNBRE_DECIMALES=deux\r\n[MONNAIES]\r\nCOEFFM1VERSM2=6.5.5\r\n");
    folder.write("Data/Langue.ini", "[PARAMETRES]\r\nLANGUE=1\r\n");
    vx::ui::ScriptedUi scripted;
    vx::ui::ScopedUi installed(scripted);
    FakeHost host;
    EXPECT_EQ(CorpsProgramme({}, host, folder.root()), 0);
    EXPECT_EQ(host.calls, (std::vector<std::string>{"acquire", "title Velantix", "main"}));
    EXPECT_TRUE(scripted.errorBoxes().empty());
    ASSERT_EQ(scripted.messages().size(), 1u);
    const std::string& text = scripted.messages()[0].text;
    for (const char* part : {"In Velantix.ini, the key NBRE_DECIMALES of section [MONNAIE2] holds \"deux\"",
                             "the value 2 is used", "the key COEFFM1VERSM2 of section [MONNAIES] holds \"6.5.5\"",
                             "the value 0 is used"})
        EXPECT_NE(text.find(part), std::string::npos) << part << " in " << text;
}

TEST(Startup, InstanceNameIsTheLiteralFollowedByTheProductVersion)
{
    EXPECT_EQ(NomInstanceUnique("3.4.5 b0"), "NomMutexVelantix3.4.5 b0");
    ProgramFolder folder;
    folder.write("Data/Velantix.ini", "");
    vx::ui::ScriptedUi scripted;
    vx::ui::ScopedUi installed(scripted);
    FakeHost host;
    CorpsProgramme({}, host, folder.root());
    EXPECT_EQ(host.instanceName.rfind("NomMutexVelantix", 0), 0u);
    EXPECT_NE(host.instanceName.find(" b"), std::string::npos);
}

TEST(Startup, MissingTranslationTableEndsWithTheErrorBoxBeforeAnyWindow)
{
    ProgramFolder folder(false);
    fs::create_directories(folder.root() + "Data");
    vx::ui::ScriptedUi scripted;
    vx::ui::ScopedUi installed(scripted);
    FakeHost host;
    EXPECT_NE(CorpsProgramme({}, host, folder.root()), 0);
    ASSERT_EQ(scripted.errorBoxes().size(), 1u);
    EXPECT_EQ(host.calls, (std::vector<std::string>{"acquire", "title Velantix"}));
    EXPECT_EQ(RatApp, nullptr);
    EXPECT_EQ(Traductor, nullptr);
}

struct SecondCase {
    const char* name;
    std::vector<std::string> args;
    bool dataFolder;
    bool fileWritten;
    std::vector<std::string> expectedCalls;
    int exitCode;
};

class SecondInstance : public ::testing::TestWithParam<SecondCase> {};

TEST_P(SecondInstance, HandsTheFirstArgumentOverAndEnds)
{
    const SecondCase& c = GetParam();
    ProgramFolder folder(c.dataFolder);
    vx::ui::ScriptedUi scripted;
    vx::ui::ScopedUi installed(scripted);
    FakeHost host;
    host.primary = false;
    EXPECT_EQ(CorpsProgramme(c.args, host, folder.root()), c.exitCode);
    EXPECT_EQ(host.calls, c.expectedCalls);
    EXPECT_EQ(folder.exists("Data/ToOpen.tmp"), c.fileWritten);
    if (c.fileWritten) {
        const std::string expected = c.args.front().front() == '/'
                                         ? c.args.front()
                                         : fs::current_path().string() + "/" + c.args.front();
        EXPECT_EQ(*vx::fs::readFile(folder.root() + "Data/ToOpen.tmp"), expected);
        EXPECT_TRUE(scripted.errorBoxes().empty());
    }
    // A second instance makes nothing of its own.
    EXPECT_FALSE(folder.exists("Aliments"));
    EXPECT_EQ(RatApp, nullptr);
    EXPECT_EQ(scripted.errorBoxes().size(), c.exitCode == 0 ? 0u : 1u);
}

INSTANTIATE_TEST_SUITE_P(
    Startup, SecondInstance,
    ::testing::Values(
        SecondCase{"WithPath", {"/home/u/Rations/Lot été.rat", "ignored"}, true, true, {"acquire", "signal"}, 0},
        // The running instance works in another folder: it gets the path as seen here.
        SecondCase{"WithRelativePath", {"Rations/lot.rat"}, true, true, {"acquire", "signal"}, 0},
        SecondCase{"WithoutPath", {}, true, false, {"acquire", "signal"}, 0},
        // No folder to write into: the standard error box, and the running one is left alone.
        SecondCase{"DataFolderMissing", {"/x.rat"}, false, false, {"acquire"}, 1}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Startup, HandOverFileIsReadOnceAndDeleted)
{
    ProgramFolder folder;
    EXPECT_FALSE(LireFichierAOuvrir(folder.root()).has_value());
    ASSERT_TRUE(EcrireFichierAOuvrir(folder.root(), "/a/b.rat"));
    ASSERT_TRUE(EcrireFichierAOuvrir(folder.root(), "/a/c.rat")); // replaced whole
    EXPECT_EQ(LireFichierAOuvrir(folder.root()), std::optional<std::string>("/a/c.rat"));
    EXPECT_FALSE(folder.exists("Data/ToOpen.tmp"));
    // Only the first line counts.
    folder.write("Data/ToOpen.tmp", "/first.rat\r\n/second.rat\r\n");
    EXPECT_EQ(LireFichierAOuvrir(folder.root()), std::optional<std::string>("/first.rat"));
    folder.write("Data/ToOpen.tmp", "");
    EXPECT_EQ(LireFichierAOuvrir(folder.root()), std::optional<std::string>(""));
}

TEST(Startup, ExistingFoldersAreKeptWithTheirContent)
{
    ProgramFolder folder;
    fs::create_directories(folder.root() + "Rations");
    folder.write("Rations/mine.rat", "keep");
    vx::ui::ScriptedUi scripted;
    vx::ui::ScopedUi installed(scripted);
    EXPECT_FALSE(CreerDossiersDonnees(folder.root()));
    EXPECT_EQ(*vx::fs::readFile(folder.root() + "Rations/mine.rat"), "keep");
    folder.write("Data/Velantix.ini", "");
    EXPECT_TRUE(CreerDossiersDonnees(folder.root()));
    EXPECT_TRUE(scripted.messages().empty());
}

TEST(Startup, FolderThatCannotBeMadeIsReported)
{
    ProgramFolder folder;
    // A file where a folder should be: creation fails whoever runs the test.
    folder.write("Modeles", "not a folder");
    vx::ui::ScriptedUi scripted;
    vx::ui::ScopedUi installed(scripted);
    EXPECT_FALSE(CreerDossiersDonnees(folder.root()));
    ASSERT_EQ(scripted.messages().size(), 1u);
    EXPECT_NE(scripted.messages()[0].text.find(folder.root() + "Modeles"), std::string::npos);
    EXPECT_EQ(scripted.messages()[0].type, vx::ui::Error);
    EXPECT_TRUE(fs::is_directory(folder.root() + "Rations"));
}

TEST(Startup, RemoteSessionOnlyWhenTheDisplayNamesAHost)
{
    struct Case {
        const char* display;
        bool remote;
    };
    for (const Case& c : {Case{nullptr, false}, Case{":0", false}, Case{":99.0", false}, Case{"unix:0", false},
                          Case{"/tmp/launch-x/org.xquartz:0", false}, Case{"localhost:10.0", true},
                          Case{"adviser-pc:0", true}, Case{"", false}})
        EXPECT_EQ(EstSessionDistante(c.display), c.remote) << (c.display ? c.display : "(none)");
}

} // namespace
