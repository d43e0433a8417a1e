// Every solve ends with a status within the solver's budget: a ration model whose
// price (1e308 per tonne) the tolerances cannot handle used to cycle through passes
// for good, and a run whose perturbation is asked for again and again used to
// perturb without end.
#include "LpGenerator.h"

#include "calc/solver/LpMpsReader.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

namespace {

std::string lire(const std::string& chemin)
{
    std::ifstream in(chemin, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Counts the pending-event calls and, when asked, requests a perturbation step at each.
class HotePerturbant final : public TLpHost {
public:
    TLpModel* Modele = nullptr;
    bool Perturber = false;
    int Appels = 0;
    bool message(const std::string&) override { return true; }
    void processEvents() override
    {
        ++Appels;
        if (Perturber && Modele)
            Modele->PerturbStepRequest = true;
    }
};

TEST(LpLimites, AHugePriceEndsWithAStatusWithinTheBudget)
{
    // The final pass of the optimisation of the test workbook "Optimisation.rat" with the
    // soya bean meal priced 1e308, as the optimisation's diagnostics wrote it.
    const std::string text = lire(std::string(VELANTIX_TEST_DATA) + "/lp/prix-enorme.mat");
    ASSERT_FALSE(text.empty());
    TLpModel m;
    LpInit(m);
    m.LpTraceEnabled = false;
    HotePerturbant hote;
    m.Host = &hote;
    std::string erreur;
    ASSERT_TRUE(LpReadFreeMps(m, text, erreur)) << erreur;
    LpPrepare(m);
    const TLpStatus statut = LpSolve(m);
    EXPECT_EQ(statut, TLpStatus::IterationLimit) << LpStatusText(statut);
    EXPECT_FALSE(LpSolutionFound(statut));
    EXPECT_LE(m.IterationCount, LpStepLimit(m.RowCount, m.ColumnCount));
    // The perturbation is gone: the right-hand sides are the caller's again.
    EXPECT_EQ(m.PerturbState, 0);
    EXPECT_EQ(m.LastStatus, statut);
    LpFree(m);
}

// Perturbation steps asked at every checkpoint, on degenerate models and on larger
// ration-shaped ones: the rounds are counted, and the run ends with a status.
TEST(LpLimites, RepeatedPerturbationRoundsEndWithAStatus)
{
    struct Cas {
        const char* nom;
        lpgen::Model modele;
    };
    std::vector<Cas> cas;
    for (uint64_t graine = 0; graine < 5; ++graine)
        cas.push_back({"degenerate", lpgen::family(3, 9003000 + graine)});
    for (uint64_t graine = 1; graine <= 3; ++graine) {
        lpgen::Rng g(graine);
        cas.push_back({"optim", lpgen::optimisation(g, 110, 40)});
    }
    int limites = 0;
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.nom);
        TLpModel m;
        lpgen::build(m, c.modele);
        HotePerturbant hote;
        hote.Modele = &m;
        hote.Perturber = true;
        m.Host = &hote;
        LpPrepare(m);
        const TLpStatus statut = LpSolve(m);
        EXPECT_NE(statut, TLpStatus::NotSolved);
        EXPECT_NE(statut, TLpStatus::ModelError) << m.ModelError;
        EXPECT_LE(m.IterationCount, LpStepLimit(m.RowCount, m.ColumnCount));
        // Two requests per round at most (one removes it): beyond the rounds the run stops.
        EXPECT_LE(hote.Appels, 2 * LpPerturbRoundLimit + 2) << LpStatusText(statut);
        EXPECT_EQ(m.PerturbState, 0) << LpStatusText(statut);
        limites += statut == TLpStatus::IterationLimit;
        LpFree(m);
    }
    // The larger models outlast the rounds: the limit, not the model, ends them.
    EXPECT_GE(limites, 1);
}

// The budget is far above what the solver's sound models need.
TEST(LpLimites, TheBudgetLeavesSoundModelsAlone)
{
    for (int f = 0; f < lpgen::kFamilies; ++f)
        for (uint64_t graine = 0; graine < 5; ++graine) {
            TLpModel m;
            lpgen::build(m, lpgen::family(f, 9100000 + uint64_t(f) * 1000 + graine));
            LpPrepare(m);
            const TLpStatus statut = LpSolve(m);
            EXPECT_NE(statut, TLpStatus::IterationLimit) << f << " " << graine;
            EXPECT_LT(int64_t(m.IterationCount) * 20, LpStepLimit(m.RowCount, m.ColumnCount));
            LpFree(m);
        }
}

} // namespace
