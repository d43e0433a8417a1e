// Line preparation: refusals of impossible layouts, the place of each calculated
// line or mix among the ten groups, the totals of the fixed lines.
#include "MoteurFixture.h"

#include <cmath>

namespace {

// Typical values per kg (dry matter for a forage, as fed otherwise).
const std::initializer_list<std::pair<const char*, double>> kFourrage = {
    {"DRA_UEL", 1.0}, {"DRA_UFL", 0.9}, {"DRA_PDIN", 60}, {"DRA_PDIE", 70}, {"DRA_PMS", 50}, {"DRA_CATOT", 4},
    {"DRA_CADIG", 1}, {"DRA_PTOT", 3}, {"DRA_PDIG", 2}, {"DRA_KGMS", 10}, {"DRA_KGMB", 20}};
const std::initializer_list<std::pair<const char*, double>> kConcentre = {
    {"DRA_UFL", 1.1}, {"DRA_PDIN", 100}, {"DRA_PDIE", 110}, {"DRA_PMS", 88}, {"DRA_CATOT", 2},
    {"DRA_KGMB", 5}, {"DRA_AMIDSOLUBLE", 10}, {"DRA_SUCRE", 5}};
const std::initializer_list<std::pair<const char*, double>> kMineral = {
    {"DRA_CATOT", 200}, {"DRA_CADIG", 100}, {"DRA_PTOT", 50}, {"DRA_PDIG", 30}, {"DRA_PMS", 95}, {"DRA_KGMB", 0.2}};

class Groupes : public MoteurTest {
protected:
    void ligneDe(std::initializer_list<std::pair<const char*, double>> base,
                 std::initializer_list<std::pair<const char*, double>> plus)
    {
        std::vector<std::pair<const char*, double>> v(base);
        v.insert(v.end(), plus);
        lignes.append();
        lignes.fieldByName("DRA_NORAT").setAsInteger(10);
        lignes.fieldByName("DRA_ORDRE").setAsInteger(10 * (lignes.recordCount() + 1));
        lignes.fieldByName("DRA_TYPE1LIGNE").setAsInteger(1);
        lignes.fieldByName("DRA_NOALI").setAsInteger(1);
        for (const auto& [c, x] : v) {
            if (std::string(c) == "DRA_CALC")
                lignes.fieldByName(c).setAsBoolean(x != 0);
            else
                lignes.fieldByName(c).setAsFloat(x);
        }
        lignes.post();
    }
    std::vector<std::string> messages()
    {
        std::vector<std::string> out;
        for (const auto& m : ui.messages())
            out.push_back(m.text);
        return out;
    }
};

TEST_F(Groupes, ImpossibleLayoutsAreRefusedInOrder)
{
    struct Cas {
        const char* nom;
        int fourragesFixes, fourragesCalcules, concentresCalcules, minerauxCalcules;
        int refus; // text id, 0 when accepted
    };
    const Cas cas[] = {
        {"no forage at all", 0, 0, 1, 0, 100090},
        {"only a fixed forage", 1, 0, 5, 4, 100083}, // concentrates are checked before minerals
        {"a fixed forage alone", 1, 0, 0, 0, 0},
        {"one calculated forage", 0, 1, 4, 3, 0},
        {"two calculated forages", 0, 2, 0, 0, 100082},
        {"no forage before two", 0, 0, 5, 4, 100090},
        {"a fifth concentrate", 1, 1, 5, 0, 100083},
        {"a fourth mineral", 1, 0, 0, 4, 100084},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.nom);
        lignes.emptyTable();
        ui.clear();
        for (int i = 0; i < c.fourragesFixes; ++i)
            ligneDe(kFourrage, {});
        for (int i = 0; i < c.fourragesCalcules; ++i)
            ligneDe(kFourrage, {{"DRA_CALC", 1}});
        for (int i = 0; i < c.concentresCalcules; ++i)
            ligneDe(kConcentre, {{"DRA_CALC", 1}});
        for (int i = 0; i < c.minerauxCalcules; ++i)
            ligneDe(kMineral, {{"DRA_CALC", 1}});
        EXPECT_EQ(moteur.PreparerLignes(true), c.refus == 0);
        if (c.refus) {
            ASSERT_EQ(messages().size(), 1u);
            EXPECT_EQ(messages()[0], Traductor->Traduire(c.refus));
            EXPECT_EQ(ui.messages()[0].type, 1);
        } else {
            EXPECT_TRUE(messages().empty());
        }
        // After an optimisation every line is fixed and nothing is refused.
        ui.clear();
        EXPECT_TRUE(moteur.PreparerLignes(false));
        EXPECT_TRUE(messages().empty());
        EXPECT_EQ(moteur.TotalFourrages.Nombre, c.fourragesFixes + c.fourragesCalcules);
        EXPECT_EQ(moteur.TotalConcentres.Nombre, c.concentresCalcules);
        EXPECT_EQ(moteur.TotalAutres.Nombre, c.minerauxCalcules);
        for (const GroupeCalcul& g : moteur.Groupes)
            EXPECT_FALSE(g.Actif);
    }
}

TEST_F(Groupes, CalculatedLinesFillTheGroupsInOrder)
{
    ligneDe(kFourrage, {{"DRA_CALC", 1}});
    ligneDe(kConcentre, {{"DRA_CALC", 1}, {"DRA_PDIN", 200}});
    ligneDe(kConcentre, {{"DRA_CALC", 1}, {"DRA_PDIN", 300}});
    ligneDe(kMineral, {{"DRA_CALC", 1}});
    // Kind 32 with more magnesium than sodium, met while groups 8 and 9 are empty.
    ligneDe({{"DRA_MGTOT", 300}, {"DRA_MGDIG", 60}, {"DRA_NATOT", 100}, {"DRA_NADIG", 90}, {"DRA_PMS", 99},
             {"DRA_KGMB", 0.05}},
            {{"DRA_CALC", 1}});
    ASSERT_TRUE(moteur.PreparerLignes(true));
    const GroupeCalcul* g = moteur.Groupes;
    EXPECT_TRUE(g[0].Actif);
    EXPECT_EQ(g[0].Nombre, 1);
    EXPECT_EQ(g[1].Nombre, 2);
    EXPECT_EQ(g[4].Nombre, 2); // every concentrate group counts the candidates
    EXPECT_EQ(g[1].PDIN, 200);
    EXPECT_EQ(g[2].PDIN, 300);
    EXPECT_FALSE(g[3].Actif);
    EXPECT_TRUE(g[5].Actif);
    EXPECT_EQ(g[7].Nombre, 1);
    EXPECT_TRUE(g[8].Actif);
    EXPECT_TRUE(g[9].Actif);
    EXPECT_EQ(g[8].Lignes.size(), 1u);
    EXPECT_EQ(g[9].Lignes.size(), 1u);
    // Values per kg; the forage's minerals per kg as fed (times its dry-matter fraction).
    EXPECT_DOUBLE_EQ(g[0].PMS, 50);
    EXPECT_DOUBLE_EQ(g[0].UE, 1.0);
    EXPECT_DOUBLE_EQ(g[0].CaTot, 2);
    EXPECT_DOUBLE_EQ(g[1].AmidonSolubleSucre, 15);
    EXPECT_DOUBLE_EQ(g[8].MgTot, 300); // not a forage: already per kg as fed
    // The entry keeps the line's quantities of the moment.
    EXPECT_EQ(g[0].Lignes[0].KgMS, 10);
    EXPECT_EQ(g[0].Lignes[0].KgMB, 20);
    EXPECT_DOUBLE_EQ(g[0].Lignes[0].PMS, 0.5);
    EXPECT_EQ(g[0].Lignes[0].Part, 1);
    EXPECT_TRUE(moteur.TotalFourrages.Nombre == 0 && moteur.TotalConcentres.Nombre == 0);
    EXPECT_FALSE(moteur.LaitSaisi);
    moteur.LibererGroupes();
    EXPECT_TRUE(g[0].Lignes.empty());
}

TEST_F(Groupes, MagnesiumAndSodiumSourcesCompareTotalWithTotal)
{
    // Kind 32 lines and mixes go to the magnesium group when their total magnesium
    // exceeds their total sodium, whatever their digestible sodium.
    struct Cas {
        bool melange;
        double mgTot, naTot, naDig;
        bool groupe8, groupe9;
    };
    const Cas cas[] = {
        {false, 50, 40, 100, true, true},  {true, 50, 40, 100, true, true},
        {false, 50, 60, 10, false, true},  {true, 50, 60, 10, false, true},
        {false, 50, 0, 0, true, false},    {true, 50, 0, 0, true, false},
        {true, 0, 30, 25, false, true},   {true, 0, 30, 0, false, true},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(std::to_string(c.melange) + " " + std::to_string(c.naTot) + " " + std::to_string(c.naDig));
        lignes.emptyTable();
        ligneDe(kFourrage, {});
        ligneDe({{"DRA_MGTOT", c.mgTot}, {"DRA_NATOT", c.naTot}, {"DRA_NADIG", c.naDig}, {"DRA_PMS", 99},
                 {"DRA_KGMB", 0.05}},
                {{"DRA_CALC", 1}, {"DRA_NOMEL", c.melange ? 1 : 0}, {"DRA_PCTMEL", c.melange ? 100 : 0}});
        ASSERT_TRUE(moteur.PreparerLignes(true));
        EXPECT_EQ(moteur.Groupes[8].Actif, c.groupe8);
        EXPECT_EQ(moteur.Groupes[9].Actif, c.groupe9);
    }
}

TEST_F(Groupes, ForageAndConcentrateMixCorrectsItsFillBySubstitution)
{
    // Dairy type without a typed milk yield: the rate is taken for 30 kg.
    param("EqSubst", "0.01 * %LAIT% + %DEF%");
    ligneDe(kFourrage, {{"DRA_CALC", 1}, {"DRA_NOMEL", 2}, {"DRA_PCTMEL", 60}});
    ligneDe(kConcentre, {{"DRA_CALC", 1}, {"DRA_NOMEL", 2}, {"DRA_PCTMEL", 40}, {"DRA_CADIG", 3}});
    // A part of the mix not marked calculated is a fixed line of its own kind.
    ligneDe(kConcentre, {{"DRA_NOMEL", 2}, {"DRA_PCTMEL", 10}});
    ASSERT_TRUE(moteur.PreparerLignes(true));
    const GroupeCalcul& g = moteur.Groupes[0];
    ASSERT_TRUE(g.Actif);
    EXPECT_EQ(g.NoMelange, 2);
    EXPECT_EQ(g.Lignes.size(), 2u);
    EXPECT_EQ(moteur.TotalConcentres.Nombre, 1);
    // Forage share: 0.6 x 0.5 = 0.3 kg DM; concentrate share: 0.4 x 0.88 = 0.352 kg DM.
    const double D = (0.3 + 0.352) / 1.0;
    const double S = 0.01 * 30 + 0.9 / 1.0; // def = UF / UE of the forage part
    EXPECT_NEAR(g.PMS, D * 100, 1e-9);
    EXPECT_NEAR(g.UE, (0.352 * S * 1.0 + 0.3) / D, 1e-9);
    EXPECT_NEAR(g.UF, (0.3 * 0.9 + 0.4 * 1.1) / D, 1e-9);
    EXPECT_NEAR(g.PDIN, (0.3 * 60 + 0.4 * 100) / D, 1e-9);
    // Minerals stay per kg as fed of the mix.
    EXPECT_NEAR(g.CaTot, 0.3 * 4 + 0.4 * 2, 1e-9);
    EXPECT_NEAR(g.CaDig, 0.3 * 1 + 0.4 * 3, 1e-9);
    EXPECT_NEAR(g.AmidonSolubleSucre, 0.4 * 15 / D, 1e-9);
}

TEST_F(Groupes, GrowingCattleMixUsesTheBuiltInRate)
{
    RatApp->TypeCalcul = 3;
    param("EqSubstS1", "100");
    param("EqSubstS2", "60");
    param("EqPondCaDig", "1");
    ligneDe(kFourrage, {{"DRA_CALC", 1}, {"DRA_NOMEL", 1}, {"DRA_PCTMEL", 50}});
    ligneDe(kConcentre, {{"DRA_CALC", 1}, {"DRA_NOMEL", 1}, {"DRA_PCTMEL", 50}, {"DRA_PMS", 50}});
    ASSERT_TRUE(moteur.PreparerLignes(true));
    // 0.25 kg DM of each: c = 0.5 at u = 1 gives 0.6.
    const double D = 0.5;
    EXPECT_NEAR(moteur.Groupes[0].UE, (0.25 * 0.6 * 1.0 + 0.25) / D, 1e-9);
}

TEST_F(Groupes, MixesWithoutDryMatterStayFinite)
{
    // No dry matter at all, then a forage part without dry matter beside a concentrate.
    for (double pmsConcentre : {0.0, 88.0}) {
        lignes.emptyTable();
        ligneDe(kFourrage, {{"DRA_CALC", 1}, {"DRA_NOMEL", 1}, {"DRA_PCTMEL", 50}, {"DRA_PMS", 0}});
        ligneDe(kConcentre, {{"DRA_CALC", 1}, {"DRA_NOMEL", 1}, {"DRA_PCTMEL", 50}, {"DRA_PMS", pmsConcentre}});
        ASSERT_TRUE(moteur.PreparerLignes(true));
        const GroupeCalcul& g = moteur.Groupes[0];
        ASSERT_TRUE(g.Actif);
        for (double v : {g.PMS, g.UE, g.UF, g.PDIN, g.PDIE, g.CaTot, g.AmidonSolubleSucre})
            EXPECT_TRUE(std::isfinite(v));
        EXPECT_EQ(g.UE, 0);
    }
}

TEST_F(Groupes, FixedLinesAreSummedByKind)
{
    RatApp->TypeCalcul = 3; // weighted digestible calcium
    param("EqPondCaDig", "1.3");
    entete("RAT_PRODLAIT", 25);
    ligneDe(kFourrage, {});
    ligneDe(kConcentre, {{"DRA_CADIG", 1}});
    ligneDe(kMineral, {});
    // Ignored: an empty line, and a line without a feed number that is not a head.
    ligne({{"DRA_NOALI", 0}, {"DRA_UFL", 5}, {"DRA_KGMB", 5}});
    lignes.append();
    lignes.fieldByName("DRA_NORAT").setAsInteger(10);
    lignes.fieldByName("DRA_ORDRE").setAsInteger(999);
    lignes.fieldByName("DRA_TYPE1LIGNE").setAsInteger(1);
    lignes.post();
    // A mix head without a feed number counts.
    ligne({{"DRA_NOALI", 0}, {"DRA_TYPE1LIGNE", 5}, {"DRA_UFL", 1}, {"DRA_PMS", 80}, {"DRA_KGMB", 1}});
    ASSERT_TRUE(moteur.PreparerLignes(true));
    const TotalLignes& f = moteur.TotalFourrages;
    EXPECT_EQ(f.Nombre, 1);
    EXPECT_EQ(f.MS, 10);
    EXPECT_EQ(f.MB, 20);
    EXPECT_DOUBLE_EQ(f.UF, 9);
    EXPECT_DOUBLE_EQ(f.CaDig, 13);
    EXPECT_DOUBLE_EQ(f.CaTot, 40);
    const TotalLignes& c = moteur.TotalConcentres;
    EXPECT_EQ(c.Nombre, 2);
    EXPECT_DOUBLE_EQ(c.MS, 4.4 + 0.8);
    EXPECT_DOUBLE_EQ(c.MB, 6);
    EXPECT_DOUBLE_EQ(c.UF, 5.5 + 1);
    EXPECT_DOUBLE_EQ(c.CaDig, 6.5);
    EXPECT_DOUBLE_EQ(c.AmidonSolubleSucre, 75);
    EXPECT_EQ(moteur.TotalAutres.Nombre, 1);
    EXPECT_DOUBLE_EQ(moteur.TotalAutres.MS, 0.19);
    EXPECT_DOUBLE_EQ(moteur.TotalAutres.CaDig, 0.2 * 100 * 1.3);
    EXPECT_TRUE(moteur.LaitSaisi);
}

} // namespace

namespace {

TEST_F(Groupes, AFormulaThatDoesNotParseLeavesTheLineTableAsItWas)
{
    param("EqSubst", "0.4 * ) 2");
    ligneDe(kFourrage, {{"DRA_CALC", 1}, {"DRA_NOMEL", 1}, {"DRA_PCTMEL", 50}});
    ligneDe(kConcentre, {{"DRA_CALC", 1}, {"DRA_NOMEL", 1}, {"DRA_PCTMEL", 50}});
    lignes.last();
    EXPECT_THROW(moteur.PreparerLignes(true), EExpressionParserError);
    EXPECT_FALSE(lignes.controlsDisabled());
    EXPECT_EQ(lignes.fieldByName("DRA_UFL").asFloat(), 1.1);
    // Without groups the mix is two fixed lines: no rate is asked for.
    EXPECT_TRUE(moteur.PreparerLignes(false));
}

} // namespace
