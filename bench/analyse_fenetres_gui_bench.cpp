// The refresh of the ruminal-activity, intestinal-supply, global ration and
// performance indices windows after F3,
// offscreen, on the twenty-line dairy-cow ration of the engine benchmark: the
// base's gauges (ActualiserJauges) then the window's own figures (Actualiser),
// the window drawn again.
#include "ClasseurLaitier.h"
#include "SessionFenetre.h"

#include "analyses/forms/FmActiviteRuminale.h"
#include "analyses/forms/FmAnalyseGlobale.h"
#include "analyses/forms/FmApportIntestinaux.h"
#include "analyses/forms/FmIndicateursPerf.h"
#include "analyses/forms/OuvrirAnalyse.h"

#include <QApplication>
#include <QImage>

#include <benchmark/benchmark.h>

namespace {

// The workbook calculated once, the windows open.
struct Session : bench::SessionFenetre {
    // pret stays false unless the main window and all four analysis windows opened. When it is
    // false, sessionPrete skips every benchmark of the file.
    bool pret = false;
    TFmActiviteRuminale* ruminal = nullptr;
    TFmApportIntestinaux* intestinal = nullptr;
    TFmAnalyseGlobale* globale = nullptr;
    TFmIndicateursPerf* indicateurs = nullptr;
    Session() : SessionFenetre("analyse_fenetres_gui_bench", "vx-bench-analyses", bench::ecrireClasseurLaitier)
    {
        // Without the quantities screen the constructor stops here, leaving the window pointers
        // null and pret false.
        if (!ouverte)
            return;
        // The ration is calculated once, before any measurement, so the timed loops refresh
        // figures of a calculated ration without including the calculation.
        fenetre->Action("acRationCalculer")->trigger();
        QApplication::processEvents();
        ruminal = OuvrirFenetreAnalyse<TFmActiviteRuminale>();
        intestinal = OuvrirFenetreAnalyse<TFmApportIntestinaux>();
        globale = OuvrirFenetreAnalyse<TFmAnalyseGlobale>();
        indicateurs = OuvrirFenetreAnalyse<TFmIndicateursPerf>();
        // This lets the events queued by opening the windows run before any window's size is read.
        QApplication::processEvents();
        pret = ruminal && intestinal && globale && indicateurs;
    }
};

// A pointer to a Session member picks the window, so the four benchmarks share one body. T needs
// size, render, ActualiserJauges and Actualiser.
template <class T>
void rafraichir(benchmark::State& state, T* Session::*membre)
{
    Session* s = bench::sessionPrete<Session>(state, "the workbook did not open or a window did not");
    if (!s)
        return;
    T* f = s->*membre;
    // The image is sized once from the window and reused by every iteration. DoNotOptimize keeps
    // the drawn pixels in use.
    QImage image(f->size(), QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        f->ActualiserJauges();
        f->Actualiser();
        f->render(&image);
        benchmark::DoNotOptimize(image.constBits());
    }
    // The scripted UI lives as long as the static session, so this count also includes whatever
    // setup and earlier benchmarks recorded.
    state.counters["messages"] = double(s->ui.messages().size() + s->ui.errorBoxes().size());
}

// All four benchmarks share the one static Session that sessionPrete<Session> builds on first use.
void BM_ActiviteRuminale(benchmark::State& state) { rafraichir(state, &Session::ruminal); }
void BM_ApportIntestinaux(benchmark::State& state) { rafraichir(state, &Session::intestinal); }
BENCHMARK(BM_ActiviteRuminale)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ApportIntestinaux)->Unit(benchmark::kMillisecond);
void BM_AnalyseGlobale(benchmark::State& state) { rafraichir(state, &Session::globale); }
void BM_IndicateursPerf(benchmark::State& state) { rafraichir(state, &Session::indicateurs); }
BENCHMARK(BM_AnalyseGlobale)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_IndicateursPerf)->Unit(benchmark::kMillisecond);

} // namespace
