// Our solver, GLPK (primal, no presolve, no scaling) and CLP (dual) side by side on
// the same models, in one run: every generated family, and the MPS files of a
// folder given as the first argument (free MPS, *.mps). Each model is built from memory
// by each solver in turn (a file with a section the bench does not convert is read by
// each solver's own reader instead); the table shows µs per model, the mean
// iteration count and the ratio ours / faster peer.
//   lp_solver_bench [mps-folder] [--repeat N] [--ours-only] [--family NAME]   (the last two for profiling)
#include "../tests/calc/LpGlpk.h"
#include "calc/solver/LpMpsReader.h"

#include <coin/ClpSimplex.hpp>

#include <algorithm>
#include <ctime>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <malloc.h>
#include <sstream>
#include <string>
#include <vector>

namespace {

using namespace lpgen;

struct Figures {
    double us = 0;
    double iterations = 0;
};

struct Family {
    std::string name;
    std::vector<Model> models;      // generated
    std::vector<std::string> files; // or MPS texts read from the folder
    std::vector<std::string> paths;
};

volatile double g_sink = 0;

// ---- generated models -------------------------------------------------------

int oursGenerated(const Model& m)
{
    TLpModel lp;
    build(lp, m);
    LpPrepare(lp);
    LpSolve(lp);
    g_sink = g_sink + lp.ObjectiveValue;
    const int it = lp.IterationCount;
    LpFree(lp);
    return it;
}

int glpkGenerated(const Model& m)
{
    glp_prob* p = glp_create_prob();
    glp_set_obj_dir(p, GLP_MIN);
    const int nr = int(m.rows.size()), nc = int(m.cols.size());
    if (nr > 0)
        glp_add_rows(p, nr);
    glp_add_cols(p, nc);
    for (int i = 0; i < nr; ++i) {
        const Row& r = m.rows[size_t(i)];
        glp_set_row_bnds(p, i + 1, r.kind == 'G' ? GLP_LO : r.kind == 'L' ? GLP_UP : GLP_FX, r.rhs, r.rhs);
    }
    std::vector<int> ia{0}, ja{0};
    std::vector<double> ar{0};
    for (int j = 0; j < nc; ++j) {
        const Col& c = m.cols[size_t(j)];
        glp_set_obj_coef(p, j + 1, c.cost);
        const bool lo = c.lo != -kInf, up = c.up != kInf;
        const int type = c.lo == c.up ? GLP_FX : lo && up ? GLP_DB : lo ? GLP_LO : up ? GLP_UP : GLP_FR;
        glp_set_col_bnds(p, j + 1, type, lo ? c.lo : 0, up ? c.up : 0);
        for (auto [i, a] : c.entries) {
            ia.push_back(i + 1);
            ja.push_back(j + 1);
            ar.push_back(a);
        }
    }
    glp_load_matrix(p, int(ia.size()) - 1, ia.data(), ja.data(), ar.data());
    glp_smcp parm;
    glp_init_smcp(&parm);
    parm.msg_lev = GLP_MSG_OFF;
    parm.presolve = GLP_OFF;
    glp_simplex(p, &parm);
    g_sink = g_sink + glp_get_obj_val(p);
    const int it = glp_get_it_cnt(p);
    glp_delete_prob(p);
    return it;
}

int clpGenerated(const Model& m)
{
    const int nr = int(m.rows.size()), nc = int(m.cols.size());
    std::vector<CoinBigIndex> start{0};
    std::vector<int> index;
    const auto columns = static_cast<size_t>(nc), rows = static_cast<size_t>(nr);
    std::vector<double> value, lo(columns), up(columns), cost(columns), rlo(rows), rup(rows);
    for (int j = 0; j < nc; ++j) {
        const Col& c = m.cols[size_t(j)];
        for (auto [i, a] : c.entries) {
            index.push_back(i);
            value.push_back(a);
        }
        start.push_back(CoinBigIndex(index.size()));
        lo[size_t(j)] = c.lo == -kInf ? -COIN_DBL_MAX : c.lo;
        up[size_t(j)] = c.up == kInf ? COIN_DBL_MAX : c.up;
        cost[size_t(j)] = c.cost;
    }
    for (int i = 0; i < nr; ++i) {
        const Row& r = m.rows[size_t(i)];
        rlo[size_t(i)] = r.kind == 'L' ? -COIN_DBL_MAX : r.rhs;
        rup[size_t(i)] = r.kind == 'G' ? COIN_DBL_MAX : r.rhs;
    }
    ClpSimplex s;
    s.setLogLevel(0);
    s.loadProblem(nc, nr, start.data(), index.data(), value.data(), lo.data(), up.data(), cost.data(), rlo.data(),
                  rup.data());
    s.dual();
    g_sink = g_sink + s.objectiveValue();
    return s.numberIterations();
}

// ---- MPS files ----------------------------------------------------------------

int oursMps(const std::string& text)
{
    TLpModel lp;
    LpInit(lp);
    lp.LpTraceEnabled = false;
    lp.ProblemName = "ZEPHRA";
    std::string error;
    if (!LpReadFreeMps(lp, text, error)) {
        LpFree(lp);
        return -1;
    }
    LpPrepare(lp);
    LpSolve(lp);
    g_sink = g_sink + lp.ObjectiveValue;
    const int it = lp.IterationCount;
    LpFree(lp);
    return it;
}

int glpkMps(const std::string& path)
{
    glp_prob* p = glp_create_prob();
    if (glp_read_mps(p, GLP_MPS_FILE, nullptr, path.c_str()) != 0) {
        glp_delete_prob(p);
        return -1;
    }
    glp_smcp parm;
    glp_init_smcp(&parm);
    parm.msg_lev = GLP_MSG_OFF;
    parm.presolve = GLP_OFF;
    glp_simplex(p, &parm);
    g_sink = g_sink + glp_get_obj_val(p);
    const int it = glp_get_it_cnt(p);
    glp_delete_prob(p);
    return it;
}

int clpMps(const std::string& path)
{
    ClpSimplex s;
    s.setLogLevel(0);
    if (s.readMps(path.c_str(), true, false) != 0)
        return -1;
    s.dual();
    g_sink = g_sink + s.objectiveValue();
    return s.numberIterations();
}

// A free MPS text as a generated model (first N row the cost, other N rows left
// out), so that a file's model is timed like the generated ones: built from memory
// by each solver in turn. Returns false on a section it does not know (RANGES).
bool fromMps(const std::string& text, Model& m)
{
    std::istringstream in(text);
    std::string line, section, objective;
    std::map<std::string, int> rowIndex, colIndex;
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (line.empty() || line[0] == '*')
            continue;
        std::istringstream words(line);
        std::vector<std::string> w;
        for (std::string t; words >> t;)
            w.push_back(t);
        if (w.empty())
            continue;
        if (line[0] != ' ' && line[0] != '\t') {
            section = w[0];
            if (section != "NAME" && section != "ROWS" && section != "COLUMNS" && section != "RHS" &&
                section != "BOUNDS" && section != "ENDATA")
                return false;
            continue;
        }
        if (section == "ROWS" && w.size() >= 2) {
            if (w[0] == "N") {
                if (objective.empty())
                    objective = w[1];
                continue;
            }
            rowIndex[w[1]] = int(m.rows.size());
            m.rows.push_back({w[1], w[0][0], 0});
        } else if (section == "COLUMNS" && w.size() >= 3) {
            if (w[1] == "'MARKER'")
                continue;
            auto [it, added] = colIndex.try_emplace(w[0], int(m.cols.size()));
            if (added)
                m.cols.push_back({w[0]});
            Col& c = m.cols[size_t(it->second)];
            for (size_t k = 1; k + 1 < w.size(); k += 2) {
                const double v = std::strtod(w[k + 1].c_str(), nullptr);
                if (w[k] == objective)
                    c.cost = v;
                else if (rowIndex.count(w[k]))
                    c.entries.push_back({rowIndex[w[k]], v});
            }
        } else if (section == "RHS" && w.size() >= 3) {
            for (size_t k = 1; k + 1 < w.size(); k += 2)
                if (rowIndex.count(w[k]))
                    m.rows[size_t(rowIndex[w[k]])].rhs = std::strtod(w[k + 1].c_str(), nullptr);
        } else if (section == "BOUNDS" && w.size() >= 3) {
            if (!colIndex.count(w[2]))
                continue;
            Col& c = m.cols[size_t(colIndex[w[2]])];
            const double v = w.size() >= 4 ? std::strtod(w[3].c_str(), nullptr) : 0;
            if (w[0] == "UP")
                c.up = v;
            else if (w[0] == "LO")
                c.lo = v;
            else if (w[0] == "FX")
                c.lo = c.up = v;
            else if (w[0] == "MI")
                c.lo = -kInf;
            else if (w[0] == "PL")
                c.up = kInf;
            else if (w[0] == "FR")
                c.lo = -kInf, c.up = kInf;
        }
    }
    return !m.rows.empty();
}

// ---- timing -------------------------------------------------------------------

// The processor time of this thread: on a shared machine the wall clock also counts
// the time other processes hold the processor.
double cpuSeconds()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

// One round solves every model once; the fastest round counts, per model.
template <class Solve>
void round(Figures& f, size_t count, Solve solve)
{
    long iterations = 0;
    const double t0 = cpuSeconds();
    for (size_t k = 0; k < count; ++k)
        iterations += solve(k);
    const double us = (cpuSeconds() - t0) / double(count) * 1e6;
    f.us = f.us == 0 ? us : std::min(f.us, us);
    f.iterations = double(iterations) / double(count);
}

std::string readText(const std::filesystem::path& p)
{
    std::ifstream in(p, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

} // namespace

int main(int argc, char** argv)
{
    const bool shortRun = std::getenv("VELANTIX_BENCH_SHORT") != nullptr;
    int repeat = shortRun ? 1 : 5;
    std::string folder;
    bool oursOnly = false;
    std::string only;
    for (int a = 1; a < argc; ++a) {
        if (std::strcmp(argv[a], "--repeat") == 0 && a + 1 < argc)
            repeat = std::max(1, std::atoi(argv[++a]));
        else if (std::strcmp(argv[a], "--ours-only") == 0)
            oursOnly = true;
        else if (std::strcmp(argv[a], "--family") == 0 && a + 1 < argc)
            only = argv[++a];
        else if (std::strncmp(argv[a], "--", 2) != 0)
            folder = argv[a];
    }
    glp_term_out(GLP_OFF);
    // Freed memory stays with the process: otherwise every CLP model pays for fresh
    // pages of its large work arrays, which measures the kernel rather than the solver.
    mallopt(M_MMAP_THRESHOLD, 256 << 20);
    mallopt(M_TRIM_THRESHOLD, 512 << 20);
    mallopt(M_TOP_PAD, 64 << 20);

    std::vector<Family> families;
    {
        Family f{"optim 110x12"};
        for (int k = 0; k < (shortRun ? 3 : 100); ++k) {
            Rng g{uint64_t(k)};
            f.models.push_back(optimisation(g, 110, 12));
        }
        families.push_back(std::move(f));
    }
    for (int which = 0; which < kFamilies; ++which) {
        Family f;
        if (!only.empty() && only.rfind("optim", 0) != 0 && family(which, 0).family.rfind(only, 0) != 0)
            continue; // profiling one family: the others are not even generated
        const int count = shortRun ? 3 : which == 1 || which == 2 ? 60 : 400;
        for (int k = 0; k < count; ++k)
            f.models.push_back(family(which, 5000000 + uint64_t(which) * 1000 + uint64_t(k)));
        f.name = f.models.front().family;
        if (which == 2)
            f.name = "optim 110-180x12-75";
        families.push_back(std::move(f));
    }
    if (!folder.empty()) {
        std::vector<std::filesystem::path> paths;
        for (const auto& e : std::filesystem::directory_iterator(folder))
            if (e.is_regular_file() && e.path().extension() == ".mps") // free MPS; .MAT files are fixed-format
                paths.push_back(e.path());
        std::sort(paths.begin(), paths.end());
        for (const auto& p : paths) {
            Family f{p.stem().string()};
            Model m;
            if (fromMps(readText(p), m)) {
                m.family = f.name;
                f.models.push_back(std::move(m));
            } else {
                f.files.push_back(readText(p)); // timed with each solver's own reader
                f.paths.push_back(p.string());
            }
            families.push_back(std::move(f));
        }
    }

    std::printf("%-22s %6s %10s %10s %10s %7s %8s %8s %8s %8s %8s %8s\n", "family", "models", "ours_us", "glpk_us",
                "clp_us", "ratio", "it_ours", "it_glpk", "it_clp", "us/it", "us/it", "us/it");
    double worst = 0;
    for (const Family& f : families) {
        if (!only.empty() && f.name.rfind(only, 0) != 0)
            continue;
        // The solvers take turns round by round, so that a busy spell of the machine
        // falls on all three alike.
        Figures a, b, c;
        for (int r = 0; r < repeat; ++r) {
            if (!f.models.empty()) {
                // A single model from a file is solved often enough to be timed.
                const size_t n = f.models.size() == 1 && !shortRun ? 200 : f.models.size();
                const size_t size = f.models.size();
                round(a, n, [&](size_t k) { return oursGenerated(f.models[k % size]); });
                if (oursOnly)
                    continue;
                round(b, n, [&](size_t k) { return glpkGenerated(f.models[k % size]); });
                round(c, n, [&](size_t k) { return clpGenerated(f.models[k % size]); });
            } else {
                // One file: solved often enough to be timed.
                const size_t n = shortRun ? 1 : 50;
                round(a, n, [&](size_t) { return oursMps(f.files[0]); });
                if (oursOnly)
                    continue;
                round(b, n, [&](size_t) { return glpkMps(f.paths[0]); });
                round(c, n, [&](size_t) { return clpMps(f.paths[0]); });
            }
        }
        const double peer = std::min(b.us, c.us);
        const double ratio = peer > 0 ? a.us / peer : 0;
        worst = std::max(worst, ratio);
        // Time per iteration: what the arithmetic costs, apart from how many steps the
        // pivot rules take.
        auto perIteration = [](const Figures& x) { return x.iterations > 0 ? x.us / x.iterations : 0.0; };
        std::printf("%-22s %6zu %10.1f %10.1f %10.1f %7.2f %8.1f %8.1f %8.1f %8.2f %8.2f %8.2f\n", f.name.c_str(),
                    f.models.empty() ? size_t(1) : f.models.size(), a.us, b.us, c.us, ratio, a.iterations,
                    b.iterations, c.iterations, perIteration(a), perIteration(b), perIteration(c));
    }
    std::printf("worst ratio %.2f\n", worst);
    return g_sink == 12345.678 ? 1 : 0;
}
