// Requirement rows "3" and "2", absorption coefficients, weighting factors,
// recommendations and the bound fillers.
#include "MoteurFixture.h"

#include "core/Routines.h"

#include <cmath>

namespace {

class Recommandations : public MoteurTest {
protected:
    void SetUp() override
    {
        MoteurTest::SetUp();
        entete("RAT_PDSVIF", 600);
        entete("RAT_PRODLAIT", 0);
    }
};

TEST_F(Recommandations, AbsorptionCoefficients)
{
    // The six coefficients in the order Ca, P, Mg, Na, K, Cl; with no line carrying any total,
    // each one is expected to return the default checked on the next line.
    auto k = [&] {
        return std::vector<double>{moteur.CoefAbsorptionCa(), moteur.CoefAbsorptionP(),  moteur.CoefAbsorptionMg(),
                                   moteur.CoefAbsorptionNa(), moteur.CoefAbsorptionK(), moteur.CoefAbsorptionCl()};
    };
    EXPECT_EQ(k(), (std::vector<double>{0.35, 0.55, 0.2, 0.9, 0.8, 0.9}));
    // A mineral of group 6 alone: per kg as fed times its as-fed quantity.
    GroupeCalcul& m = moteur.Groupes[6];
    m.QteMB = 0.2;
    m.QteMS = 0.19;
    m.CaTot = 200;
    m.CaDig = 100;
    // Digestible over total, both scaled by the as-fed quantity: 0.2 × 100 / (0.2 × 200) = 0.5.
    // QteMS is set to a different value to show that dry matter is not the base.
    EXPECT_DOUBLE_EQ(moteur.CoefAbsorptionCa(), 0.5);
    // Fixed lines add their totals.
    moteur.TotalFourrages.CaTot = 60;
    moteur.TotalFourrages.CaDig = 10;
    // The group adds 20 digestible and 40 total to the fixed 10 and 60: (20 + 10) / (40 + 60) =
    // 0.3.
    EXPECT_DOUBLE_EQ(moteur.CoefAbsorptionCa(), 30.0 / 100);
    // A magnesium source counts for magnesium only, a sodium source for Na, K, Cl only.
    for (int i : {8, 9}) {
        GroupeCalcul& g = moteur.Groupes[i];
        g.QteMB = 1;
        g.CaTot = g.PTot = g.MgTot = g.NaTot = g.KTot = g.ClTot = 10;
        g.CaDig = g.PDig = g.MgDig = g.NaDig = g.KDig = g.ClDig = i == 8 ? 1 : 2;
    }
    // Group 8 is expected to count only for Mg (1 / 10 = 0.1) and group 9 only for Na, K and Cl (2
    // / 10 = 0.2). Ca stays at 0.3, and P keeps its 0.55 default because no line it counts carries
    // a P total.
    EXPECT_EQ(k(), (std::vector<double>{0.3, 0.55, 0.1, 0.2, 0.2, 0.2}));
}

TEST_F(Recommandations, WeightingFactors)
{
    struct Cas {
        int type;
        const char* formule;
        double facteur;
    };
    // Only types 3 and 15 are expected to use the formula. There a result below 1 ("0.8") and an
    // empty formula both give 1; types 1 and 7 give 1 whatever the formula says.
    for (const Cas& c : {Cas{3, "0.8", 1}, Cas{3, "1.3", 1.3}, Cas{15, "1 + 0.2", 1.2}, Cas{4, "", 1},
                         Cas{1, "1.3", 1}, Cas{7, "2", 1}}) {
        SCOPED_TRACE(std::to_string(c.type) + " " + c.formule);
        // The table is emptied for each case so the previous case's formulas cannot leak into this
        // one.
        params.emptyTable();
        param("EqPondCaDig", c.formule);
        param("EqPondPDig", c.formule);
        param("EqPondMgDig", c.formule);
        RatApp->TypeCalcul = c.type;
        EXPECT_DOUBLE_EQ(moteur.PonderationCaDig(), c.facteur);
        EXPECT_DOUBLE_EQ(moteur.PonderationPDig(), c.facteur);
        EXPECT_DOUBLE_EQ(moteur.PonderationMgDig(), c.facteur);
    }
}

TEST_F(Recommandations, DailyAndPerKgRequirementsOfADairyCow)
{
    RatApp->TypeCalcul = 1;
    param("EqIngestion", "18");
    param("EqUF", "5");
    param("EqPDIE", "400");
    param("EqPDIN", "410");
    param("EqCaDig", "35");
    param("EqPDig", "20");
    param("EqMgDig", "4");
    param("Na", "", {{"PAR_RECOM", "2"}});
    param("Biophase", "", {{"PAR_RECOM", "250"}}); // a calculated column: not stored
    param("S", "", {{"PAR_RECOM", "2.5"}});
    // Lines carrying no calcium: default absorption 0.35. 20 UF and 2000 g of PDIE.
    moteur.TotalFourrages.UF = 12;
    moteur.TotalFourrages.PDIE = 1000;
    moteur.TotalConcentres.UF = 4;
    moteur.TotalConcentres.PDIE = 600;
    moteur.Groupes[2].UF = 1;
    moteur.Groupes[2].PDIE = 100;
    moteur.Groupes[2].QteMB = 4;
    moteur.Groupes[2].QteMS = 3.5;
    moteur.TotalRation.MS = 20;
    moteur.TotalFourrages.PDig = 5; // phosphorus absorption 0.5
    moteur.TotalFourrages.PTot = 10;
    // Row "3" is expected to get the daily requirement and row "2" the same value divided by
    // TotalRation.MS (20), so 5 UFL gives 0.25. Totals are digestible over absorption: 35 / 0.35 =
    // 100 Ca, 20 / (5 / 10) = 40 P, 4 / 0.2 = 20 Mg.
    ASSERT_TRUE(moteur.CalculerBesoins());
    moteur.CalculerRecommandations();
    const double capacite = 18; // the equation alone, whatever the ration's PDIE per UF
    struct Cas {
        const char* champ;
        double jour;
        double kg;
    };
    const Cas cas[] = {
        {"CRA_UEL", capacite, capacite / 20},
        {"CRA_UFL", 5, 0.25},
        {"CRA_PDIE", 400, 20},
        {"CRA_PDIN", 410, 20.5},
        {"CRA_CADIG", 35, 1.75},
        {"CRA_CATOT", 100, 5},
        {"CRA_PDIG", 20, 1},
        {"CRA_PTOT", 40, 2},
        {"CRA_MGDIG", 4, 0.2},
        {"CRA_MGTOT", 20, 1},
        {"CRA_S", ValeurVide, 2.5},          // row "2" from the recommendation
        {"CRA_NATOT", ValeurVide, 2},        // a dairy ration: from the recommendation of Na
        {"CRA_NADIG", ValeurVide, ValeurVide},
        {"CRA_AGE", ValeurVide, ValeurVide}, // no recommendation: empty in both rows
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.champ);
        EXPECT_NEAR(cumul("3", c.champ), c.jour, 1e-9);
        EXPECT_NEAR(cumul("2", c.champ), c.kg, 1e-9);
    }
    // After the pass the table must be filtered again, with controls enabled and no record left in
    // edit.
    EXPECT_TRUE(cumuls.filtered());
    EXPECT_FALSE(cumuls.controlsDisabled());
    EXPECT_FALSE(cumuls.isEditing());

    // Type 2: the capacity is the equation itself; an age recommendation goes to both rows.
    RatApp->TypeCalcul = 2;
    param("AGE", "", {{"PAR_RECOM", "4"}});
    // Only CalculerBesoins runs here, yet the AGE recommendation is expected in both rows: 4 a day
    // and 4 / 20 = 0.2 per kg.
    ASSERT_TRUE(moteur.CalculerBesoins());
    EXPECT_NEAR(cumul("3", "CRA_UEL"), 18, 1e-12);
    EXPECT_NEAR(cumul("3", "CRA_AGE"), 4, 1e-12);
    EXPECT_NEAR(cumul("2", "CRA_AGE"), 0.2, 1e-12);
}

TEST_F(Recommandations, GrowingBullsGetTheirSodiumFromTheirEquations)
{
    RatApp->TypeCalcul = 3;
    param("EqNaDig", "9");
    param("EqKDig", "16");
    param("EqClDig", "9");
    param("Na", "", {{"PAR_RECOM", "2"}});
    param("K", "", {{"PAR_RECOM", "8"}});
    param("PctNDF", "", {{"PAR_RECOM", "30"}});
    for (const auto& [id, v] : std::initializer_list<std::pair<const char*, const char*>>{
             {"COUVBESENTR_UF_", "100"}, {"COUVBESPROD_UF_", "100"}, {"COUVBESENTR_PDI_", "100"},
             {"COUVBESPROD_PDI_", "100"}, {"PDIUFTOL", "0"}})
        paramRation.SetParamValue(id, v, 110);
    for (const char* id : {"ENV_ENTR_UF", "ENV_PROD_UF", "ENV_PROD_PDIE", "ENV_PROD_PDIN"})
        paramRation.SetParamValue(id, "100", 400);
    entete("RAT_GMQ", 1000);
    moteur.TotalRation.MS = 9;
    ASSERT_TRUE(moteur.CalculerBesoins());
    moteur.CalculerRecommandations();
    // Type 3 takes its minerals from the Eq formulas, not from the Na or K recommendation. NaDig 9
    // / 0.9 gives 10, KDig 16 / 0.8 gives 20 and ClDig 9 / 0.9 gives 10; row "2" divides each of
    // these by MS 9.
    EXPECT_NEAR(cumul("3", "CRA_NADIG"), 9, 1e-12);
    EXPECT_NEAR(cumul("3", "CRA_NATOT"), 10, 1e-12);
    EXPECT_NEAR(cumul("2", "CRA_NATOT"), 10.0 / 9, 1e-12);
    EXPECT_NEAR(cumul("2", "CRA_KTOT"), 20.0 / 9, 1e-12);
    EXPECT_NEAR(cumul("2", "CRA_CLTOT"), 10.0 / 9, 1e-12);
    EXPECT_NEAR(cumul("2", "CRA_NDF"), 30, 1e-12);
}

TEST_F(Recommandations, GoatsMayReferToTheirTheoreticalIntake)
{
    RatApp->TypeCalcul = 7;
    param("EqIngestion", "3");
    param("EqUF", "3");
    // Without the ini switch, row "2" divides by the ration's dry matter: 3 / 2.5 = 1.2.
    moteur.TotalRation.MS = 2.5;
    cumuls.locate("CRA_NOMCUMUL", vx::Variant(std::string("1")));
    cumuls.edit();
    cumuls.fieldByName("CRA_UEL").setAsFloat(2.5);
    cumuls.post();
    ASSERT_TRUE(moteur.CalculerBesoins());
    EXPECT_NEAR(cumul("2", "CRA_UFL"), 3 / 2.5, 1e-12);
    // With RECOINGTHEORIQUECAPRINS at 1 and a fill in row "1", the divisor becomes the EqIngestion
    // value instead: 3 / 3 = 1.
    ASSERT_TRUE(EcrireIni(RatApp->FichierIni(), "PARAMETRES_CALCUL", "RECOINGTHEORIQUECAPRINS", "1"));
    ASSERT_TRUE(moteur.CalculerBesoins());
    EXPECT_NEAR(cumul("2", "CRA_UFL"), 1, 1e-12);
    // Without a fill supply the real dry matter stays the reference.
    cumuls.locate("CRA_NOMCUMUL", vx::Variant(std::string("1")));
    cumuls.edit();
    cumuls.fieldByName("CRA_UEL").clear();
    cumuls.post();
    ASSERT_TRUE(moteur.CalculerBesoins());
    EXPECT_NEAR(cumul("2", "CRA_UFL"), 3 / 2.5, 1e-12);
}

TEST_F(Recommandations, TotalMineralsWithoutAbsorptionAreZero)
{
    RatApp->TypeCalcul = 2;
    param("EqCaDig", "35");
    moteur.TotalFourrages.CaTot = 50; // a total, no digestible calcium: absorption 0
    moteur.TotalRation.MS = 10;
    ASSERT_TRUE(moteur.CalculerBesoins());
    EXPECT_EQ(cumul("3", "CRA_CATOT"), 0);
    EXPECT_EQ(cumul("2", "CRA_CATOT"), 0);
    // Without dry matter row "2" is not written.
    moteur.TotalRation.MS = 0;
    // Absorption is now 10 / 50 = 0.2, so row "3" gets 35 / 0.2 = 175. Row "2" keeps the 0 left by
    // the previous pass.
    moteur.TotalFourrages.CaDig = 10;
    ASSERT_TRUE(moteur.CalculerBesoins());
    EXPECT_EQ(cumul("3", "CRA_CATOT"), 175);
    EXPECT_EQ(cumul("2", "CRA_CATOT"), 0);
}

TEST_F(Recommandations, BoundFillers)
{
    // Crit holds a valid formula for each bound. Vide holds formulas that cannot be evaluated or
    // parsed, plus a maximum written with a comma decimal.
    param("Crit", "", {{"PAR_MIN", "0"}, {"PAR_MAX", "1.5"}, {"PAR_TOX", "%PM%*0.1"}, {"PAR_RECOM", "2*3"}});
    param("Vide", "", {{"PAR_RECOM", "XYZ*2"}, {"PAR_MIN", "2*?3"}, {"PAR_MAX", "1,5"}, {"PAR_TOX", "%2*?3%"}});
    cumuls.first();
    vx::Field& f = cumuls.fieldByName("CRA_S");
    struct Cas {
        void (TCalculRation::*remplir)(vx::Field&, const std::string&);
        const char* critere;
        char separateur;
        double valeur;
    };
    // A minimum of 0 is expected to come out empty. Toxicity replaces %PM% with 600^0.75, and a
    // missing criterion or a failing formula empties the field without throwing.
    const Cas cas[] = {
        {&TCalculRation::RemplirMinimum, "Crit", '.', ValeurVide},
        {&TCalculRation::RemplirMaximum, "Crit", '.', 1.5},
        {&TCalculRation::RemplirToxicite, "Crit", '.', std::pow(600.0, 0.75) * 0.1},
        {&TCalculRation::RemplirRecommandation, "Crit", '.', 6},      // a formula without "%"
        {&TCalculRation::RemplirRecommandation, "Absent", '.', ValeurVide},
        {&TCalculRation::RemplirRecommandation, "Vide", '.', ValeurVide}, // not valid
        {&TCalculRation::RemplirMinimum, "Vide", '.', ValeurVide},        // does not parse
        {&TCalculRation::RemplirMaximum, "Vide", '.', ValeurVide},
        {&TCalculRation::RemplirToxicite, "Vide", '.', ValeurVide},
        {&TCalculRation::RemplirMaximum, "Crit", ',', 1.5}, // a number the user's format does not read
        {&TCalculRation::RemplirMaximum, "Vide", ',', 1.5},
        {&TCalculRation::RemplirToxicite, "Crit", ',', std::pow(600.0, 0.75) * 0.1},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(std::string(c.critere) + " " + c.separateur);
        // With ',' as the separator, both Crit's "1.5" and Vide's "1,5" are expected to read as
        // 1.5.
        vx::FormatSettings::setDecimalSeparator(c.separateur);
        cumuls.edit();
        // Writing 99 first shows that each filler overwrites the field, with either a value or an
        // empty one.
        f.setAsFloat(99);
        EXPECT_NO_THROW((moteur.*c.remplir)(f, c.critere));
        EXPECT_NEAR(LireChampReel(f), c.valeur, 1e-9);
        cumuls.post();
    }
    // A sanity check on the toxicity figure: 600^0.75 is about 121.2, so its tenth is about 12.1.
    EXPECT_NEAR(std::pow(600.0, 0.75) * 0.1, 12.1, 0.05);
}

TEST_F(Recommandations, RecommendationsOfRowTwo)
{
    param("PctNDF", "", {{"PAR_RECOM", "35"}});
    param("VitE", "", {{"PAR_RECOM", "%PM% * 2"}});
    param("K", "", {{"PAR_RECOM", "8"}});
    param("Mo", "", {{"PAR_RECOM", "0"}});
    // Filtering is turned off so the cursor can reach row "2" and plant a stale CRA_MO value of 1.
    cumuls.setFiltered(false);
    cumuls.locate("CRA_NOMCUMUL", vx::Variant(std::string("2")));
    cumuls.edit();
    cumuls.fieldByName("CRA_MO").setAsFloat(1);
    cumuls.post();
    cumuls.setFiltered(true);
    // Both types must give the same row "2" values, while row "3" receives no recommendation.
    for (int type : {1, 3}) {
        RatApp->TypeCalcul = type;
        moteur.CalculerRecommandations();
        EXPECT_EQ(cumul("2", "CRA_NDF"), 35);
        EXPECT_NEAR(cumul("2", "CRA_VITE"), 2 * std::pow(600.0, 0.75), 1e-9);
        // A recommendation of 0 empties the field instead of keeping the planted 1.
        EXPECT_EQ(cumul("2", "CRA_MO"), ValeurVide);
        EXPECT_EQ(cumul("3", "CRA_NDF"), ValeurVide);
    }
    // The growing type kept the potassium of the dairy type's pass: it does not fill it.
    EXPECT_EQ(cumul("2", "CRA_KTOT"), 8);
}

TEST_F(Recommandations, AFailureLeavesTheTotalRowTableAsItWas)
{
    RatApp->TypeCalcul = 1;
    // The stray parenthesis makes the parser throw partway through the requirements.
    param("EqMgDig", "4 * ) 1");
    // The cursor starts on the last row, "3", so the test can check that the failure puts it back
    // there.
    cumuls.last();
    EXPECT_THROW(moteur.CalculerBesoins(), EExpressionParserError);
    EXPECT_TRUE(cumuls.filtered());
    EXPECT_FALSE(cumuls.controlsDisabled());
    EXPECT_EQ(cumuls.fieldByName("CRA_NOMCUMUL").asString(), "3");
    // A field missing while row "3" is being written.
    params.emptyTable();
    // An unknown field makes the dataset throw while row "3" is being written. The cursor goes
    // back to where it started, row "0", and row "3" is left with an empty UFL.
    moteur.ChampUE = "RA_NOFIELD";
    cumuls.first();
    EXPECT_THROW(moteur.CalculerBesoins(), vx::DatasetError);
    EXPECT_TRUE(cumuls.filtered());
    EXPECT_FALSE(cumuls.controlsDisabled());
    EXPECT_FALSE(cumuls.isEditing());
    EXPECT_EQ(cumuls.fieldByName("CRA_NOMCUMUL").asString(), "0");
    EXPECT_EQ(cumul("3", "CRA_UFL"), ValeurVide);
}

} // namespace
