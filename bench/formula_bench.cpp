// One evaluation of a typical requirement formula: two nested parameter rows and
// three variables, answered by the engine over a workbook of twenty rations and by
// a stand-in; over a parameter table of a production's usual size; and the
// evaluator alone on the expanded text.
#include "calc/CalculRation.h"
#include "calc/ExpressionParser.h"
#include "calc/ParseCritere.h"
#include "core/RatApplication.h"
#include "platform/text/NumberFormat.h"
#include "ration/RatFichierCumulRation.h"
#include "ration/RatFichierDetailRation.h"
#include "ration/RatFichierParamRation.h"
#include "ration/RatFichierRation.h"
#include "ration/RatFichierResultatRation.h"
#include "ration/RatParametres.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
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

void fillParameters(TRatParametres& table)
{
    table.open();
    const int rows = std::getenv("VELANTIX_BENCH_SHORT") ? 50 : 400;
    for (int i = 0; i < rows; ++i)
        addParam(table, "EqAutre" + std::to_string(i), "1.5*" + std::to_string(i));
    addParam(table, "EqUFEntr", "0.0416+0.0012");
    addParam(table, "EqUFparL", "0.44");
}

void BM_RequirementFormula(benchmark::State& state)
{
    vx::FormatSettings::setDecimalSeparator('.');
    TRatParametres table;
    fillParameters(table);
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

// The same formula with PM, LAIT and COUVBESPROD_UF answered by the engine during a
// calculation, over a workbook of twenty rations (the total rows filtered on one).
void BM_RequirementFormulaEngine(benchmark::State& state)
{
    vx::FormatSettings::setDecimalSeparator('.');
    const auto dir = std::filesystem::temp_directory_path() / "vxformula-bench";
    std::filesystem::create_directories(dir / "Data");
    {
        TRatApplication app(dir.string() + "/");
        RatApp = &app;
        TRatParametres table;
        fillParameters(table);
        TRatFichierRation rations;
        TRatFichierCumulRation cumuls;
        TRatFichierDetailRation lignes;
        TRatFichierResultatRation resultats;
        TRatFichierParamRation paramRation;
        for (vx::Dataset* t : {static_cast<vx::Dataset*>(&rations), static_cast<vx::Dataset*>(&cumuls),
                               static_cast<vx::Dataset*>(&lignes), static_cast<vx::Dataset*>(&resultats),
                               static_cast<vx::Dataset*>(&paramRation)})
            t->open();
        for (int no = 1; no <= 20; ++no) {
            rations.append();
            rations.fieldByName("RAT_NORAT").setAsInteger(no);
            rations.fieldByName("RAT_PDSVIF").setAsFloat(600 + no);
            rations.fieldByName("RAT_PRODLAIT").setAsFloat(28.5);
            rations.post();
            for (int code = 0; code <= 7; ++code) {
                cumuls.append();
                cumuls.fieldByName("CRA_NORAT").setAsInteger(no);
                cumuls.fieldByName("CRA_ORDRE").setAsInteger(code + 1);
                cumuls.fieldByName("CRA_NOMCUMUL").setAsString(std::to_string(code));
                cumuls.post();
            }
            paramRation.NoRation = no;
            for (int i = 0; i < 20; ++i)
                paramRation.SetParamValue("COUVAUTRE" + std::to_string(i) + "_", "100", 110);
            paramRation.SetParamValue("COUVBESPROD_UF_", "100", 110);
        }
        rations.first();
        for (int i = 0; i < 9; ++i)
            rations.next();
        RatApp->NoRation = 10;
        RatApp->CalculEnCours = true;
        cumuls.NoRation = 10;
        cumuls.SetRationFilter(true);
        paramRation.NoRation = 10;
        TCalculRation engine;
        engine.SetTables(&rations, &cumuls, &lignes, &resultats, &paramRation);
        engine.Critere->SetParametres(&table);
        double valeur = 0;
        for (auto _ : state) {
            engine.Critere->EvaluerFormule(Formule, valeur);
            benchmark::DoNotOptimize(valeur);
        }
        if (!engine.Critere->Valide)
            state.SkipWithError("a variable was not answered");
        RatApp = nullptr;
    }
    std::filesystem::remove_all(dir);
}
BENCHMARK(BM_RequirementFormulaEngine);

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
