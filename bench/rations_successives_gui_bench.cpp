// The successive-rations window over 10 rations spread through the 500-ration
// workbook (20 feed lines each), offscreen: opening and showing it (the walk
// over the ten rations and the three tables), and a change of display basis.
#include "Classeur500.h"

#include "analyses/RationsSuccessives.h"
#include "analyses/forms/FmRationsSuccessives.h"
#include "ration/DmRation.h"

#include <QApplication>
#include <QTabBar>

#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

namespace {

struct Session : bench::SessionFenetre {
  bool pret = false;
  Session()
      : SessionFenetre("rations_successives_gui_bench", "vx-bench-ratsucc",
                       [](const std::string &chemin) {
                         return bench::ecrireClasseur500(
                             chemin, bench::nombreRations500());
                       }) {
    pret = ouverte && DmRation;
  }
};

// Ten rations from the first to the last of the workbook.
std::vector<std::string> dixRations() {
  const int n = bench::nombreRations500();
  std::vector<std::string> v;
  for (int i = 0; i < 10; ++i)
    v.push_back(std::to_string((1 + i * (n - 1) / 9) * 10));
  return v;
}

void BM_OuvrirRationsSuccessives(benchmark::State &state) {
  if (!bench::sessionPrete<Session>(state,
                                    "the program did not open the workbook"))
    return;
  for (auto _ : state) {
    auto d = std::make_unique<TFmRationsSuccessives>(nullptr, *DmRation);
    d->setAttribute(Qt::WA_DeleteOnClose, false);
    d->RationsSelectionnees() = dixRations();
    d->show();
    QApplication::processEvents();
    benchmark::DoNotOptimize(d.get());
    d->hide();
  }
}
BENCHMARK(BM_OuvrirRationsSuccessives)->Unit(benchmark::kMillisecond);

// Another basis tab: the three tables rebuilt and shown again.
void BM_ChangerOnglet(benchmark::State &state) {
  if (!bench::sessionPrete<Session>(state,
                                    "the program did not open the workbook"))
    return;
  TFmRationsSuccessives d(nullptr, *DmRation);
  d.setAttribute(Qt::WA_DeleteOnClose, false);
  d.RationsSelectionnees() = dixRations();
  d.show();
  QApplication::processEvents();
  int i = 0;
  for (auto _ : state) {
    i = (i + 1) % 4;
    d.tcTypeAffichageAliments->setCurrentIndex(i);
    QApplication::processEvents();
  }
  state.counters["aliments"] = d.Series().taAliments.recordCount();
}
BENCHMARK(BM_ChangerOnglet)->Unit(benchmark::kMillisecond);

} // namespace
