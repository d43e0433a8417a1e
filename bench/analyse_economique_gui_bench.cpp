// The economic analysis window's refresh after F3, offscreen, on the 500-ration
// workbook of the window benchmarks: the current ration's twenty lines, its
// result rows and the economic items, both grids drawn again.
#include "Classeur500.h"
#include "SessionFenetre.h"

#include "analyses/AnalyseEconomique.h"
#include "analyses/forms/FmAnalyseEconomique.h"
#include "analyses/forms/OuvrirAnalyse.h"

#include <QApplication>
#include <QImage>

#include <benchmark/benchmark.h>

namespace {

// The workbook open and its current ration calculated, the window open.
struct Session : bench::SessionFenetre {
    bool pret = false;
    TFmAnalyseEconomique* eco = nullptr;
    Session()
        : SessionFenetre("analyse_economique_gui_bench", "vx-bench-economique",
                         [](const std::string& chemin) {
                             return bench::ecrireClasseur500(chemin, bench::nombreRations500());
                         })
    {
        if (!ouverte)
            return;
        fenetre->Action("acRationCalculer")->trigger();
        QApplication::processEvents();
        eco = OuvrirFenetreAnalyse<TFmAnalyseEconomique>();
        QApplication::processEvents();
        pret = eco && eco->Analyse().taAliments.recordCount() > 0;
    }
};

void BM_ActualiserAnalyseEconomique(benchmark::State& state)
{
    Session* s = bench::sessionPrete<Session>(state, "the workbook did not open or the window did not");
    if (!s)
        return;
    TFmAnalyseEconomique* f = s->eco;
    QImage image(f->size(), QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        f->Actualiser();
        f->render(&image);
        benchmark::DoNotOptimize(image.constBits());
    }
    state.counters["lignes"] = double(f->Analyse().taAliments.recordCount());
    state.counters["synthese"] = double(f->Analyse().tbSynthese.recordCount());
    state.counters["messages"] = double(s->ui.messages().size() + s->ui.errorBoxes().size());
}
BENCHMARK(BM_ActualiserAnalyseEconomique)->Unit(benchmark::kMillisecond);

// The calculation and the refresh walk that follows it, as F3 runs them.
void BM_CalculerPuisActualiser(benchmark::State& state)
{
    Session* s = bench::sessionPrete<Session>(state, "the workbook did not open or the window did not");
    if (!s)
        return;
    QAction* calculer = s->fenetre->Action("acRationCalculer");
    for (auto _ : state)
        calculer->trigger();
}
BENCHMARK(BM_CalculerPuisActualiser)->Unit(benchmark::kMillisecond);

} // namespace
