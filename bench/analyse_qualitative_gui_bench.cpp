// The refresh after F3 of the losses, major-minerals, trace-element and
// qualitative analysis windows, offscreen, on the twenty-line dairy-cow ration
// of the engine benchmark: the base's gauges (ActualiserJauges) then the
// window's own figures (Actualiser), the window drawn again.
#include "ClasseurLaitier.h"
#include "SessionFenetre.h"

#include "analyses/forms/FmAnalyseVelantix.h"
#include "analyses/forms/FmDeperditions.h"
#include "analyses/forms/FmMinerauxMajeurs.h"
#include "analyses/forms/FmOligoVitamines.h"
#include "analyses/forms/OuvrirAnalyse.h"

#include <QApplication>
#include <QImage>

#include <benchmark/benchmark.h>

namespace {

// The workbook calculated once, the four windows open.
struct Session : bench::SessionFenetre {
    // pret stays false unless the main window and all four analysis windows opened. When it is
    // false, every benchmark of the file is skipped.
    bool pret = false;
    TFmDeperditions* pertes = nullptr;
    TFmMinerauxMajeurs* mineraux = nullptr;
    TFmOligoVitamines* oligo = nullptr;
    TFmAnalyseVelantix* qualitative = nullptr;
    Session() : SessionFenetre("analyse_qualitative_gui_bench", "vx-bench-qualitative", bench::ecrireClasseurLaitier)
    {
        // Without the quantities screen the constructor stops, leaving the pointers null and pret
        // false.
        if (!ouverte)
            return;
        // One calculation before any measurement gives the windows calculated figures, and keeps
        // the calculation out of the timed refreshes.
        fenetre->Action("acRationCalculer")->trigger();
        QApplication::processEvents();
        pertes = OuvrirFenetreAnalyse<TFmDeperditions>();
        mineraux = OuvrirFenetreAnalyse<TFmMinerauxMajeurs>();
        oligo = OuvrirFenetreAnalyse<TFmOligoVitamines>();
        qualitative = OuvrirFenetreAnalyse<TFmAnalyseVelantix>();
        // This lets the events queued by opening the four windows run before their sizes are read.
        QApplication::processEvents();
        pret = pertes && mineraux && oligo && qualitative;
    }
};

// The member pointer selects the window, so the four benchmarks share this body. T needs size,
// render, ActualiserJauges and Actualiser.
template <class T>
void rafraichir(benchmark::State& state, T* Session::*membre)
{
    Session* s = bench::sessionPrete<Session>(state, "the workbook did not open or a window did not");
    if (!s)
        return;
    T* f = s->*membre;
    // The image is sized once from the window before the loop, and every iteration draws into it
    // again.
    QImage image(f->size(), QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        f->ActualiserJauges();
        f->Actualiser();
        f->render(&image);
        benchmark::DoNotOptimize(image.constBits());
    }
    // The scripted UI belongs to the static session, so the count covers setup and any earlier
    // benchmark as well as this one.
    state.counters["messages"] = double(s->ui.messages().size() + s->ui.errorBoxes().size());
}

// Each benchmark reuses the static Session that sessionPrete<Session> built on first use.
void BM_Deperditions(benchmark::State& state) { rafraichir(state, &Session::pertes); }
void BM_MinerauxMajeurs(benchmark::State& state) { rafraichir(state, &Session::mineraux); }
void BM_OligoVitamines(benchmark::State& state) { rafraichir(state, &Session::oligo); }
void BM_AnalyseQualitative(benchmark::State& state) { rafraichir(state, &Session::qualitative); }
BENCHMARK(BM_Deperditions)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MinerauxMajeurs)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OligoVitamines)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AnalyseQualitative)->Unit(benchmark::kMillisecond);

} // namespace
