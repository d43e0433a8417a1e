// One whole calculation of a twenty-line dairy-cow ration (production 10020 of the
// default data folder): (a) every quantity fixed, (b) one forage, four concentrates
// and three minerals calculated by the intake step. Counters: whether the run
// succeeded and the linear programmes the intake step solved per calculation.
#include "ClasseurMoteur.h"
#include "RationLaitiere.h"

#include "calc/CalculRation.h"
#include "calc/ParseCritere.h"
#include "core/RatApplication.h"
#include "platform/ui/ConsoleUi.h"
#include "platform/ui/UiPort.h"
#include "ration/ParametresCache.h"
#include "ration/RatParametres.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>

namespace {

// Ration 10 of an in-memory workbook, its production's tables from the default data.
class Classeur : public ClasseurMoteur {
public:
    explicit Classeur(bool calculees)
    {
        reglagesDuProgramme();
        TRatParametres* table = nullptr;
        int type = 0;
        if (!m_cache.Choisir(10020, table, type))
            std::abort();
        RatApp->ParametresCourants = table;
        RatApp->TypeCalcul = type;
        bench::RemplirRationLaitiere(table, rations, cumuls, lignes, resultats, paramRation, calculees);
        cumuls.NoRation = 10;
        cumuls.SetRationFilter(false);
        if (!moteur.VerifierRation(false))
            std::abort();
    }
    // The production's tables go with the cache, before the engine.
    ~Classeur()
    {
        moteur.Critere->SetParametres(nullptr);
        RatApp->ParametresCourants = nullptr;
    }

private:
    // Messages (a refused check, a failed calculation) go to the error stream.
    vx::ui::ConsoleUi m_ui;
    vx::ui::ScopedUi m_scoped{m_ui};
    TParametresCache m_cache{std::string(VELANTIX_DATA_DIR) + "/Data/"};
};

void calculer(benchmark::State& state, bool calculees)
{
    Classeur classeur(calculees);
    TCalculRation& moteur = classeur.moteur;
    bool reussi = true;
    const long long avant = moteur.ProgrammesIngestionResolus;
    long long calculs = 0;
    for (auto _ : state) {
        reussi = moteur.CalculerRation(true) && reussi;
        ++calculs;
    }
    state.counters["ok"] = reussi ? 1 : 0;
    state.counters["lp_per_calc"] =
        calculs ? double(moteur.ProgrammesIngestionResolus - avant) / double(calculs) : 0;
    state.counters["milk"] = moteur.LaitPermis;
}

void BM_CalculationFixedLines(benchmark::State& state) { calculer(state, false); }
void BM_CalculationCalculatedGroups(benchmark::State& state) { calculer(state, true); }

BENCHMARK(BM_CalculationFixedLines)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_CalculationCalculatedGroups)->Unit(benchmark::kMicrosecond);

} // namespace
