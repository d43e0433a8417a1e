#include "platform/text/NumberFormat.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

// Sets the machine separators for one test and puts the previous ones back.
class Separators {
public:
    Separators(char decimal, char thousand)
        : m_decimal(vx::FormatSettings::decimalSeparator()), m_thousand(vx::FormatSettings::thousandSeparator())
    {
        vx::FormatSettings::setDecimalSeparator(decimal);
        vx::FormatSettings::setThousandSeparator(thousand);
    }
    ~Separators()
    {
        vx::FormatSettings::setDecimalSeparator(m_decimal);
        vx::FormatSettings::setThousandSeparator(m_thousand);
    }

private:
    char m_decimal;
    char m_thousand;
};

struct MaskCase {
    const char* mask;
    double value;
    const char* point;  // decimal ".", thousands ","
    const char* comma;  // decimal ",", thousands " "
};

const char* const kMoney = "#,###,##0.00;- #,###,##0.00;0.00";
const char* const kWideMoney = "#,###,###,##0.00;- #,###,###,##0.00;0.00";

const MaskCase kMaskCases[] = {
    {"0.00", 3.14159, "3.14", "3,14"},
    {"0.00", -3.14159, "-3.14", "-3,14"},
    {"0.00", 0.125, "0.12", "0,12"},        // a true tie goes to even
    {"0.00", 0.375, "0.38", "0,38"},
    {"0.00", 2.675, "2.67", "2,67"},        // 2.675 is stored as 2.67499999...
    {"0.00", 7, "7.00", "7,00"},
    {",0", 1234567.891, "1,234,568", "1 234 568"},
    {",0", 999, "999", "999"},
    {",0", -1234, "-1,234", "-1 234"},
    {"0", 2.5, "2", "2"},
    {"0", 3.5, "4", "4"},
    {"0", -2.5, "-2", "-2"},
    {"0.", 12.7, "13", "13"},               // no decimals and no point
    {"0.", 0, "0", "0"},
    {"+0.0;-0.0", 1.25, "+1.2", "+1,2"},
    {"+0.0;-0.0", -1.25, "-1.2", "-1,2"},
    {"+0.0;-0.0", 0, "+0.0", "+0,0"},
    {kMoney, 1234567.891, "1,234,567.89", "1 234 567,89"},
    {kMoney, -1234567.891, "- 1,234,567.89", "- 1 234 567,89"},
    {kMoney, 0, "0.00", "0,00"},
    {kMoney, -0.001, "0.00", "0,00"},        // rounds to zero: the zero section
    {kMoney, 0.004, "0.00", "0,00"},
    {kMoney, 0.5, "0.50", "0,50"},
    {kMoney, -12.345, "- 12.35", "- 12,35"}, // the negative section, no extra minus
    {kWideMoney, 98765432109.876, "98,765,432,109.88", "98 765 432 109,88"},
    {kWideMoney, -1000, "- 1,000.00", "- 1 000,00"},
    {"#,###,###,##0.;- #,###,###,##0.;0.", 1234.5, "1,234", "1 234"},
    {"0.0 %", 12.34, "12.3 %", "12,3 %"},   // "%" is a literal: no scaling
    {"0.0 %", -0.5, "-0.5 %", "-0,5 %"},
    {"0.0 g/Kg", 7.25, "7.2 g/Kg", "7,2 g/Kg"},
    {"0.000", 1.0005, "1.000", "1,000"},    // 1.0005 is stored just below the tie
    {"0.000", 0.0625, "0.062", "0,062"},
    {"0.00000", 6.55957, "6.55957", "6,55957"},
    {"0.00000", 1e-7, "0.00000", "0,00000"},
    {"0.0", -0.00027, "-0.0", "-0,0"},      // one section: the minus stays
    {"0.0", -0.0, "0.0", "0,0"},
    {"0.0", 0.05, "0.1", "0,1"},            // 0.05 is stored just above the tie
    {"#.##", 0.5, ".5", ",5"},
    {"#.##", 2, "2", "2"},
    {"#", 0, "", ""},
    {"00000", 42, "00042", "00042"},
    {"0.0#", 1.5, "1.5", "1,5"},
    {"0.0#", 1.256, "1.26", "1,26"},
    {"\"Total: \"0.0", 3, "Total: 3.0", "Total: 3,0"},
    {"'x;y' 0", 5, "x;y 5", "x;y 5"},       // a quoted ";" does not split
    {"0;(0);\"nul\"", -5, "(5)", "(5)"},
    {"0;(0);\"nul\"", 0.2, "nul", "nul"},
    {"0.00;;0.00", -3, "-3.00", "-3,00"},   // an empty negative section: the first one with a minus
    {"0", 1e20, "100000000000000000000", "100000000000000000000"},
};

TEST(NumberFormat, MasksWithBothSeparators)
{
    for (const auto& c : kMaskCases) {
        {
            Separators s('.', ',');
            EXPECT_EQ(vx::formatFloat(c.mask, c.value), c.point) << c.mask << " / " << c.value;
        }
        {
            Separators s(',', ' ');
            EXPECT_EQ(vx::formatFloat(c.mask, c.value), c.comma) << c.mask << " / " << c.value;
        }
    }
}

TEST(NumberFormat, OddValuesAndEmptyMask)
{
    Separators s('.', ',');
    EXPECT_EQ(vx::formatFloat("0.00", std::numeric_limits<double>::quiet_NaN()), "NAN");
    EXPECT_EQ(vx::formatFloat("0.00", std::numeric_limits<double>::infinity()), "INF");
    EXPECT_EQ(vx::formatFloat("0.00", -std::numeric_limits<double>::infinity()), "-INF");
    EXPECT_EQ(vx::formatFloat("", 1.5), "1.5");
    EXPECT_EQ(vx::formatFloat("0.00", 1.7976931348623157e308).substr(0, 6), "179769");
    EXPECT_EQ(vx::formatFloat("0.00", 5e-324), "0.00");
}

TEST(NumberFormat, RoundHalfEvenOnTheDecimalValue)
{
    struct Case { double value; int decimals; double expected; };
    const Case cases[] = {
        {2.5, 0, 2}, {3.5, 0, 4}, {-2.5, 0, -2}, {-3.5, 0, -4}, {0.5, 0, 0}, {1.5, 0, 2},
        {0.125, 2, 0.12}, {0.375, 2, 0.38}, {2.675, 2, 2.67}, {1.005, 2, 1.0},
        {2.345, 2, 2.35},  // 2.345 is stored just above the tie
        {1234.5678, 1, 1234.6}, {9.995, 2, 9.99}, {9.9951, 2, 10.0},
        {1250, -2, 1200}, {1350, -2, 1400}, {0, 3, 0}, {1e300, 2, 1e300},
    };
    for (const auto& c : cases)
        EXPECT_EQ(vx::roundHalfEven(c.value, c.decimals), c.expected) << c.value << " at " << c.decimals;

    struct IntCase { double value; long long expected; };
    const IntCase ints[] = {
        {2.5, 2}, {3.5, 4}, {-2.5, -2}, {-3.5, -4}, {2.4999, 2}, {2.5001, 3}, {0, 0},
        {2147483647.0, 2147483647LL}, {1e30, std::numeric_limits<long long>::max()},
        {-1e30, std::numeric_limits<long long>::min()},
        {std::numeric_limits<double>::quiet_NaN(), 0},
    };
    for (const auto& c : ints)
        EXPECT_EQ(vx::roundToIntegerHalfEven(c.value), c.expected) << c.value;
}

TEST(NumberFormat, FloatToStrGeneralForm)
{
    struct Case { double value; const char* point; const char* comma; };
    const Case cases[] = {
        {0, "0", "0"},
        {1, "1", "1"},
        {-1.5, "-1.5", "-1,5"},
        {0.1 + 0.2, "0.3", "0,3"},              // beyond 15 significant digits
        {1.0 / 3.0, "0.333333333333333", "0,333333333333333"},
        {6.55957, "6.55957", "6,55957"},
        {123456789012345.0, "123456789012345", "123456789012345"},
        {1234567890123456.0, "1.23456789012346E15", "1,23456789012346E15"},
        {1e20, "1E20", "1E20"},
        {0.0001, "0.0001", "0,0001"},
        {0.00001, "1E-5", "1E-5"},
        {-1.5e-7, "-1.5E-7", "-1,5E-7"},
        {2147483647.0, "2147483647", "2147483647"},
        {std::numeric_limits<double>::quiet_NaN(), "NAN", "NAN"},
    };
    for (const auto& c : cases) {
        {
            Separators s('.', ',');
            EXPECT_EQ(vx::floatToStr(c.value), c.point) << c.value;
        }
        {
            Separators s(',', ' ');
            EXPECT_EQ(vx::floatToStr(c.value), c.comma) << c.value;
        }
    }
}

TEST(NumberFormat, FloatToStrReadsBack)
{
    Separators s('.', ',');
    for (double v : {0.1, 2.675, -1234.5678, 1e-10, 6.02214076e23, 12.0 / 7.0})
        EXPECT_NEAR(vx::strToFloat(vx::floatToStr(v)), v, std::fabs(v) * 1e-14) << v;
}

TEST(NumberFormat, ParsingWithTheMachineSeparator)
{
    struct Case { const char* text; bool okPoint; double valuePoint; bool okComma; double valueComma; };
    const Case cases[] = {
        {"1.5", true, 1.5, false, 0},
        {"1,5", false, 0, true, 1.5},
        {"  -2.25  ", true, -2.25, false, 0},
        {"+3", true, 3, true, 3},
        {"1e3", true, 1000, true, 1000},
        {"2.5E-2", true, 0.025, false, 0},
        {"2,5E-2", false, 0, true, 0.025},
        {".5", true, 0.5, false, 0},
        {"5.", true, 5, false, 0},
        {"", false, 0, false, 0},
        {"   ", false, 0, false, 0},
        {"-", false, 0, false, 0},
        {".", false, 0, false, 0},
        {"1,234.5", false, 0, false, 0},  // no grouping
        {"1 234", false, 0, false, 0},
        {"1.2.3", false, 0, false, 0},
        {"1e", false, 0, false, 0},
        {"abc", false, 0, false, 0},
        {"12abc", false, 0, false, 0},
        {"inf", false, 0, false, 0},
        {"nan", false, 0, false, 0},
        {"0x10", false, 0, false, 0},
        {"1e999", false, 0, false, 0},
        {"--1", false, 0, false, 0},
    };
    for (const auto& c : cases) {
        double v = -99;
        {
            Separators s('.', ',');
            EXPECT_EQ(vx::tryStrToFloat(c.text, v), c.okPoint) << '"' << c.text << '"';
            if (c.okPoint) {
                EXPECT_DOUBLE_EQ(v, c.valuePoint) << c.text;
                EXPECT_DOUBLE_EQ(vx::strToFloat(c.text), c.valuePoint);
            } else {
                EXPECT_THROW(vx::strToFloat(c.text), vx::ConversionError) << c.text;
            }
        }
        {
            Separators s(',', ' ');
            EXPECT_EQ(vx::tryStrToFloat(c.text, v), c.okComma) << '"' << c.text << '"';
            if (c.okComma) {
                EXPECT_DOUBLE_EQ(v, c.valueComma) << c.text;
            }
        }
        const bool any = c.okPoint || c.okComma;
        EXPECT_EQ(vx::tryStrToFloatAnySeparator(c.text, v), any) << '"' << c.text << '"';
        if (any) {
            EXPECT_DOUBLE_EQ(v, c.okPoint ? c.valuePoint : c.valueComma) << c.text;
        }
    }
}

TEST(NumberFormat, FailedParseLeavesTheValue)
{
    double v = 7;
    EXPECT_FALSE(vx::tryStrToFloat("x", v));
    EXPECT_EQ(v, 7);
    int i = 7;
    EXPECT_FALSE(vx::tryStrToInt("x", i));
    EXPECT_EQ(i, 7);
}

TEST(NumberFormat, StrictIntegers)
{
    struct Case { const char* text; bool ok; int value; };
    const Case cases[] = {
        {"0", true, 0}, {"42", true, 42}, {" -17 ", true, -17}, {"+5", true, 5},
        {"2147483647", true, 2147483647}, {"-2147483648", true, -2147483647 - 1},
        {"2147483648", false, 0}, {"-2147483649", false, 0}, {"99999999999", false, 0},
        {"", false, 0}, {"  ", false, 0}, {"+", false, 0}, {"-", false, 0}, {"+-5", false, 0},
        {"--5", false, 0}, {"1.0", false, 0}, {"1e3", false, 0}, {"12a", false, 0},
        {"0x1F", false, 0}, {"$1F", false, 0}, {"1 000", false, 0},
    };
    for (const auto& c : cases) {
        int v = -99;
        EXPECT_EQ(vx::tryStrToInt(c.text, v), c.ok) << '"' << c.text << '"';
        if (c.ok) {
            EXPECT_EQ(v, c.value) << c.text;
            EXPECT_EQ(vx::strToInt(c.text), c.value);
        } else {
            EXPECT_THROW(vx::strToInt(c.text), vx::ConversionError) << c.text;
        }
    }
}

// A locale's own texts (UTF-8) as one-byte separators: a grouping that is no
// single byte (French uses a narrow no-break space) or that equals the decimal
// becomes a blank after a decimal comma and a comma otherwise.
TEST(NumberFormat, SeparatorsFromALocalesTexts)
{
    Separators keep('.', ',');
    struct Cas {
        const char* decimal;
        const char* groupe;
        char attenduDecimal, attenduGroupe;
    };
    const Cas cas[] = {
        {",", "\xE2\x80\xAF", ',', ' '},
        {",", ".", ',', '.'},
        {".", ",", '.', ','},
        {".", "", '.', ','},
        {",", ",", ',', ' '},
        {"\xD9\xAB", "\xD9\xAC", '.', ','},
    };
    for (const Cas& c : cas) {
        vx::FormatSettings::setFromLocaleTexts(c.decimal, c.groupe);
        EXPECT_EQ(vx::FormatSettings::decimalSeparator(), c.attenduDecimal) << c.decimal;
        EXPECT_EQ(vx::FormatSettings::thousandSeparator(), c.attenduGroupe) << c.groupe;
    }
}

TEST(NumberFormat, SeparatorsFromTheSystemLocale)
{
    Separators keep('.', ',');
    vx::FormatSettings::initFromSystemLocale();
    const char d = vx::FormatSettings::decimalSeparator();
    const char t = vx::FormatSettings::thousandSeparator();
    EXPECT_TRUE(d == '.' || d == ',');
    EXPECT_NE(d, t);
}

} // namespace
