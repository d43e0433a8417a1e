#include "calc/ExpressionParser.h"
#include "calc/ParseCritere.h"
#include "ExpressionCaseFile.h"
#include "platform/text/NumberFormat.h"
#include "ration/RatParametres.h"

#include <gtest/gtest.h>

#include <map>
#include <random>
#include <string>

namespace {

void addParam(TRatParametres& t, const std::string& id, const std::string& formule, int codeType = 90)
{
    t.append();
    t.fieldByName("PAR_ID").setAsString(id);
    t.fieldByName("PAR_FORMULE").setAsString(formule);
    t.fieldByName("PAR_CODETYPE").setAsInteger(codeType);
    t.fieldByName("PAR_FILE").setAsInteger(1);
    t.post();
}

std::string upper(std::string s)
{
    for (char& c : s)
        if (c >= 'a' && c <= 'z')
            c = char(c - 'a' + 'A');
    return s;
}

// A front-end over a parameter table and a map of variables ("?" = not answered).
struct Fixture {
    TRatParametres table;
    std::map<std::string, std::string> variables;
    std::vector<std::string> asked;
    TParseCritere critere;

    Fixture()
    {
        table.open();
        critere.SetParametres(&table);
        critere.OnVariable = [this](const std::string& nom, double& valeur) {
            asked.push_back(nom);
            const auto it = variables.find(upper(nom)); // the engine upper-cases names
            if (it == variables.end() || it->second == "?")
                return false;
            valeur = std::stod(it->second);
            return true;
        };
    }
};

class ParseCritereCaseFiles : public testing::TestWithParam<const char*> {
protected:
    void TearDown() override { vx::FormatSettings::setDecimalSeparator('.'); }
};

TEST_P(ParseCritereCaseFiles, EveryLineGivesItsValueFlagOrError)
{
    const auto file = formulacases::load(std::string(VELANTIX_TEST_DATA "/formulas/frontend/") + GetParam());
    ASSERT_FALSE(file.cases.empty());
    vx::FormatSettings::setDecimalSeparator('.');
    Fixture fx;
    for (const auto& d : file.declarations) {
        if (d.kind == "param")
            addParam(fx.table, d.name, d.value);
        else if (d.kind == "var")
            fx.variables[d.name] = d.value;
        else if (d.kind == "decimal")
            vx::FormatSettings::setDecimalSeparator(d.value[0]);
    }
    for (const auto& c : file.cases) {
        SCOPED_TRACE("line " + std::to_string(c.line) + ": " + c.formula);
        TParseCritere critere; // a fresh flag for every case
        critere.SetParametres(&fx.table);
        critere.OnVariable = fx.critere.OnVariable;
        double value = -1;
        if (c.expected.rfind("parser-error ", 0) == 0) {
            try {
                critere.EvaluerFormule(c.formula, value);
                ADD_FAILURE() << "no error, value " << value;
            } catch (const EExpressionParserError& e) {
                EXPECT_EQ(e.ErrorPosition, std::stoi(c.expected.substr(13)));
            }
            continue;
        }
        const bool valid = critere.EvaluerFormule(c.formula, value);
        const bool expectFalse = c.expected.rfind("false ", 0) == 0;
        EXPECT_EQ(valid, !expectFalse);
        const double expected = std::stod(expectFalse ? c.expected.substr(6) : c.expected);
        EXPECT_TRUE(formulacases::sameValue(value, expected)) << value << " expected " << expected;
    }
}

INSTANTIATE_TEST_SUITE_P(Formulas, ParseCritereCaseFiles,
                         testing::Values("nesting.txt", "tokens.txt", "variables.txt", "locale.txt", "placeholders.txt"));

TEST(ParseCritere, NestedValuesPassInFifteenDigitScientificForm)
{
    const std::pair<double, const char*> rows[] = {
        {7, " 7.00000000000000E+0000"},
        {-2, "-2.00000000000000E+0000"},
        {0, " 0.00000000000000E+0000"},
        {1.0 / 3, " 3.33333333333333E-0001"},
        {1.5e-300, " 1.50000000000000E-0300"},
        {123456789012345678.0, " 1.23456789012346E+0017"},
    };
    for (const auto& [value, text] : rows)
        EXPECT_EQ(TParseCritere::FormatParametre(value), text);
}

TEST(ParseCritere, UnansweredVariableStopsFurtherQuestions)
{
    Fixture fx;
    fx.variables = {{"X", "?"}, {"LAIT", "25"}};
    double value = 0;
    EXPECT_FALSE(fx.critere.EvaluerFormule("X+LAIT+PM", value));
    EXPECT_EQ(fx.asked, std::vector<std::string>{"X"});
    // An empty formula gives 0 and keeps the previous flag; the next one starts valid.
    EXPECT_FALSE(fx.critere.EvaluerFormule("", value));
    EXPECT_EQ(value, 0);
    EXPECT_TRUE(fx.critere.EvaluerFormule("LAIT", value));
    EXPECT_EQ(value, 25);
}

TEST(ParseCritere, WithoutHandlerVariablesCountZero)
{
    TParseCritere critere;
    double value = 0;
    EXPECT_TRUE(critere.EvaluerFormule("LAIT+2", value));
    EXPECT_EQ(value, 2);
}

TEST(ParseCritere, ParametersFollowTableChanges)
{
    Fixture fx;
    addParam(fx.table, "EqUF", "3+4");
    double value = 0;
    EXPECT_TRUE(fx.critere.EvaluerParametre("EqUF", value));
    EXPECT_EQ(value, 7);
    ASSERT_TRUE(fx.table.locate("PAR_ID", vx::Variant(std::string("EqUF"))));
    fx.table.edit();
    fx.table.fieldByName("PAR_FORMULE").setAsString("10");
    fx.table.post();
    EXPECT_TRUE(fx.critere.EvaluerFormule("EqUF*2", value));
    EXPECT_EQ(value, 20);
    fx.table.remove();
    EXPECT_EQ(fx.critere.LireFormule("EqUF"), "");
    addParam(fx.table, "EqNew", "5");
    EXPECT_EQ(fx.critere.LireFormule("EqNew"), "5");
    // Changed while the table holds its reports back.
    fx.table.disableControls();
    fx.table.edit();
    fx.table.fieldByName("PAR_FORMULE").setAsString("6");
    fx.table.post();
    EXPECT_EQ(fx.critere.LireFormule("EqNew"), "6");
    fx.table.enableControls();
    EXPECT_EQ(fx.critere.LireFormule("EqNew"), "6");
}

TEST(ParseCritere, FilteredTableIsSearchedInItsView)
{
    Fixture fx;
    addParam(fx.table, "EqUF", "7", 90);
    addParam(fx.table, "PAR_PDSVIF", "Obligatoire", 120);
    fx.table.SetParamFilter(true, false, 120, "");
    EXPECT_EQ(fx.critere.LireFormule("EqUF"), "");
    EXPECT_EQ(fx.critere.LireFormule("PAR_PDSVIF"), "Obligatoire");
    fx.table.ResetParamFilter();
    EXPECT_EQ(fx.critere.LireFormule("EqUF"), "7");
}

TEST(ParseCritere, EvaluationDoesNotMoveTheTableCursor)
{
    Fixture fx;
    addParam(fx.table, "EqA", "1");
    addParam(fx.table, "EqB", "EqA+1");
    addParam(fx.table, "EqC", "2");
    fx.table.first();
    double value = 0;
    EXPECT_TRUE(fx.critere.EvaluerFormule("EqB*EqC", value));
    EXPECT_EQ(value, 4);
    EXPECT_EQ(fx.table.fieldByName("PAR_ID").asString(), "EqA");
}

TEST(ParseCritere, BadInputGivesAnErrorOrAValueNeverACrash)
{
    Fixture fx;
    addParam(fx.table, "EqSoi", "EqSoi+1");
    double value = 0;
    // Unbalanced parentheses.
    EXPECT_THROW(fx.critere.EvaluerFormule("(1+2))", value), EExpressionParserError);
    EXPECT_TRUE(fx.critere.EvaluerFormule("((1+2", value));
    EXPECT_EQ(value, 3);
    // An unknown function is a variable (here unanswered) followed by a parenthesis.
    try {
        fx.critere.EvaluerFormule("CUBE(2)", value);
        ADD_FAILURE();
    } catch (const EExpressionParserError& e) {
        EXPECT_EQ(e.ErrorPosition, 2); // "0(2)"
    }
    // A 10,000-character formula, flat and nested.
    std::string flat = "1";
    while (flat.size() < 10000)
        flat += "+1";
    EXPECT_TRUE(fx.critere.EvaluerFormule(flat, value));
    EXPECT_THROW(fx.critere.EvaluerFormule(std::string(10000, '(') + "1", value), EExpressionParserError);
    EXPECT_FALSE(fx.critere.EvaluerFormule(std::string(5000, '%') + "EqSoi", value));
    // Rows naming the next one twice, level after level: 2^30 expansions if each
    // were expanded every time it is named.
    for (int i = 0; i < 30; ++i)
        addParam(fx.table, "EqN" + std::to_string(i), "EqN" + std::to_string(i + 1) + "+EqN" + std::to_string(i + 1));
    addParam(fx.table, "EqN30", "1");
    EXPECT_TRUE(fx.critere.EvaluerFormule("EqN0", value));
    EXPECT_EQ(value, 1073741824.0);
    // The same with an unanswered variable at the bottom: false, and still quick.
    fx.variables["X"] = "?";
    fx.table.last();
    fx.table.edit();
    fx.table.fieldByName("PAR_FORMULE").setAsString("X+1");
    fx.table.post();
    fx.asked.clear();
    EXPECT_FALSE(fx.critere.EvaluerFormule("EqN0", value));
    EXPECT_EQ(value, 1073741824.0);
    EXPECT_EQ(fx.asked, std::vector<std::string>{"X"});
    // Random bytes.
    std::mt19937 rng(7);
    for (int i = 0; i < 2000; ++i) {
        std::string text(std::size_t(rng() % 40), ' ');
        for (char& c : text)
            c = char(rng() % 256);
        try {
            fx.critere.EvaluerFormule(text, value);
        } catch (const EExpressionParserError& e) {
            EXPECT_GT(e.ErrorPosition, 0);
        } catch (const EFloatingPointFault&) {
        }
    }
}

} // namespace

TEST(ParseCritere, ParameterTableFreedFirstLeavesTheFrontEndWithoutOne)
{
    TParseCritere critere;
    {
        TRatParametres table;
        table.open();
        addParam(table, "EqUF", "3+4");
        critere.SetParametres(&table);
        EXPECT_EQ(critere.LireFormule("EqUF"), "3+4");
    }
    EXPECT_EQ(critere.Parametres(), nullptr);
    EXPECT_EQ(critere.LireFormule("EqUF"), "");
    // A new table at work again; the front-end is freed after it without a trace.
    TRatParametres autre;
    autre.open();
    addParam(autre, "EqUF", "5");
    critere.SetParametres(&autre);
    EXPECT_EQ(critere.LireFormule("EqUF"), "5");
}
