// The developer tool writes the scrambled fixtures from their text and gives the
// text back; the committed fixtures must be what the tool makes of their text.
#include "platform/fs/Files.h"
#include "platform/text/Cp1252.h"
#include "ration/RatParametres.h"

#include "ExecuterOutil.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <unistd.h>

namespace {

const std::string kFixtures = std::string(VELANTIX_TEST_DATA) + "/params/";
const char* kNames[] = {"RA10020.par", "RA10020.syr", "COMMUN10.syr", "COMMUN2.syr", "RA99999.par"};

TEST(ParamTool, FixturesAreTheirTextScrambled)
{
    for (const char* name : kNames) {
        const auto text = vx::fs::readFile(kFixtures + name + ".txt");
        const auto file = vx::fs::readFile(kFixtures + name);
        ASSERT_TRUE(text && file) << name;
        EXPECT_EQ(ParamTextToFile(vx::utf8ToCp1252(*text)), *file) << name << ": run text-to-params again";
    }
}

TEST(ParamTool, CommandsRoundTrip)
{
    const std::string tool = VELANTIX_TOOL;
    if (tool.empty())
        GTEST_SKIP() << "velantix-tool is not built";
    const std::string out = (std::filesystem::temp_directory_path() / ("vx-param-tool-" + std::to_string(::getpid()) + ".par")).string();
    for (const char* name : kNames) {
        const std::string source = kFixtures + name;
        EXPECT_EQ(lancerOutil("params-to-text '" + source + "'").texte, vx::fs::readFile(source + ".txt")) << name;
        ASSERT_EQ(lancerOutil("text-to-params '" + source + ".txt' '" + out + "'").status, 0);
        EXPECT_EQ(vx::fs::readFile(out), vx::fs::readFile(source)) << name;
    }
    // A text the program would refuse is not written.
    const std::string bad = out + ".txt";
    ASSERT_TRUE(vx::fs::writeFileAtomically(bad, "H\r\nX\tdix\r\n", false));
    std::remove(out.c_str());
    EXPECT_NE(lancerOutil("text-to-params '" + bad + "' '" + out + "'").status, 0);
    EXPECT_FALSE(vx::fs::fileExists(out));
    std::remove(bad.c_str());
    std::remove((out + ".bak").c_str());
}

} // namespace
