// The intake step's forage and concentrates: the forage that fills the intake
// capacity, the concentrate search and its widening windows per family, the
// goats' fourth row, the small programme itself and a failed step that must
// leave the groups as they were.
#include "MoteurFixture.h"

#include <algorithm>
#include <filesystem>

namespace {

struct Valeurs {
    double UE = 0, UF = 0, PDIN = 0, PDIE = 0, PMS = 100;
};

class EtapeIngestion : public EngineRows {
protected:
    void SetUp() override
    {
        EngineRows::SetUp();
        RatApp->TypeCalcul = 2;
        eq.capacite = 10;
    }
    void groupe(int i, const Valeurs& v)
    {
        GroupeCalcul& g = engine.Groupes[i];
        g.Actif = true;
        g.Nombre = 1;
        g.UE = v.UE;
        g.UF = v.UF;
        g.PDIN = v.PDIN;
        g.PDIE = v.PDIE;
        g.PMS = v.PMS;
    }
    // A calculated forage of 1 UE, 0.8 UF, 80 g PDIN and PDIE per kg of dry matter, 50 % dry matter.
    void fourrage() { groupe(0, {1, 0.8, 80, 80, 50}); }
    void besoins(double uf, double pdin, double pdie)
    {
        eq.ufSansProduction = uf;
        eq.pdinSansProduction = pdin;
        eq.pdieSansProduction = pdie;
    }
    // Every group quantity and the totals the step may fill.
    std::vector<double> etat() const
    {
        std::vector<double> v;
        for (const GroupeCalcul& g : engine.Groupes) {
            v.push_back(g.QteMS);
            v.push_back(g.QteMB);
        }
        const TotalLignes& t = engine.TotalRation;
        for (double x : {t.PDIN, t.PDIE, t.MgDig, t.NaDig, t.NaTot, engine.LaitPermis})
            v.push_back(x);
        return v;
    }
    void quantitesAnterieures()
    {
        for (int i = 0; i < 10; ++i) {
            engine.Groupes[i].QteMS = 1.5 + i;
            engine.Groupes[i].QteMB = 2.5 + i;
        }
        engine.TotalRation.PDIN = 123;
        engine.LaitPermis = 7;
    }
};

// Forage alone: the capacity left by the fixed lines, less the substituted fill.
struct FourrageSeulCas {
    const char* nom;
    double capacite, ueFixe, msConcentresFixes, taux;
    int nombre; // candidates of the forage group
    double ms;
};

TEST_F(EtapeIngestion, ForageAloneFillsTheCapacityLeftByTheFixedLines)
{
    const FourrageSeulCas cas[] = {
        {"capacity left by a fixed forage", 17, 5, 0, 0, 1, 12},
        {"fixed forages beyond the capacity", 17, 20, 0, 0, 1, 0},
        {"fixed concentrate substitutes forage", 17, 0, 4, 0.5, 1, 15},
        {"two calculated forages: none computed", 17, 0, 0, 0, 2, 0},
    };
    for (const FourrageSeulCas& c : cas) {
        SCOPED_TRACE(c.nom);
        engine.Groupes[0] = GroupeCalcul{};
        fourrage();
        engine.Groupes[0].Nombre = c.nombre;
        engine.TotalFourrages = TotalLignes{};
        engine.TotalFourrages.UE = c.ueFixe;
        engine.TotalFourrages.MS = c.ueFixe;
        engine.TotalConcentres = TotalLignes{};
        engine.TotalConcentres.MS = c.msConcentresFixes;
        eq.capacite = c.capacite;
        eq.tauxSubstitution = c.taux;
        EXPECT_TRUE(engine.CalculerIngestion());
        EXPECT_NEAR(engine.Groupes[0].QteMS, c.ms, 1e-9);
        EXPECT_NEAR(engine.Groupes[0].QteMB, c.ms * 2, 1e-9);
    }
}

// The forage step fails only when its last pass did not settle.
TEST_F(EtapeIngestion, ForageAloneFailsOnlyWhenTheLastPassDidNotSettle)
{
    struct Cas {
        int dernierePasseMobile; // the capacity grows up to this pass, then stays
        bool reussi;
    };
    for (const Cas& c : {Cas{5, true}, Cas{25, true}, Cas{26, false}, Cas{40, false}}) {
        SCOPED_TRACE(c.dernierePasseMobile);
        engine.Groupes[0] = GroupeCalcul{};
        fourrage();
        quantitesAnterieures();
        engine.Groupes[1].Actif = false;
        const std::vector<double> avant = etat();
        int appels = 0;
        eq.capaciteSelon = [&](double) {
            const int passe = appels++ / 2 + 1;
            return 10.0 + std::min(passe, c.dernierePasseMobile);
        };
        EXPECT_EQ(engine.CalculerIngestion(), c.reussi);
        if (c.reussi) {
            EXPECT_NEAR(engine.Groupes[0].QteMS, 10 + c.dernierePasseMobile, 1e-9);
        } else {
            EXPECT_EQ(etat(), avant) << "a failed step leaves every group as it was";
            EXPECT_TRUE(engine.Ingestion.EchecFourrageConcentres);
        }
    }
}

// Concentrates of a dry cow (type 2): the forage brings 8 UF and 800 g PDIN and PDIE;
// one concentrate of 1 UF per kg is calculated.
struct ConcentreCas {
    const char* nom;
    int typeRation;
    double pdiConcentre, besoinUF, besoinPDI;
    bool reussi;
    int ufMin, ufMax, pdiMin, pdiMax; // the window the search ended on
    double qteMin, qteMax;            // where the concentrate quantity lies
};

TEST_F(EtapeIngestion, ConcentrateSearchWidensItsWindowsByTheFamilySchedule)
{
    const ConcentreCas cas[] = {
        {"standard start 100-110 % UF", 0, 10, 10, 800, true, 100, 110, 100, 105, 2, 3},
        {"early lactation 10020 starts at 90-100 % UF", 10020, 10, 10, 800, true, 90, 100, 100, 105, 1, 2},
        {"early lactation 10030 likewise", 10030, 10, 10, 800, true, 90, 100, 100, 105, 1, 2},
        {"requirement covered by the forage: nothing to add", 0, 10, 5, 500, true, 100, 110, 100, 105, 0, 0},
        {"protein-rich concentrate widens UF min then PDI max", 0, 100, 10, 800, true, 90, 110, 100, 115, 1, 1.2},
        {"no window fits: failure", 0, 10000, 10, 800, false, 85, 135, 80, 120, 0, 0},
    };
    for (const ConcentreCas& c : cas) {
        SCOPED_TRACE(c.nom);
        for (GroupeCalcul& g : engine.Groupes)
            g = GroupeCalcul{};
        RatApp->TypeRation = c.typeRation;
        fourrage();
        groupe(1, {0, 1, c.pdiConcentre, c.pdiConcentre, 90});
        besoins(c.besoinUF, c.besoinPDI, c.besoinPDI);
        EXPECT_EQ(engine.CalculerIngestion(), c.reussi);
        const TCalculRation::EtatIngestion& s = engine.Ingestion;
        EXPECT_EQ(s.UFMin, c.ufMin);
        EXPECT_EQ(s.UFMax, c.ufMax);
        EXPECT_EQ(s.PDIMin, c.pdiMin);
        EXPECT_EQ(s.PDIMax, c.pdiMax);
        const GroupeCalcul& g = engine.Groupes[1];
        EXPECT_GE(g.QteMB, c.qteMin - 1e-7);
        EXPECT_LE(g.QteMB, c.qteMax + 1e-7);
        EXPECT_NEAR(g.QteMS, g.QteMB * 0.9, 1e-9);
        if (c.reussi) {
            EXPECT_NEAR(engine.Groupes[0].QteMS, 10, 1e-9);
        }
    }
}

TEST_F(EtapeIngestion, AFailedConcentrateSearchLeavesEveryGroupAsItWas)
{
    fourrage();
    groupe(1, {0, 1, 10000, 10000, 90});
    groupe(5, {});
    engine.Groupes[5].CaDig = 0.2;
    besoins(10, 800, 800);
    quantitesAnterieures();
    const std::vector<double> avant = etat();
    const long long programmes = engine.ProgrammesIngestionResolus;
    EXPECT_FALSE(engine.CalculerIngestion());
    EXPECT_EQ(etat(), avant);
    // The start and every step of the dairy schedule were tried; the minerals were not.
    EXPECT_EQ(engine.ProgrammesIngestionResolus - programmes, 12);
}

// A cow without a typed yield: the concentrates balance the milk UF, PDIN and PDIE
// allow instead of covering percentages of the requirements.
TEST_F(EtapeIngestion, DairyCowWithoutTypedYieldBalancesThePermittedMilk)
{
    RatApp->TypeCalcul = 1;
    engine.LaitSaisi = false;
    groupe(0, {1, 0.8, 90, 80, 50}); // 8 UF, 900 g PDIN, 800 g PDIE
    groupe(1, {0, 1, 0, 100, 90});
    besoins(5, 500, 500);
    eq.ufParL = 0.5;
    eq.pdinParL = 50;
    eq.pdieParL = 50;
    // Milk by PDIN 8 kg, by UF and PDIE 6 kg: 1 UF and 100 g PDIE are missing.
    ASSERT_TRUE(engine.CalculerIngestion());
    EXPECT_GE(engine.Groupes[1].QteMB, 1 - 1e-7);
    EXPECT_LE(engine.Groupes[1].QteMB, 10000 / 100.0 + 1e-7);
}

// Goats: once three rows settle, the level is solved again with the ration's PDIN
// total at least its PDIE total, and once more with three rows when that fails.
TEST_F(EtapeIngestion, GoatsSolveTheSettledLevelAgainWithTheFourthRow)
{
    struct Cas {
        const char* nom;
        double pdieFourrage, besoinPDIE;
        int programmes;
        bool quatreLignes;
    };
    const Cas cas[] = {
        {"fourth row feasible", 90, 1100, 3, true},
        {"fourth row infeasible: three rows again", 110, 1300, 4, false},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.nom);
        for (GroupeCalcul& g : engine.Groupes)
            g = GroupeCalcul{};
        RatApp->TypeCalcul = 8;
        groupe(0, {1, 0.8, 80, c.pdieFourrage, 50}); // 8 UF, 800 g PDIN
        groupe(1, {0, 1, 200, 100, 100});
        groupe(2, {0, 1, 100, 100, 100});
        besoins(10, 1100, c.besoinPDIE);
        const long long avant = engine.ProgrammesIngestionResolus;
        ASSERT_TRUE(engine.CalculerIngestion());
        EXPECT_EQ(engine.ProgrammesIngestionResolus - avant, c.programmes);
        const double x1 = engine.Groupes[1].QteMB, x2 = engine.Groupes[2].QteMB;
        EXPECT_GE(x1 + x2, 2 - 1e-7);
        EXPECT_LE(x1 + x2, 2.5 + 1e-7);
        const double pdin = 800 + 200 * x1 + 100 * x2, pdie = c.pdieFourrage * 10 + 100 * x1 + 100 * x2;
        if (c.quatreLignes)
            EXPECT_GE(pdin, pdie - 1e-6);
        else
            EXPECT_LT(pdin, pdie);
    }
}

// The small programme on its own.
TEST_F(EtapeIngestion, IntakeProgrammeFindsAFeasiblePointOrReportsNone)
{
    struct Cas {
        const char* nom;
        std::vector<std::vector<double>> lignes; // n coefficients, lower, upper
        int n;
        bool resolu;
    };
    const Cas cas[] = {
        {"one column between its bounds", {{2, 4, 6}}, 1, true},
        {"two rows meet", {{1, 1, 3, 3}, {1, 0, 1, 1}}, 2, true},
        {"bounds cross", {{1, 1, 5, 4}}, 2, false},
        {"a row without a column cannot be reached", {{1, 0, 0, 0, 0, 5}, {0, 0, 0, 0, 1, 2}}, 4, false},
        {"an absent column stays 0", {{0, 1, 0, 2, 2}}, 3, true},
    };
    const auto avant = std::filesystem::current_path();
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.nom);
        TCalculRation::MatriceIngestion matrice{};
        for (size_t k = 0; k < c.lignes.size(); ++k)
            std::copy(c.lignes[k].begin(), c.lignes[k].end(), matrice[k].begin());
        std::array<double, 8> solution;
        solution.fill(-1);
        const long long compte = engine.ProgrammesIngestionResolus;
        EXPECT_EQ(engine.ModeleLPIngestion(matrice, solution, c.n, int(c.lignes.size())), c.resolu);
        EXPECT_EQ(engine.ProgrammesIngestionResolus, compte + 1);
        for (int j = c.n; j < 8; ++j)
            EXPECT_EQ(solution[size_t(j)], 0);
        if (!c.resolu)
            continue;
        for (size_t k = 0; k < c.lignes.size(); ++k) {
            double activite = 0;
            for (int j = 0; j < c.n; ++j) {
                EXPECT_GE(solution[size_t(j)], -1e-9);
                activite += c.lignes[k][size_t(j)] * solution[size_t(j)];
            }
            EXPECT_GE(activite, c.lignes[k][size_t(c.n)] - 1e-7);
            EXPECT_LE(activite, c.lignes[k][size_t(c.n + 1)] + 1e-7);
        }
    }
    EXPECT_EQ(std::filesystem::current_path(), avant);
}

} // namespace
