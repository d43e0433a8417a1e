// The quantities screen on a workbook of 500 dairy-cow rations x 20 lines,
// offscreen: a change of ration tab (the ration-change steps, the layout saved
// and loaded, the total rows) up to a fully drawn screen.
#include "SessionFenetre.h"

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

int rationCount()
{
    return std::getenv("VELANTIX_BENCH_SHORT") ? 10 : 500;
}

// 500 rations of production 10020 in one group, 20 feed lines each, their seven total rows.
bool construireClasseur(const std::string& chemin, int n)
{
    bench::ClasseurBench classeur;
    auto& [rations, lignes, cumuls, res, min, max, state, cout, resultats, parametres] = classeur;
    const char* codes[] = {"1", "0", "3", "2", "5", "4", "6"};
    for (int r = 1; r <= n; ++r) {
        const int no = r * 10;
        rations.append();
        rations.fieldByName("RAT_NORAT").setAsInteger(no);
        rations.fieldByName("RAT_LIBELLE").setAsString("Ration " + std::to_string(r));
        rations.fieldByName("RAT_ESPECE").setAsInteger(10);
        rations.fieldByName("RAT_TYPERAT").setAsInteger(10020);
        rations.fieldByName("RAT_GROUPNUMBER").setAsInteger(0);
        rations.fieldByName("RAT_GROUPLIBELLE").setAsString("Troupeau");
        rations.fieldByName("RAT_PDSVIF").setAsFloat(600 + r % 50);
        rations.fieldByName("RAT_PRODLAIT").setAsFloat(30);
        rations.post();
        for (int k = 1; k <= 20; ++k) {
            lignes.append();
            lignes.fieldByName("DRA_NORAT").setAsInteger(no);
            lignes.fieldByName("DRA_ORDRE").setAsInteger(k * 10);
            lignes.fieldByName("DRA_TYPE1LIGNE").setAsInteger(1);
            lignes.fieldByName("DRA_NOM").setAsString("Aliment " + std::to_string(k));
            for (const char* c : {"DRA_KGMS", "DRA_KGMB", "DRA_PMS", "DRA_UEL", "DRA_UFL", "DRA_PDIN", "DRA_PDIE",
                                  "DRA_CADIG", "DRA_PDIG"})
                lignes.fieldByName(c).setAsFloat(k * 0.5 + r % 7);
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
    }
    return classeur.enregistrer(chemin);
}

// The program with the workbook open, built once for every benchmark; the
// application made first, the data folder being found beside the program.
struct Session : bench::SessionFenetre {
    bool pret = false;
    Session()
        : SessionFenetre("quantite_gui_bench", "vx-bench-quantite",
                         [](const std::string& chemin) { return construireClasseur(chemin, rationCount()); })
    {
        pret = ouverte && FmQuantite->tsClasseur->count() == rationCount();
    }
};

// A change of ration tab, then the whole screen drawn.
void BM_ChangementOngletRation(benchmark::State& state)
{
    Session* s = bench::sessionPrete<Session>(state, "the screen did not open on the workbook");
    if (!s)
        return;
    TFmQuantite* q = FmQuantite;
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
void BM_DessinEcran(benchmark::State& state)
{
    Session* s = bench::sessionPrete<Session>(state, "the screen did not open on the workbook");
    if (!s)
        return;
    QImage image(FmQuantite->size(), QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        FmQuantite->render(&image);
        benchmark::DoNotOptimize(image.constBits());
    }
}
BENCHMARK(BM_DessinEcran)->Unit(benchmark::kMillisecond);

void BM_RefreshQuantite(benchmark::State& state)
{
    Session* s = bench::sessionPrete<Session>(state, "the screen did not open on the workbook");
    if (!s)
        return;
    for (auto _ : state)
        FmQuantite->RefreshQuantite();
}
BENCHMARK(BM_RefreshQuantite)->Unit(benchmark::kMillisecond);

void BM_SaveGridLayout(benchmark::State& state)
{
    Session* s = bench::sessionPrete<Session>(state, "the screen did not open on the workbook");
    if (!s)
        return;
    for (auto _ : state)
        FmQuantite->SaveGridLayout();
}
BENCHMARK(BM_SaveGridLayout)->Unit(benchmark::kMillisecond);

} // namespace
