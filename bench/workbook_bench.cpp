// A workbook of 500 rations x 20 lines (with their total, optimisation, result
// and parameter rows) saved to a zip archive and opened again.
#include "core/RatApplication.h"
#include "ration/ESFichierRation.h"
#include "ration/RatFichierCumulRation.h"
#include "ration/RatFichierDetailRation.h"
#include "ration/RatFichierParamRation.h"
#include "ration/RatFichierRation.h"
#include "ration/RatFichierResultatRation.h"
#include "platform/dataset/Field.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;

namespace {

int rationCount()
{
    return std::getenv("VELANTIX_BENCH_SHORT") ? 10 : 500;
}

struct Classeur {
    TRatFichierRation rations;
    TRatFichierDetailRation lignes;
    TRatFichierCumulRation cumuls, res, min, max, state, cout;
    TRatFichierResultatRation resultats;
    TRatFichierParamRation parametres;

    Classeur()
    {
        for (vx::Dataset* t : all())
            t->open();
    }
    std::array<TMvrRatMemTable*, 10> all() { return tables().Toutes(); }
    TablesClasseur tables()
    {
        return {&rations, &lignes, &cumuls, &res, &min, &max, &state, &cout, &resultats, &parametres};
    }

    // Every numeric field of a row gets a value, the texts a short one.
    static void remplir(vx::Dataset& t, int graine)
    {
        for (int i = 0; i < t.fieldCount(); ++i) {
            vx::Field& f = t.field(i);
            if (f.kind() == vx::FieldKind::Calculated)
                continue;
            switch (f.type()) {
            case vx::FieldType::Integer: f.setAsInteger(graine + i); break;
            case vx::FieldType::Float:
            case vx::FieldType::DateTime: f.setAsFloat(graine * 0.5 + i); break;
            case vx::FieldType::Boolean: f.setAsBoolean(i % 2 == 0); break;
            case vx::FieldType::String: f.setAsString("Texte " + std::to_string(i)); break;
            }
        }
    }

    void construire(int n)
    {
        for (int r = 1; r <= n; ++r) {
            const int no = r * 10;
            rations.append();
            remplir(rations, r);
            rations.fieldByName("RAT_NORAT").setAsInteger(no);
            rations.post();
            for (int k = 1; k <= 20; ++k) {
                lignes.append();
                remplir(lignes, k);
                lignes.fieldByName("DRA_NORAT").setAsInteger(no);
                lignes.fieldByName("DRA_ORDRE").setAsInteger(k * 10);
                lignes.post();
            }
            for (auto* t : {&cumuls, &cumuls, &cumuls, &res, &min, &max, &state, &cout}) {
                t->append();
                remplir(*t, r);
                t->fieldByName("CRA_NORAT").setAsInteger(no);
                t->post();
            }
            for (int k = 0; k < 10; ++k) {
                resultats.append();
                resultats.fieldByName("RES_NORAT").setAsInteger(no);
                resultats.fieldByName("RES_VALEUR").setAsFloat(k);
                resultats.post();
                parametres.append();
                parametres.fieldByName("PAR_NORAT").setAsInteger(no);
                parametres.fieldByName("PAR_ID").setAsString("ID" + std::to_string(k));
                parametres.fieldByName("PAR_VALEUR").setAsString("1.5");
                parametres.fieldByName("PAR_CODETYPE").setAsInteger(110);
                parametres.post();
            }
        }
    }
};

// The benchmark's folder, removed with what it holds when the program ends.
struct Dossier {
    fs::path chemin = fs::temp_directory_path() / ("vx-bench-workbook-" + std::to_string(::getpid()));
    Dossier() { fs::create_directories(chemin); }
    ~Dossier()
    {
        std::error_code ec;
        fs::remove_all(chemin, ec);
    }
};

std::string dossier()
{
    static const Dossier d;
    return d.chemin.string() + "/";
}

void BM_WorkbookSave(benchmark::State& state)
{
    Classeur c;
    c.construire(rationCount());
    TESFichierRation f;
    f.NomFichier = dossier() + "Bench.rat";
    for (auto _ : state)
        if (!f.EnregistrerClasseur(c.tables(), false))
            state.SkipWithError("save failed");
}
BENCHMARK(BM_WorkbookSave)->Unit(benchmark::kMillisecond);

void BM_WorkbookOpen(benchmark::State& state)
{
    {
        Classeur c;
        c.construire(rationCount());
        TESFichierRation f;
        f.NomFichier = dossier() + "BenchOpen.rat";
        if (!f.EnregistrerClasseur(c.tables(), false)) {
            state.SkipWithError("save failed");
            return;
        }
    }
    for (auto _ : state) {
        state.PauseTiming();
        auto c = std::make_unique<Classeur>();
        TESFichierRation f;
        f.NomFichier = dossier() + "BenchOpen.rat";
        state.ResumeTiming();
        if (!f.ChargerClasseur(c->tables(), false))
            state.SkipWithError("open failed");
        state.PauseTiming();
        c.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_WorkbookOpen)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
