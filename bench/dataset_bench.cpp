// A workbook line table: rations x 20 lines of 156 fields, filtered on the current
// ration. Measures a ration change with the walk of its lines, a two-field locate
// and a two-field sort.
#include "platform/dataset/Dataset.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr int kLines = 20;
constexpr int kFields = 156;

int rationCount()
{
    return std::getenv("VELANTIX_BENCH_SHORT") ? 20 : 500;
}

struct LineTable {
    vx::Dataset table;
    std::vector<std::string> names;
    int current = 10;

    explicit LineTable(bool indexed)
    {
        std::vector<vx::FieldDef> defs;
        names.reserve(kFields);
        for (int i = 0; i < kFields; ++i)
            names.push_back("DRA_F" + std::to_string(i));
        names[0] = "DRA_NORAT";
        names[1] = "DRA_ORDRE";
        for (int i = 0; i < kFields; ++i) {
            vx::FieldDef d;
            d.name = names[i].c_str();
            if (i < 4)
                d.type = vx::FieldType::Integer;
            else if (i % 8 == 0)
                d.type = vx::FieldType::String, d.size = 50;
            else if (i % 13 == 0)
                d.type = vx::FieldType::Boolean;
            else
                d.type = vx::FieldType::Float, d.displayFormat = "0.00";
            defs.push_back(d);
        }
        table.setFieldDefs(defs);
        table.open();
        for (int r = 1; r <= rationCount(); ++r)
            for (int l = 1; l <= kLines; ++l) {
                table.append();
                table.field(0).setAsInteger(r * 10);
                table.field(1).setAsInteger(l * 10);
                for (int i = 4; i < kFields; ++i) {
                    auto& f = table.field(i);
                    if (f.type() == vx::FieldType::String)
                        f.setAsString("Aliment " + std::to_string(l));
                    else if (f.type() == vx::FieldType::Boolean)
                        f.setAsBoolean(l % 2 == 0);
                    else
                        f.setAsFloat(l * 1.5 + i);
                }
                table.post();
            }
        table.onFilterRecord = [this](vx::Dataset& ds, bool& accept) {
            accept = ds.fieldByName("DRA_NORAT").asInteger() == current;
        };
        if (indexed)
            table.setFilterIndex("DRA_NORAT", [this] { return current; });
        table.sortOn("DRA_NORAT;DRA_ORDRE");
        table.setFiltered(true);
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
    for (auto _ : state) {
        t.current = (r++ % rationCount() + 1) * 10;
        t.table.refresh();
        for (t.table.first(); !t.table.eof(); t.table.next())
            sum += t.table.field(5).asFloat();
    }
    benchmark::DoNotOptimize(sum);
    state.counters["table_MB"] = double(after - before) / 1024.0;
}
BENCHMARK(rationChangeAndWalk)->Arg(0)->Arg(1)->ArgName("indexed")->Unit(benchmark::kMicrosecond);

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
        t.table.sortOn(flip ? "DRA_NORAT;DRA_ORDRE" : "DRA_F5;DRA_F8");
        flip = !flip;
    }
}
BENCHMARK(sortTwoFields)->Unit(benchmark::kMillisecond);

} // namespace
