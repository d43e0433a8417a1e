// The two feeding plans on a workbook of 500 dairy rations x 20 lines (the
// quantities screen's benchmark workbook, its rations spread over the four
// productions the plans read, with their results), offscreen: opening each
// dialog (the walk over the rations for its choices and the first plan) and
// rebuilding the plan after a change of choice.
#include "SessionFenetre.h"

#include "analyses/PlanDebLactation.h"
#include "analyses/PlanDistribution.h"
#include "analyses/forms/FmPlanDeDistribution.h"
#include "analyses/forms/FmPlanDistriDebLactation.h"
#include "ration/DmRation.h"

#include <QComboBox>
#include <QToolButton>

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>
#include <string>

namespace {

int rationCount()
{
    return std::getenv("VELANTIX_BENCH_SHORT") ? 12 : 500;
}

bool construireClasseur(const std::string& chemin, int n)
{
    bench::ClasseurBench classeur;
    auto& [rations, lignes, cumuls, res, min, max, state, cout, resultats, parametres] = classeur;
    const char* codes[] = {"1", "0", "3", "2", "5", "4", "6"};
    const int types[] = {10010, 10020, 10030, 10040};
    for (int r = 1; r <= n; ++r) {
        const int no = r * 10;
        const int type = types[r % 4];
        rations.append();
        rations.fieldByName("RAT_NORAT").setAsInteger(no);
        rations.fieldByName("RAT_LIBELLE").setAsString("Ration " + std::to_string(r));
        rations.fieldByName("RAT_ESPECE").setAsInteger(10);
        rations.fieldByName("RAT_TYPERAT").setAsInteger(type);
        rations.fieldByName("RAT_GROUPNUMBER").setAsInteger(0);
        rations.fieldByName("RAT_GROUPLIBELLE").setAsString("Troupeau");
        rations.fieldByName("RAT_PDSVIF").setAsFloat(600 + r % 50);
        rations.fieldByName("RAT_PRODLAIT").setAsFloat(30);
        rations.fieldByName("RAT_STADE_LACT").setAsFloat(type == 10030 ? 1.0 + (r % 5) * 0.2 : 4);
        rations.fieldByName("RAT_DUREE").setAsInteger(30);
        rations.fieldByName("RAT_ETATCORP").setAsFloat(3);
        rations.fieldByName("RAT_TB").setAsFloat(40);
        rations.fieldByName("RAT_TP").setAsFloat(32);
        rations.post();
        for (int k = 1; k <= 20; ++k) {
            lignes.append();
            lignes.fieldByName("DRA_NORAT").setAsInteger(no);
            lignes.fieldByName("DRA_ORDRE").setAsInteger(k * 10);
            lignes.fieldByName("DRA_NOALI").setAsInteger(k);
            lignes.fieldByName("DRA_TYPE1LIGNE").setAsInteger(1);
            lignes.fieldByName("DRA_NOM").setAsString("Aliment " + std::to_string(k));
            for (const char* c : {"DRA_KGMS", "DRA_KGMB", "DRA_PMS", "DRA_PDIN", "DRA_PDIE", "DRA_CADIG", "DRA_PDIG"})
                lignes.fieldByName(c).setAsFloat(k * 0.5 + r % 7);
            // Five forages, then concentrates, the last ones minerals.
            lignes.fieldByName(k <= 5 ? "DRA_UEL" : "DRA_UFL").setAsFloat(k <= 17 ? 1.0 : 0.0);
            lignes.fieldByName("DRA_MAT").setAsFloat(k * 3);
            lignes.post();
        }
        for (int j = 0; j < 7; ++j) {
            cumuls.append();
            cumuls.fieldByName("CRA_NORAT").setAsInteger(no);
            cumuls.fieldByName("CRA_NOMCUMUL").setAsString(codes[j]);
            cumuls.fieldByName("CRA_ORDRE").setAsInteger(j + 1);
            for (const char* c : {"CRA_KGMS", "CRA_UEL", "CRA_UFL", "CRA_PDIN", "CRA_PDIE"})
                cumuls.fieldByName(c).setAsFloat(1234.5 + j);
            cumuls.post();
        }
        for (auto* t : {&res, &min, &max, &state, &cout}) {
            t->append();
            t->fieldByName("CRA_NORAT").setAsInteger(no);
            t->post();
        }
        for (auto [code, valeur] : {std::pair{"7", 18.0 + (r % 4) * 5 + (r % 13) * 0.1}, std::pair{"9", -0.2}}) {
            resultats.append();
            resultats.fieldByName("RES_NORAT").setAsInteger(no);
            resultats.fieldByName("RES_LIBELLE").setAsString(code);
            resultats.fieldByName("RES_VALEUR").setAsFloat(valeur);
            resultats.post();
        }
    }
    return classeur.enregistrer(chemin);
}

struct Session : bench::SessionFenetre {
    bool pret = false;
    Session()
        : SessionFenetre("plans_gui_bench", "vx-bench-plans",
                         [](const std::string& chemin) { return construireClasseur(chemin, rationCount()); })
    {
        pret = ouverte && DmRation;
    }
};

template <class T>
void ouvrir(benchmark::State& state)
{
    if (!bench::sessionPrete<Session>(state, "the program did not open the workbook"))
        return;
    for (auto _ : state) {
        auto d = std::make_unique<T>(nullptr, *DmRation);
        benchmark::DoNotOptimize(d.get());
    }
}

void BM_OuvrirPlanDistribution(benchmark::State& state) { ouvrir<TFmPlanDeDistribution>(state); }
BENCHMARK(BM_OuvrirPlanDistribution)->Unit(benchmark::kMillisecond);

void BM_OuvrirPlanDebutLactation(benchmark::State& state) { ouvrir<TFmPlanDistriDebLactation>(state); }
BENCHMARK(BM_OuvrirPlanDebutLactation)->Unit(benchmark::kMillisecond);

// Another collective ration chosen: step lists, plan, synthesis and grids.
void BM_ChoixPlanDistribution(benchmark::State& state)
{
    if (!bench::sessionPrete<Session>(state, "the program did not open the workbook"))
        return;
    TFmPlanDeDistribution d(nullptr, *DmRation);
    const int n = d.cbRationCollective->count();
    int i = 0;
    for (auto _ : state) {
        i = (i + 7) % n;
        d.cbRationCollective->setCurrentIndex(i);
    }
    state.counters["lignes"] = d.Plan().taPlanDistri.recordCount();
}
BENCHMARK(BM_ChoixPlanDistribution)->Unit(benchmark::kMillisecond);

void BM_ChoixPlanDebutLactation(benchmark::State& state)
{
    if (!bench::sessionPrete<Session>(state, "the program did not open the workbook"))
        return;
    TFmPlanDistriDebLactation d(nullptr, *DmRation);
    const int n = d.cbDebLact->count();
    int i = 0;
    for (auto _ : state) {
        i = i % (n - 1) + 1;
        d.cbDebLact->setCurrentIndex(i);
    }
    state.counters["lignes"] = d.Plan().taPlanTrans.recordCount();
}
BENCHMARK(BM_ChoixPlanDebutLactation)->Unit(benchmark::kMillisecond);

// The concentrate buttons: the progression and the synthesis only.
void BM_BoutonRythme(benchmark::State& state)
{
    if (!bench::sessionPrete<Session>(state, "the program did not open the workbook"))
        return;
    TFmPlanDistriDebLactation d(nullptr, *DmRation);
    bool plus = true;
    for (auto _ : state) {
        (plus ? d.spMoreRythme : d.spLessRythme)->click();
        plus = !plus;
    }
}
BENCHMARK(BM_BoutonRythme)->Unit(benchmark::kMillisecond);

} // namespace
