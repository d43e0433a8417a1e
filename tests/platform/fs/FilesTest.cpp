#include "platform/fs/Files.h"

#include "TempFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <cerrno>
#include <functional>
#include <regex>
#include <set>
#include <sys/stat.h>

namespace {

namespace stdfs = std::filesystem;

void put(const std::string& path, const std::string& bytes)
{
    ASSERT_TRUE(vx::fs::writeFileAtomically(path, bytes, false));
}

// Names in the folder, so that a test can see no temporary was left behind.
std::set<std::string> listing(const std::string& folder)
{
    std::set<std::string> names;
    for (const auto& e : stdfs::directory_iterator(folder))
        names.insert(e.path().filename().string());
    return names;
}

TEST(Files, ReadFile)
{
    TempFolder t;
    EXPECT_FALSE(vx::fs::readFile(t.file("missing")).has_value());
    EXPECT_FALSE(vx::fs::readFile(t.path()).has_value());
    const std::string bytes("a\0b\r\n\xA4\xFF", 7);
    put(t.file("bin"), bytes);
    EXPECT_EQ(vx::fs::readFile(t.file("bin")), bytes);
    put(t.file("empty"), "");
    EXPECT_EQ(vx::fs::readFile(t.file("empty")), "");
}

TEST(Files, AtomicSaveKeepsTheBackupWhenAsked)
{
    TempFolder t;
    const std::string path = t.file("Velantix.ini");
    ASSERT_TRUE(vx::fs::writeFileAtomically(path, "first", true));
    EXPECT_FALSE(vx::fs::fileExists(path + ".bak")); // nothing to keep yet
    ASSERT_TRUE(vx::fs::writeFileAtomically(path, "second", true));
    EXPECT_EQ(vx::fs::readFile(path), "second");
    EXPECT_EQ(vx::fs::readFile(path + ".bak"), "first");
    ASSERT_TRUE(vx::fs::writeFileAtomically(path, "third", false));
    EXPECT_EQ(vx::fs::readFile(path), "third");
    EXPECT_EQ(vx::fs::readFile(path + ".bak"), "first");
    EXPECT_EQ(listing(t.path()), (std::set<std::string>{"Velantix.ini", "Velantix.ini.bak"}));
}

TEST(Files, AtomicSaveKeepsThePermissions)
{
    TempFolder t;
    const std::string path = t.file("f");
    put(path, "x");
    ::chmod(path.c_str(), 0640);
    put(path, "y");
    struct stat st {};
    ASSERT_EQ(::stat(path.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0640u);
}

TEST(Files, FailedAtomicSaveLeavesThePreviousFile)
{
    TempFolder t;
    const std::string path = t.file("data.rat");
    put(path, "previous");

    using vx::fs::WriteFailure;
    struct Case { const char* what; std::string target; std::function<void()> prepare; WriteFailure why; };
    const Case cases[] = {
        {"missing folder", t.file("nofolder/x.rat"), [] {}, WriteFailure::Other},
        {"target is a folder", t.path(), [] {}, WriteFailure::Other},
        {"read-only target", path, [&] { ::chmod(path.c_str(), 0444); }, WriteFailure::NotAllowed},
        {"backup blocked by a folder", path, [&] {
             ::chmod(path.c_str(), 0644);
             stdfs::create_directory(path + ".bak");
             stdfs::create_directory(path + ".bak/inside");
         }, WriteFailure::Other},
    };
    for (const auto& c : cases) {
        c.prepare();
        const auto before = listing(t.path());
        std::string error;
        WriteFailure why = WriteFailure::None;
        EXPECT_FALSE(vx::fs::writeFileAtomically(c.target, "new", true, &error, &why)) << c.what;
        EXPECT_FALSE(error.empty()) << c.what;
        EXPECT_EQ(why, c.why) << c.what;
        EXPECT_EQ(vx::fs::readFile(path), "previous") << c.what;
        EXPECT_EQ(listing(t.path()), before) << c.what; // no temporary left
    }
    EXPECT_FALSE(vx::fs::writeFileAtomically(t.file("nofolder/x"), "new", false)); // no error text asked
}

TEST(Files, WriteFailureOfTheSystemsError)
{
    using vx::fs::WriteFailure;
    const std::pair<int, WriteFailure> cases[] = {
        {0, WriteFailure::None},        {EACCES, WriteFailure::NotAllowed}, {EPERM, WriteFailure::NotAllowed},
        {EROFS, WriteFailure::NotAllowed}, {ENOSPC, WriteFailure::NoSpace}, {EDQUOT, WriteFailure::NoSpace},
        {ENOENT, WriteFailure::Other},  {EIO, WriteFailure::Other}};
    for (const auto& [e, why] : cases)
        EXPECT_EQ(vx::fs::writeFailureOf(e), why) << e;
}

TEST(Files, ExistenceFoldersAndReadOnly)
{
    TempFolder t;
    const std::string file = t.file("a.ali");
    put(file, "x");
    EXPECT_TRUE(vx::fs::fileExists(file));
    EXPECT_FALSE(vx::fs::fileExists(t.path()));
    EXPECT_FALSE(vx::fs::fileExists(t.file("none")));
    EXPECT_FALSE(vx::fs::fileExists(""));
    EXPECT_TRUE(vx::fs::directoryExists(t.path()));
    EXPECT_FALSE(vx::fs::directoryExists(file));

    const std::string deep = t.file("Data/Tmp/a/b");
    EXPECT_TRUE(vx::fs::ensureDirectory(deep));
    EXPECT_TRUE(vx::fs::directoryExists(deep));
    EXPECT_TRUE(vx::fs::ensureDirectory(deep)); // already there
    EXPECT_FALSE(vx::fs::ensureDirectory(file + "/sub"));
    EXPECT_FALSE(vx::fs::ensureDirectory(""));

    EXPECT_TRUE(vx::fs::isWritableFile(file));
    ::chmod(file.c_str(), 0444);
    EXPECT_FALSE(vx::fs::isWritableFile(file));
    EXPECT_FALSE(vx::fs::isWritableFile(t.path()));
    EXPECT_FALSE(vx::fs::isWritableFile(t.file("none")));
}

TEST(Files, CopyAndRemove)
{
    TempFolder t;
    const std::string a = t.file("a"), b = t.file("b");
    put(a, "one");
    EXPECT_FALSE(vx::fs::copyFile(t.file("none"), b, true));
    EXPECT_TRUE(vx::fs::copyFile(a, b, false));
    EXPECT_EQ(vx::fs::readFile(b), "one");
    put(a, "two");
    EXPECT_FALSE(vx::fs::copyFile(a, b, false));
    EXPECT_EQ(vx::fs::readFile(b), "one");
    EXPECT_TRUE(vx::fs::copyFile(a, b, true));
    EXPECT_EQ(vx::fs::readFile(b), "two");

    EXPECT_TRUE(vx::fs::removeFile(b));
    EXPECT_FALSE(vx::fs::fileExists(b));
    EXPECT_FALSE(vx::fs::removeFile(b));
    EXPECT_FALSE(vx::fs::removeFile(t.path()));
    EXPECT_TRUE(vx::fs::directoryExists(t.path()));
}

TEST(Files, ProgramAndTemporaryFolders)
{
    const std::string exe = vx::fs::executableDirectory();
    ASSERT_FALSE(exe.empty());
    EXPECT_EQ(exe.back(), '/');
    EXPECT_TRUE(vx::fs::fileExists(exe + "test_platform"));
    const std::string tmp = vx::fs::systemTempDirectory();
    EXPECT_EQ(tmp.back(), '/');
    EXPECT_TRUE(vx::fs::directoryExists(tmp));
}

TEST(Files, Guids)
{
    const std::regex shape("[0-9A-F]{8}-[0-9A-F]{4}-4[0-9A-F]{3}-[89AB][0-9A-F]{3}-[0-9A-F]{12}");
    std::set<std::string> seen;
    for (int i = 0; i < 1000; ++i) {
        const std::string g = vx::fs::newGuid();
        ASSERT_EQ(g.size(), 36u);
        ASSERT_TRUE(std::regex_match(g, shape)) << g;
        seen.insert(g);
    }
    EXPECT_EQ(seen.size(), 1000u);
}

TEST(Files, PathPieces)
{
    struct Join { const char* a; const char* b; const char* joined; };
    const Join joins[] = {
        {"/data", "Velantix.ini", "/data/Velantix.ini"}, {"/data/", "Tmp/", "/data/Tmp/"},
        {"/data/", "/x", "/data/x"}, {"", "x", "x"}, {"/data", "", "/data"}, {"a", "/b", "a/b"},
    };
    for (const auto& j : joins)
        EXPECT_EQ(vx::fs::joinPath(j.a, j.b), j.joined) << j.a << " + " << j.b;

    struct Name { const char* path; const char* name; const char* ext; };
    const Name names[] = {
        {"/data/Aliments.ali", "Aliments.ali", ".ali"},
        {"C:\\Velantix\\Data\\Base.ALI", "Base.ALI", ".ALI"},
        {"/a.b/noext", "noext", ""},
        {"archive.tar.gz", "archive.tar.gz", ".gz"},
        {"/data/", "", ""},
        {"", "", ""},
        {".hidden", ".hidden", ".hidden"},
        {"name.", "name.", "."},
    };
    for (const auto& n : names) {
        EXPECT_EQ(vx::fs::fileName(n.path), n.name) << n.path;
        EXPECT_EQ(vx::fs::extension(n.path), n.ext) << n.path;
    }
}

TEST(Files, TextLines)
{
    struct Case { std::string text; std::vector<std::string> lines; };
    const Case cases[] = {
        {"", {}},
        {"one", {"one"}},
        {"one\r\ntwo\r\n", {"one", "two"}},
        {"one\ntwo", {"one", "two"}},
        {"one\rtwo\r", {"one", "two"}},
        {"a\r\n\r\nb", {"a", "", "b"}},
        {"a\n\rb", {"a", "", "b"}},  // LF then CR: two breaks
        {"\n", {""}},
        {std::string("x\0y\n", 4), {std::string("x\0y", 3)}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(vx::fs::readTextLines(c.text), c.lines) << c.text;
}

} // namespace
