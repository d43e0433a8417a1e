// Our solver against GLPK over families of generated models: the same status,
// the same optimum, and activities that keep every row and bound.
#include "LpGlpk.h"

#include <gtest/gtest.h>

#include <map>

namespace {

using namespace lpgen;

struct Outcome {
    TLpStatus status;
    double objective;
    std::map<std::string, double> activity;
};

Outcome solveOurs(const Model& m)
{
    TLpModel lp;
    build(lp, m);
    LpPrepare(lp);
    Outcome o{LpSolve(lp), lp.ObjectiveValue, {}};
    for (int32_t p = 1; p <= lp.ColumnCount; ++p)
        if (lp.col(p).Kind == 0 || lp.col(p).Kind == 5)
            o.activity[lp.col(p).Name] = lp.col(p).Activity;
    LpFree(lp);
    return o;
}

// The largest violation of a row or bound, relative to the size of what it limits.
double worstViolation(const Model& m, const Outcome& o)
{
    double worst = 0;
    std::vector<double> act(m.rows.size(), 0.0), mag(m.rows.size(), 0.0);
    for (const Col& c : m.cols) {
        const double x = o.activity.at(c.name);
        if (c.lo != -kInf)
            worst = std::max(worst, (c.lo - x) / std::max(1.0, std::fabs(c.lo)));
        if (c.up != kInf)
            worst = std::max(worst, (x - c.up) / std::max(1.0, std::fabs(c.up)));
        for (auto [i, a] : c.entries) {
            act[size_t(i)] += a * x;
            mag[size_t(i)] += std::fabs(a * x);
        }
    }
    for (size_t i = 0; i < m.rows.size(); ++i) {
        const Row& r = m.rows[i];
        const double s = std::max({1.0, std::fabs(r.rhs), mag[i]});
        if (r.kind != 'L')
            worst = std::max(worst, (r.rhs - act[i]) / s);
        if (r.kind != 'G')
            worst = std::max(worst, (act[i] - r.rhs) / s);
    }
    return worst;
}

TLpStatus expected(Ref r)
{
    switch (r) {
    case Ref::Optimal: return TLpStatus::Optimal;
    case Ref::Infeasible: return TLpStatus::Infeasible;
    case Ref::Unbounded: return TLpStatus::Unbounded;
    default: return TLpStatus::NotSolved;
    }
}

TEST(LpGlpkCompare, GeneratedFamiliesAgreeWithGlpk)
{
    const int perFamily = 220;
    std::map<std::string, std::map<std::string, int>> tally;
    std::map<std::string, int> comparedIn;
    int compared = 0, undecided = 0;
    for (int f = 0; f < kFamilies; ++f) {
        for (int k = 0; k < perFamily; ++k) {
            const uint64_t seed = uint64_t(f) * 100000 + uint64_t(k);
            const Model m = family(f, seed);
            const GlpkResult ref = solveGlpk(m);
            if (ref.status == Ref::Other) {
                ++undecided;
                continue;
            }
            const Outcome ours = solveOurs(m);
            ++compared;
            ++comparedIn[m.family];
            tally[m.family][LpStatusText(ours.status)]++;
            ASSERT_EQ(LpStatusText(ours.status), std::string(LpStatusText(expected(ref.status))))
                << m.family << " seed " << seed;
            if (ref.status != Ref::Optimal)
                continue;
            EXPECT_NEAR(ours.objective, ref.objective, 1e-7 * std::max(1.0, std::fabs(ref.objective)))
                << m.family << " seed " << seed;
            EXPECT_LE(worstViolation(m, ours), 1e-7) << m.family << " seed " << seed;
        }
    }
    // Every family is there, nearly whole: a reference that gives up on many models
    // would thin the comparison without anyone noticing.
    EXPECT_GE(compared, 2000);
    EXPECT_LE(undecided, kFamilies * perFamily / 100);
    EXPECT_EQ(comparedIn.size(), size_t(kFamilies));
    for (const auto& [fam, n] : comparedIn)
        EXPECT_GE(n, perFamily * 9 / 10) << fam;
    for (const auto& [fam, counts] : tally) {
        std::string line = fam + ":";
        for (const auto& [s, n] : counts)
            line += " " + s + "=" + std::to_string(n);
        std::printf("%s\n", line.c_str());
    }
    std::printf("compared %d, left undecided by the reference %d\n", compared, undecided);
}

TEST(LpGlpkCompare, SameModelTwiceGivesTheSameActivities)
{
    for (int f = 0; f < kFamilies; ++f) {
        const Model m = family(f, 777 + uint64_t(f));
        const Outcome a = solveOurs(m), b = solveOurs(m);
        EXPECT_EQ(a.status, b.status);
        EXPECT_EQ(a.activity, b.activity) << m.family;
    }
}

} // namespace
