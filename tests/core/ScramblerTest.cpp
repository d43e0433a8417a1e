#include "core/Scrambler.h"

#include <gtest/gtest.h>

#include <random>

TEST(Scrambler, KeyPhraseIsUpperCaseWordsWithSingleBlanks)
{
    EXPECT_EQ(CleBrouillage.size(), 31u);
    EXPECT_NE(CleBrouillage.front(), ' ');
    EXPECT_NE(CleBrouillage.back(), ' ');
    EXPECT_EQ(CleBrouillage.find("  "), std::string_view::npos);
    int blanks = 0;
    for (char c : CleBrouillage) {
        EXPECT_TRUE((c >= 'A' && c <= 'Z') || c == ' ');
        blanks += c == ' ';
    }
    EXPECT_EQ(blanks, 5); // six words
}

TEST(Scrambler, HandComputedVectors)
{
    // Position 1 stays; 2, 3, 4 use the key's "L", "E", "S".
    struct Case { std::string plain; std::string scrambled; } cases[] = {
        {"", ""},
        {"A", "41"},
        {"AB", "410E"},
        {"ABCD", "410E0617"},
        {std::string("\xA4\r\n", 3), "A4414F"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ScrambleText(c.plain), c.scrambled) << c.plain;
        EXPECT_EQ(UnscrambleText(c.scrambled), c.plain) << c.scrambled;
    }
}

TEST(Scrambler, PositionsWhereTheKeyRestarts)
{
    const std::string scrambled = ScrambleText(std::string(33, 'A'));
    ASSERT_EQ(scrambled.size(), 66u);
    auto pair = [&](int position) { return scrambled.substr(2 * (position - 1), 2); };
    EXPECT_EQ(pair(1), "41");
    EXPECT_EQ(pair(2), "0D");  // 'A' ^ 'L'
    EXPECT_EQ(pair(30), "11"); // 'A' ^ 'P', the key's 29th character
    EXPECT_EQ(pair(31), "41");
    EXPECT_EQ(pair(32), "41");
    EXPECT_EQ(pair(33), "0D");
}

TEST(Scrambler, RoundTripOverRandomByteStrings)
{
    std::mt19937 random(12345);
    for (int n = 0; n < 200; ++n) {
        std::string bytes(random() % 150, '\0');
        for (char& c : bytes)
            c = static_cast<char>(random() & 0xFF);
        const std::string scrambled = ScrambleText(bytes);
        ASSERT_EQ(scrambled.size(), 2 * bytes.size());
        EXPECT_EQ(scrambled.find_first_not_of("0123456789ABCDEF"), std::string::npos);
        EXPECT_EQ(UnscrambleText(scrambled), bytes);
    }
}

TEST(Scrambler, MalformedInputGivesWrongTextWithoutFailing)
{
    // A trailing line end reads as one more (wrong) character; an odd digit is ignored.
    const std::string scrambled = ScrambleText("AB");
    const std::string withLineEnd = UnscrambleText(scrambled + "\r\n");
    ASSERT_EQ(withLineEnd.size(), 3u);
    EXPECT_EQ(withLineEnd.substr(0, 2), "AB");
    EXPECT_EQ(UnscrambleText(scrambled + "4"), "AB");
    EXPECT_EQ(UnscrambleText("4"), "");
    EXPECT_EQ(ScrambleText("a\r\nb").find_first_of("\r\n"), std::string::npos);
}

TEST(Scrambler, HexToByteAndNumberToTwoChars)
{
    EXPECT_EQ(HexToByte("00"), 0);
    EXPECT_EQ(HexToByte("7F"), 0x7F);
    EXPECT_EQ(HexToByte("FF"), 0xFF);
    EXPECT_EQ(HexToByte("a0"), static_cast<unsigned char>(16 * ('a' - 55))); // lower case: wrong, no failure
    EXPECT_EQ(HexToByte("F"), 0); // too short
    EXPECT_EQ(NumberToTwoChars(7), "*7");
    EXPECT_EQ(NumberToTwoChars(0), "*0");
    EXPECT_EQ(NumberToTwoChars(10), "10");
    EXPECT_EQ(NumberToTwoChars(42), "42");
}
