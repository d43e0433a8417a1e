#include "ration/ParamFileText.h"

#include <gtest/gtest.h>

using paramtext::Record;

namespace {

struct SplitCase {
    const char* name;
    std::string plain;
    std::vector<Record> expected;
};

TEST(ParamFileText, SplitsRecordsAndDropsTheHeader)
{
    const SplitCase cases[] = {
        {"header dropped", "PAR_ID\tPAR_NUM\xA4" "a\t1\xA4" "b\t2\xA4", {{"a", "1"}, {"b", "2"}}},
        {"no 0xA4 keeps all as one record", "a\tb", {{"a", "b"}}},
        {"no 0xA4 and empty first value", "\tb", {}},
        {"trailing record without 0xA4 kept", "H\xA4" "a\xA4" "b\t3", {{"a"}, {"b", "3"}}},
        {"trailing record with empty id dropped", "H\xA4" "a\xA4" "\t3", {{"a"}}},
        {"empty id in the middle is kept", "H\xA4\t5\xA4" "a\xA4", {{"", "5"}, {"a"}}},
        {"empty record in the middle is kept", "H\xA4\xA4" "a\xA4", {{""}, {"a"}}},
        {"header only", "H\tI\xA4", {}},
        {"empty text", "", {}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(paramtext::splitRecords(c.plain), c.expected) << c.name;
}

TEST(ParamFileText, ConvertsOnlyValuesThatAreNumbers)
{
    struct Case {
        const char* value;
        char separator;
        const char* expected;
    };
    const Case cases[] = {
        {"0.5", ',', "0,5"},          {"0,5", '.', "0.5"},         {"1,2", '.', "1.2"},
        {"-12.75", ',', "-12,75"},    {"100", ',', "100"},         {".5", ',', ",5"},
        {"1.5E-3", ',', "1,5E-3"},    {"0.5", '.', "0.5"},
        // Identifiers, names, formulas and lists stay as written.
        {"COUVBESENTR_UF_", ',', "COUVBESENTR_UF_"},
        {"Ca, P et Mg", '.', "Ca, P et Mg"},
        {"0.5*PM+EXP(1.2)", ',', "0.5*PM+EXP(1.2)"},
        {"1,2,3", '.', "1,2,3"},      {"1.000.000", ',', "1.000.000"},
        {"3.2b", ',', "3.2b"},        {".", ',', "."},             {"1.5E", ',', "1.5E"},
        {"", ',', ""},
        // An unknown machine separator leaves everything alone.
        {"0.5", ';', "0.5"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(paramtext::adaptDecimalSeparator(c.value, c.separator), c.expected) << c.value;
}

TEST(ParamFileText, JoinRecordKeepsSeparatorsOutOfValues)
{
    EXPECT_EQ(paramtext::joinRecord({"a", "", "c"}), "a\t\tc\xA4");
    EXPECT_EQ(paramtext::joinRecord({"a\tb", "x\xA4y"}), "a b\tx y\xA4");
}

TEST(ParamFileText, LinesRoundTripExceptAllEmptyRecords)
{
    const std::string empty20(20, '\t');
    const std::string plain = "H1\tH2\xA4" "a\t1\xA4" + empty20 + "\xA4" "b\t2\xA4";
    const std::string lines = paramtext::toLines(plain);
    EXPECT_EQ(lines, "H1\tH2\r\na\t1\r\nb\t2\r\n\r\n");
    EXPECT_EQ(paramtext::fromLines(lines), "H1\tH2\xA4" "a\t1\xA4" "b\t2\xA4");

    // Without a final 0xA4 there is no final empty line.
    EXPECT_EQ(paramtext::toLines("H\xA4" "a"), "H\r\na\r\n");
    EXPECT_EQ(paramtext::fromLines("H\r\na\r\n"), "H\xA4" "a");
}

TEST(ParamFileText, ExportOfAllEmptyRecordsKeepsHeaderAndFinalEmptyLine)
{
    const std::string empty20(20, '\t');
    EXPECT_EQ(paramtext::toLines("H\xA4" + empty20 + "\xA4" + empty20 + "\xA4"), "H\r\n\r\n");
}

TEST(ParamFileText, FromLinesAcceptsEveryLineEnd)
{
    EXPECT_EQ(paramtext::fromLines("a\nb\r\nc\rd"), "a\xA4" "b\xA4" "c\xA4" "d");
    EXPECT_EQ(paramtext::fromLines("a\r\n\r\n"), "a\xA4");
    EXPECT_EQ(paramtext::fromLines(""), "");
}

} // namespace
