// The global ration window opened on the 500-ration workbook of the window
// benchmarks (3,500 total rows), offscreen: creation with its first refresh,
// shown, drawn, closed. Its refresh on a calculated ration is measured in
// analyse_fenetres_gui_bench.
#include "Classeur500.h"

#include "analyses/forms/FmAnalyseGlobale.h"
#include "core/RatApplication.h"
#include "ration/DmRation.h"

#include <QApplication>
#include <QImage>
#include <QPushButton>

#include <benchmark/benchmark.h>

#include <optional>

namespace {

// Walks every result row of the current ration, moving the table's cursor. It is true at the first
// row labelled code whose value is not null, and false for an empty table.
bool resultatPresent(const char* code)
{
    auto& res = *DmRation->RatFichierResultatRation;
    for (res.first(); !res.eof(); res.next())
        if (res.fieldByName("RES_LIBELLE").asString() == code && !res.fieldByName("RES_VALEUR").isNull())
            return true;
    return false;
}

// The 500-ration workbook, its current ration calculated, with four result rows the window reads
// made sure of.
struct Session : bench::SessionFenetre {
    bool pret = false;
    Session()
        : SessionFenetre("analyse_globale_gui_bench", "vx-bench-globale",
                         [](const std::string& chemin) {
                             return bench::ecrireClasseur500(chemin, bench::nombreRations500());
                         })
    {
        // Also stops when DmRation is null, since the steps below dereference it.
        if (!ouverte || !DmRation)
            return;
        fenetre->Action("acRationCalculer")->trigger();
        QApplication::processEvents();
        auto& res = *DmRation->RatFichierResultatRation;
        // A row is appended only for a code the calculation left without a value, so values it
        // produced are kept. The appended rows set no RES_NORAT.
        for (auto [code, valeur] : {std::pair{"1", 21.3}, std::pair{"2", 96.0}, std::pair{"10", 14.0},
                                    std::pair{"11", 8.2}}) {
            if (resultatPresent(code))
                continue;
            res.append();
            res.fieldByName("RES_LIBELLE").setAsString(code);
            res.fieldByName("RES_VALEUR").setAsFloat(valeur);
            res.post();
        }
        // Readiness is judged by code "1" alone.
        pret = resultatPresent("1");
    }
};

void BM_OuvrirAnalyseGlobale(benchmark::State& state)
{
    Session* s = bench::sessionPrete<Session>(state, "the workbook did not open");
    if (!s)
        return;
    // Left empty until the first window exists, so the image takes that window's size and is then
    // reused.
    std::optional<QImage> image;
    for (auto _ : state) {
        // Each iteration builds a new window, so its creation and first refresh are part of the
        // time.
        auto* f = new TFmAnalyseGlobale(nullptr);
        f->show();
        if (!image)
            image.emplace(f->size(), QImage::Format_ARGB32_Premultiplied);
        f->render(&*image);
        f->close(); // frees itself
        // Delivering the pending deferred deletions now destroys the closed window inside the
        // iteration, so windows do not pile up across iterations.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}
BENCHMARK(BM_OuvrirAnalyseGlobale)->Unit(benchmark::kMillisecond);

} // namespace
