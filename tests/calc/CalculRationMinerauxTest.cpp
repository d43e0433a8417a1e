// The intake step's minerals: the Ca/P search with its widening windows, and the
// magnesium and sodium sources computed from the shortfall of their element.
#include "MoteurFixture.h"

namespace {

class EtapeMineraux : public EngineRows {
protected:
    void SetUp() override
    {
        EngineRows::SetUp();
        RatApp->TypeCalcul = 2;
    }
    GroupeCalcul& groupe(int i)
    {
        GroupeCalcul& g = engine.Groupes[i];
        g.Actif = true;
        g.Nombre = 1;
        g.PMS = 90;
        return g;
    }
    // A P mineral (0.2 kg digestible P per kg) and a Ca mineral (0.3 kg digestible Ca per kg).
    void deuxMineraux()
    {
        groupe(5).PDig = 0.2;
        groupe(6).CaDig = 0.3;
    }
    std::vector<double> quantites() const
    {
        std::vector<double> v;
        for (const GroupeCalcul& g : engine.Groupes) {
            v.push_back(g.QteMS);
            v.push_back(g.QteMB);
        }
        return v;
    }
};

struct MinerauxCas {
    const char* nom;
    double caFixe, pFixe;
    bool reussi;
    int caMin, caMax, pMin, pMax; // the window the search ended on
    int programmes;               // -1: not counted
};

// Requirements 100 of digestible Ca and 50 of digestible P.
TEST_F(EtapeMineraux, SearchWidensCaBeforeP)
{
    const MinerauxCas cas[] = {
        {"requirements met: minerals stay at 0", 102, 51, true, 100, 105, 100, 105, 1},
        {"Ca at 165 %: Ca max widens to 170, P untouched", 165, 40, true, 100, 170, 100, 105, -1},
        {"P at 116 %: Ca max to 170 first, then P max to 120", 100, 58, true, 100, 170, 100, 120, -1},
        {"Ca at 200 %: every step in vain", 200, 40, false, 90, 170, 85, 170, 20},
    };
    for (const MinerauxCas& c : cas) {
        SCOPED_TRACE(c.nom);
        for (GroupeCalcul& g : engine.Groupes)
            g = GroupeCalcul{};
        deuxMineraux();
        engine.Groupes[7].QteMB = 4; // from an earlier step
        engine.TotalAutres.CaDig = c.caFixe;
        engine.TotalAutres.PDig = c.pFixe;
        eq.caDig = 100;
        eq.pDigRumenSansProduction = 50;
        const std::vector<double> avant = quantites();
        const long long compte = engine.ProgrammesIngestionResolus;
        EXPECT_EQ(engine.CalculerIngestion(), c.reussi);
        const TCalculRation::EtatIngestion& s = engine.Ingestion;
        EXPECT_EQ(s.CaMin, c.caMin);
        EXPECT_EQ(s.CaMax, c.caMax);
        EXPECT_EQ(s.PMin, c.pMin);
        EXPECT_EQ(s.PMax, c.pMax);
        if (c.programmes >= 0) {
            EXPECT_EQ(engine.ProgrammesIngestionResolus - compte, c.programmes);
        }
        if (!c.reussi) {
            EXPECT_TRUE(s.EchecMineraux);
            EXPECT_EQ(quantites(), avant) << "a failed step leaves every group as it was";
            continue;
        }
        const double p = engine.Groupes[5].QteMB, ca = engine.Groupes[6].QteMB;
        EXPECT_EQ(engine.Groupes[7].QteMB, 0);
        EXPECT_GE(c.pFixe + 0.2 * p, c.pMin / 100.0 * 50 - 1e-7);
        EXPECT_LE(c.pFixe + 0.2 * p, c.pMax / 100.0 * 50 + 1e-7);
        EXPECT_GE(c.caFixe + 0.3 * ca, c.caMin / 100.0 * 100 - 1e-7);
        EXPECT_LE(c.caFixe + 0.3 * ca, c.caMax / 100.0 * 100 + 1e-7);
        EXPECT_NEAR(engine.Groupes[5].QteMS, p * 0.9, 1e-9);
    }
}

// With a typed yield the windows are percentages of the production need only.
TEST_F(EtapeMineraux, TypedYieldAddsPercentagesOfTheProductionNeed)
{
    engine.LaitSaisi = true;
    deuxMineraux();
    engine.TotalAutres.CaDig = 100;
    engine.TotalAutres.PDig = 50;
    // The forage group counts as fed: 10 kg of 1 g digestible Ca and 0.5 g digestible P.
    GroupeCalcul& f = groupe(0);
    f.Actif = false;
    f.QteMS = 3;
    f.QteMB = 10;
    f.CaDig = 1;
    f.PDig = 0.5;
    eq.caDig = 110;
    eq.caDigProduction = 40;
    eq.pDigRumenSansProduction = 55;
    eq.pDigRumenAvecProduction = 55 + 20;
    ASSERT_TRUE(engine.CalculerIngestion());
    const double ca = engine.Groupes[6].QteMB, p = engine.Groupes[5].QteMB;
    // Ca between 110 + 40 and 110 + 42 against 110 supplied; P between 75 and 76 against 55.
    EXPECT_GE(110 + 0.3 * ca, 150 - 1e-7);
    EXPECT_LE(110 + 0.3 * ca, 152 + 1e-7);
    EXPECT_GE(55 + 0.2 * p, 75 - 1e-7);
    EXPECT_LE(55 + 0.2 * p, 76 + 1e-7);
}

struct MagnesiumCas {
    const char* nom;
    const char* formule;
    double mgParKg;
    double qteMB;
};

// 10 of digestible Mg from the fixed lines and 5 from 10 kg of the forage group.
TEST_F(EtapeMineraux, MagnesiumSourceCoversTheShortfall)
{
    const MagnesiumCas cas[] = {
        {"short by 15", "30", 0.1, 150},
        {"a source without digestible Mg", "30", 0, 0},
        {"already covered: the quantity stays", "15", 0.1, 3},
        {"an unreadable requirement counts as none", "2*.5", 0.1, 3},
    };
    for (const MagnesiumCas& c : cas) {
        SCOPED_TRACE(c.nom);
        param("EqMgDig", c.formule);
        engine.TotalFourrages.MgDig = 10;
        engine.Groupes[0].QteMB = 10;
        engine.Groupes[0].MgDig = 0.5;
        GroupeCalcul& g = groupe(8);
        g.MgDig = c.mgParKg;
        g.QteMB = 3;
        g.QteMS = 2.7;
        engine.CalculerMagnesium();
        EXPECT_DOUBLE_EQ(engine.TotalRation.MgDig, 15);
        EXPECT_NEAR(g.QteMB, c.qteMB, 1e-9);
        EXPECT_NEAR(g.QteMS, c.qteMB * 0.9, 1e-9);
    }
}

struct SodiumCas {
    const char* nom;
    int type;
    const char* recommandation; // PAR_RECOM of "Na", g per kg of dry matter
    double qteMB;
};

// Growth: digestible Na 5 against "EqNaDig" 20 (source 0.3 per kg). Others: total Na
// 10 against the recommended content times 20 kg of dry matter (source 0.4 per kg).
TEST_F(EtapeMineraux, SodiumSourceFollowsDigestibleNaForGrowthAndTotalNaOtherwise)
{
    const SodiumCas cas[] = {
        {"growth: digestible Na and EqNaDig", 3, "2", 50},
        {"dairy: total Na and the recommended content", 1, "2", 75},
        {"recommended content already met", 1, "0.4", 3},
        {"no recommended content", 1, "", 3},
        {"a recommended content that is no number", 1, "abc", 3},
    };
    param("EqNaDig", "20");
    for (const SodiumCas& c : cas) {
        SCOPED_TRACE(c.nom);
        RatApp->TypeCalcul = c.type;
        const std::string recommandation = c.recommandation;
        param("Na", "", [&] { params.fieldByName("PAR_RECOM").setAsString(recommandation); });
        engine.TotalAutres.NaDig = 5;
        engine.TotalAutres.NaTot = 10;
        engine.TotalAutres.MS = 20;
        GroupeCalcul& g = groupe(9);
        g.NaDig = 0.3;
        g.NaTot = 0.4;
        g.QteMB = 3;
        g.QteMS = 2.7;
        engine.TotalRation.NaDig = engine.TotalRation.NaTot = -1;
        engine.CalculerSodium();
        EXPECT_NEAR(g.QteMB, c.qteMB, 1e-9);
        EXPECT_NEAR(g.QteMS, c.qteMB * 0.9, 1e-9);
        if (c.type == 3) {
            EXPECT_DOUBLE_EQ(engine.TotalRation.NaDig, 5);
            EXPECT_EQ(engine.TotalRation.NaTot, -1);
        } else {
            EXPECT_DOUBLE_EQ(engine.TotalRation.NaTot, 10);
            EXPECT_EQ(engine.TotalRation.NaDig, -1);
        }
    }
}

// The magnesium and sodium sources wait for the minerals: a mineral failure leaves them
// and every other group as they were.
TEST_F(EtapeMineraux, MineralFailureSkipsMagnesiumAndSodium)
{
    param("EqMgDig", "30");
    deuxMineraux();
    engine.TotalAutres.CaDig = 200;
    eq.caDig = 100;
    groupe(8).MgDig = 0.1;
    groupe(9).NaTot = 0.4;
    for (int i = 0; i < 10; ++i)
        engine.Groupes[i].QteMB = i;
    const std::vector<double> avant = quantites();
    engine.TotalRation.MgDig = 42;
    EXPECT_FALSE(engine.CalculerIngestion());
    EXPECT_EQ(quantites(), avant);
    EXPECT_EQ(engine.TotalRation.MgDig, 42);

    engine.TotalAutres.CaDig = 100;
    engine.TotalAutres.PDig = 50;
    eq.pDigRumenSansProduction = 50;
    ASSERT_TRUE(engine.CalculerIngestion());
    EXPECT_GT(engine.Groupes[8].QteMB, 0);
}

} // namespace
