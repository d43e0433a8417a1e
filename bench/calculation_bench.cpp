// One whole calculation of a twenty-line dairy-cow ration (production 10020 of the
// default data folder): (a) every quantity fixed, (b) one forage, four concentrates
// and three minerals calculated by the intake step. Counters: whether the run
// succeeded and the linear programmes the intake step solved per calculation.
#include "calc/CalculRation.h"
#include "RationLaitiere.h"
#include "calc/ParseCritere.h"
#include "core/RatApplication.h"
#include "platform/text/NumberFormat.h"
#include "platform/ui/ConsoleUi.h"
#include "platform/ui/UiPort.h"
#include "ration/ParametresCache.h"
#include "ration/RatFichierCumulRation.h"
#include "ration/RatFichierDetailRation.h"
#include "ration/RatFichierParamRation.h"
#include "ration/RatFichierRation.h"
#include "ration/RatFichierResultatRation.h"
#include "ration/RatParametres.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <optional>
#include <filesystem>
#include <initializer_list>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace {

// Ration 10 of an in-memory workbook, its production's tables from the default data.
class Classeur {
public:
    explicit Classeur(bool calculees)
    {
        vx::FormatSettings::setDecimalSeparator('.');
        std::string pattern = (std::filesystem::temp_directory_path() / "vxcalcbench-XXXXXX").string();
        if (!mkdtemp(pattern.data()))
            std::abort();
        m_dossier = pattern + "/";
        std::filesystem::create_directories(m_dossier + "Data");
        m_app = std::make_unique<TRatApplication>(m_dossier);
        RatApp = m_app.get();
        RatApp->NoRation = 10;
        RatApp->Monnaie1.NbKgPourPrix = 1000;
        RatApp->Monnaie2.NbKgPourPrix = 1;
        RatApp->Monnaie3.NbKgPourPrix = 1;
        RatApp->RemplirChampsSaisieRation();
        TRatParametres* table = nullptr;
        int type = 0;
        if (!m_cache.Choisir(10020, table, type))
            std::abort();
        RatApp->ParametresCourants = table;
        RatApp->TypeCalcul = type;
        bench::RemplirRationLaitiere(table, m_rations, m_cumuls, m_lignes, m_resultats, m_paramRation, calculees);
        m_cumuls.NoRation = 10;
        m_cumuls.SetRationFilter(false);
        m_moteur.SetTables(&m_rations, &m_cumuls, &m_lignes, &m_resultats, &m_paramRation);
        m_moteur.NoRation = 10;
        if (!m_moteur.VerifierRation(false))
            std::abort();
    }
    ~Classeur()
    {
        m_moteur.SetTables(nullptr, nullptr, nullptr, nullptr, nullptr);
        RatApp = nullptr;
        std::error_code ec;
        std::filesystem::remove_all(m_dossier, ec);
    }
    TCalculRation& moteur() { return m_moteur; }

private:
    // Messages (a refused check, a failed calculation) go to the error stream.
    vx::ui::ConsoleUi m_ui;
    vx::ui::ScopedUi m_scoped{m_ui};
    std::string m_dossier;
    std::unique_ptr<TRatApplication> m_app;
    TParametresCache m_cache{std::string(VELANTIX_DATA_DIR) + "/Data/"};
    TRatFichierRation m_rations;
    TRatFichierCumulRation m_cumuls;
    TRatFichierDetailRation m_lignes;
    TRatFichierResultatRation m_resultats;
    TRatFichierParamRation m_paramRation;
    TCalculRation m_moteur;
};

void calculer(benchmark::State& state, bool calculees)
{
    Classeur classeur(calculees);
    TCalculRation& moteur = classeur.moteur();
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
