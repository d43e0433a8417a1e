// A table of 300 generated models (30 per family) with the status, objective,
// iteration count and structural activities the solver gave them, pinned in
// tests/data/lp/golden.txt. The solver's arithmetic may change; the optimum a user
// sees among equal-cost ones may not, and the iteration count may not grow.
// VELANTIX_WRITE_GOLDEN=<file> writes the table from the current solver instead.
#include "LpGenerator.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>

namespace {

using namespace lpgen;

struct Pinned {
    std::string family;
    uint64_t seed = 0;
    std::string status;
    double objective = 0;
    long iterations = 0;
    std::vector<std::pair<std::string, double>> activity;
};

constexpr int kPerFamily = 30;

Pinned solve(int f, uint64_t seed)
{
    const Model model = family(f, seed);
    TLpModel lp;
    build(lp, model);
    LpPrepare(lp);
    std::string status = LpStatusText(LpSolve(lp));
    std::replace(status.begin(), status.end(), ' ', '_');
    Pinned p{model.family, seed, status, lp.ObjectiveValue, lp.IterationCount, {}};
    for (int32_t c = 1; c <= lp.ColumnCount; ++c)
        if (lp.col(c).Kind == 0 || lp.col(c).Kind == 5)
            p.activity.push_back({lp.col(c).Name, lp.col(c).Activity});
    std::sort(p.activity.begin(), p.activity.end()); // by name: the positions follow the basis
    LpFree(lp);
    return p;
}

std::vector<Pinned> current()
{
    std::vector<Pinned> all;
    for (int f = 0; f < kFamilies; ++f)
        for (int k = 0; k < kPerFamily; ++k)
            all.push_back(solve(f, 9000000 + uint64_t(f) * 1000 + uint64_t(k)));
    return all;
}

std::string line(const Pinned& p)
{
    char buf[64];
    std::string s = p.family + " " + std::to_string(p.seed) + " " + p.status;
    std::snprintf(buf, sizeof buf, " %.17g", p.objective);
    s += buf;
    s += " " + std::to_string(p.iterations) + " " + std::to_string(p.activity.size());
    for (const auto& [name, x] : p.activity) {
        std::snprintf(buf, sizeof buf, " %.17g", x);
        s += " " + name + buf;
    }
    return s;
}

Pinned parse(const std::string& text)
{
    std::istringstream in(text);
    Pinned p;
    size_t n = 0;
    in >> p.family >> p.seed >> p.status >> p.objective >> p.iterations >> n;
    for (size_t k = 0; k < n; ++k) {
        std::string name;
        double x = 0;
        in >> name >> x;
        p.activity.push_back({name, x});
    }
    return p;
}

TEST(LpGolden, ThreeHundredModelsKeepTheirOptimaAndIterationCounts)
{
    const std::vector<Pinned> now = current();
    if (const char* out = std::getenv("VELANTIX_WRITE_GOLDEN")) {
        std::ofstream file(out);
        for (const Pinned& p : now)
            file << line(p) << "\n";
        GTEST_SKIP() << "written " << out;
    }
    std::ifstream file(std::string(VELANTIX_TEST_DATA) + "/lp/golden.txt");
    ASSERT_TRUE(file.good());
    std::vector<Pinned> pinned;
    for (std::string text; std::getline(file, text);)
        if (!text.empty())
            pinned.push_back(parse(text));
    ASSERT_EQ(pinned.size(), now.size());
    std::map<std::string, long> pinnedIterations, nowIterations;
    for (size_t k = 0; k < now.size(); ++k) {
        const Pinned &a = pinned[k], &b = now[k];
        const std::string which = a.family + " seed " + std::to_string(a.seed);
        ASSERT_EQ(a.seed, b.seed);
        EXPECT_EQ(a.status, b.status) << which;
        pinnedIterations[a.family] += a.iterations;
        nowIterations[a.family] += b.iterations;
        if (a.status != b.status || a.status != "OPTIMAL")
            continue;
        EXPECT_NEAR(b.objective, a.objective, 1e-9 * std::max(1.0, std::fabs(a.objective))) << which;
        ASSERT_EQ(a.activity.size(), b.activity.size()) << which;
        for (size_t j = 0; j < a.activity.size(); ++j) {
            EXPECT_EQ(a.activity[j].first, b.activity[j].first) << which;
            EXPECT_NEAR(b.activity[j].second, a.activity[j].second, 1e-7 * std::max(1.0, std::fabs(a.activity[j].second)))
                << which << " " << a.activity[j].first;
        }
    }
    for (const auto& [family, count] : pinnedIterations)
        EXPECT_LE(nowIterations[family], count) << family;
}

} // namespace
