// The workbook's line table (the real 156 columns): rations x 20 lines, filtered
// on the current ration and sorted on ration and order, as the ration data module
// keeps it. Measures a ration change with the walk of its lines (with and without
// the index by ration number), the same after a line was edited, a two-field
// locate and a two-field sort; the memory of the full table is a counter.
#include "platform/dataset/Field.h"
#include "ration/RatFichierDetailRation.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

namespace {

constexpr int kLines = 20;

int rationCount()
{
    return std::getenv("VELANTIX_BENCH_SHORT") ? 20 : 500;
}

struct LineTable {
    TRatFichierDetailRation table;
    int current = 10; // the program's current ration, read by the filter

    explicit LineTable(bool indexed)
    {
        table.open();
        const int norat = table.fieldIndex("DRA_NORAT");
        const int ordre = table.fieldIndex("DRA_ORDRE");
        for (int r = 1; r <= rationCount(); ++r)
            for (int l = 1; l <= kLines; ++l) {
                table.append();
                table.field(norat).setAsInteger(r * 10);
                table.field(ordre).setAsInteger(l * 10);
                for (int i = 2; i < table.fieldCount(); ++i) {
                    auto& f = table.field(i);
                    if (f.kind() != vx::FieldKind::Data)
                        continue;
                    switch (f.type()) {
                    case vx::FieldType::String: f.setAsString("Aliment " + std::to_string(l)); break;
                    case vx::FieldType::Boolean: f.setAsBoolean(l % 2 == 0); break;
                    case vx::FieldType::Integer: f.setAsInteger(l); break;
                    default: f.setAsFloat(l * 1.5 + i); break;
                    }
                }
                table.post();
            }
        table.MemOnFilterRecord = [this, norat](vx::Dataset& ds, bool& accept) {
            accept = ds.field(norat).asInteger() == current;
        };
        if (indexed)
            table.setFilterIndex("DRA_NORAT", [this] { return current; });
        table.sortOn("DRA_NORAT;DRA_ORDRE");
        table.setFiltered(true);
    }

    // As the data module changes ration: the filter off and on, then the lines.
    double changeRationAndWalk(int norat)
    {
        current = norat;
        table.setFiltered(false);
        table.setFiltered(true);
        double sum = 0;
        const int kgms = table.fieldIndex("DRA_KGMS");
        for (table.first(); !table.eof(); table.next())
            sum += table.field(kgms).asFloat();
        return sum;
    }
};

long residentKb()
{
    std::ifstream in("/proc/self/status");
    std::string line;
    while (std::getline(in, line))
        if (line.rfind("VmRSS:", 0) == 0)
            return std::atol(line.c_str() + 6);
    return 0;
}

void rationChangeAndWalk(benchmark::State& state)
{
    // The first table built in the process gives the memory figure.
    static long before = residentKb();
    LineTable t(state.range(0) != 0);
    static long after = residentKb();
    int r = 0;
    double sum = 0;
    for (auto _ : state)
        sum += t.changeRationAndWalk((r++ % rationCount() + 1) * 10);
    benchmark::DoNotOptimize(sum);
    state.counters["table_MB"] = double(after - before) / 1024.0;
}
BENCHMARK(rationChangeAndWalk)->Arg(0)->Arg(1)->ArgName("indexed")->Unit(benchmark::kMicrosecond);

// A quantity typed into a line, then the next ration: the post reorders nothing,
// but the index by ration number is rebuilt once.
void editThenRationChange(benchmark::State& state)
{
    LineTable t(true);
    const int kgms = t.table.fieldIndex("DRA_KGMS");
    int r = 0;
    double sum = 0;
    for (auto _ : state) {
        t.table.first();
        t.table.edit();
        t.table.field(kgms).setAsFloat(r % 7);
        t.table.post();
        sum += t.changeRationAndWalk((r++ % rationCount() + 1) * 10);
    }
    benchmark::DoNotOptimize(sum);
}
BENCHMARK(editThenRationChange)->Unit(benchmark::kMicrosecond);

void locateTwoFields(benchmark::State& state)
{
    LineTable t(true);
    t.table.setFiltered(state.range(0) != 0);
    int r = 0;
    for (auto _ : state) {
        int norat = (r++ % rationCount() + 1) * 10;
        t.current = norat;
        std::vector<vx::Variant> keys{norat, 150};
        benchmark::DoNotOptimize(t.table.locate("DRA_NORAT;DRA_ORDRE", keys));
    }
}
BENCHMARK(locateTwoFields)->Arg(0)->Arg(1)->ArgName("filtered")->Unit(benchmark::kMicrosecond);

void sortTwoFields(benchmark::State& state)
{
    LineTable t(true);
    t.table.setFiltered(false);
    bool flip = false;
    for (auto _ : state) {
        t.table.sortOn(flip ? "DRA_NORAT;DRA_ORDRE" : "DRA_KGMS;DRA_NOM");
        flip = !flip;
    }
}
BENCHMARK(sortTwoFields)->Unit(benchmark::kMillisecond);

} // namespace
