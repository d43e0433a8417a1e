// Our solver and GLPK side by side on the same generated models, per family;
// the counter "ratio" is our time over GLPK's (build and solve for both).
#include "../tests/calc/LpGlpk.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>

namespace {

using namespace lpgen;

std::vector<Model> models(int which, int count)
{
    std::vector<Model> v;
    for (int k = 0; k < count; ++k)
        v.push_back(which < 0 ? [&] { Rng g{uint64_t(k)}; return optimisation(g, 110, 12); }()
                              : family(which, 5000000 + uint64_t(which) * 1000 + uint64_t(k)));
    return v;
}

double ours(const std::vector<Model>& set)
{
    const auto t0 = std::chrono::steady_clock::now();
    for (const Model& m : set) {
        TLpModel lp;
        build(lp, m);
        LpPrepare(lp);
        benchmark::DoNotOptimize(LpSolve(lp));
        LpFree(lp);
    }
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

double glpk(const std::vector<Model>& set)
{
    const auto t0 = std::chrono::steady_clock::now();
    for (const Model& m : set)
        benchmark::DoNotOptimize(solveGlpk(m, false, false));
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

void SideBySide(benchmark::State& state)
{
    const int which = int(state.range(0));
    const bool shortRun = std::getenv("VELANTIX_BENCH_SHORT") != nullptr;
    const auto set = models(which, shortRun ? 3 : 40);
    glp_term_out(GLP_OFF);
    double a = 0, b = 0;
    for (auto _ : state) {
        a += ours(set);
        b += glpk(set);
    }
    const double n = double(state.iterations()) * double(set.size());
    state.counters["ours_us"] = a / n * 1e6;
    state.counters["glpk_us"] = b / n * 1e6;
    state.counters["ratio"] = b > 0 ? a / b : 0;
    state.SetLabel(which < 0 ? "optim110x12" : set.front().family);
}

} // namespace

BENCHMARK(SideBySide)->DenseRange(-1, kFamilies - 1)->Unit(benchmark::kMicrosecond);
