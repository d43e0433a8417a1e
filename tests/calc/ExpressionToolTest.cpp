#include "ExecuterOutil.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <string>

namespace {

TEST(ExpressionTool, EvalPrintsValueAndErrorPosition)
{
    if (std::string(VELANTIX_TOOL).empty())
        GTEST_SKIP() << "velantix-tool is not built";
    struct Row {
        const char* formula;
        const char* output;
        bool ok;
    };
    const Row rows[] = {
        {"2*(3+4", "14\n0\n", true},
        {"1/3", "0.333333333333333\n0\n", true},
        {"0^-1", "1.79769313486231E308\n0\n", true},
        {"2*.5", "0\n3\n", false},
        {"SQRT(0-1)", "", false},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.formula);
        const SortieOutil s = lancerOutil(std::string("eval '") + r.formula + "'");
        EXPECT_EQ(s.texte, r.output);
        EXPECT_EQ(s.status == 0, r.ok);
    }
}

} // namespace
