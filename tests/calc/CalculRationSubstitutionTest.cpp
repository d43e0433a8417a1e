// Substitution rates: the built-in formula with its worked example, the
// production's formula with its placeholders, and the lower bound of 0.
#include "MoteurFixture.h"

namespace {

class Substitution : public MoteurTest {};

TEST_F(Substitution, BuiltInRate)
{
    struct Cas {
        double u, c, s1, s2, taux;
    };
    const double r = 0.958 - 0.5 * (0.5 - 1 / 2.8); // before the bounds, with E = 1
    const Cas cas[] = {
        {1, 0, 100, 60, 0.6},      // without concentrate, whatever the parameters
        {1.3, -0.1, 10, 5, 0.6},
        {1, 0.5, 100, 60, 0.6},    // the ceiling E
        {1, 0.5, 100, 100, r},     // L = 1/2.8 < c: the excess lowers the rate
        {1, 0.5, 50, 100, r / 2},  // S1 is a percentage of the rate
        {1, 0.1, 100, 100, 0.42 + 0.1 * (0.87 * -0.2 + 1.25)}, // c below L: no excess
        {1.5, 0.1, 100, 100, 0.42 - 1.46 * 0.5 + 0.1 * (0.87 * 0.3 + 1.25)},
        {2, 0.1, 100, 100, 0.42 - 1.46 + 0.1 * (0.87 * 0.8 + 1.25)}, // negative stays
        {1.2, 0.3, 100, 50, (2 - 1.2 + 0.008) * 0.5}, // the cubic bound
    };
    for (const Cas& x : cas) {
        SCOPED_TRACE(std::to_string(x.u) + " " + std::to_string(x.c));
        params.emptyTable();
        param("EqSubstS1", std::to_string(x.s1));
        param("EqSubstS2", std::to_string(x.s2));
        EXPECT_NEAR(moteur.TauxSubstitutionCalcule(x.u, x.c), x.taux, 1e-12);
    }
}

TEST_F(Substitution, WorkedExampleOfTheBuiltInRate)
{
    param("EqSubstS1", "100");
    param("EqSubstS2", "60");
    EXPECT_NEAR(moteur.TauxSubstitutionCalcule(1, 0.5), 0.6, 1e-15);
}

TEST_F(Substitution, RateOfTheRationByCalculationType)
{
    param("EqSubst", "0.3 + 0.01 * LAIT");
    param("EqSubstS1", "100");
    param("EqSubstS2", "100");
    RatApp->CalculEnCours = true;
    entete("RAT_PRODLAIT", 20);
    // Forage 10 kg DM at 1 UE, concentrate 2 kg DM fixed and 3 kg DM calculated;
    // minerals do not count in the concentrate share.
    moteur.TotalFourrages.MS = 10;
    moteur.TotalFourrages.UE = 10;
    moteur.TotalConcentres.MS = 2;
    moteur.TotalAutres.MS = 5;
    moteur.Groupes[2].QteMS = 3;
    moteur.Groupes[6].QteMS = 4;
    const double c = 5.0 / 15;
    const double interne = 0.42 + c * (0.87 * -0.2 + 1.25) - 0.5 * (c - 1 / 2.8 > 0 ? c - 1 / 2.8 : 0);
    struct Cas {
        int type;
        double taux;
    };
    for (const Cas& x : {Cas{1, 0.5}, Cas{2, 0.5}, Cas{7, 0.5}, Cas{14, 0.5}, Cas{3, interne}, Cas{6, interne},
                         Cas{15, interne}, Cas{0, 0}, Cas{16, 0}}) {
        SCOPED_TRACE(x.type);
        RatApp->TypeCalcul = x.type;
        EXPECT_NEAR(moteur.TauxSubstitution(), x.taux, 1e-12);
    }
    // Type 3 with no forage or concentrate dry matter: c = 0.
    RatApp->TypeCalcul = 3;
    moteur.TotalFourrages = {};
    moteur.TotalConcentres = {};
    moteur.Groupes[2].QteMS = 0;
    EXPECT_EQ(moteur.TauxSubstitution(), 0.6);
}

TEST_F(Substitution, NegativeFormulaValues)
{
    param("EqSubst", "0 - 0.1");
    RatApp->TypeCalcul = 1;
    EXPECT_EQ(moteur.TauxSubstitution(), 0);
    EXPECT_EQ(moteur.TauxSubstitutionLaitDef(30, 0.8), 0);
    EXPECT_NEAR(moteur.TauxSubstitutionUEFourrage(1), -0.1, 1e-15);
    EXPECT_NEAR(moteur.TauxSubstitutionFormule(), -0.1, 1e-15);
}

TEST_F(Substitution, PlaceholdersInTheUsersNumberForm)
{
    param("EqSubst", "0.01 * %LAIT% + %DEF% + %UEMOYENFOURRAGE%");
    for (char separateur : {'.', ','}) {
        SCOPED_TRACE(separateur);
        vx::FormatSettings::setDecimalSeparator(separateur);
        // LAIT and DEF placeholders replaced, UEMOYENFOURRAGE left to the variable (0 here).
        EXPECT_NEAR(moteur.TauxSubstitutionLaitDef(30.5, 0.25), 0.305 + 0.25, 1e-12);
        EXPECT_NEAR(moteur.TauxSubstitutionUEFourrage(1.05), 1.05 + 0.01 * 0 + 0, 1e-12);
    }
}

TEST_F(Substitution, MissingOrUnreadableFormula)
{
    RatApp->TypeCalcul = 1;
    EXPECT_EQ(moteur.TauxSubstitution(), 0);
    EXPECT_EQ(moteur.TauxSubstitutionFormule(), 0);
    params.emptyTable();
    param("EqSubst", "2 * ? 3");
    EXPECT_THROW(moteur.TauxSubstitution(), EExpressionParserError);
    try {
        moteur.TauxSubstitutionLaitDef(30, 1);
        FAIL();
    } catch (const EExpressionParserError& e) {
        EXPECT_EQ(std::string(e.what()), Traductor->Traduire(100081));
    }
}

} // namespace
