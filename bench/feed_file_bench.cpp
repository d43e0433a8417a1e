// A principal feed file of 3,000 feeds written (zip level 9 included) and read back.
#include "feeds/ESFichierAliment.h"
#include "feeds/FeedFields.h"
#include "feeds/FeedFileServices.h"
#include "feeds/RatFichierAliment.h"
#include "platform/dataset/Dataset.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

int feedCount() { return std::getenv("VELANTIX_BENCH_SHORT") ? 300 : 3000; }

struct Setup {
    fs::path root;
    TRatFichierAliment table;
    TESFichierAliment file;

    Setup()
    {
        root = fs::temp_directory_path() / ("vx-feed-bench-" + std::to_string(::getpid()));
        fs::create_directories(root / "Tmp");
        feedFileServices().dossierTemporaire = [this] { return (root / "Tmp").string(); };
        table.open();
        // Numbers run from 1 to the count; the file is written and read as a whole
        // (part 3), the same records and code path as a principal file without its
        // limit of 999 numbers.
        for (int n = 0; n < feedCount(); ++n) {
            table.append();
            for (int i = 0; i < table.fieldCount(); ++i) {
                vx::Field& f = table.field(i);
                if (f.kind() == vx::FieldKind::Calculated)
                    continue;
                switch (f.type()) {
                case vx::FieldType::Integer: f.setAsInteger(n + 1); break;
                case vx::FieldType::Float: f.setAsFloat(n * 0.37 + i * 1.5); break;
                case vx::FieldType::Boolean: f.setAsBoolean((n + i) % 2 == 0); break;
                default:
                    if (f.name() != "ALI_OPTIUNITE")
                        f.setAsString("Aliment " + std::to_string(n) + " " + f.name());
                    break;
                }
            }
            table.post();
        }
        file.NomFichierUsine = (root / "princ.ali").string();
    }
    ~Setup()
    {
        std::error_code ec;
        fs::remove_all(root, ec);
        resetFeedFileServices();
    }
};

void BM_WritePrincipalFile(benchmark::State& state)
{
    Setup s;
    for (auto _ : state) {
        if (!s.file.EnregistrerFichiersAliment(s.table, 3, false))
            state.SkipWithError("save failed");
    }
    state.counters["feeds"] = feedCount();
    state.counters["bytes"] = double(fs::file_size(s.file.NomFichierUsine));
}

void BM_ReadPrincipalFile(benchmark::State& state)
{
    Setup s;
    if (!s.file.EnregistrerFichiersAliment(s.table, 3, false)) {
        state.SkipWithError("save failed");
        return;
    }
    TRatFichierAliment back;
    TESFichierAliment reader;
    for (auto _ : state) {
        if (!reader.ChargerFichierAlimentUsine(back, s.file.NomFichierUsine))
            state.SkipWithError("load failed");
    }
    state.counters["feeds"] = back.recordCount();
}

BENCHMARK(BM_WritePrincipalFile)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadPrincipalFile)->Unit(benchmark::kMillisecond);

} // namespace
