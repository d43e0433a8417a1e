// The two feeding plans on a workbook of 500 dairy rations x 20 lines (the
// quantities screen's benchmark workbook, its rations spread over the four
// productions the plans read, with their results), offscreen: opening each
// dialog (the walk over the rations for its choices and the first plan) and
// rebuilding the plan after a change of choice.
#include "Classeur500.h"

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

struct Session : bench::SessionFenetre {
  bool pret = false;
  Session()
      : SessionFenetre(
            "plans_gui_bench", "vx-bench-plans", [](const std::string &chemin) {
              return bench::ecrireClasseur500(chemin, bench::nombreRations500(),
                                              {10010, 10020, 10030, 10040});
            }) {
    pret = ouverte && DmRation;
  }
};

template <class T> void ouvrir(benchmark::State &state) {
  if (!bench::sessionPrete<Session>(state,
                                    "the program did not open the workbook"))
    return;
  for (auto _ : state) {
    auto d = std::make_unique<T>(nullptr, *DmRation);
    benchmark::DoNotOptimize(d.get());
  }
}

void BM_OuvrirPlanDistribution(benchmark::State &state) {
  ouvrir<TFmPlanDeDistribution>(state);
}
BENCHMARK(BM_OuvrirPlanDistribution)->Unit(benchmark::kMillisecond);

void BM_OuvrirPlanDebutLactation(benchmark::State &state) {
  ouvrir<TFmPlanDistriDebLactation>(state);
}
BENCHMARK(BM_OuvrirPlanDebutLactation)->Unit(benchmark::kMillisecond);

// Another collective ration chosen: step lists, plan, synthesis and grids.
void BM_ChoixPlanDistribution(benchmark::State &state) {
  if (!bench::sessionPrete<Session>(state,
                                    "the program did not open the workbook"))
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

void BM_ChoixPlanDebutLactation(benchmark::State &state) {
  if (!bench::sessionPrete<Session>(state,
                                    "the program did not open the workbook"))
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
void BM_BoutonRythme(benchmark::State &state) {
  if (!bench::sessionPrete<Session>(state,
                                    "the program did not open the workbook"))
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
