// Formula evaluator: arbitrary bytes give a value, an error position inside the
// text or a floating-point fault; never a crash, a hang or a read past the text.
// seeds: tests/data/formulas/evaluator
#include "calc/ExpressionParser.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    if (text.empty())
        return 0;
    double value = 0;
    int position = 0;
    try {
        EvaluateExpression(text, value, position);
    } catch (const EFloatingPointFault&) {
        return 0;
    }
    if (position < 0 || position > int(size) + 1)
        std::abort();
    return 0;
}
