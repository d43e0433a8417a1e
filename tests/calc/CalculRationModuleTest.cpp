// The engine over the ration data module's own tables: each move to another
// ration makes the variables answer for that ration, and the tables are left
// filtered and positioned as the module keeps them.
#include "calc/CalculRation.h"
#include "calc/ParseCritere.h"
#include "ration/DmRationFixture.h"

namespace {

class EngineOnDataModule : public DmRationTest {
protected:
    void SetUp() override
    {
        DmRationTest::SetUp();
        parametre(*courants, "TOT0", 80, 0, "0", 1);
        parametre(*courants, "TOT1", 80, 0, "1", 2);
        parametre(*courants, "TOT3", 80, 0, "3", 3);
        parametre(*courants, "R3", 50, 1, "3", 1);
        parametre(*courants, "R7", 50, 1, "7", 2);
        parametre(*courants, "EqUFparL", 90, 1, "0.44");
        for (int i = 0; i < 2; ++i) {
            const int no = ajouterRation();
            numeros.push_back(no);
            dm->DefinirOccupe(true);
            auto& r = *dm->RatFichierRation;
            ASSERT_TRUE(r.edit());
            r.fieldByName("RAT_PDSVIF").setAsFloat(500 + 100 * i);
            ASSERT_TRUE(r.post());
            auto& c = *dm->RatFichierCumulRation;
            ASSERT_TRUE(c.locate("CRA_NOMCUMUL", vx::Variant(std::string("1"))));
            ASSERT_TRUE(c.edit());
            c.fieldByName("CRA_UFL").setAsFloat(10 + i);
            ASSERT_TRUE(c.post());
            auto& res = *dm->RatFichierResultatRation;
            ASSERT_TRUE(res.locate("RES_LIBELLE", vx::Variant(std::string("3"))));
            ASSERT_TRUE(res.edit());
            res.fieldByName("RES_VALEUR").setAsFloat(800 + i);
            ASSERT_TRUE(res.post());
            dm->RatFichierParamRation->SetParamValue("COUVBESPROD_UF_", i == 0 ? "90" : "110", 110);
            dm->DefinirOccupe(false);
        }
        engine.SetTables(dm->RatFichierRation.get(), dm->RatFichierCumulRation.get(),
                         dm->RatFichierDetailRation.get(), dm->RatFichierResultatRation.get(),
                         dm->RatFichierParamRation.get());
        engine.Critere->SetParametres(courants.get());
    }
    void TearDown() override
    {
        // As at shutdown: the engine goes before the data module and the parameter tables.
        moteur.reset();
        DmRationTest::TearDown();
    }

    std::vector<int> numeros;
    std::unique_ptr<TCalculRation> moteur = std::make_unique<TCalculRation>();
    TCalculRation& engine = *moteur;
};

TEST_F(EngineOnDataModule, VariablesFollowTheCurrentRation)
{
    for (int i : {0, 1, 0}) {
        SCOPED_TRACE(numeros[i]);
        ASSERT_TRUE(allerRation(numeros[i]));
        ASSERT_EQ(RatApp->NoRation, numeros[i]);
        auto& c = *dm->RatFichierCumulRation;
        const int lignesCumul = c.recordCount();
        c.last();
        const std::string cumulCourant = c.fieldByName("CRA_NOMCUMUL").asString();
        double v = 0;
        EXPECT_TRUE(engine.ResoudreVariable("OBJECTIF_PDSVIF", v));
        EXPECT_EQ(v, 500 + 100 * i);
        EXPECT_TRUE(engine.ResoudreVariable("CUMUL_JOUR_UFL", v));
        EXPECT_EQ(v, 10 + i);
        EXPECT_FALSE(engine.ResoudreVariable("CUMUL_KGMS_UFL", v)); // the row is there, its value is not
        EXPECT_TRUE(engine.ResoudreVariable("GMQ_PERMIS", v));
        EXPECT_EQ(v, 800 + i);
        EXPECT_FALSE(engine.ResoudreVariable("LAIT_PERMIS_PDI", v));
        EXPECT_TRUE(engine.Critere->EvaluerFormule("COUVBESPROD_UF*EqUFparL*100", v));
        EXPECT_NEAR(v, (i == 0 ? 0.9 : 1.1) * 44, 1e-12);
        EXPECT_TRUE(c.filtered());
        EXPECT_EQ(c.recordCount(), lignesCumul);
        EXPECT_EQ(c.fieldByName("CRA_NOMCUMUL").asString(), cumulCourant);
    }
}

} // namespace

namespace {

TEST(EngineTables, RationModuleFreedBeforeTheEngineUnsetsItsTables)
{
    TCalculRation engine;
    {
        TDmRation dm;
        engine.SetTables(dm.RatFichierRation.get(), dm.RatFichierCumulRation.get(), dm.RatFichierDetailRation.get(),
                         dm.RatFichierResultatRation.get(), dm.RatFichierParamRation.get());
        EXPECT_NE(engine.RatFichierParamRation, nullptr);
    }
    EXPECT_EQ(engine.RatFichierRation, nullptr);
    EXPECT_EQ(engine.RatFichierParamRation, nullptr);
    double valeur = 0;
    EXPECT_FALSE(engine.ResoudreVariable("PM", valeur));
}

} // namespace
