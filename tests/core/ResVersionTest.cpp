#include "core/ResVersion.h"

#include "BuildInfo.h"

#include <gtest/gtest.h>

TEST(ResVersion, TextsAndTestBuildRule)
{
    struct Case { int major, minor, release, build; const char* file; const char* product; bool test; } cases[] = {
        {3, 4, 5, 0, "3.4.5.0", "3.4.5 b0", true},
        {3, 4, 6, 0, "3.4.6.0", "3.4.6 b0", false},
        {2, 10, 0, 12, "2.10.0.12", "2.10.0 b12", false},
        {0, 0, 0, 0, "0.0.0.0", "0.0.0 b0", false},
    };
    for (const auto& c : cases) {
        TResVersion v(c.major, c.minor, c.release, c.build);
        EXPECT_EQ(v.FileVersion, c.file);
        EXPECT_EQ(v.ProductVersion, c.product);
        EXPECT_EQ(v.EstVersionTest(), c.test) << c.product;
    }
}

TEST(ResVersion, ProgramVersionComesFromTheBuild)
{
    TResVersion v;
    EXPECT_EQ(v.VersionMajeure, VELANTIX_VERSION_MAJOR);
    EXPECT_EQ(v.VersionMineure, VELANTIX_VERSION_MINOR);
    EXPECT_EQ(v.VersionRelease, VELANTIX_VERSION_RELEASE);
    EXPECT_EQ(v.VersionBuild, VELANTIX_VERSION_BUILD);
    EXPECT_EQ(v.ProductVersion, std::to_string(VELANTIX_VERSION_MAJOR) + "." + std::to_string(VELANTIX_VERSION_MINOR)
                                    + "." + std::to_string(VELANTIX_VERSION_RELEASE) + " b"
                                    + std::to_string(VELANTIX_VERSION_BUILD));
}
