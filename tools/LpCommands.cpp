// lp-solve FILE: reads a free-MPS linear programme, solves it (minimising) with
// the program's own solver and prints the status, the objective and the activities.
#include "ToolCommand.h"

#include "calc/solver/LpModel.h"
#include "calc/solver/LpMpsReader.h"

#include <cstdio>
#include <fstream>
#include <map>
#include <sstream>

namespace {

int lpSolve(const std::vector<std::string>& args)
{
    if (args.size() != 1) {
        std::fprintf(stderr, "usage: velantix-tool lp-solve FILE\n");
        return 2;
    }
    std::ifstream in(args[0], std::ios::binary);
    if (!in) {
        std::fprintf(stderr, "cannot read %s\n", args[0].c_str());
        return 1;
    }
    std::stringstream text;
    text << in.rdbuf();
    TLpModel model;
    LpInit(model);
    model.LpTraceEnabled = false;
    std::string error;
    std::vector<std::string> order;
    if (!LpReadFreeMps(model, text.str(), error, &order)) {
        std::printf("MODEL ERROR\n");
        std::fprintf(stderr, "%s: %s\n", args[0].c_str(), error.c_str());
        LpFree(model);
        return 1;
    }
    LpPrepare(model);
    const TLpStatus status = LpSolve(model);
    std::printf("%s\n", LpStatusText(status));
    if (status == TLpStatus::ModelError)
        std::fprintf(stderr, "%s\n", model.ModelError.c_str());
    // Adding 0 turns a negative zero into a plain one: "-0" would read as a different answer.
    std::printf("%.15g\n", model.ObjectiveValue + 0.0);
    std::map<std::string, double> activity;
    for (int32_t p = 1; p <= model.ColumnCount; ++p)
        if (LpIsStructural(model.col(p).Kind))
            activity[model.col(p).Name] = model.col(p).Activity;
    for (const auto& name : order)
        std::printf("%s %.15g\n", name.c_str(), activity[name] + 0.0);
    LpFree(model);
    return status == TLpStatus::Optimal ? 0 : 3;
}

const vxtool::CommandRegistration reg("lp-solve", "FILE   solve a free-MPS linear programme (minimising)", lpSolve);

} // namespace
