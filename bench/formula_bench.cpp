// One evaluation of a typical requirement formula: two nested parameter rows and
// three variables answered by a stand-in for the engine, over a parameter table of
// a production's usual size; and the evaluator alone on the expanded text.
#include "calc/ExpressionParser.h"
#include "calc/ParseCritere.h"
#include "platform/text/NumberFormat.h"
#include "ration/RatParametres.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>

namespace {

constexpr const char* Formule = "(EqUFEntr*PM + EqUFparL*%LAIT%) * COUVBESPROD_UF";

void addParam(TRatParametres& t, const std::string& id, const std::string& formule)
{
    t.append();
    t.fieldByName("PAR_ID").setAsString(id);
    t.fieldByName("PAR_FORMULE").setAsString(formule);
    t.fieldByName("PAR_CODETYPE").setAsInteger(90);
    t.post();
}

void BM_RequirementFormula(benchmark::State& state)
{
    vx::FormatSettings::setDecimalSeparator('.');
    TRatParametres table;
    table.open();
    const int rows = std::getenv("VELANTIX_BENCH_SHORT") ? 50 : 400;
    for (int i = 0; i < rows; ++i)
        addParam(table, "EqAutre" + std::to_string(i), "1.5*" + std::to_string(i));
    addParam(table, "EqUFEntr", "0.0416+0.0012");
    addParam(table, "EqUFparL", "0.44");
    TParseCritere critere;
    critere.SetParametres(&table);
    critere.OnVariable = [](const std::string& nom, double& valeur) {
        if (nom == "PM")
            valeur = 125.7;
        else if (nom == "LAIT")
            valeur = 28.5;
        else if (nom == "COUVBESPROD_UF")
            valeur = 1;
        else
            return false;
        return true;
    };
    double valeur = 0;
    for (auto _ : state) {
        critere.EvaluerFormule(Formule, valeur);
        benchmark::DoNotOptimize(valeur);
    }
}
BENCHMARK(BM_RequirementFormula);

void BM_EvaluatorOnly(benchmark::State& state)
{
    const std::string text = "( 4.28000000000000E-0002*125.7+ 4.40000000000000E-0001*28.5)*1";
    double value = 0;
    int position = 0;
    for (auto _ : state) {
        EvaluateExpression(text, value, position);
        benchmark::DoNotOptimize(value);
    }
}
BENCHMARK(BM_EvaluatorOnly);

} // namespace
