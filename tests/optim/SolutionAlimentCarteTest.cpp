// The custom feed's head line after its quantity scan, on components typed
// here with their shares: the means, the fill values with the concentrates'
// substitution term, the tanning adjuvant's effects, price, version and state;
// the head emptied when no quantity had a solution; the adjuvant's summary.
#include "OptimisationFixture.h"

#include "core/Routines.h"
#include "optim/EffetAdjuvant.h"

#include <cmath>
#include <functional>
#include <span>
#include <string>
#include <utility>
#include <vector>

namespace {

constexpr int Ordre = 50;

// Three components: two concentrates (values per kg as fed) and a forage (per kg DM).
const ChampsLigne ConcentreA = {{"DRA_PMS", "88"},   {"DRA_UFL", "1.1"},  {"DRA_PDIE", "100"},
                                {"DRA_LYSDI", "6.5"}, {"DRA_MAT", "180"},  {"DRA_CATOT", "5"},
                                {"DRA_CADIG", "3"},   {"DRA_OPTIPXVENTE", "200"}};
const ChampsLigne ConcentreB = {{"DRA_PMS", "90"}, {"DRA_UFL", "1.2"}, {"DRA_PDIE", "120"},
                                {"DRA_LYSDI", "7"}, {"DRA_MAT", "120"}, {"DRA_CATOT", "2"},
                                {"DRA_CADIG", "1"}, {"DRA_OPTIPXVENTE", "300"}};
const ChampsLigne FourrageC = {{"DRA_PMS", "35"},  {"DRA_UEL", "1"},   {"DRA_UEB", "1.1"}, {"DRA_UFL", "0.9"},
                               {"DRA_PDIE", "70"}, {"DRA_LYSDI", "6"}, {"DRA_MAT", "100"}, {"DRA_CATOT", "4"},
                               {"DRA_CADIG", "2"}, {"DRA_OPTIPXVENTE", "50"}};

} // namespace

class SolutionAlimentCarteTest : public OptimisationFixture {
protected:
    // The head line as an earlier optimisation left it: fill values, version 3.
    void tete(const ChampsLigne& plus = {})
    {
        ChampsLigne c = {{"DRA_TYPE1LIGNE", "4"}, {"DRA_OPTIQTEMIN", "2"}, {"DRA_OPTIQTEMAX", "6"},
                         {"DRA_UEL", "1.3"},      {"DRA_UEB", "1.4"},       {"DRA_OPTIVERSION", "3"}};
        for (const auto& [k, v] : plus)
            c[k] = v;
        ligne(Ordre, c);
    }
    // A component at its share of the feed (% as fed), as the final run's read-back left it.
    void composant(int sousLigne, double part, ChampsLigne valeurs)
    {
        valeurs["DRA_TYPE1LIGNE"] = "3";
        valeurs["DRA_TYPE2LIGNE"] = std::to_string(sousLigne);
        valeurs["DRA_SELECTED"] = "True";
        valeurs["DRA_PCTMEL"] = vx::floatToStr(part);
        ligne(Ordre, valeurs);
    }
    void part(int sousLigne, double p)
    {
        auto& l = *dm->RatFichierDetailRation;
        auto g = dm->Occuper();
        dm->AfficherLignes(true);
        const vx::Variant cle[] = {std::int32_t(Ordre), std::int32_t(3), std::int32_t(sousLigne)};
        ASSERT_TRUE(l.locate("DRA_ORDRE;DRA_TYPE1LIGNE;DRA_TYPE2LIGNE", std::span<const vx::Variant>(cle)));
        l.edit();
        l.fieldByName("DRA_PCTMEL").setAsFloat(p);
        l.post();
        dm->AfficherLignes(false);
    }
    // The head written as the scan writes it after its final run at x.
    void ecrire(double x, double cout, const std::string& ue = "UEL")
    {
        optim->Ctx.CodeEncombrement = ue;
        optim->Ctx.CodeEnergie = "UFL";
        optim->Ctx.OrdreAlimentCarte = Ordre;
        auto g = dm->Occuper();
        dm->AfficherLignes(true);
        optim->EcrireSolutionOptim(x, cout);
        dm->AfficherLignes(false);
    }
    void vider()
    {
        optim->Ctx.OrdreAlimentCarte = Ordre;
        auto g = dm->Occuper();
        dm->AfficherLignes(true);
        optim->ViderAlimentCarte();
        dm->AfficherLignes(false);
    }
    // A value of the head line; NAN when empty.
    double v(const std::string& nom)
    {
        const std::string t = champ(Ordre, nom, 4);
        double x = NAN;
        if (!t.empty())
            vx::tryStrToFloat(t, x);
        return x;
    }
    // A row of the production's parameters, added when it has none.
    void parametre(const std::string& id, const std::string& formule)
    {
        auto& p = *app->ParametresCourants;
        if (p.locate("PAR_ID", vx::Variant(id))) {
            p.edit();
        } else {
            p.append();
            p.fieldByName("PAR_ID").setAsString(id);
            p.fieldByName("PAR_FILE").setAsInteger(1);
            p.fieldByName("PAR_CODETYPE").setAsInteger(90);
        }
        p.fieldByName("PAR_FORMULE").setAsString(formule);
        p.post();
    }
};

// Means over the components' shares: a feed of concentrates keeps values per kg as
// fed and gets no fill; a forage makes it a forage (values per kg DM) with the
// concentrates' fill through the substitution rate: a 30 kg milk yield for dairy
// types, (mean forage fill, concentrate share) for types 3 to 6 and 15, weights
// 1 / 0.8 for the fill code "UEL" and 1.2 / 1 for another, no term for other types.
TEST_F(SolutionAlimentCarteTest, HeadValuesAreTheComponentsMeans)
{
    struct Cas {
        const char* quoi;
        std::vector<std::pair<const ChampsLigne*, double>> composants;
        const char* ue;
        int typeCalcul;
        std::function<double(TCalculRation&)> taux; // the rate the term must use
        double ponderationUEL, ponderationUEB;        // of the term K
        double mfUEL, mfUEB, mfTerme;                 // per kg of feed: Σ PMS x UEL x f, Σ PMS x UEB x f, concentrate DM x F
        double g;                                     // mean dry matter
        bool fourrage;
        double ufl, pdie, lysdi, mat, cacar, prix;    // per kg of feed as fed (x 100 / g when a forage)
    };
    // A at 60 %, B at 40 %.
    const double gAB = 88 * 0.6 + 90 * 0.4;
    // A and the forage C at 50 % each: C's values per kg DM weighted by its 35 % DM.
    const double gAC = 88 * 0.5 + 35 * 0.5;
    const double lysAC = (6.5 * 100 * 0.5 + 6 * 70 * 0.5 * 0.35) / (100 * 0.5 + 70 * 0.5 * 0.35);
    const Cas cas[] = {
        {"concentrates only: no fill, per kg as fed", {{&ConcentreA, 60}, {&ConcentreB, 40}}, "UEL", 1, nullptr, 0, 0,
         0, 0, 0, gAB, false, 1.1 * 0.6 + 1.2 * 0.4, 100 * 0.6 + 120 * 0.4,
         (6.5 * 100 * 0.6 + 7 * 120 * 0.4) / (100 * 0.6 + 120 * 0.4), 180 * 0.6 + 120 * 0.4,
         (3 * 0.6 + 1 * 0.4) / (5 * 0.6 + 2 * 0.4), 200 * 0.6 + 300 * 0.4},
        // Forage fill 1 per kg DM; UFL / fill of the forage 0.9.
        {"a forage, dairy type: the term for 30 kg of milk", {{&ConcentreA, 50}, {&FourrageC, 50}}, "UEL", 1,
         [](TCalculRation& m) { return m.TauxSubstitutionLaitDef(30, 0.9); }, 1, 0.8, 35 * 1 * 0.5, 35 * 1.1 * 0.5,
         88 * 0.5 * 1, gAC, true, 1.1 * 0.5 + 0.9 * 0.5 * 0.35, 100 * 0.5 + 70 * 0.5 * 0.35, lysAC,
         180 * 0.5 + 100 * 0.5 * 0.35, (3 * 0.5 + 2 * 0.5 * 0.35) / (5 * 0.5 + 4 * 0.5 * 0.35),
         200 * 0.5 + 50 * 0.5 * 0.35},
        // Fill code UEB: forage fill 1.1.
        {"fill code UEB, type 3: weights 1.2 and 1", {{&ConcentreA, 50}, {&FourrageC, 50}}, "UEB", 3,
         [&](TCalculRation& m) { return m.TauxSubstitutionCalcule(1.1, 88 * 0.5 / (88 * 0.5 + 35 * 0.5)); }, 1.2, 1,
         35 * 1 * 0.5, 35 * 1.1 * 0.5, 88 * 0.5 * 1.1, gAC, true, 1.1 * 0.5 + 0.9 * 0.5 * 0.35,
         100 * 0.5 + 70 * 0.5 * 0.35, lysAC, 180 * 0.5 + 100 * 0.5 * 0.35,
         (3 * 0.5 + 2 * 0.5 * 0.35) / (5 * 0.5 + 4 * 0.5 * 0.35), 200 * 0.5 + 50 * 0.5 * 0.35},
        {"another calculation type: no term", {{&ConcentreA, 50}, {&FourrageC, 50}}, "UEL", 9, nullptr, 0, 0,
         35 * 1 * 0.5, 35 * 1.1 * 0.5, 0, gAC, true, 1.1 * 0.5 + 0.9 * 0.5 * 0.35, 100 * 0.5 + 70 * 0.5 * 0.35,
         lysAC, 180 * 0.5 + 100 * 0.5 * 0.35, (3 * 0.5 + 2 * 0.5 * 0.35) / (5 * 0.5 + 4 * 0.5 * 0.35),
         200 * 0.5 + 50 * 0.5 * 0.35},
        {"the forage alone: its own values", {{&FourrageC, 100}}, "UEL", 1, nullptr, 0, 0, 35, 35 * 1.1, 0, 35, true,
         0.9 * 0.35, 70 * 0.35, 6, 100 * 0.35, 2.0 / 4, 50 * 0.35},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.quoi);
        TearDown();
        SetUp();
        // A formula of both inputs: another milk yield than 30 gives another rate.
        parametre("EqSubst", "%LAIT%/100+%DEF%/10");
        parametre("EqSubstS1", "100");
        parametre("EqSubstS2", "60");
        auto& rat = *dm->RatFichierRation;
        rat.edit();
        rat.fieldByName("RAT_PRODLAIT").setAsFloat(20);
        rat.post();
        app->TypeCalcul = c.typeCalcul;
        tete();
        int k = 0;
        for (const auto& [valeurs, p] : c.composants)
            composant(++k, p, *valeurs);
        const double taux = c.taux ? c.taux(moteur) : 0;
        if (c.taux) {
            ASSERT_GT(taux, 0);
        }
        ecrire(3, 4.56, c.ue);

        const double terme = taux * c.mfTerme;
        const double facteur = c.fourrage ? 100 / c.g : 1;
        EXPECT_NEAR(v("DRA_KGMB"), 3, 1e-9);
        EXPECT_NEAR(v("DRA_PMS"), c.g, 1e-9);
        EXPECT_NEAR(v("DRA_KGMS"), 3 * c.g / 100, 1e-9);
        if (c.fourrage) {
            EXPECT_NEAR(v("DRA_UEL"), (c.mfUEL + c.ponderationUEL * terme) / c.g, 1e-9);
            EXPECT_NEAR(v("DRA_UEB"), (c.mfUEB + c.ponderationUEB * terme) / c.g, 1e-9);
        } else {
            // What the head held from an earlier composition is gone.
            EXPECT_TRUE(std::isnan(v("DRA_UEL")));
            EXPECT_TRUE(std::isnan(v("DRA_UEB")));
        }
        EXPECT_NEAR(v("DRA_UFL"), c.ufl * facteur, 1e-9);
        EXPECT_NEAR(v("DRA_PDIE"), c.pdie * facteur, 1e-9);
        EXPECT_NEAR(v("DRA_LYSDI"), c.lysdi, 1e-9);
        EXPECT_NEAR(v("DRA_MAT"), c.mat * facteur, 1e-9);
        EXPECT_NEAR(v("DRA_CACAR"), c.cacar, 1e-9);
        EXPECT_NEAR(v("DRA_OPTIPXVENTE"), c.prix * facteur, 1e-9);
        EXPECT_NEAR(v("DRA_COUT1"), c.prix * facteur, 1e-9) << "the feed costs its sale price";
        EXPECT_EQ(champ(Ordre, "DRA_OPTIVERSION", 4), "4");
        dm->RatRes->first();
        EXPECT_NEAR(dm->RatRes->fieldByName("CRA_COUT1").asFloat(), 4.56, 1e-12);
    }
}

// A custom feed that lost its forage is a concentrate again: the fill values of
// the composition before are cleared, not kept.
TEST_F(SolutionAlimentCarteTest, AFeedThatLostItsForageLosesItsFill)
{
    app->TypeCalcul = 9;
    tete({{"DRA_UEL", ""}, {"DRA_UEB", ""}});
    composant(1, 50, ConcentreA);
    composant(2, 50, FourrageC);
    ecrire(3, 1);
    EXPECT_GT(v("DRA_UEL"), 0);
    EXPECT_GT(v("DRA_UEB"), 0);
    part(1, 100);
    part(2, 0);
    ecrire(3, 1);
    EXPECT_TRUE(std::isnan(v("DRA_UEL")));
    EXPECT_TRUE(std::isnan(v("DRA_UEB")));
    EXPECT_NEAR(v("DRA_UFL"), 1.1, 1e-9) << "per kg as fed";
    EXPECT_EQ(champ(Ordre, "DRA_OPTIVERSION", 4), "5") << "one more per writing";
}

// Fibrosity and ADF no component has are unknown on the head, not 0, also where
// an earlier composition left a value; one component's value makes them known.
TEST_F(SolutionAlimentCarteTest, ValuesNoComponentHasStayEmpty)
{
    app->TypeCalcul = 9;
    tete({{"DRA_IFIB", "30"}, {"DRA_LC", "20"}});
    composant(1, 60, ConcentreA);
    composant(2, 40, ConcentreB);
    ecrire(3, 1);
    EXPECT_TRUE(std::isnan(v("DRA_IFIB")));
    EXPECT_TRUE(std::isnan(v("DRA_LC")));
    EXPECT_NEAR(v("DRA_MAT"), 180 * 0.6 + 120 * 0.4, 1e-9);

    TearDown();
    SetUp();
    app->TypeCalcul = 9;
    tete();
    ChampsLigne avecLC = ConcentreB;
    avecLC["DRA_LC"] = "25";
    composant(1, 60, ConcentreA);
    composant(2, 40, avecLC);
    ecrire(3, 1);
    EXPECT_TRUE(std::isnan(v("DRA_IFIB")));
    EXPECT_NEAR(v("DRA_LC"), 25 * 0.4, 1e-9) << "the other component counts 0";
}

// The head's state from the quantity kept and its bounds.
TEST_F(SolutionAlimentCarteTest, StateFromTheQuantityKept)
{
    struct Cas {
        const char* qmin;
        const char* qmax;
        double x;
        int etat;
    };
    const Cas cas[] = {
        {"2", "6", 2, 2}, {"2", "6", 6, 1},  {"2", "6", 4, 0},  {"2", "6", 6 - 1e-7, 1},
        {"3", "3", 3, 5}, {"", "6", 6, 1},   {"", "6", 4, 0},   {"", "", 0, 0},
        {"0", "", 0, 2},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(std::string(c.qmin) + " / " + c.qmax + " at " + vx::floatToStr(c.x));
        TearDown();
        SetUp();
        tete({{"DRA_OPTIQTEMIN", c.qmin}, {"DRA_OPTIQTEMAX", c.qmax}, {"DRA_OPTIVERSION", ""}});
        composant(1, 100, ConcentreA);
        ecrire(c.x, 1);
        EXPECT_EQ(champ(Ordre, "DRA_OPTISTATE", 4), std::to_string(c.etat));
        EXPECT_EQ(champ(Ordre, "DRA_OPTIVERSION", 4), "1");
    }
}

// The adjuvant component brings its effects in place of its own values for the
// 15 codes (amino acids over the effect on PDIE); its other values are its own.
TEST_F(SolutionAlimentCarteTest, AdjuvantEffectsReplaceTheComponentsValues)
{
    app->TypeCalcul = 1;
    tete();
    composant(1, 60, ConcentreA);
    // No energy of its own: not a concentrate, whatever its effect.
    composant(2, 40, {{"DRA_PMS", "90"}, {"DRA_UFL", ""}, {"DRA_PDIE", "30"}, {"DRA_LYSDI", "1"}, {"DRA_MAT", "10"},
                      {"DRA_AMIDSOLUBLE", "8"}, {"DRA_OPTIPXVENTE", "1000"}});
    optim->Ctx.ComposantAdjuvant = "ALI_50_1_3_2";
    optim->Ctx.Effets = {};
    optim->Ctx.Effets.Valeurs[Effet::UFL] = 0.3;
    optim->Ctx.Effets.Valeurs[Effet::PDIE] = 200;
    optim->Ctx.Effets.Valeurs[Effet::LYSDI] = 5;
    optim->Ctx.Effets.Valeurs[Effet::AMIDSOLUBLE] = -2;
    ecrire(2, 1);
    EXPECT_NEAR(v("DRA_UFL"), 1.1 * 0.6 + 0.3 * 0.4, 1e-9);
    EXPECT_NEAR(v("DRA_PDIE"), 100 * 0.6 + 200 * 0.4, 1e-9);
    EXPECT_NEAR(v("DRA_LYSDI"), (6.5 * 100 * 0.6 + 5 * 200 * 0.4) / (100 * 0.6 + 200 * 0.4), 1e-9);
    EXPECT_NEAR(v("DRA_AMIDSOLUBLE"), -2 * 0.4, 1e-9);
    EXPECT_NEAR(v("DRA_MAT"), 180 * 0.6 + 10 * 0.4, 1e-9) << "not an effect: its own";
    EXPECT_NEAR(v("DRA_OPTIPXVENTE"), 200 * 0.6 + 1000 * 0.4, 1e-9);
    EXPECT_NEAR(v("DRA_PMS"), 88 * 0.6 + 90 * 0.4, 1e-9);

    // Beside a forage, the adjuvant is still no concentrate: the term counts A's
    // share and dry matter only.
    TearDown();
    SetUp();
    parametre("EqSubst", "%LAIT%/100+%DEF%/10");
    app->TypeCalcul = 1;
    tete();
    composant(1, 40, ConcentreA);
    composant(2, 20, {{"DRA_PMS", "90"}, {"DRA_UFL", ""}, {"DRA_PDIE", "30"}});
    composant(3, 40, FourrageC);
    optim->Ctx.ComposantAdjuvant = "ALI_50_1_3_2";
    optim->Ctx.Effets = {};
    optim->Ctx.Effets.Valeurs[Effet::UFL] = 0.3;
    ecrire(2, 1);
    const double g = 88 * 0.4 + 90 * 0.2 + 35 * 0.4;
    const double terme = moteur.TauxSubstitutionLaitDef(30, 0.9) * 0.4 * 88 * 1.0;
    EXPECT_NEAR(v("DRA_UEL"), (35 * 1 * 0.4 + terme) / g, 1e-9);
    EXPECT_NEAR(v("DRA_UFL"), (1.1 * 0.4 + 0.3 * 0.2 + 0.9 * 0.4 * 0.35) * 100 / g, 1e-9);
}

// No quantity had a solution: the head keeps its name and bounds but loses its
// quantity and every value from its prices to its user values.
TEST_F(SolutionAlimentCarteTest, EmptiedHeadKeepsOnlyWhatIsNotAValue)
{
    tete({{"DRA_KGMB", "4"}, {"DRA_KGMS", "3.5"}, {"DRA_PMS", "88"}, {"DRA_COUT1", "240"}, {"DRA_UFL", "1.1"},
          {"DRA_CALCAUTOIT3", "True"}, {"DRA_VAL15", "7"}, {"DRA_NOM", "Mon aliment"}});
    vider();
    EXPECT_EQ(v("DRA_KGMB"), 0);
    EXPECT_EQ(v("DRA_KGMS"), 0);
    for (const char* vide : {"DRA_PMS", "DRA_COUT1", "DRA_UEL", "DRA_UEB", "DRA_UFL", "DRA_CALCAUTOIT3", "DRA_VAL15"})
        EXPECT_EQ(champ(Ordre, vide, 4), "") << vide;
    EXPECT_EQ(champ(Ordre, "DRA_NOM", 4), "Mon aliment");
    EXPECT_EQ(champ(Ordre, "DRA_OPTIQTEMIN", 4), "2");
    EXPECT_EQ(champ(Ordre, "DRA_OPTIVERSION", 4), "3");
}

// The adjuvant's summary: the product, then energy and protein, the amino acids
// and the starches in blocks, lines ended by a carriage return alone.
TEST(ResumeAdjuvant, Layout)
{
    vx::FormatSettings::setDecimalSeparator('.');
    EffetsAdjuvant e;
    e.Valeurs = {1.234, -0.5, 120.06, 99.94, 3, -12.26, 6.5, 1.999, 0, 10, 2.346, 4, -3.46, 2, 1.44};
    EXPECT_EQ(TexteEffetAdjuvant("QUARLO GR", e),
              "Effet QUARLO GR\r\r"
              "UFL \t\t1.23 /Kg\r"
              "UFV \t\t-0.50 /Kg\r"
              "PDIN \t\t120.1 g/Kg\r"
              "PDIE \t\t99.9 g/Kg\r"
              "PDIA \t\t3.0 g/Kg\r"
              "PR \t\t-12.3 g/Kg\r\r"
              "LYSDI \t\t6.50 %/PDIE\r"
              "METDI \t\t2.00 %/PDIE\r"
              "LEUDI \t\t0.00 %/PDIE\r"
              "PHEDI \t\t10.00 %/PDIE\r"
              "HISDI \t\t2.35 %/PDIE\r"
              "THRDI \t\t4.00 %/PDIE\r\r"
              "Amidon soluble \t-3.5 %\r"
              "Amidon lent \t2.0 %\r"
              "Amidon intestinal \t1.4 %");
}

// The scan of a feed with an adjuvant: its summary is shown, captioned
// "Adjuvant", only while both Shift keys are held.
TEST_F(SolutionAlimentCarteTest, AdjuvantSummaryWhenBothShiftKeysAreHeld)
{
    struct Cas {
        bool gauche, droite;
        bool boite;
    };
    const Cas cas[] = {{true, true, true}, {true, false, false}, {false, true, false}, {false, false, false}};
    for (const Cas& c : cas) {
        SCOPED_TRACE(std::to_string(c.gauche) + std::to_string(c.droite));
        TearDown();
        SetUp();
        ui.clear();
        // The adjuvant lowers rumen protein and starches: the forage brings some.
        fourrage(10, 0.9, 1.0, 50, {{"DRA_PR", "20"}, {"DRA_AMIDSOLUBLE", "5"}, {"DRA_AMIDRUMEN", "10"}});
        minimum("UFL", "18");
        minimum("KGMS", "18");
        maximum("KGMS", "24");
        ligne(Ordre, {{"DRA_TYPE1LIGNE", "4"}, {"DRA_OPTIQTEMIN", "2"}, {"DRA_OPTIQTEMAX", "2"}});
        composant(1, 0, {{"DRA_PMS", "88"}, {"DRA_UFL", "1.2"}, {"DRA_PDIE", "100"}, {"DRA_COUT1", "90"},
                         {"DRA_OPTIPXVENTE", "90"}, {"DRA_OPTIPROTTAN", "True"}, {"DRA_MAT", "150"}});
        composant(2, 0, {{"DRA_PMS", "90"}, {"DRA_OPTIADJUV", "QUARLO"}, {"DRA_OPTIQTEMIN", "0.02"},
                         {"DRA_OPTIQTEMAX", "0.02"}, {"DRA_OPTIPXVENTE", "1000"}});
        vx::ui::KeyboardState k;
        k.shiftLeft = c.gauche;
        k.shiftRight = c.droite;
        ui.setKeyboardState(k);
        optimiser();
        ui.setKeyboardState({});
        ASSERT_TRUE(optim->Ctx.SolutionTrouvee);
        EXPECT_EQ(optim->Ctx.TexteEffetAdjuvant.rfind("Effet QUARLO\r\rUFL \t\t", 0), 0u);
        if (c.boite) {
            ASSERT_EQ(ui.messages().size(), 1u);
            EXPECT_EQ(ui.messages()[0].title, "Adjuvant");
            EXPECT_EQ(ui.messages()[0].text, optim->Ctx.TexteEffetAdjuvant);
        } else {
            EXPECT_TRUE(ui.messages().empty());
        }
        // The head holds the adjuvant's energy effect, not the component's none.
        EXPECT_NEAR(v("DRA_UFL"),
                    DivisionSure(1.2 * (2 - 0.02) + optim->Ctx.Effets[Effet::UFL] * 0.02, 2), 1e-9);
    }
}
