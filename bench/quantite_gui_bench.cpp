// The quantities screen on a workbook of 500 dairy-cow rations x 20 lines,
// offscreen: a change of ration tab (the ration-change steps, the layout saved
// and loaded, the total rows) up to a fully drawn screen.
#include "Classeur500.h"

#include "core/RatApplication.h"
#include "core/Traductor.h"
#include "mainwindow/forms/FmPrincipale.h"
#include "mainwindow/forms/FmQuantite.h"
#include "platform/dataset/Field.h"
#include "platform/ui/ScriptedUi.h"
#include "ration/DmRation.h"
#include "ration/ESFichierRation.h"
#include "ration/RatFichierCumulRation.h"
#include "ration/RatFichierDetailRation.h"
#include "ration/RatFichierParamRation.h"
#include "ration/RatFichierRation.h"
#include "ration/RatFichierResultatRation.h"

#include <QApplication>
#include <QImage>
#include <QTabBar>

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

// The program with the workbook open, built once for every benchmark; the
// application made first, the data folder being found beside the program.
struct Session : bench::SessionFenetre {
  bool pret = false;
  Session()
      : SessionFenetre("quantite_gui_bench", "vx-bench-quantite",
                       [](const std::string &chemin) {
                         return bench::ecrireClasseur500(
                             chemin, bench::nombreRations500());
                       }) {
    pret =
        ouverte && FmQuantite->tsClasseur->count() == bench::nombreRations500();
  }
};

// A change of ration tab, then the whole screen drawn.
void BM_ChangementOngletRation(benchmark::State &state) {
  Session *s = bench::sessionPrete<Session>(
      state, "the screen did not open on the workbook");
  if (!s)
    return;
  TFmQuantite *q = FmQuantite;
  QImage image(q->size(), QImage::Format_ARGB32_Premultiplied);
  int onglet = 0;
  for (auto _ : state) {
    onglet = (onglet + 37) % q->tsClasseur->count();
    q->tsClasseur->setCurrentIndex(onglet);
    q->render(&image);
    benchmark::DoNotOptimize(image.constBits());
  }
}
BENCHMARK(BM_ChangementOngletRation)->Unit(benchmark::kMillisecond);

// Its parts: the screen drawn alone, the refresh alone, the layout saved alone.
void BM_DessinEcran(benchmark::State &state) {
  Session *s = bench::sessionPrete<Session>(
      state, "the screen did not open on the workbook");
  if (!s)
    return;
  QImage image(FmQuantite->size(), QImage::Format_ARGB32_Premultiplied);
  for (auto _ : state) {
    FmQuantite->render(&image);
    benchmark::DoNotOptimize(image.constBits());
  }
}
BENCHMARK(BM_DessinEcran)->Unit(benchmark::kMillisecond);

void BM_RefreshQuantite(benchmark::State &state) {
  Session *s = bench::sessionPrete<Session>(
      state, "the screen did not open on the workbook");
  if (!s)
    return;
  for (auto _ : state)
    FmQuantite->RefreshQuantite();
}
BENCHMARK(BM_RefreshQuantite)->Unit(benchmark::kMillisecond);

void BM_SaveGridLayout(benchmark::State &state) {
  Session *s = bench::sessionPrete<Session>(
      state, "the screen did not open on the workbook");
  if (!s)
    return;
  for (auto _ : state)
    FmQuantite->SaveGridLayout();
}
BENCHMARK(BM_SaveGridLayout)->Unit(benchmark::kMillisecond);

} // namespace
