// Distribution quantities of the ration lines, the line-quantity setters, the
// animal equations (with the dairy production of the data folder) and the
// engine's services as the ration data module reaches them.
#include "MoteurFixture.h"

#include "calc/ServicesCalculMoteur.h"
#include "ration/ParametresCache.h"
#include "ration/ServicesCalcul.h"

#include <vector>

namespace {

constexpr double Vide = ValeurVide;

struct Ligne {
    int genre;
    int noAli;
    double kgmb, kgms, pertes = 0, densiteMS = 0, densiteMB = 0;
    int alternative = 0;
};

class Distribution : public EngineRows {
protected:
    void lignesRation(const std::vector<Ligne>& ls)
    {
        lignes.emptyTable();
        int ordre = 10;
        for (const Ligne& l : ls) {
            lignes.append();
            lignes.fieldByName("DRA_NORAT").setAsInteger(10);
            lignes.fieldByName("DRA_ORDRE").setAsInteger(ordre += 10);
            lignes.fieldByName("DRA_TYPE1LIGNE").setAsInteger(l.genre);
            lignes.fieldByName("DRA_TYPE2LIGNE").setAsInteger(l.alternative);
            if (l.noAli)
                lignes.fieldByName("DRA_NOALI").setAsInteger(l.noAli);
            lignes.fieldByName("DRA_KGMB").setAsFloat(l.kgmb);
            lignes.fieldByName("DRA_KGMS").setAsFloat(l.kgms);
            lignes.fieldByName("DRA_PERTES").setAsFloat(l.pertes);
            lignes.fieldByName("DRA_DENSITEMS").setAsFloat(l.densiteMS);
            lignes.fieldByName("DRA_DENSITEMB").setAsFloat(l.densiteMB);
            lignes.post();
        }
    }
    double champ(int index, const char* nom)
    {
        lignes.first();
        for (int i = 0; i < index; ++i)
            lignes.next();
        return LireChampReel(lignes.fieldByName(nom));
    }
};

TEST_F(Distribution, FeedingLossesRaiseWhatIsDistributed)
{
    struct Case {
        double pertes, attendu;
    } cases[] = {{20, 10}, {0, 8}, {-5, 8}, {100, 0}, {150, 0}, {50, 16}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pertes);
        lignesRation({{1, 1, 8, 4, c.pertes}, {1, 2, 2, 2}});
        engine.CalculerQuantitesDistribuees();
        EXPECT_NEAR(champ(0, "DRA_KGMBDIST"), c.attendu, 1e-9);
        EXPECT_NEAR(champ(0, "DRA_KGMSDIST"), c.attendu / 2, 1e-9);
    }
}

// A feed line, a mix head with its two components, a custom feed head, an
// alternative in use and one that is not: the shares of the lines that get
// them add up to 100 %.
TEST_F(Distribution, HeadLinesGetTheirShareAndComponentsAreLeftAlone)
{
    entete("RAT_NBREANX", 10);
    entete("RAT_DUREE", 30);
    lignesRation({
        {1, 1, 8, 7, 20, 0.5, 0}, // distributes 10 as fed, 8.75 dry matter
        {5, 0, 6, 5, 0, 0, 0.8},  // mix head: no feed number
        {6, 2, 3, 2.5},           // its components
        {6, 3, 3, 2.5},
        {4, 0, 2, 1.8},           // custom feed head, no density
        {2, 4, 2, 1.7, 0, 0, 0, 0},
        {2, 5, 50, 40, 0, 0, 0, 1}, // alternative not in use
        {1, 0, 0, 0},              // empty line
    });
    engine.CalculerQuantitesDistribuees();
    const double total = 10 + 6 + 2 + 2;
    EXPECT_NEAR(champ(0, "DRA_PCTMB"), 10 / total * 100, 1e-9);
    EXPECT_NEAR(champ(1, "DRA_PCTMB"), 6 / total * 100, 1e-9);
    EXPECT_NEAR(champ(4, "DRA_PCTMB"), 2 / total * 100, 1e-9);
    EXPECT_NEAR(champ(5, "DRA_PCTMB"), 2 / total * 100, 1e-9);
    double somme = 0;
    for (int i : {0, 1, 4, 5})
        somme += champ(i, "DRA_PCTMB");
    EXPECT_NEAR(somme, 100, 1e-9);
    for (int i : {2, 3, 6, 7})
        EXPECT_EQ(champ(i, "DRA_PCTMB"), Vide) << i;

    EXPECT_NEAR(champ(0, "DRA_KGMSLOT"), 87.5, 1e-9);
    EXPECT_NEAR(champ(0, "DRA_KGMBLOT"), 100, 1e-9);
    EXPECT_NEAR(champ(0, "DRA_KGMSDUREE"), 2625, 1e-9);
    EXPECT_NEAR(champ(0, "DRA_KGMBDUREE"), 3000, 1e-9);
    EXPECT_NEAR(champ(0, "DRA_VOLUME"), 2625 / 0.5, 1e-9); // by the dry-matter density
    EXPECT_NEAR(champ(1, "DRA_VOLUME"), 1800 / 0.8, 1e-9); // else by the as-fed density
    EXPECT_EQ(champ(4, "DRA_VOLUME"), Vide);
}

TEST_F(Distribution, NothingFedChangesNothing)
{
    lignesRation({{1, 1, 0, 0}, {1, 2, 0, 0}});
    engine.CalculerQuantitesDistribuees();
    EXPECT_EQ(champ(0, "DRA_PCTMB"), Vide);
    EXPECT_EQ(champ(1, "DRA_KGMBDIST"), Vide);
}

TEST_F(Distribution, LineQuantitySetters)
{
    lignesRation({{1, 1, 10, 4}});
    lignes.first();
    lignes.edit();
    lignes.fieldByName("DRA_PMS").setAsFloat(40);
    lignes.post();
    engine.FixerQuantiteMS(6);
    EXPECT_NEAR(champ(0, "DRA_KGMB"), 15, 1e-9);
    engine.FixerQuantiteMB(5);
    EXPECT_NEAR(champ(0, "DRA_KGMS"), 2, 1e-9);

    lignes.edit();
    lignes.fieldByName("DRA_PMS").clear();
    lignes.post();
    engine.FixerQuantiteMB(9);
    EXPECT_NEAR(champ(0, "DRA_KGMS"), 2, 1e-9); // kept without a dry-matter percentage
    engine.FixerQuantiteMS(3);
    EXPECT_EQ(champ(0, "DRA_KGMB"), Vide);
    EXPECT_EQ(lignes.state(), vx::DatasetState::Browse);
}

// The dairy cow of the data folder: lowest condition at week 8 (3.5 - 8 x 0.125 = 2.5),
// then back up to 3.25 at week 44.
class EquationsAnimales : public EngineRows {
protected:
    void SetUp() override
    {
        EngineRows::SetUp();
        TRatParametres* table = nullptr;
        int type = 0;
        ASSERT_TRUE(cache.Choisir(10020, table, type));
        RatApp->ParametresCourants = table;
        RatApp->TypeCalcul = type;
        copierParametresCalcul(table);
        entete("RAT_PDSVIF", 650);
        entete("RAT_PRODLAIT", 32.46);
        entete("RAT_ETATCORP", 2.5);
    }
    TParametresCache cache{std::string(VELANTIX_DATA_DIR) + "/Data/"};
};

TEST_F(EquationsAnimales, ConditionTargetsBeforeAndAfterTheLowestWeek)
{
    EXPECT_EQ(engine.SemaineEtatMini(), 8);
    struct Case {
        double stade, etat, ecart;
    } cases[] = {{4, 3.0, 0.5}, {8, 2.5, 0}, {26, 2.9, 0.4}, {44, 3.2, 0.8}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stade);
        entete("RAT_STADE_LACT", c.stade);
        EXPECT_NEAR(engine.EtatCorporelObjectif(), c.etat, 1e-9);
        EXPECT_NEAR(engine.EcartEtatObjectif(), c.ecart, 1e-9);
    }
}

TEST_F(EquationsAnimales, MilkAndHerdLevel)
{
    EXPECT_NEAR(engine.ProductionLaitPotentielle(), 32.5, 1e-9);
    EXPECT_EQ(engine.NiveauEtable(), 9900); // 32.46 x 305 = 9900.3
    EXPECT_EQ(engine.LaitSelonProlificite(), 0); // no prolificacy equation for cows
}

TEST_F(EngineRows, LowestConditionWeekSearch)
{
    struct Case {
        const char* cible;
        int semaine;
    } cases[] = {{"0.135", 8}, {"0.47", 2}, {"0.0001", 37}, {"5", 53}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.cible);
        param("EqStadeNECMini", c.cible);
        EXPECT_EQ(engine.SemaineEtatMini(), c.semaine);
    }
}

TEST_F(EngineRows, MilkFromProlificacyRoundedToOneDecimal)
{
    RatApp->TypeCalcul = 14;
    entete("RAT_PROLIFICITE", 1.7);
    param("EqLaitProlif", "1.1 + OBJECTIF_PROLIFICITE");
    EXPECT_NEAR(engine.LaitSelonProlificite(), 2.8, 1e-9);
    param("EqLaitProlif", "");
    EXPECT_EQ(engine.LaitSelonProlificite(), 0);
}

// The ration module's services go to the engine of the main window, and answer
// nothing once it is gone.
TEST_F(Distribution, DataModuleServicesReachTheEngine)
{
    IServicesCalcul& services = ServicesCalculMoteur();
    param("EqPLPot", "28.04");
    lignesRation({{1, 1, 8, 4, 20}});
    CalculRation = &engine;
    services.SetNoRation(30);
    EXPECT_EQ(engine.NoRation, 30);
    EXPECT_NEAR(services.ProductionLaitPotentielle(), 28, 1e-9);
    services.CalculerQuantitesDistribuees();
    EXPECT_NEAR(champ(0, "DRA_KGMBDIST"), 10, 1e-9);
    CalculRation = nullptr;
    EXPECT_EQ(services.ProductionLaitPotentielle(), 0);
    services.SetNoRation(40);
    services.CalculerQuantitesDistribuees();
    EXPECT_EQ(engine.NoRation, 30);
}

} // namespace
