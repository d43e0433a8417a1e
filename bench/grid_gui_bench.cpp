// The data-aware grid over the workbook's real line table (156 columns), 500
// rations x 20 lines, filtered on the current ration and sorted on ration and
// order as the ration data module keeps it, shown offscreen with the columns of
// a quantities grid, display formats and a paint hook that reads a field.
// - a change of current ration as the data module makes it (controls disabled,
//   filter switched, first line, controls enabled: one reset), then the visible
//   rows painted;
// - the view scrolled page by page through the 10,000 lines of the whole table,
//   each page painted;
// - the table's cursor walked through the 10,000 lines with the grid following.
// Heap allocations per row are counters (malloc is counted, which covers both
// C++ new and Qt's own containers).
#include "platform/dataset/Field.h"
#include "platform/qt/DatasetTableModel.h"
#include "platform/qt/DbGrid.h"
#include "ration/RatFichierDetailRation.h"

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QScrollBar>

#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

// Counting malloc stands aside under the sanitizers, which bring their own.
#if defined(__SANITIZE_ADDRESS__)
#define VX_COUNT_ALLOCATIONS 0
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(memory_sanitizer)
#define VX_COUNT_ALLOCATIONS 0
#endif
#endif
#ifndef VX_COUNT_ALLOCATIONS
#define VX_COUNT_ALLOCATIONS 1
#endif

namespace {
std::atomic<long long> g_allocations{0};
}

#if VX_COUNT_ALLOCATIONS
extern "C" void* __libc_malloc(std::size_t);
extern "C" void* __libc_calloc(std::size_t, std::size_t);
extern "C" void* __libc_realloc(void*, std::size_t);

extern "C" void* malloc(std::size_t n)
{
    g_allocations.fetch_add(1, std::memory_order_relaxed);
    return __libc_malloc(n);
}
extern "C" void* calloc(std::size_t n, std::size_t s)
{
    g_allocations.fetch_add(1, std::memory_order_relaxed);
    return __libc_calloc(n, s);
}
extern "C" void* realloc(void* p, std::size_t n)
{
    g_allocations.fetch_add(1, std::memory_order_relaxed);
    return __libc_realloc(p, n);
}
#endif

namespace {

using vx::qt::DbGrid;
using vx::qt::DbGridColumn;

constexpr int kLines = 20;

int rationCount() { return std::getenv("VELANTIX_BENCH_SHORT") ? 20 : 500; }

QApplication& application()
{
    static int argc = 1;
    static char name[] = "grid_gui_bench";
    static char* argv[] = {name, nullptr};
    static auto* app = [] {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        return new QApplication(argc, argv);
    }();
    return *app;
}

struct Screen {
    TRatFichierDetailRation table;
    int current = 10;
    std::unique_ptr<DbGrid> grid;
    QImage image;

    Screen()
    {
        application();
        table.open();
        const int norat = table.fieldIndex("DRA_NORAT");
        const int ordre = table.fieldIndex("DRA_ORDRE");
        table.disableControls();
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
        table.enableControls();
        table.MemOnFilterRecord = [this, norat](vx::Dataset& ds, bool& accept) {
            accept = ds.field(norat).asInteger() == current;
        };
        table.setFilterIndex("DRA_NORAT", [this] { return current; });
        table.sortOn("DRA_NORAT;DRA_ORDRE");
        for (const char* n : {"DRA_KGMS", "DRA_KGMB", "DRA_PMS", "DRA_COUT1", "DRA_UFL", "DRA_UFV", "DRA_PDIN",
                              "DRA_PDIE", "DRA_UEL", "DRA_UEB"})
            table.fieldByName(n).setDisplayFormat("0.00");

        grid = std::make_unique<DbGrid>();
        std::vector<DbGridColumn> cols;
        for (const char* n : {"DRA_NOALI", "DRA_NOM", "DRA_TYPE", "DRA_CALC", "DRA_KGMS", "DRA_KGMB", "DRA_PMS",
                              "DRA_COUT1", "DRA_COUT2", "DRA_NOMEL", "DRA_PCTMEL", "DRA_UFL", "DRA_UFV", "DRA_PDIN",
                              "DRA_PDIE", "DRA_PDIA", "DRA_UEL", "DRA_UEB", "DRA_UEM", "DRA_NDF"}) {
            DbGridColumn c;
            c.fieldName = n;
            c.width = std::string(n) == "DRA_NOM" ? 160 : 60;
            c.checkBox = std::string(n) == "DRA_CALC";
            cols.push_back(std::move(c));
        }
        cols[2].pickList = {"33000", "33001", "33002"};
        cols[2].pickTexts = {"Fourrage", "Concentré", "Minéral"};
        grid->setColumns(std::move(cols));
        grid->setTitleLines(2);
        grid->onPaintCell = [](DbGrid& g, vx::qt::DbGridCellPaint& p) {
            if (g.gridModel().value(p.row, "DRA_CALC") == vx::Variant(true))
                p.bold = true;
        };
        grid->setDataset(&table);
        grid->resize(1280, 20 * 19 + 60); // the 20 lines of a ration in view
        grid->show();
        QApplication::processEvents();
        image = QImage(grid->viewport()->size(), QImage::Format_ARGB32_Premultiplied);
    }

    void paint()
    {
        QPainter p(&image);
        grid->viewport()->render(&p);
    }

    // What the ration data module does on a change of ration.
    void switchTo(int norat)
    {
        current = norat;
        table.disableControls();
        table.setFiltered(false);
        table.setFiltered(true);
        table.first();
        table.enableControls();
    }
};

Screen& screen()
{
    static Screen s;
    return s;
}

void BM_GridSwitchRationAndPaint(benchmark::State& state)
{
    Screen& s = screen();
    s.table.setFiltered(true);
    int r = 0;
    const long long before = g_allocations.load();
    for (auto _ : state) {
        s.switchTo(10 * (1 + r++ % rationCount()));
        s.paint();
    }
    state.counters["rows"] = s.grid->gridModel().rowCount();
    state.counters["allocs_per_switch"] =
        benchmark::Counter(double(g_allocations.load() - before) / double(state.iterations()));
}
BENCHMARK(BM_GridSwitchRationAndPaint)->Unit(benchmark::kMillisecond);

// Only the switch, without painting.
void BM_GridSwitchRation(benchmark::State& state)
{
    Screen& s = screen();
    s.table.setFiltered(true);
    int r = 0;
    for (auto _ : state)
        s.switchTo(10 * (1 + r++ % rationCount()));
}
BENCHMARK(BM_GridSwitchRation)->Unit(benchmark::kMicrosecond);

void BM_GridScrollWholeTable(benchmark::State& state)
{
    Screen& s = screen();
    s.table.setFiltered(false);
    QScrollBar* bar = s.grid->verticalScrollBar();
    const int page = std::max(1, bar->pageStep());
    long long rows = 0;
    const long long before = g_allocations.load();
    for (auto _ : state) {
        for (int v = 0; v <= bar->maximum(); v += page) {
            bar->setValue(v);
            s.paint();
        }
        rows += s.grid->gridModel().rowCount();
    }
    const double allocs = double(g_allocations.load() - before);
    state.counters["rows"] = s.grid->gridModel().rowCount();
    state.counters["allocs_per_row"] = benchmark::Counter(allocs / double(rows));
    state.counters["allocs_per_cell"] = benchmark::Counter(allocs / double(rows) / s.grid->columnCount());
    s.table.setFiltered(true);
}
BENCHMARK(BM_GridScrollWholeTable)->Unit(benchmark::kMillisecond);

// The same scroll without painting: the rows in view read as the view reads them.
void BM_GridScrollModelReads(benchmark::State& state)
{
    Screen& s = screen();
    s.table.setFiltered(false);
    auto& m = s.grid->gridModel();
    const int rows = m.rowCount(), cols = m.columnCount();
    long long cells = 0;
    const long long before = g_allocations.load();
    for (auto _ : state) {
        for (int r = 0; r < rows; ++r)
            for (int c = 0; c < cols; ++c) {
                const QModelIndex i = m.index(r, c);
                for (int role : {Qt::DisplayRole, Qt::TextAlignmentRole, Qt::CheckStateRole, Qt::DecorationRole,
                                 Qt::FontRole, Qt::ForegroundRole, Qt::BackgroundRole})
                    benchmark::DoNotOptimize(m.data(i, role));
                ++cells;
            }
    }
    state.counters["rows"] = rows;
    state.counters["allocs_per_cell"] = benchmark::Counter(double(g_allocations.load() - before) / double(cells));
    state.counters["ns_per_cell"] =
        benchmark::Counter(double(cells), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    s.table.setFiltered(true);
}
BENCHMARK(BM_GridScrollModelReads)->Unit(benchmark::kMillisecond);

void BM_GridFollowsCursorWalk(benchmark::State& state)
{
    Screen& s = screen();
    s.table.setFiltered(false);
    long long steps = 0;
    const long long before = g_allocations.load();
    for (auto _ : state) {
        s.table.first();
        while (!s.table.eof()) {
            s.table.next();
            ++steps;
        }
    }
    state.counters["rows"] = s.grid->gridModel().rowCount();
    state.counters["allocs_per_row"] = benchmark::Counter(double(g_allocations.load() - before) / double(steps));
    state.counters["us_per_row"] = benchmark::Counter(double(steps), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    s.table.setFiltered(true);
}
BENCHMARK(BM_GridFollowsCursorWalk)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
