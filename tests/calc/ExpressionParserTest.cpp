#include "calc/ExpressionParser.h"
#include "ExpressionCaseFile.h"

#include <gtest/gtest.h>

#include <string>

namespace {

std::string faultName(EFloatingPointFault::Kind k)
{
    switch (k) {
    case EFloatingPointFault::InvalidOperation:
        return "invalid";
    case EFloatingPointFault::DivisionByZero:
        return "zerodivide";
    case EFloatingPointFault::Overflow:
        return "overflow";
    }
    return "?";
}

// What the evaluator gives for a text, written like the RESULT column of a case file.
std::string outcome(const std::string& text, double& value)
{
    int position = -1;
    try {
        EvaluateExpression(text, value, position);
    } catch (const EFloatingPointFault& f) {
        return "fault " + faultName(f.kind());
    }
    return position == 0 ? "value" : "error " + std::to_string(position);
}

class ExpressionCaseFiles : public testing::TestWithParam<const char*> {};

TEST_P(ExpressionCaseFiles, EveryLineGivesItsValueOrError)
{
    const auto file = formulacases::load(std::string(VELANTIX_TEST_DATA "/formulas/evaluator/") + GetParam());
    ASSERT_FALSE(file.cases.empty());
    for (const auto& c : file.cases) {
        SCOPED_TRACE("line " + std::to_string(c.line) + ": " + c.formula);
        double value = 0;
        const std::string got = outcome(c.formula, value);
        if (c.expected.rfind("error ", 0) == 0 || c.expected.rfind("fault ", 0) == 0) {
            EXPECT_EQ(got, c.expected);
        } else {
            ASSERT_EQ(got, "value");
            const double expected = std::stod(c.expected);
            EXPECT_TRUE(formulacases::sameValue(value, expected)) << value << " expected " << expected;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Formulas, ExpressionCaseFiles,
                         testing::Values("grammar.txt", "functions.txt", "guards.txt"));

TEST(ExpressionPowers, IntegerPowerGuards)
{
    struct Row {
        int n;
        double x;
        double expected;
    };
    const Row rows[] = {
        {3, 2, 8},
        {-2, 4, 0.0625},
        {-2, 0, MaxPowerValue},
        {0, 0, 1},
        {5, 0, 0},
        {2000, 10, MaxPowerValue}, // the reciprocal loop underflows; the inversion guard applies
        {-2000, 10, 0},
        {3, -2, -8},
        {-3, -2, -0.125},
        {1, 7.5, 7.5},
        {0, -3, 1},
        {-2147483647 - 1, 2, 0},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(std::to_string(r.n) + " " + std::to_string(r.x));
        EXPECT_TRUE(formulacases::sameValue(FloatIntPower(r.n, r.x), r.expected)) << FloatIntPower(r.n, r.x);
    }
}

TEST(ExpressionPowers, RealPowerBranches)
{
    EXPECT_DOUBLE_EQ(FloatPower(4, 0.5), 2);
    EXPECT_EQ(FloatPower(-8, 1.0 / 3), 0);
    EXPECT_EQ(FloatPower(2, 1e10), MaxPowerValue);
    EXPECT_EQ(FloatPower(0.5, 1e10), 0);
    EXPECT_EQ(FloatPower(2, 3), 8);
    EXPECT_EQ(FloatPower(0, -0.5), MaxPowerValue);
}

TEST(ExpressionFactorial, ExactUpTo170AndRefusedBeyond)
{
    EXPECT_EQ(Factorial(-3), 1);
    EXPECT_EQ(Factorial(0), 1);
    EXPECT_EQ(Factorial(20), 2432902008176640000.0);
    EXPECT_TRUE(std::isfinite(Factorial(170)));
    EXPECT_THROW(Factorial(171), EFloatingPointFault);
    EXPECT_THROW(Factorial(1LL << 40), EFloatingPointFault); // no recursion, no long loop
}

TEST(ExpressionBadInput, DeepNestingStopsWithAPosition)
{
    const std::string open(10000, '(');
    double value = 0;
    int position = 0;
    EvaluateExpression(open + "1", value, position);
    EXPECT_GT(position, 0);
    std::string functions;
    for (int i = 0; i < 3000; ++i)
        functions += "ABS ";
    EvaluateExpression(functions + "1", value, position);
    EXPECT_GT(position, 0);
}

TEST(ExpressionBadInput, LongFlatFormulaIsRead)
{
    std::string text = "1";
    while (text.size() < 10000)
        text += "+1";
    double value = 0;
    int position = -1;
    EvaluateExpression(text, value, position);
    EXPECT_EQ(position, 0);
    EXPECT_EQ(value, double((text.size() + 1) / 2));
}

TEST(ExpressionBadInput, ArbitraryBytesNeverReadOutsideTheText)
{
    // Bytes of every value, NULs included: a position or a fault, never a crash.
    std::string text;
    for (int i = 0; i < 256; ++i)
        text += char(i);
    for (size_t start = 0; start < text.size(); start += 7) {
        double value = 0;
        int position = 0;
        try {
            EvaluateExpression(std::string_view(text).substr(start), value, position);
        } catch (const EFloatingPointFault&) {
        }
        EXPECT_LE(position, int(text.size() - start) + 1);
    }
}

} // namespace
