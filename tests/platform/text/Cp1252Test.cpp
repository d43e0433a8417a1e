#include "platform/text/Cp1252.h"

#include <gtest/gtest.h>

namespace {

struct RoundTripCase {
    const char* utf8;
    std::string bytes;
};

TEST(Cp1252, RoundTripsSpecialCharacters)
{
    const RoundTripCase cases[] = {
        {"é", "\xE9"}, {"°", "\xB0"}, {"µ", "\xB5"}, {"€", "\x80"}, {"¤", "\xA4"},
        {"Maïs grain", "Ma\xEFs grain"}, {"", ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(vx::utf8ToCp1252(c.utf8), c.bytes) << c.utf8;
        EXPECT_EQ(vx::cp1252ToUtf8(c.bytes), c.utf8) << c.utf8;
    }
}

TEST(Cp1252, EveryByteSurvivesTheRoundTrip)
{
    std::string all;
    for (int b = 0; b < 256; ++b)
        all += static_cast<char>(b);
    EXPECT_EQ(vx::utf8ToCp1252(vx::cp1252ToUtf8(all)), all);
}

TEST(Cp1252, UnmappableAndMalformedBecomeQuestionMarks)
{
    bool lossy = false;
    EXPECT_EQ(vx::utf8ToCp1252("a\xE2\x82", &lossy), "a??"); // one mark per stray byte
    EXPECT_TRUE(lossy);
    lossy = false;
    EXPECT_EQ(vx::utf8ToCp1252("\xE4\xB8\xAD", &lossy), "?"); // a CJK character
    EXPECT_TRUE(lossy);
}

TEST(Cp1252, LengthTruncationAndUpperCaseCountCharacters)
{
    EXPECT_EQ(vx::cp1252Length("éµ€a"), 4u);
    EXPECT_EQ(vx::truncateToChars("éµ€a", 2), "éµ");
    EXPECT_EQ(vx::truncateToChars("ab", 5), "ab");
    EXPECT_EQ(vx::upperCase("blé maïs œuf"), "BLÉ MAÏS ŒUF");
}

} // namespace
