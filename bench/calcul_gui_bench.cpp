// The calculate command (F3) through the main window, offscreen, on the
// twenty-line dairy-cow ration of the engine benchmark: from the key press to
// the quantities screen and the synthesis window drawn again.
#include "ClasseurLaitier.h"
#include "SessionFenetre.h"

#include "core/RatApplication.h"
#include "core/Traductor.h"
#include "mainwindow/forms/FmPrincipale.h"
#include "mainwindow/forms/FmQuantite.h"
#include "mainwindow/forms/FmResultat.h"
#include "platform/ui/ScriptedUi.h"
#include "ration/DmRation.h"
#include "ration/ESFichierRation.h"

#include <QApplication>
#include <QImage>

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

// The program with the workbook open and the synthesis window shown.
struct Session : bench::SessionFenetre {
    bool pret = false;
    Session() : SessionFenetre("calcul_gui_bench", "vx-bench-calcul", bench::ecrireClasseurLaitier)
    {
        if (!ouverte)
            return;
        if (!FmResultat)
            fenetre->Action("acRationAfficherResultat")->trigger();
        QApplication::processEvents();
        pret = FmResultat != nullptr && fenetre->Action("acRationCalculer")->isEnabled();
    }
};

// F3 as the user presses it, the events it queued run, both windows drawn.
void BM_CalculerF3(benchmark::State& state)
{
    Session* s = bench::sessionPrete<Session>(state, "the workbook did not open with the synthesis window");
    if (!s)
        return;
    QImage quantite(FmQuantite->size(), QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        s->fenetre->Action("acRationCalculer")->trigger();
        QApplication::processEvents();
        FmQuantite->render(&quantite);
        QImage synthese(FmResultat->size(), QImage::Format_ARGB32_Premultiplied);
        FmResultat->render(&synthese);
        benchmark::DoNotOptimize(quantite.constBits());
        benchmark::DoNotOptimize(synthese.constBits());
    }
    state.counters["failures"] = double(s->ui.messages().size());
}
BENCHMARK(BM_CalculerF3)->Unit(benchmark::kMillisecond);

} // namespace
