// Stock for several rations on the 500-ration workbook (500 dairy rations x 20
// lines), offscreen: the full computation of ten rations spread over the
// workbook, the recomputation after a change of basis tab, and the stock
// window opened and shown on them.
#include "Classeur500.h"

#include "analyses/StockRations.h"
#include "analyses/forms/FmRationsStock.h"
#include "ration/DmRation.h"
#include "ration/RatFichierRation.h"

#include <QApplication>

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

namespace {

struct Session : bench::SessionFenetre {
  bool pret = false;
  Session()
      : SessionFenetre("stock_gui_bench", "vx-bench-stock",
                       [](const std::string &chemin) {
                         return bench::ecrireClasseur500(
                             chemin, bench::nombreRations500());
                       }) {
    pret = ouverte && DmRation;
  }
};

// Ten rations from the whole workbook, in an order of their own.
std::vector<std::string> dixRations() {
  std::vector<std::string> v;
  const int n = DmRation->RatFichierRation->recordCount();
  for (int i = 0; i < 10; ++i)
    v.push_back(std::to_string(((i * 47) % n + 1) * 10));
  return v;
}

void BM_CalculerStockDixRations(benchmark::State &state) {
  if (!bench::sessionPrete<Session>(state,
                                    "the program did not open the workbook"))
    return;
  TStockRations s(*DmRation);
  s.RationsSelectionnees = dixRations();
  for (auto _ : state)
    s.CalculerStockRations(s.EnsembleStocke());
  state.counters["lignes"] = s.taAliments.recordCount();
}
BENCHMARK(BM_CalculerStockDixRations)->Unit(benchmark::kMillisecond);

void BM_RecalculerAffichageStock(benchmark::State &state) {
  if (!bench::sessionPrete<Session>(state,
                                    "the program did not open the workbook"))
    return;
  TStockRations s(*DmRation);
  s.RationsSelectionnees = dixRations();
  s.CalculerStockRations(false);
  int tab = 0;
  for (auto _ : state) {
    tab = (tab + 1) % 4;
    s.RecalculerAffichageStock(tab);
  }
}
BENCHMARK(BM_RecalculerAffichageStock)->Unit(benchmark::kMillisecond);

// The window created and shown: the ring, the computation and its grids.
void BM_OuvrirFenetreStock(benchmark::State &state) {
  if (!bench::sessionPrete<Session>(state,
                                    "the program did not open the workbook"))
    return;
  for (auto _ : state) {
    TFmRationsStock f(nullptr, *DmRation);
    f.RationsSelectionnees() = dixRations();
    f.show();
    QApplication::processEvents();
    f.hide();
  }
}
BENCHMARK(BM_OuvrirFenetreStock)->Unit(benchmark::kMillisecond);

} // namespace
