// The free-MPS reader and the developer tool's lp-solve command.
#include "calc/solver/LpModel.h"
#include "calc/solver/LpMpsReader.h"

#include "ExecuterOutil.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <string>

namespace {

TEST(LpTool, SolvesFreeMpsFiles)
{
    if (std::string(VELANTIX_TOOL).empty())
        GTEST_SKIP() << "velantix-tool is not built";
    const std::string ok = std::string(VELANTIX_TEST_DATA) + "/lp/ok/";
    struct Row {
        std::string arguments;
        std::string output; // whole output, or its first line when it ends without a break
        int exitCode;
    };
    const Row rows[] = {
        // MI gives minus infinity (E rests on its row at -6, not at 0); FR lets D go negative;
        // a range on an L row and a negative range on an E row bound both sides.
        {ok + "bounds.mps", "OPTIMAL\n-2.5\nA 2\nB 3\nC 1.5\nD -4\nE -6\nF 4\nG2 1\n", 0},
        {ok + "small.mps", "OPTIMAL\n1.5\n", 0},
        {ok + "infeasible.mps", "INFEASIBLE\n", 3},
        {ok + "unbounded.mps", "UNBOUNDED\n", 3},
        // A free column of positive cost that nothing holds: no optimum at any bound.
        {ok + "free-unbounded.mps", "UNBOUNDED\n", 3},
        {std::string(VELANTIX_TEST_DATA) + "/lp/broken/undefined-row.mps", "MODEL ERROR\n", 1},
        {ok + "absent.mps", "", 1},
        {"", "", 2},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.arguments);
        const SortieOutil s = lancerOutil("lp-solve " + r.arguments);
        const std::string& out = s.texte;
        if (r.output.empty() || r.output.find('\n') + 1 == r.output.size())
            EXPECT_EQ(out.substr(0, out.find('\n') + 1), r.output);
        else
            EXPECT_EQ(out.substr(0, r.output.size()), r.output);
        EXPECT_EQ(s.status, r.exitCode);
    }
}

TEST(LpTool, ReaderRefusesBadTextWithItsLine)
{
    const std::string head = "NAME T\nROWS\n N COST\n G R\nCOLUMNS\n X COST 1 R 1\n";
    struct Row {
        std::string text;
        std::string error;
    };
    const Row rows[] = {
        {head + " X ELSEWHERE 1\n", "line 7: row ELSEWHERE not defined"},
        {head + "RHS\n RHS R 1x\n", "line 8: bad number 1x"},
        {head + "RHS\n RHS R nan\n", "line 8: bad number nan"},
        {head + "BOUNDS\n XX BND X 1\n", "line 8: unknown bound type XX"},
        {head + "BOUNDS\n UP BND X\n", "line 8: bad number X"},
        {head + "OBJSENSE\n", "line 7: unknown section OBJSENSE"},
        {"NAME T\nROWS\n G R\n", "line 3: no objective row"},
        {"ROWS\n N COST\n G " + std::string(26, 'R') + "\n", "line 3: name longer than 25 characters: " + std::string(26, 'R')},
        {"ROWS\n N COST\n Q R\n", "line 3: bad row line"},
        {"ROWS\n N COST\n G R\n G R\n", "line 4: row R defined twice"},
        {" X COST 1\n", "line 1: line outside a section"},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.text);
        TLpModel m;
        LpInit(m);
        m.LpTraceEnabled = false;
        std::string error;
        EXPECT_FALSE(LpReadFreeMps(m, r.text, error));
        EXPECT_EQ(error, r.error);
        LpFree(m);
    }
}

} // namespace
