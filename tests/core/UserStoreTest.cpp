#include "core/Scrambler.h"
#include "core/ZephraUser.h"
#include "core/ZephraUsers.h"
#include "platform/fs/Files.h"
#include "platform/text/Cp1252.h"
#include "platform/ui/ScriptedUi.h"
#include "TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

const std::string kSep = "\u00A4\u00A4\u00A4";

class UserStoreFile : public ::testing::Test {
protected:
    void write(const std::string& bytes) { std::ofstream(m_file, std::ios::binary) << bytes; }
    TempDir m_tmp{TempDir::Empty};
    const std::string m_dir = m_tmp.path();
    const std::string m_file = m_dir + "Velantix.use";
    vx::ui::ScriptedUi m_ui;
    vx::ui::ScopedUi m_installed{m_ui};
};

TEST(ZephraUser, StoredLineHoldsNamePasswordAndRightsInOrder)
{
    TZephraUser u;
    u.UserName = "Éleveur";
    u.Password = "pa;ss";
    u.DroitsUtilisateur[DroitGestionUtilisateurs] = false;
    std::string rights(31, '1');
    rights[1] = '0';
    EXPECT_EQ(u.SaveToString(), "Éleveur" + kSep + "pa;ss" + kSep + rights);
}

TEST(ZephraUser, LoadingRights)
{
    struct Case {
        const char* name;
        std::string line;
        std::string expectName;
        std::string expectPassword;
        std::string expectRights; // 31 characters
    };
    const std::string all0(31, '0');
    const std::string all1(31, '1');
    const Case cases[] = {
        // The administrator's stored rights are never read.
        {"admin", "ADMINISTRATEUR" + kSep + "x" + kSep + all0, "ADMINISTRATEUR", "x", all1},
        // The test is case-sensitive: a lower-case name has its rights read.
        {"adminLower", "administrateur" + kSep + "x" + kSep + all0, "administrateur", "x", all0},
        // Missing right characters read as refused.
        {"short", "u" + kSep + "p" + kSep + std::string(20, '1'), "u", "p", std::string(20, '1') + std::string(11, '0')},
        // Anything but "1" refuses.
        {"other", "u" + kSep + "p" + kSep + "1X1" + std::string(28, '1'), "u", "p", "101" + std::string(28, '1')},
        // No separators: no name, no password.
        {"noSeparator", "garbage", "", "", all0},
        {"oneSeparator", "n" + kSep + "p", "n", "", all0},
    };
    for (const Case& c : cases) {
        TZephraUser u;
        u.LoadFromString(c.line);
        std::string rights;
        for (bool d : u.DroitsUtilisateur)
            rights += d ? '1' : '0';
        EXPECT_EQ(u.UserName, c.expectName) << c.name;
        EXPECT_EQ(u.Password, c.expectPassword) << c.name;
        EXPECT_EQ(rights, c.expectRights) << c.name;
    }
}

TEST(ZephraUsers, AddUserReplacesIgnoringCaseAndMovesToTheEnd)
{
    TZephraUsers store;
    TZephraUser a, b, a2;
    a.UserName = "Alice";
    b.UserName = "Bob";
    a2.UserName = "ALICE";
    a2.Password = "new";
    store.AddUser(a);
    store.AddUser(b);
    store.AddUser(a2);
    EXPECT_EQ(store.UserNames(), (std::vector<std::string>{"Bob", "ALICE"}));
    EXPECT_EQ(store.IndexOfUser("alice"), 1);
    EXPECT_EQ(store.IndexOfUser("Carol"), -1);
    ASSERT_NE(store.GetUser("bob"), nullptr);
    EXPECT_EQ(store.GetUser("Alice")->Password, "new");
    EXPECT_EQ(store.GetUser("Carol"), nullptr);
    store.DeleteUser("BOB");
    store.DeleteUser("nobody");
    EXPECT_EQ(store.UserNames(), (std::vector<std::string>{"ALICE"}));
}

TEST(ZephraUsers, GeneratedPasswordsAreSixDigitsFromZeroToEight)
{
    for (int i = 0; i < 200; ++i) {
        const std::string p = TZephraUsers::GenererMotDePasse();
        ASSERT_EQ(p.size(), 6u);
        for (char c : p)
            ASSERT_TRUE(c >= '0' && c <= '8') << p;
    }
}

TEST_F(UserStoreFile, RoundTripsThroughItsScrambledFile)
{
    TZephraUsers store;
    TZephraUser u;
    u.UserName = "Técnico";
    u.Password = "mot de passe";
    u.DroitsUtilisateur[DroitFichiersExpert] = false;
    u.DroitsUtilisateur[DroitOptions] = false;
    TZephraUser v;
    v.UserName = "second";
    store.AddUser(u);
    store.AddUser(v);
    ASSERT_TRUE(store.SaveToFile(m_file));

    // One line of upper-case hex pairs, then a line end: the scramble of the lines
    // in Windows-1252, each ended by CRLF.
    const std::string bytes = *vx::fs::readFile(m_file);
    ASSERT_GE(bytes.size(), 2u);
    EXPECT_EQ(bytes.substr(bytes.size() - 2), "\r\n");
    const std::string hex = bytes.substr(0, bytes.size() - 2);
    EXPECT_EQ(hex.find_first_not_of("0123456789ABCDEF"), std::string::npos);
    EXPECT_EQ(vx::cp1252ToUtf8(UnscrambleText(hex)), u.SaveToString() + "\r\n" + v.SaveToString() + "\r\n");

    TZephraUsers back;
    ASSERT_TRUE(back.LoadFromFile(m_file));
    EXPECT_EQ(back.Lignes, store.Lignes);
    const auto read = back.GetUser("técnico");
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(read->Password, "mot de passe");
    EXPECT_EQ(read->DroitsUtilisateur, u.DroitsUtilisateur);
    EXPECT_TRUE(m_ui.messages().empty());
}

TEST_F(UserStoreFile, MissingOrEmptyStoreGivesTheAdministratorQuietly)
{
    for (bool create : {false, true}) {
        if (create)
            write("");
        TZephraUsers store;
        EXPECT_FALSE(store.LoadFromFile(m_file));
        ASSERT_EQ(store.UserNames(), (std::vector<std::string>{"ADMINISTRATEUR"}));
        const auto admin = store.GetUser("ADMINISTRATEUR");
        EXPECT_EQ(admin->Password.size(), 6u);
        for (bool d : admin->DroitsUtilisateur)
            EXPECT_TRUE(d);
        // Nothing written, nothing said.
        EXPECT_EQ(fs::exists(m_file), create);
    }
    EXPECT_TRUE(m_ui.messages().empty());
}

TEST_F(UserStoreFile, UnreadableStoreIsReportedAndNeverOverwritten)
{
    const std::string lowerCaseHex = []{
        std::string s = ScrambleText(vx::utf8ToCp1252("u" + kSep + "p" + kSep + "1\r\n"));
        for (char& c : s) c = char(std::tolower(static_cast<unsigned char>(c)));
        return s;
    }();
    const std::string cases[] = {
        "this is not a user store\r\n",
        "ABC\r\n",                                  // odd digit count
        ScrambleText("no separators here\r\n") + "\r\n", // scrambled, but not user lines
        lowerCaseHex + "\r\n",
        ScrambleText(vx::utf8ToCp1252("u" + kSep + "p" + kSep + "1")) + "\r\n", // cut short: no final line end
    };
    for (const std::string& content : cases) {
        m_ui.clear();
        write(content);
        TZephraUsers store;
        EXPECT_FALSE(store.LoadFromFile(m_file)) << content;
        EXPECT_EQ(store.UserNames(), (std::vector<std::string>{"ADMINISTRATEUR"}));
        ASSERT_EQ(m_ui.messages().size(), 1u) << content;
        EXPECT_EQ(m_ui.messages()[0].type, vx::ui::Error);
        EXPECT_NE(m_ui.messages()[0].text.find(m_file), std::string::npos);

        // Saving over it would lose every account: refused, told, file untouched.
        EXPECT_FALSE(store.SaveToFile(m_file));
        EXPECT_EQ(m_ui.messages().size(), 2u);
        EXPECT_EQ(*vx::fs::readFile(m_file), content);
        // Another file is written normally.
        EXPECT_TRUE(store.SaveToFile(m_dir + "other.use"));
    }
}

TEST_F(UserStoreFile, SaveFailureIsReportedAndLeavesTheOldStore)
{
    TZephraUsers store;
    TZephraUser u;
    u.UserName = "x";
    store.AddUser(u);
    EXPECT_FALSE(store.SaveToFile(m_dir + "missing-folder/Velantix.use"));
    ASSERT_EQ(m_ui.messages().size(), 1u);
    EXPECT_EQ(m_ui.messages()[0].type, vx::ui::Error);
}

TEST_F(UserStoreFile, StoreWithAStrayLineEndStillReads)
{
    // Written elsewhere with one more line end, or none: the users are the same.
    TZephraUser u;
    u.UserName = "a";
    const std::string hex = ScrambleText(vx::utf8ToCp1252(u.SaveToString() + "\r\n"));
    for (const std::string& tail : {std::string(), std::string("\r\n"), std::string("\r\n\r\n")}) {
        write(hex + tail);
        TZephraUsers store;
        ASSERT_TRUE(store.LoadFromFile(m_file));
        EXPECT_EQ(store.UserNames(), (std::vector<std::string>{"a"}));
    }
}

} // namespace
