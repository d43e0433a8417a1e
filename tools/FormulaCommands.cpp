// eval: a formula text through the evaluator alone (no parameters, no variables);
// prints the value in the general form and the error position, one per line.
#include "ToolCommand.h"

#include "calc/ExpressionParser.h"
#include "platform/text/NumberFormat.h"

#include <cstdio>

namespace {

int evalFormula(const std::vector<std::string>& args)
{
    if (args.size() != 1) {
        std::fprintf(stderr, "usage: eval \"FORMULA\"\n");
        return 2;
    }
    if (args[0].empty()) {
        std::fprintf(stderr, "an empty formula has no value\n");
        return 1;
    }
    vx::FormatSettings::setDecimalSeparator('.');
    vx::FormatSettings::setThousandSeparator('\0');
    double value = 0;
    int position = 0;
    try {
        EvaluateExpression(args[0], value, position);
    } catch (const EFloatingPointFault& fault) {
        std::fprintf(stderr, "%s\n", fault.what());
        return 1;
    }
    std::printf("%s\n%d\n", vx::floatToStr(value).c_str(), position);
    return position == 0 ? 0 : 1;
}

const vxtool::CommandRegistration evalCommand("eval", "\"FORMULA\"", evalFormula);

} // namespace
