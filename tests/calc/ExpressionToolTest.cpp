#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <string>

namespace {

std::string run(const std::string& formula, int& status)
{
    const std::string command = std::string("'") + VELANTIX_TOOL + "' eval '" + formula + "' 2>/dev/null";
    FILE* pipe = popen(command.c_str(), "r");
    std::string out;
    std::array<char, 256> buffer{};
    while (pipe && fgets(buffer.data(), int(buffer.size()), pipe))
        out += buffer.data();
    status = pipe ? pclose(pipe) : -1;
    return out;
}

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
        int status = 0;
        EXPECT_EQ(run(r.formula, status), r.output);
        EXPECT_EQ(status == 0, r.ok);
    }
}

} // namespace
