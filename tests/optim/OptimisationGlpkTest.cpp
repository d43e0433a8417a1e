// The optimisation's diagnostic model files against GLPK: the file the final
// pass writes, read and solved by GLPK, gives the same status and the same
// cost as the optimisation reported. The file holds numbers of at least 12
// characters (about eight significant digits): costs agree to 1e-6 relative
// (the fixture's differ by under 1e-7).
#include "ModeleOptimisationFixture.h"
#include "MpsGlpk.h"
#include "RationsOptimisation.h"
#include "TempDir.h"

#include "calc/solver/LpModel.h"
#include "optim/OptimisationRation.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>

namespace {

constexpr double Tolerance = 1e-6;

double ecartRelatif(double a, double b)
{
    return std::fabs(a - b) / std::max(1.0, std::fabs(b));
}

// The model of a script, solved by our solver and written as the final pass writes it.
TEST_F(ModeleOptimisationTest, ScriptModelWrittenAsMpsSolvesAlikeInGlpk)
{
    // A forage, two concentrates (one with a "%" maximum) and a mineral.
    ligne(10, {{"DRA_UEL", "1"}, {"DRA_UFL", "0.9"}, {"DRA_PDIN", "44"}, {"DRA_PDIE", "66"}, {"DRA_PMS", "32"},
               {"DRA_COUT1", "110"}, {"DRA_OPTICALC", "True"}, {"DRA_OPTIQTEMAX", "16"}});
    ligne(20, {{"DRA_UFL", "1.03"}, {"DRA_PDIN", "72"}, {"DRA_PDIE", "88"}, {"DRA_PMS", "87"}, {"DRA_COUT1", "190"},
               {"DRA_OPTICALC", "True"}, {"DRA_OPTIUNITE", "%"}, {"DRA_OPTIQTEMAX", "25"}});
    ligne(30, {{"DRA_UFL", "1.06"}, {"DRA_PDIN", "343"}, {"DRA_PDIE", "240"}, {"DRA_PMS", "88"},
               {"DRA_COUT1", "420"}, {"DRA_OPTICALC", "True"}});
    ligne(40, {{"DRA_UFL", "0"}, {"DRA_PMS", "97"}, {"DRA_CATOT", "210"}, {"DRA_COUT1", "650"},
               {"DRA_KGMS", "0.194"}});
    ctx.NbKgPourPrix1 = 1000;
    struct Cas {
        const char* quoi;
        double ufl;
        mpsglpk::Statut attendu;
    };
    const Cas cas[] = {
        {"feasible", 19, mpsglpk::Statut::Optimal},
        {"more energy than the bounds allow", 60, mpsglpk::Statut::Infaisable},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.quoi);
        ctx = ContexteOptimisation{};
        ctx.CodeEncombrement = "UEL";
        ctx.CodeEnergie = "UFL";
        ctx.NbKgPourPrix1 = 1000;
        borne(mn, "UFL", vx::floatToStr(c.ufl));
        borne(mn, "PDIN", "1800");
        borne(mn, "PDIE", "1800");
        borne(mx, "KGMS", "23");
        construire();
        const TempDir tmp{TempDir::Empty};
        TLpModel m;
        m.LpTraceEnabled = false;
        LpInit(m);
        m.LpTraceEnabled = false;
        m.ProblemName = "ZEPHRA";
        RejouerScriptModele(ctx, m);
        m.Ready = true;
        m.ObjectiveRow = "COUT";
        LpPrepare(m);
        LpSolve(m);
        const bool trouve = m.ModelError.empty() && m.InfeasibleCount <= 0 && !m.Unbounded;
        const double objectif = m.ObjectiveValue;
        ASSERT_TRUE(LpWriteMps(m, tmp.path()));
        LpFree(m);
        const mpsglpk::Resultat g = mpsglpk::resoudre(tmp.file("ZEPHRA.MAT"));
        EXPECT_EQ(g.statut, c.attendu);
        EXPECT_EQ(trouve, c.attendu == mpsglpk::Statut::Optimal);
        if (trouve) {
            EXPECT_LT(ecartRelatif(g.objectif, objectif), Tolerance) << g.objectif << " / " << objectif;
        }
    }
}

// Every fixture ration optimised with its diagnostic files written: GLPK on the
// final pass's model finds the optimisation's outcome.
TEST(OptimisationGlpk, FinalPassModelsAgreeWithGlpk)
{
    using namespace optimfix;
    ASSERT_TRUE(std::filesystem::exists(ClasseurOptimisation));
    Environnement env(false);
    ASSERT_TRUE(env.ouvrir(ClasseurOptimisation));
    const TempDir tmp{TempDir::Empty};
    struct Cas {
        RationFixture no;
        const char* quoi;
        mpsglpk::Statut attendu;
    };
    const Cas cas[] = {
        {Bornes, "presets-like bounds", mpsglpk::Statut::Optimal},
        {Pourcentage, "\"%\" bounds", mpsglpk::Statut::Optimal},
        {Encombrement, "fill rows", mpsglpk::Statut::Optimal},
        {Infaisable, "no solution", mpsglpk::Statut::Infaisable},
        {Etude, "a study's final run", mpsglpk::Statut::Optimal},
        {AlimentCarte, "a custom feed's final run", mpsglpk::Statut::Optimal},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.quoi);
        ASSERT_TRUE(env.choisir(c.no));
        const std::string dossier = tmp.path() + std::to_string(c.no) + "/";
        std::filesystem::create_directories(dossier);
        TOptimisationRation optim(*env.dm, env.moteur);
        optim.DiagnosticToujours = true;
        optim.DossierDiagnostic = dossier;
        ASSERT_TRUE(env.moteur.VerifierRation(true));
        optim.OptimiserRation(env.moteur.PonderationCaDig(), env.moteur.PonderationPDig(),
                              env.moteur.PonderationMgDig());
        const mpsglpk::Resultat g = mpsglpk::resoudre(dossier + "ZEPHRA.MAT");
        ASSERT_NE(g.statut, mpsglpk::Statut::Illisible);
        EXPECT_GT(g.colonnes, 2);
        EXPECT_EQ(g.statut, c.attendu);
        EXPECT_EQ(optim.Ctx.SolutionTrouvee, c.attendu == mpsglpk::Statut::Optimal);
        if (optim.Ctx.SolutionTrouvee) {
            EXPECT_LT(ecartRelatif(g.objectif, optim.Ctx.CoutOptimal), Tolerance)
                << g.objectif << " / " << optim.Ctx.CoutOptimal;
        }
    }
}

} // namespace
