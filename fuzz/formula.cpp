// Formula evaluator and front-end: arbitrary bytes give a value, an error position
// or a floating-point fault; never a crash, a hang, an endless recursion or a read
// past the text. The front-end works over a small table with nested and
// self-referencing rows, rows naming others many times over, and a handler that
// answers some names.
// seeds: tests/data/formulas/evaluator tests/data/formulas/frontend
#include "calc/ExpressionParser.h"
#include "calc/ParseCritere.h"
#include "platform/text/NumberFormat.h"
#include "ration/RatParametres.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>

namespace {

TParseCritere& frontEnd()
{
    static TRatParametres table;
    static TParseCritere critere;
    static bool ready = false;
    if (!ready) {
        vx::FormatSettings::setDecimalSeparator('.');
        table.open();
        const std::pair<const char*, const char*> rows[] = {
            {"EqUF", "3+4"}, {"EqA", "EqB*2"}, {"EqB", "EqA+LAIT"}, {"EqSoi", "EqSoi"},
            {"EqPM", "PM^0.75"}, {"EqVide", ""}, {"EqQ", "'1+'2"},
        };
        auto add = [](const std::string& id, const std::string& f) {
            table.append();
            table.fieldByName("PAR_ID").setAsString(id);
            table.fieldByName("PAR_FORMULE").setAsString(f);
            table.post();
        };
        for (const auto& [id, f] : rows)
            add(id, f);
        // Each row naming the next one twice, deeper than the nesting limit.
        for (int i = 0; i < 40; ++i)
            add("EqD" + std::to_string(i), "EqD" + std::to_string(i + 1) + "*EqD" + std::to_string(i + 1) + "-X");
        add("EqD40", "1");
        critere.SetParametres(&table);
        critere.OnVariable = [](const std::string& nom, double& valeur) {
            valeur = double(nom.size());
            return nom.size() % 3 != 0;
        };
        ready = true;
    }
    return critere;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    if (text.empty())
        return 0;
    double value = 0;
    int position = 0;
    try {
        EvaluateExpression(text, value, position);
        if (position < 0 || position > int(size) + 1)
            std::abort();
    } catch (const EFloatingPointFault&) {
    }
    try {
        frontEnd().EvaluerFormule(text, value);
    } catch (const EExpressionParserError& e) {
        if (e.ErrorPosition <= 0)
            std::abort();
    } catch (const EFloatingPointFault&) {
    }
    return 0;
}
