// Reading a solver pass back into the ration: quantities, states and costs of
// the lines, the three result rows of the optimisation tables, the objective;
// the study's choice written into the groups; and the solver facts the
// read-back relies on.
#include "calc/CalculRation.h"
#include "calc/solver/LpModel.h"
#include "optim/ModeleOptimisation.h"
#include "optim/OptimisationRation.h"
#include "platform/dataset/Dataset.h"
#include "platform/text/NumberFormat.h"
#include "ration/DmRation.h"
#include "ration/RatFichierCumulRation.h"
#include "ration/RatFichierDetailRation.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <string>
#include <tuple>
#include <vector>

namespace {

using Champs = std::map<std::string, std::string>;

// The data module as the command leaves it for its passes (busy, every line
// kind shown, lines in model order), one row in each optimisation table, a
// price basis of 1000 kg, fill code UEL and energy code UFL.
class LectureSolutionTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        separateur = vx::FormatSettings::decimalSeparator();
        vx::FormatSettings::setDecimalSeparator('.');
        dm.DefinirOccupe(true);
        dm.AfficherToutesLignes = true;
        if (!lignes().active()) {
            ASSERT_TRUE(lignes().open());
        }
        lignes().sortOn("DRA_ORDRE;DRA_TYPE1LIGNE;DRA_TYPE2LIGNE");
        for (vx::Dataset* t : tablesOptim()) {
            ASSERT_TRUE(t->active());
            if (t->isEmpty()) {
                ASSERT_TRUE(t->append());
                ASSERT_TRUE(t->post());
            }
        }
        ctx().CodeEncombrement = "UEL";
        ctx().CodeEnergie = "UFL";
        ctx().NbKgPourPrix1 = 1000;
    }
    void TearDown() override
    {
        if (modeleInitialise)
            LpFree(opt.Modele());
        vx::FormatSettings::setDecimalSeparator(separateur);
    }

    vx::Dataset& lignes() { return *dm.RatFichierDetailRation; }
    ContexteOptimisation& ctx() { return opt.Ctx; }
    std::vector<vx::Dataset*> tablesOptim()
    {
        return {dm.RatRes.get(), dm.RatState.get(), dm.RatMin.get(), dm.RatMax.get(), dm.RatCout.get()};
    }

    // Appends a line: kind 1, sub-line 0 and feed number order / 10 unless given.
    void ligne(int ordre, const Champs& champs, int sorte = 1, int sousLigne = 0)
    {
        ASSERT_TRUE(lignes().append());
        lignes().fieldByName("DRA_ORDRE").setAsInteger(ordre);
        lignes().fieldByName("DRA_TYPE1LIGNE").setAsInteger(sorte);
        lignes().fieldByName("DRA_TYPE2LIGNE").setAsInteger(sousLigne);
        lignes().fieldByName("DRA_NOALI").setAsInteger(ordre / 10);
        for (const auto& [nom, valeur] : champs)
            lignes().fieldByName(nom).setAsString(valeur);
        ASSERT_TRUE(lignes().post());
    }
    void borne(vx::Dataset& t, const std::string& code, const std::string& valeur)
    {
        ASSERT_TRUE(t.edit());
        t.fieldByName("CRA_" + code).setAsString(valeur);
        ASSERT_TRUE(t.post());
    }

    // What the preparation leaves: result and cost rows empty, every state 0.
    void preparer()
    {
        for (vx::Dataset* t : {dm.RatRes.get(), dm.RatCout.get(), dm.RatState.get()}) {
            ASSERT_TRUE(t->edit());
            for (int i = 2; i < t->fieldCount(); ++i) {
                vx::Field& f = t->field(i);
                if (t == dm.RatState.get() && f.name().rfind("CRA_", 0) == 0 && f.type() == vx::FieldType::Float)
                    f.setAsFloat(0);
                else
                    f.clear();
            }
            ASSERT_TRUE(t->post());
        }
    }

    // Builds the model of the lines as the command does and solves it.
    bool resoudre(double q = 0)
    {
        preparer();
        ctx().ColonnesLignes.clear();
        ctx().ColonnesComposants.clear();
        ctx().Totaux = {};
        for (lignes().first(); !lignes().eof(); lignes().next()) {
            const int sorte = lignes().fieldByName("DRA_TYPE1LIGNE").asInteger();
            if (sorte == 6 || sorte == 7 || (lignes().fieldByName("DRA_NOALI").isNull() && sorte != 5))
                continue;
            if (sorte != 3 || LigneOptimisable(ctx(), lignes()))
                AjouterLigneListes(ctx(), lignes());
        }
        ConstruireModeleLP(ctx(), {lignes(), *dm.RatMin, *dm.RatMax});
        TLpModel& m = opt.Modele();
        if (modeleInitialise)
            LpFree(m);
        m.LpTraceEnabled = false;
        LpInit(m);
        modeleInitialise = true;
        m.LpTraceEnabled = false;
        m.ProblemName = "ZEPHRA";
        RejouerScriptModele(ctx(), m);
        AjouterLignesAlimCarte(ctx(), {lignes(), *dm.RatMin, *dm.RatMax}, m, q);
        m.Ready = true;
        m.ObjectiveRow = "COUT";
        LpPrepare(m);
        LpSolve(m);
        ctx().SolutionTrouvee = m.ModelError.empty() && m.InfeasibleCount <= 0 && !m.Unbounded;
        return ctx().SolutionTrouvee;
    }

    // A field of a line, found by order, kind and sub-line.
    const vx::Field& champ(int ordre, const std::string& nom, int sorte = 1, int sousLigne = 0)
    {
        const vx::Variant v[] = {std::int32_t(ordre), std::int32_t(sorte), std::int32_t(sousLigne)};
        EXPECT_TRUE(lignes().locate("DRA_ORDRE;DRA_TYPE1LIGNE;DRA_TYPE2LIGNE", std::span<const vx::Variant>(v))) << "line " << ordre;
        return lignes().fieldByName(nom);
    }
    // A field's value as text: "" when empty.
    std::string texte(const vx::Field& f) { return f.isNull() ? "" : vx::floatToStr(std::round(f.asFloat() * 1e6) / 1e6); }
    std::string texte(vx::Dataset& t, const std::string& code) { return texte(t.fieldByName("CRA_" + code)); }
    double valeur(vx::Dataset& t, const std::string& code) { return t.fieldByName("CRA_" + code).asFloat(); }

    char separateur = '.';
    TDmRation dm;
    TCalculRation calcul;
    TOptimisationRation opt{dm, calcul};
    bool modeleInitialise = false;
};

// Six forages and a concentrate, at least 15 UFL within at most 15 kg DM. By
// hand: the concentrate E stays at its minimum (1.6 kg DM), the cheap forage F
// at its maximum 3, A and B share the rest (6.6 and 3.8 kg DM); the binding UFL
// and dry-matter rows price UFL at 0.12 and dry matter at -0.02 per kg DM.
class RationCalculee : public LectureSolutionTest {
protected:
    void SetUp() override
    {
        LectureSolutionTest::SetUp();
        const Champs fourrage = {{"DRA_PMS", "40"}, {"DRA_UEL", "1"}, {"DRA_OPTICALC", "True"}};
        auto avec = [](Champs base, const Champs& plus) {
            for (const auto& [k, v] : plus)
                base[k] = v;
            return base;
        };
        // Costs a pass leaves from before; the read-back clears them.
        const Champs ancien = {{"DRA_OPTICOUTCONT", "9"}, {"DRA_OPTICOUTINT", "9"}};
        ligne(10, avec(avec(fourrage, ancien), {{"DRA_UFL", "1"}, {"DRA_COUT1", "100"}, {"DRA_OPTIQTEMAX", "8"},
                                                {"DRA_MAT", "200"}, {"DRA_PDIN", "100"}, {"DRA_PDIE", "90"},
                                                {"DRA_LYSDI", "6.8"}}));
        ligne(20, avec(avec(fourrage, ancien), {{"DRA_UFL", "0.5"}, {"DRA_COUT1", "40"}, {"DRA_MAT", "250"},
                                                {"DRA_PDIN", "60"}, {"DRA_PDIE", "70"}, {"DRA_LYSDI", "6.5"}}));
        ligne(30, avec(avec(fourrage, ancien), {{"DRA_UFL", "0.8"}, {"DRA_COUT1", "200"}, {"DRA_MAT", "100"}}));
        ligne(40, avec(avec(fourrage, ancien),
                       {{"DRA_UFL", "0.8"}, {"DRA_COUT1", "200"}, {"DRA_MAT", "100"}, {"DRA_OPTIQTEMAX", "0"}}));
        ligne(50, avec(ancien, {{"DRA_PMS", "80"}, {"DRA_OPTICALC", "True"}, {"DRA_UFL", "1"}, {"DRA_COUT1", "500"},
                                {"DRA_OPTIQTEMIN", "2"}, {"DRA_MAT", "150"}, {"DRA_PDIN", "120"}, {"DRA_PDIE", "100"},
                                {"DRA_LYSDI", "7"}}));
        ligne(60, avec(avec(fourrage, ancien), {{"DRA_UFL", "1.5"}, {"DRA_COUT1", "10"}, {"DRA_OPTIQTEMAX", "3"},
                                                {"DRA_MAT", "100"}, {"DRA_PDIN", "80"}, {"DRA_PDIE", "80"},
                                                {"DRA_LYSDI", "6"}}));
        borne(*dm.RatMin, "UFL", "15");
        borne(*dm.RatMax, "KGMS", "15");
        borne(*dm.RatMin, "MAT", "100");
    }
};

TEST_F(RationCalculee, LinesGetQuantitiesStatesAndCosts)
{
    ASSERT_TRUE(resoudre());
    opt.LireSolutionOptim(true, 0);
    struct Cas {
        const char* quoi;
        int ordre;
        double kgms, kgmb;
        const char* etat;
        const char* coutCont; // cost of the bound that holds it, per kg DM x X2
        const char* coutInt;  // interest price per 1000 kg
    };
    const Cas cas[] = {
        {"strictly between its bounds", 10, 6.6, 16.5, "", "", ""},
        {"no bounds, in the ration", 20, 3.8, 9.5, "", "", ""},
        // Enters at 0.8 x 0.12 - 0.02 = 0.076 per kg DM, cut to 0.07.
        {"left out", 30, 0, 0, "0", "", "70"},
        {"at 0 with a maximum of 0", 40, 0, 0, "0", "", ""},
        // Reduced cost 0.625 - (1.25 x 0.12 - 0.02) = 0.495 per kg DM, x 0.8.
        {"held at its minimum of 2 kg as fed", 50, 1.6, 2, "2", "0.396", ""},
        // 1.5 x 0.12 - 0.02 - 0.01 = 0.15: the solver gives a bound's cost as a
        // magnitude, whichever bound holds.
        {"held at its maximum of 3 kg", 60, 3, 7.5, "1", "0.15", ""},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.quoi);
        EXPECT_NEAR(champ(c.ordre, "DRA_KGMS").asFloat(), c.kgms, 1e-9);
        EXPECT_NEAR(champ(c.ordre, "DRA_KGMB").asFloat(), c.kgmb, 1e-9);
        EXPECT_EQ(champ(c.ordre, "DRA_OPTISTATE").isNull() ? "" : champ(c.ordre, "DRA_OPTISTATE").asString(), c.etat);
        EXPECT_EQ(texte(champ(c.ordre, "DRA_OPTICOUTCONT")), c.coutCont);
        EXPECT_EQ(texte(champ(c.ordre, "DRA_OPTICOUTINT")), c.coutInt);
    }
    EXPECT_NEAR(ctx().CoutOptimal, 1.842, 1e-9);
    EXPECT_NEAR(opt.Modele().ObjectiveValue, ctx().CoutOptimal, 1e-12) << "the solver's objective agrees";
}

TEST_F(RationCalculee, ResultRowsOfTheConstraints)
{
    ASSERT_TRUE(resoudre());
    opt.LireSolutionOptim(true, 0);
    auto& res = *dm.RatRes;
    auto& etat = *dm.RatState;
    auto& cout = *dm.RatCout;
    // Amounts by line (kg DM) and the per-kg-DM values behind the expected contents.
    const double x[] = {6.6, 3.8, 1.6, 3};
    const double mat[] = {200, 250, 187.5, 100}, pdin[] = {100, 60, 150, 80}, pdie[] = {90, 70, 125, 80},
                 lys[] = {6.8, 6.5, 7, 6};
    double sMat = 0, sPdin = 0, sPdie = 0, sLys = 0;
    for (int i = 0; i < 4; ++i) {
        sMat += mat[i] * x[i];
        sPdin += pdin[i] * x[i];
        sPdie += pdie[i] * x[i];
        sLys += lys[i] * pdie[i] * x[i];
    }
    struct Cas {
        const char* code;
        double valeur;
        int etat;
        const char* cout; // empty when the code does not bind
    };
    const Cas cas[] = {
        {"UFL", 15, 2, "0.12"},           // the minimum binds: the minimum, its cost per UFL
        {"KGMS", 15, 1, "0.02"},          // the total dry matter binds at its maximum
        {"KGMB", 13.4, 0, ""},            // forage dry matter, from its basic row
        {"KGCC", 2, 0, ""},               // the concentrate as fed
        {"PDIE", sPdie, 0, ""},           // absolute: the day's amount
        {"MAT", sMat / 15, 0, ""},        // per kg DM, minimum 100 not binding
        {"LYSDI", sLys / sPdie, 0, ""},   // % of PDIE
        {"PDINE", (sPdin - sPdie) / 15, 0, ""},
        {"COUT1", 1.842, 0, ""},          // the day's cost at the feeds' prices
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.code);
        EXPECT_NEAR(valeur(res, c.code), c.valeur, 1e-9);
        EXPECT_EQ(valeur(etat, c.code), c.etat);
        EXPECT_EQ(texte(cout, c.code), c.cout);
    }
    const TotauxPassage& T = ctx().Totaux;
    const std::pair<const char*, double> attendus[] = {
        {"concentrates DM", T.ConcentresMS}, {"concentrates as fed", T.ConcentresBrut}, {"others DM", T.AutresMS},
        {"forages DM", T.FourragesMS},       {"forage fill", T.FourragesEncombrement}, {"forage UFL", T.FourragesUFL}};
    const double attendu[] = {1.6, 2, 0, 13.4, 13.4, 13};
    for (std::size_t i = 0; i < std::size(attendus); ++i)
        EXPECT_NEAR(attendus[i].second, attendu[i], 1e-9) << attendus[i].first;
}

TEST_F(RationCalculee, AnIntermediatePassWritesNothingButItsTotalsAndCost)
{
    ASSERT_TRUE(resoudre());
    ctx().CoutOptimal = -1;
    opt.LireSolutionOptim(false, 0);
    EXPECT_NEAR(ctx().CoutOptimal, 1.842, 1e-9);
    EXPECT_NEAR(ctx().Totaux.FourragesMS, 13.4, 1e-9);
    EXPECT_EQ(texte(champ(10, "DRA_OPTICOUTCONT")), "9");
    EXPECT_TRUE(champ(10, "DRA_KGMS").isNull());
    EXPECT_TRUE(dm.RatRes->fieldByName("CRA_UFL").isNull());
    EXPECT_EQ(valeur(*dm.RatState, "UFL"), 0);
}

TEST_F(RationCalculee, AColumnWhoseLineIsGoneWritesNothing)
{
    ASSERT_TRUE(resoudre());
    champ(20, "DRA_KGMS");
    ASSERT_TRUE(lignes().remove());
    EXPECT_FALSE(opt.LocaliserLigneColonne("ALI_20_2_1_0"));
    const int avant = lignes().recordCount();
    opt.LireSolutionOptim(true, 0);
    EXPECT_EQ(lignes().recordCount(), avant) << "no line is made for it";
    EXPECT_NEAR(champ(10, "DRA_KGMS").asFloat(), 6.6, 1e-9) << "the other lines are read";
    EXPECT_NEAR(ctx().Totaux.FourragesMS, 13.4, 1e-9) << "its quantity still counts in the totals";
}

TEST_F(LectureSolutionTest, LocatingTheLineOfAColumn)
{
    ligne(10, {{"DRA_NOM", "feed"}});
    ligne(10, {{"DRA_NOM", "alternative"}}, 2, 1);
    ASSERT_TRUE(lignes().append());
    lignes().fieldByName("DRA_ORDRE").setAsInteger(20);
    lignes().fieldByName("DRA_TYPE1LIGNE").setAsInteger(5);
    lignes().fieldByName("DRA_TYPE2LIGNE").setAsInteger(0);
    lignes().fieldByName("DRA_NOM").setAsString("mix");
    ASSERT_TRUE(lignes().post());
    struct Cas {
        const char* colonne;
        const char* nom; // empty: not found
    };
    const Cas cas[] = {
        {"ALI_10_1_1_0", "feed"},
        {"ALI_10_77_1_0", "feed"}, // the feed number is not used
        {"ALI_10_1_2_1", "alternative"},
        {"ALI_20__5_0", "mix"},    // a mix head without a feed number
        {"ALI_30_3_1_0", ""},
        {"ALI_10_1_1", ""},
        {"ALI_x_1_1_0", ""},
        {"_MINALI_10_1_1_0", ""},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.colonne);
        lignes().last();
        const bool trouve = opt.LocaliserLigneColonne(c.colonne);
        EXPECT_EQ(trouve, *c.nom != 0);
        if (trouve) {
            EXPECT_EQ(lignes().fieldByName("DRA_NOM").asString(), c.nom);
        }
    }
}

// A cheap forage A meeting at least 10 UFL alone prices UFL at 0.1 per kg DM;
// a feed left out enters at its UFL per kg DM x 0.1, cut to two decimals.
TEST_F(LectureSolutionTest, InterestPriceOfAFeedLeftOut)
{
    struct Cas {
        const char* quoi;
        Champs ligne;
        int kgParPrix;
        const char* attendu;
    };
    const Cas cas[] = {
        {"0.1867 per kg DM shows 180", {{"DRA_UEL", "1"}, {"DRA_UFL", "1.867"}, {"DRA_COUT1", "300"}}, 1000, "180"},
        // The arithmetic leaves 0.29 and 0.11 a hair below: the cut must not lose a cent.
        {"0.29 stays 290", {{"DRA_UEL", "1"}, {"DRA_UFL", "2.9"}, {"DRA_COUT1", "900"}}, 1000, "290"},
        {"0.11 stays 110", {{"DRA_UEL", "1"}, {"DRA_UFL", "1.1"}, {"DRA_COUT1", "900"}}, 1000, "110"},
        // 1.25 UFL per kg DM: 0.125 cut to 0.12, x 0.8 kg DM per kg as fed.
        {"a concentrate's price is per kg as fed", {{"DRA_UFL", "1"}, {"DRA_COUT1", "300"}}, 1000, "96"},
        {"a price basis below 1 kg reads as 1", {{"DRA_UEL", "1"}, {"DRA_UFL", "1.867"}, {"DRA_COUT1", "0.3"}}, 0,
         "0.18"},
        {"not computed: none", {{"DRA_UEL", "1"}, {"DRA_UFL", "1.867"}, {"DRA_COUT1", "300"}, {"DRA_OPTICALC", "False"}},
         1000, ""},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.quoi);
        lignes().emptyTable();
        const double prixA = c.kgParPrix == 1000 ? 100 : 0.1;
        ligne(10, {{"DRA_PMS", "40"}, {"DRA_UEL", "1"}, {"DRA_UFL", "1"}, {"DRA_COUT1", vx::floatToStr(prixA)},
                   {"DRA_OPTICALC", "True"}});
        Champs l = {{"DRA_PMS", "80"}, {"DRA_OPTICALC", "True"}};
        for (const auto& [k, v] : c.ligne)
            l[k] = v;
        ligne(20, l);
        borne(*dm.RatMin, "UFL", "10");
        ctx().NbKgPourPrix1 = c.kgParPrix;
        ASSERT_TRUE(resoudre());
        opt.LireSolutionOptim(true, 0);
        EXPECT_NEAR(champ(10, "DRA_KGMS").asFloat(), 10, 1e-9);
        EXPECT_EQ(texte(champ(20, "DRA_OPTICOUTINT")), c.attendu);
        EXPECT_EQ(champ(20, "DRA_OPTISTATE").asString(), "0");
    }
}

// Two forages for at least 10 UFL: G1 is the cheaper one.
TEST_F(LectureSolutionTest, PerKgCodesReportTheMeanOrTheirBound)
{
    struct Cas {
        const char* quoi;
        const char* matG1;
        const char* minimum;
        double attendu;
        int etat;
    };
    const Cas cas[] = {
        {"a minimum of 150 that binds", "100", "150", 150, 2},
        {"a minimum of 150 that does not bind", "180", "150", 180, 0},
        {"no minimum", "100", "", 100, 0},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.quoi);
        lignes().emptyTable();
        const Champs f = {{"DRA_PMS", "40"}, {"DRA_UEL", "1"}, {"DRA_UFL", "1"}, {"DRA_OPTICALC", "True"}};
        Champs g1 = f, g2 = f;
        g1["DRA_COUT1"] = "100";
        g1["DRA_MAT"] = c.matG1;
        g2["DRA_COUT1"] = "150";
        g2["DRA_MAT"] = "200";
        ligne(10, g1);
        ligne(20, g2);
        borne(*dm.RatMin, "UFL", "10");
        borne(*dm.RatMin, "MAT", c.minimum);
        ASSERT_TRUE(resoudre());
        opt.LireSolutionOptim(true, 0);
        EXPECT_NEAR(valeur(*dm.RatRes, "MAT"), c.attendu, 1e-9);
        EXPECT_EQ(valeur(*dm.RatState, "MAT"), c.etat);
        EXPECT_EQ(dm.RatCout->fieldByName("CRA_MAT").isNull(), c.etat == 0);
    }
}

// A forage at 40 % dry matter (0.1 per kg DM, 1 UFL per kg DM) and a cheaper
// concentrate at 80 % (1.2 UFL and 100 per 1000 kg as fed: 1.5 UFL and 0.125
// per kg DM), at least 15 UFL.
TEST_F(LectureSolutionTest, WeightRowsAndPercentageBounds)
{
    struct Cas {
        const char* quoi;
        std::vector<std::pair<std::string, std::string>> min, max;
        Champs concentre;
        double kgms, kgmb, kgcc;
        int etatKgms, etatKgmb, etatKgcc;
        const char* etatConcentre;
    };
    const Cas cas[] = {
        {"forage dry matter at least 6", {{"KGMB", "6"}}, {}, {}, 12, 6, 7.5, 0, 2, 0, ""},
        {"concentrates at most 5 kg as fed", {}, {{"KGCC", "5"}}, {}, 13, 9, 5, 0, 0, 1, ""},
        {"total dry matter at least 20", {{"KGMS", "20"}}, {}, {}, 20, 20, 0, 2, 0, 0, "0"},
        // 1.25 k <= 0.3 (2.5 f + 1.25 k): k = 6 f / 7; f + 1.5 k = 15.
        {"a 30 % maximum that binds on a basic column",
         {},
         {},
         {{"DRA_OPTIUNITE", "%"}, {"DRA_OPTIQTEMAX", "30"}},
         15 / (1 + 9.0 / 7) * (1 + 6.0 / 7),
         15 / (1 + 9.0 / 7),
         15 / (1 + 9.0 / 7) * 6 / 7 / 0.8,
         0,
         0,
         0,
         "1"},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.quoi);
        lignes().emptyTable();
        for (vx::Dataset* t : {dm.RatMin.get(), dm.RatMax.get()}) {
            ASSERT_TRUE(t->edit());
            for (const char* code : {"KGMS", "KGMB", "KGCC"})
                t->fieldByName(std::string("CRA_") + code).clear();
            ASSERT_TRUE(t->post());
        }
        ligne(10, {{"DRA_PMS", "40"}, {"DRA_UEL", "1"}, {"DRA_UFL", "1"}, {"DRA_COUT1", "100"},
                   {"DRA_OPTICALC", "True"}});
        Champs k = {{"DRA_PMS", "80"}, {"DRA_UFL", "1.2"}, {"DRA_COUT1", "100"}, {"DRA_OPTICALC", "True"}};
        for (const auto& [n, v] : c.concentre)
            k[n] = v;
        ligne(20, k);
        borne(*dm.RatMin, "UFL", "15");
        for (const auto& [code, v] : c.min)
            borne(*dm.RatMin, code, v);
        for (const auto& [code, v] : c.max)
            borne(*dm.RatMax, code, v);
        ASSERT_TRUE(resoudre());
        opt.LireSolutionOptim(true, 0);
        EXPECT_NEAR(valeur(*dm.RatRes, "KGMS"), c.kgms, 1e-9);
        EXPECT_NEAR(valeur(*dm.RatRes, "KGMB"), c.kgmb, 1e-9);
        EXPECT_NEAR(valeur(*dm.RatRes, "KGCC"), c.kgcc, 1e-9);
        EXPECT_EQ(valeur(*dm.RatState, "KGMS"), c.etatKgms);
        EXPECT_EQ(valeur(*dm.RatState, "KGMB"), c.etatKgmb);
        EXPECT_EQ(valeur(*dm.RatState, "KGCC"), c.etatKgcc);
        const vx::Field& e = champ(20, "DRA_OPTISTATE");
        EXPECT_EQ(e.isNull() ? "" : e.asString(), c.etatConcentre);
    }
}

// Components of a custom feed of 10 kg as fed: the cheaper K1 makes all of it.
TEST_F(LectureSolutionTest, CustomFeedComponentsGetTheirShareAndPriceGap)
{
    ligne(10, {{"DRA_PMS", "40"}, {"DRA_UEL", "1"}, {"DRA_UFL", "1"}, {"DRA_COUT1", "100"}, {"DRA_OPTICALC", "True"}});
    ligne(20, {{"DRA_NOM", "custom feed"}, {"DRA_OPTICALC", "True"}}, 4);
    const Champs comp = {{"DRA_PMS", "90"}, {"DRA_SELECTED", "True"}, {"DRA_OPTICALC", "True"}, {"DRA_UFL", "1"}};
    Champs k1 = comp, k2 = comp;
    k1["DRA_OPTIPXVENTE"] = "200";
    k1["DRA_COUT1"] = "180";
    k2["DRA_OPTIPXVENTE"] = "300";
    k2["DRA_COUT1"] = "250";
    ligne(20, k1, 3, 1);
    ligne(20, k2, 3, 2);
    borne(*dm.RatMin, "UFL", "12");
    ASSERT_TRUE(resoudre(10));
    opt.LireSolutionOptim(true, 10);
    EXPECT_NEAR(champ(20, "DRA_KGMS", 3, 1).asFloat(), 9, 1e-9);
    EXPECT_NEAR(champ(20, "DRA_PCTMEL", 3, 1).asFloat(), 100, 1e-9);
    EXPECT_NEAR(champ(20, "DRA_PCTMEL", 3, 2).asFloat(), 0, 1e-9);
    EXPECT_EQ(champ(20, "DRA_OPTISTATE", 3, 2).asString(), "0");
    const vx::Field& interet = champ(20, "DRA_OPTICOUTINT", 3, 2);
    ASSERT_FALSE(interet.isNull());
    const double i = interet.asFloat();
    EXPECT_NEAR(champ(20, "DRA_OPTIDELTAPRIX", 3, 2).asFloat(), i - 250, 1e-9);
    EXPECT_TRUE(champ(20, "DRA_OPTIDELTAPRIX", 3, 1).isNull()) << "a component in the feed has no gap";
}

// One forage of 1 UFL and 100 g PDIE per kg DM under a PDIE maximum of 100:
// no solution. Phase one stops where a bound that held would be crossed, and
// the final pass still reports that bound as held.
TEST_F(LectureSolutionTest, AFinalPassWithoutSolutionMarksTheViolatedCodes)
{
    struct Cas {
        const char* quoi;
        const char* minUfl;
        const char* minimumLigne; // kg DM
        int etatUfl, etatPdie;
    };
    const Cas cas[] = {
        {"a minimum of 20 UFL violated, the PDIE maximum held", "20", "", 4, 1},
        {"a maximum violated by the line's minimum of 5 kg", "", "5", 0, 3},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.quoi);
        lignes().emptyTable();
        ligne(10, {{"DRA_PMS", "40"}, {"DRA_UEL", "1"}, {"DRA_UFL", "1"}, {"DRA_PDIE", "100"}, {"DRA_COUT1", "100"},
                   {"DRA_OPTICALC", "True"}, {"DRA_OPTIQTEMIN", c.minimumLigne}, {"DRA_KGMS", "1.5"},
                   {"DRA_OPTICOUTCONT", "9"}});
        ligne(20, {{"DRA_PMS", "40"}, {"DRA_UEL", "1"}, {"DRA_COUT1", "100"}, {"DRA_KGMS", "5"}});
        borne(*dm.RatMin, "UFL", c.minUfl);
        borne(*dm.RatMax, "PDIE", "100");
        ctx().CoutOptimal = 42;
        ASSERT_FALSE(resoudre());
        opt.LireSolutionOptim(true, 0);
        EXPECT_EQ(valeur(*dm.RatState, "UFL"), c.etatUfl);
        EXPECT_EQ(valeur(*dm.RatState, "PDIE"), c.etatPdie);
        EXPECT_EQ(valeur(*dm.RatState, "MAT"), 0);
        EXPECT_DOUBLE_EQ(champ(10, "DRA_KGMS").asFloat(), 1.5) << "quantities stay as prepared";
        EXPECT_DOUBLE_EQ(champ(20, "DRA_KGMS").asFloat(), 5);
        EXPECT_EQ(texte(champ(10, "DRA_OPTICOUTCONT")), "9") << "the lines are not read";
        EXPECT_TRUE(champ(20, "DRA_OPTICOUTINT").isNull());
        for (const char* code : {"UFL", "PDIE", "KGMS", "KGMB"})
            EXPECT_TRUE(dm.RatCout->fieldByName(std::string("CRA_") + code).isNull()) << code;
        EXPECT_EQ(ctx().CoutOptimal, 42) << "no cost without a solution";
    }
}

// Group 40 has a head and two alternatives; the study chose k.
TEST_F(LectureSolutionTest, TheChosenAlternativeBecomesTheHead)
{
    struct Cas {
        const char* quoi;
        const char* choix;
        bool annulation;
        std::vector<std::string> attendu; // names of sub-lines 0, 1, 2
    };
    const Cas cas[] = {
        {"alternative 2 chosen", "2", false, {"N2", "N1", "N0"}},
        {"alternative 1 chosen", "1", false, {"N1", "N0", "N2"}},
        {"the head chosen", "0", false, {"N0", "N1", "N2"}},
        {"study cancelled", "2", true, {"N0", "N1", "N2"}},
        {"an alternative that is not there", "5", false, {"N0", "N1", "N2"}},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.quoi);
        lignes().emptyTable();
        for (int k = 0; k < 3; ++k)
            ligne(40, {{"DRA_NOM", "N" + std::to_string(k)}}, 2, k);
        ligne(50, {{"DRA_NOM", "other"}}, 2, 0);
        ctx().GroupesChoix = {"40", "50"};
        ctx().AlternativesCourantes = {c.choix, "0"};
        ctx().Annulation = c.annulation;
        opt.AppliquerChoix();
        for (int k = 0; k < 3; ++k)
            EXPECT_EQ(champ(40, "DRA_NOM", 2, k).asString(), c.attendu[size_t(k)]) << "sub-line " << k;
        EXPECT_EQ(champ(50, "DRA_NOM", 2, 0).asString(), "other");
        EXPECT_EQ(lignes().recordCount(), 4);
    }
}

// The solver facts the read-back relies on, on a model small enough to work by
// hand: min x + 2y - w + v with x + y >= 4 (G1), x >= 1 (G2), x <= 3 (L1),
// y <= 5 (L2), z = 1 (E), w <= 2, v >= 0: x = 3, y = 1, z = 1, w = 2, v = 0.
TEST(FaitsSolveur, WhatTheReadBackReads)
{
    TLpModel m;
    m.LpTraceEnabled = false;
    LpInit(m);
    m.LpTraceEnabled = false;
    LpAddRow(m, "COUT", 'N');
    LpAddRow(m, "G1", 'G');
    LpAddRow(m, "G2", 'G');
    LpAddRow(m, "L1", 'L');
    LpAddRow(m, "L2", 'L');
    LpAddRow(m, "E", 'E');
    for (auto [r, c, v] : std::vector<std::tuple<const char*, const char*, double>>{
             {"COUT", "x", 1}, {"COUT", "y", 2}, {"COUT", "w", -1}, {"COUT", "v", 1}, {"G1", "x", 1}, {"G1", "y", 1},
             {"G2", "x", 1}, {"L1", "x", 1}, {"L2", "y", 1}, {"E", "z", 1}})
        LpSetCoef(m, r, c, v);
    LpSetRhs(m, "G1", 4);
    LpSetRhs(m, "G2", 1);
    LpSetRhs(m, "L1", 3);
    LpSetRhs(m, "L2", 5);
    LpSetRhs(m, "E", 1);
    LpSetBound(m, "w", "UP", 2);
    m.Ready = true;
    m.ObjectiveRow = "COUT";
    LpPrepare(m);
    LpSolve(m);
    ASSERT_TRUE(m.InfeasibleCount <= 0 && !m.Unbounded);

    std::map<std::string, int> position;
    for (int p = 1; p <= m.ColumnCount; ++p)
        position[m.col(p).Name] = p;
    // Kinds: 0 structural, 1 to 4 the logical column of an L, G, E or N row, named like it.
    const std::map<std::string, int> sortes = {{"x", 0}, {"y", 0}, {"z", 0}, {"w", 0}, {"v", 0}, {"L1", 1},
                                               {"L2", 1}, {"G1", 2}, {"G2", 2}, {"E", 3}, {"COUT", 4}};
    ASSERT_EQ(m.ColumnCount, int(sortes.size()));
    for (const auto& [nom, sorte] : sortes) {
        SCOPED_TRACE(nom);
        ASSERT_EQ(position.count(nom), 1u);
        EXPECT_EQ(m.col(position[nom]).Kind, sorte);
        if (sorte != 0) {
            const int r = LpFindRow(m, nom);
            ASSERT_NE(r, 0);
            EXPECT_EQ(m.row(r).Name, nom);
        }
    }
    // The first RowCount positions hold the basic columns, status 0; the others
    // are at a bound: 1 upper, 255 lower.
    EXPECT_EQ(m.RowCount, 6);
    for (int p = 1; p <= m.ColumnCount; ++p) {
        const TLpColumn& c = m.col(p);
        SCOPED_TRACE(c.Name);
        if (p <= m.RowCount)
            EXPECT_EQ(c.Status, 0);
        else
            EXPECT_TRUE(c.Status == 1 || c.Status == 255);
    }
    auto col = [&](const char* nom) -> const TLpColumn& { return m.col(position[nom]); };
    auto basique = [&](const char* nom) { return position[nom] <= m.RowCount; };
    EXPECT_NEAR(col("x").Activity, 3, 1e-9);
    EXPECT_NEAR(col("y").Activity, 1, 1e-9);
    EXPECT_NEAR(col("z").Activity, 1, 1e-9);
    EXPECT_FALSE(basique("w"));
    EXPECT_EQ(col("w").Status, 1) << "at its upper bound";
    EXPECT_NEAR(col("w").Activity, 2, 1e-9);
    EXPECT_FALSE(basique("v"));
    EXPECT_EQ(col("v").Status, 255) << "at its lower bound";
    // A G row's logical column: row activity minus right-hand side; an L row's:
    // right-hand side minus activity; the N row's: minus the row activity.
    EXPECT_TRUE(basique("G2"));
    EXPECT_NEAR(col("G2").Activity, 3 - 1, 1e-9);
    EXPECT_TRUE(basique("L2"));
    EXPECT_NEAR(col("L2").Activity, 5 - 1, 1e-9);
    EXPECT_TRUE(basique("COUT"));
    EXPECT_NEAR(col("COUT").Activity, -(3 + 2 - 2), 1e-9);
    EXPECT_FALSE(basique("G1"));
    EXPECT_FALSE(basique("L1"));
    EXPECT_NEAR(LpGetCoef(m, LpFindRow(m, "G1"), 0), 4, 0) << "column 0 holds the right-hand sides";
    LpFree(m);

    // After a failed solve a basic column outside its bounds has 1 above, 255 below.
    TLpModel f;
    f.LpTraceEnabled = false;
    LpInit(f);
    f.LpTraceEnabled = false;
    LpAddRow(f, "COUT", 'N');
    LpAddRow(f, "MIN", 'G');
    LpAddRow(f, "MAX", 'L');
    LpSetCoef(f, "COUT", "x", 1);
    LpSetCoef(f, "MIN", "x", 1);
    LpSetCoef(f, "MAX", "x", 1);
    LpSetRhs(f, "MIN", 5);
    LpSetRhs(f, "MAX", 3);
    f.Ready = true;
    f.ObjectiveRow = "COUT";
    LpPrepare(f);
    LpSolve(f);
    EXPECT_GT(f.InfeasibleCount, 0);
    int horsBornes = 0;
    for (int p = 1; p <= f.RowCount; ++p) {
        const TLpColumn& c = f.col(p);
        SCOPED_TRACE(c.Name);
        if (c.Activity > c.Upper + 1e-9) {
            EXPECT_EQ(c.Status, 1);
            ++horsBornes;
        } else if (c.Activity < c.Lower - 1e-9) {
            EXPECT_EQ(c.Status, 255);
            ++horsBornes;
        } else {
            EXPECT_EQ(c.Status, 0);
        }
    }
    EXPECT_GT(horsBornes, 0);
    LpFree(f);
}

} // namespace
