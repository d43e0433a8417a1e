// Requirements (total row "3") of one typical animal of every production of the
// default data folder besides the dairy cow and the young bull, worked by hand
// from the published equations their parameter files hold.
#include "MoteurFixture.h"

#include "ration/ParametresCache.h"

#include <algorithm>
#include <cmath>
#include <map>

namespace {

class Productions : public MoteurTest {
protected:
    void production(int type, int typeCalcul)
    {
        TRatParametres* table = nullptr;
        int calcul = 0;
        ASSERT_TRUE(cache.Choisir(type, table, calcul)) << type;
        ASSERT_EQ(calcul, typeCalcul);
        RatApp->ParametresCourants = table;
        RatApp->TypeCalcul = calcul;
        RatApp->CalculEnCours = true;
        moteur.Critere->SetParametres(table);
        moteur.ChampUE = "RA_" + GetParamField(table, "TypeUE", "PAR_FORMULE");
        moteur.ChampUF = "RA_" + GetParamField(table, "TypeUF", "PAR_FORMULE");
        copierParametresCalcul(table);
    }

    // A forage of 1 fill unit per kg DM and a concentrate, both fed: 12 kg DM of
    // forage, 3 kg as fed of concentrate (2.7 kg DM). Sugars and soluble starch are
    // low (no starch term for the cows), phosphorus well above the rumen minimum.
    void lignes(const char* champUE, const char* champUF, double kgFourrage, double kgConcentre)
    {
        ligne({{champUE, 1.0}, {champUF, 0.75}, {"DRA_PDIN", 70}, {"DRA_PDIE", 75}, {"DRA_PMS", 85},
               {"DRA_KGMS", kgFourrage}, {"DRA_KGMB", kgFourrage / 0.85}, {"DRA_CATOT", 5}, {"DRA_CADIG", 1.5},
               {"DRA_PTOT", 3}, {"DRA_PDIG", 1.2}, {"DRA_MGTOT", 1.5}, {"DRA_MGDIG", 0.3}, {"DRA_SUCRE", 3},
               {"DRA_NDF", 55}});
        ligne({{champUF, 1.1}, {"DRA_PDIN", 150}, {"DRA_PDIE", 120}, {"DRA_PMS", 90}, {"DRA_KGMS", kgConcentre * 0.9},
               {"DRA_KGMB", kgConcentre}, {"DRA_CATOT", 6}, {"DRA_CADIG", 2}, {"DRA_PTOT", 7}, {"DRA_PDIG", 4},
               {"DRA_MGTOT", 3}, {"DRA_MGDIG", 0.6}, {"DRA_SUCRE", 4}, {"DRA_NDF", 25}});
        // The ration's dry matter as the last calculation left it.
        resultat("1", kgFourrage + kgConcentre * 0.9);
    }

    void calculer()
    {
        ASSERT_TRUE(moteur.PreparerLignes(true));
        TotalLignes& r = moteur.TotalRation;
        r.MS = moteur.TotalFourrages.MS + moteur.TotalConcentres.MS + moteur.TotalAutres.MS;
        moteur.CumulerApports();
        moteur.ApportsParKgMS();
        ASSERT_TRUE(moteur.CalculerBesoins());
        EXPECT_TRUE(ui.messages().empty()) << ui.lastMessage();
    }

    // Expected daily requirements, within 0.5 % (the arithmetic is rounded by hand).
    void besoins(const std::vector<std::pair<std::string, double>>& attendus)
    {
        for (const auto& [champ, v] : attendus)
            EXPECT_NEAR(cumul("3", champ), v, std::abs(v) * 0.005) << champ;
    }

    // The whole sequence after the line preparation, with every total row the
    // production defines.
    void sequence()
    {
        for (const char* code : {"4", "5", "6", "7"})
            ajouterCumul(10, code);
        for (const char* code : {"3", "7", "10", "12"})
            resultat(code, 0);
        ASSERT_TRUE(moteur.PreparerLignes(true));
        moteur.SequenceCalcul();
        EXPECT_TRUE(ui.messages().empty()) << ui.lastMessage();
    }

    TParametresCache cache{std::string(VELANTIX_DATA_DIR) + "/Data/"};
};

// 650 kg Holstein dry cow in the 8th month of gestation (week 34.76, day 243.2),
// calf of 42 kg, condition 3.5, 12 kg DM of hay and 3 kg of concentrate (14.7 kg DM).
TEST_F(Productions, DryPregnantDairyCow)
{
    production(10040, 2);
    entete("RAT_PDSVIF", 650);
    entete("RAT_GESTATION", 8);
    entete("RAT_PDSVEAU", 42);
    entete("RAT_ETATCORP", 3.5);
    lignes("DRA_UEL", "DRA_UFL", 12, 3);
    calculer();
    // P: maintenance 0.83 x 14.7 + 0.002 x 650 = 13.501, late gestation 5 g (beyond the
    // 7th month); no rumen minimum.
    besoins({
        {"CRA_UEL", 13.1499},  // (13.9 + 0.015 x 50 + 1.5 x (3 - 3.5)) x (0.8 + 0.2 x (1 - e^(-0.25 x 5.24)))
                               // = 13.9 x (0.8 + 0.2 x 0.73018) = 13.9 x 0.946036
        {"CRA_UFL", 6.9830},   // 0.041 x 650^0.75 = 0.041 x 128.7316 = 5.2780; gestation
                               // 0.00072 x 42 x e^(0.116 x 34.76) = 0.03024 x 56.3826 = 1.7050
        {"CRA_PDIE", 557.697}, // 3.25 x 128.7316 = 418.378; gestation
                               // 0.07 x 42 x e^(0.111 x 34.76) = 2.94 x 47.3876 = 139.319
        {"CRA_PDIN", 557.697},
        {"CRA_CADIG", 24.9461}, // 0.663 x 14.7 + 0.008 x 650 = 14.9461; late gestation 10 g
        {"CRA_PDIG", 18.501},
        {"CRA_MGDIG", 1.95},   // 0.003 x 650, no gestation term
    });
}

// Absorbable Ca of a dry cow, 700 kg in the 9th month, eating 10 kg DM of hay and 3 kg
// of concentrate (12.7 kg DM): maintenance 0.663 x DMI + 0.008 x W as for every cattle,
// 8.4201 + 5.6, and 10 g of late gestation, about 24 g (not 20.5 from 0.015 x W).
struct CasVacheTarie {
    int production;
    int type;
    const char* ue;
};

class DryCowsCalcium : public Productions, public ::testing::WithParamInterface<CasVacheTarie> {};

TEST_P(DryCowsCalcium, FollowsIntakeAndWeight)
{
    const CasVacheTarie& c = GetParam();
    production(c.production, c.type);
    entete("RAT_PDSVIF", 700);
    entete("RAT_GESTATION", 9);
    entete("RAT_PDSVEAU", 45);
    entete("RAT_ETATCORP", 3);
    lignes(c.ue, "DRA_UFL", 10, 3);
    calculer();
    EXPECT_NEAR(cumul("3", "CRA_CADIG"), 24.0201, 0.001);
}

INSTANTIATE_TEST_SUITE_P(Productions, DryCowsCalcium,
                         ::testing::Values(CasVacheTarie{10040, 2, "DRA_UEL"}, CasVacheTarie{20020, 6, "DRA_UEB"}),
                         [](const ::testing::TestParamInfo<CasVacheTarie>& i) {
                             return "P" + std::to_string(i.param.production);
                         });

// 700 kg suckler cow giving 8 kg of milk, at constant condition.
TEST_F(Productions, SucklerCowInMilk)
{
    production(20010, 5);
    entete("RAT_PDSVIF", 700);
    entete("RAT_PRODLAIT", 8);
    entete("RAT_ETATCORP", 2.5);
    lignes("DRA_UEB", "DRA_UFL", 12, 3);
    calculer();
    // 700^0.75 = 136.0892.
    besoins({
        {"CRA_UEB", 14.4089},  // 0.1 x 136.0892 + 0.1 x 8
        {"CRA_UFL", 9.1261},   // (0.041 + 0.014 x 0) x 136.0892 = 5.5797; milk 8 x (0.44 + 0.0033 x 1) = 3.5464
        {"CRA_PDIE", 842.290}, // 3.25 x 136.0892 = 442.290; milk 8 x 32 / 0.64 = 400
        {"CRA_PDIN", 842.290},
        {"CRA_CADIG", 25.3461}, // 0.663 x 14.7 + 0.008 x 700 + 1.25 x 8 = 9.7461 + 5.6 + 10
        {"CRA_PDIG", 20.801},  // 0.83 x 14.7 + 0.002 x 700 + 0.9 x 8 = 12.201 + 1.4 + 7.2
        {"CRA_MGDIG", 3.06},   // 0.003 x 700 + 0.12 x 8
    });
}

// 700 kg suckler cow in the 8th month of gestation, calf of 45 kg.
TEST_F(Productions, DryPregnantSucklerCow)
{
    production(20020, 6);
    entete("RAT_PDSVIF", 700);
    entete("RAT_GESTATION", 8);
    entete("RAT_PDSVEAU", 45);
    entete("RAT_ETATCORP", 3);
    lignes("DRA_UEB", "DRA_UFL", 12, 3);
    calculer();
    besoins({
        {"CRA_UEB", 13.6089},  // 0.1 x 700^0.75
        {"CRA_UFL", 7.8147},   // (0.037 + 0.014 x 0.5) x 136.0892 = 5.9879; gestation 0.00072 x 45 x 56.3826 = 1.8268
        {"CRA_PDIE", 591.561}, // 3.25 x 136.0892 = 442.290; gestation 0.07 x 45 x 47.3876 = 149.271
        {"CRA_PDIN", 591.561},
        {"CRA_CADIG", 25.3461}, // 0.663 x 14.7 + 0.008 x 700 + 10 (late gestation, as the dairy cow above)
        {"CRA_PDIG", 18.601},  // 0.83 x 14.7 + 0.002 x 700 + 5
        {"CRA_MGDIG", 2.1},    // 0.003 x 700
    });
}

// 70 kg goat giving 3.5 kg of milk at 38 g/kg of fat and 31 g/kg of protein:
// 2 kg DM of hay and 1 kg of concentrate (2.9 kg DM).
TEST_F(Productions, DairyGoatInMilk)
{
    production(30010, 7);
    entete("RAT_PDSVIF", 70);
    entete("RAT_PRODLAIT", 3.5);
    entete("RAT_TB", 38);
    entete("RAT_TP", 31);
    lignes("DRA_UEL", "DRA_UFL", 2, 1);
    calculer();
    // 70^0.75 = 24.2005.
    besoins({
        {"CRA_UEL", 2.3270},   // 0.06 x 24.2005 + 0.25 x 3.5
        {"CRA_UFL", 2.34775},  // 0.19 + 0.01 x 70 = 0.89; milk 3.5 x (0.40 + 0.0055 x 3) = 3.5 x 0.4165
        {"CRA_PDIE", 225.531}, // 12.6 + 0.62 x 70 = 56; milk 3.5 x 31 / 0.64 = 169.531
        {"CRA_PDIN", 225.531},
        {"CRA_CADIG", 7.018},  // 0.67 x 2.9 + 0.010 x 70 + 1.25 x 3.5 = 1.943 + 0.7 + 4.375
        {"CRA_PDIG", 6.3895},  // 0.905 x 2.9 + 0.3 + 0.002 x 70 + 0.95 x 3.5 = 2.6245 + 0.3 + 0.14 + 3.325
        {"CRA_MGDIG", 0.63},   // 0.003 x 70 + 0.12 x 3.5
    });
}

// 70 kg goat in the middle of the 5th month of gestation (4.5 months).
TEST_F(Productions, DryPregnantGoat)
{
    production(30020, 8);
    entete("RAT_PDSVIF", 70);
    entete("RAT_GESTATION", 4.5);
    lignes("DRA_UEL", "DRA_UFL", 2, 1);
    calculer();
    besoins({
        {"CRA_UEL", 1.4520},   // 0.06 x 24.2005
        {"CRA_UFL", 1.0925},   // 0.89 + 0.135 x 1.5 months beyond the 3rd
        {"CRA_PDIE", 107},     // 56 + 34 x 1.5
        {"CRA_PDIN", 107},
        {"CRA_CADIG", 2.643},  // 0.67 x 2.9 + 0.010 x 70
        {"CRA_PDIG", 3.0645},  // 0.905 x 2.9 + 0.3 + 0.002 x 70
        {"CRA_MGDIG", 0.21},   // 0.003 x 70
    });
}

// The main sequence runs on each production without a message: balances for all,
// a permitted milk for the milk types only, never a permitted gain.
struct CasSequence {
    int production;
    int type;
    const char* ue;
    std::vector<std::pair<const char*, double>> entrees;
    double fourrage, concentre;
    bool lait;
};

class Sequences : public Productions, public ::testing::WithParamInterface<CasSequence> {};

TEST_P(Sequences, RunWithoutMessageAndWriteTheirRows)
{
    const CasSequence& c = GetParam();
    production(c.production, c.type);
    for (const auto& [champ, v] : c.entrees)
        entete(champ, v);
    lignes(c.ue, "DRA_UFL", c.fourrage, c.concentre);
    sequence();
    for (const char* champ : {"CRA_UFL", "CRA_PDIE", "CRA_CADIG"})
        EXPECT_NEAR(cumul("5", champ), cumul("1", champ) - cumul("3", champ), 0.01) << champ;
    EXPECT_EQ(cumul("7", "CRA_UFL"), ValeurVide);
    if (c.lait) {
        EXPECT_NE(cumul("6", "CRA_UFL"), ValeurVide);
        EXPECT_GT(moteur.LaitPermis, 0);
    } else {
        EXPECT_EQ(cumul("6", "CRA_UFL"), ValeurVide);
        EXPECT_DOUBLE_EQ(moteur.LaitPermis, 0);
    }
}

// The calculation parameters (code 110) of every offered production: each at 100 % by
// default; 110 % raises the requirement it adjusts and nothing else, and all of them at
// 110 % raise every requirement by 10 % (no body-condition change, no starch term here).
class Coefficients : public Sequences {
protected:
    std::map<std::string, double> besoinsDuJour(const char* ue, const char* uf)
    {
        std::map<std::string, double> b;
        moteur.PreparerLignes(true);
        TotalLignes& r = moteur.TotalRation;
        r.MS = moteur.TotalFourrages.MS + moteur.TotalConcentres.MS + moteur.TotalAutres.MS;
        moteur.CumulerApports();
        moteur.ApportsParKgMS();
        EXPECT_TRUE(moteur.CalculerBesoins());
        const std::string capacite = "CRA_" + std::string(ue).substr(4);
        for (const std::string& champ : {capacite, std::string(uf), std::string("CRA_PDIN"), std::string("CRA_PDIE"),
                                         std::string("CRA_CADIG"), std::string("CRA_PDIG"), std::string("CRA_MGDIG")})
            b[champ] = cumul("3", champ);
        return b;
    }
};

TEST_P(Coefficients, AdjustTheirRequirementsByTheirPercentage)
{
    const CasSequence& c = GetParam();
    production(c.production, c.type);
    for (const auto& [champ, v] : c.entrees)
        entete(champ, v);
    const bool croissance = c.type == 3;
    const char* uf = croissance ? "CRA_UFV" : "CRA_UFL";
    // The growth equations read the environment coefficients the ration derives.
    if (croissance)
        for (const char* id : {"ENV_ENTR_UF", "ENV_PROD_UF", "ENV_PROD_PDIE", "ENV_PROD_PDIN"})
            paramRation.SetParamValue(id, "100", 400);
    lignes(c.ue, croissance ? "DRA_UFV" : "DRA_UFL", c.fourrage, c.concentre);
    const std::vector<std::pair<std::string, std::vector<std::string>>> ajuste = {
        {"COUVBESENTR_UF_", {uf}},  {"COUVBESPROD_UF_", {uf}},
        {"COUVBESENTR_PDI_", {"CRA_PDIN", "CRA_PDIE"}}, {"COUVBESPROD_PDI_", {"CRA_PDIN", "CRA_PDIE"}},
        {"COUVCAPING_", {"CRA_" + std::string(c.ue).substr(4)}},  {"COUVCADIG_", {"CRA_CADIG"}},
        {"COUVPDIG_", {"CRA_PDIG"}}, {"COUVMGDIG_", {"CRA_MGDIG"}}};
    for (const auto& [id, champs] : ajuste)
        EXPECT_EQ(paramRation.GetParamValue(id, 110), "100") << id;
    const auto base = besoinsDuJour(c.ue, uf);
    for (const auto& [id, champs] : ajuste) {
        SCOPED_TRACE(id);
        paramRation.SetParamValue(id, "110", 110);
        const auto b = besoinsDuJour(c.ue, uf);
        for (const auto& [champ, v] : base) {
            const bool vise = std::find(champs.begin(), champs.end(), champ) != champs.end();
            if (vise)
                EXPECT_GT(b.at(champ), v + 1e-6) << champ;
            else
                EXPECT_NEAR(b.at(champ), v, 1e-9) << champ;
        }
        paramRation.SetParamValue(id, "100", 110);
    }
    for (const auto& [id, champs] : ajuste)
        paramRation.SetParamValue(id, "110", 110);
    const auto b = besoinsDuJour(c.ue, uf);
    for (const auto& [champ, v] : base)
        EXPECT_NEAR(b.at(champ), 1.1 * v, 1e-6 * v) << champ;
}

INSTANTIATE_TEST_SUITE_P(
    Productions, Coefficients,
    ::testing::Values(
        CasSequence{10010, 1, "DRA_UEL",
                    {{"RAT_PDSVIF", 650}, {"RAT_PRODLAIT", 30}, {"RAT_TB", 40}, {"RAT_TP", 32}, {"RAT_ETATCORP", 2.5},
                     {"RAT_STADE_LACT", 12}},
                    14, 6, true},
        CasSequence{10020, 1, "DRA_UEL",
                    {{"RAT_PDSVIF", 650}, {"RAT_PRODLAIT", 30}, {"RAT_TB", 40}, {"RAT_TP", 32}, {"RAT_ETATCORP", 2.5},
                     {"RAT_STADE_LACT", 12}},
                    14, 6, true},
        CasSequence{10030, 1, "DRA_UEL",
                    {{"RAT_PDSVIF", 650}, {"RAT_PRODLAIT", 30}, {"RAT_TB", 40}, {"RAT_TP", 32}, {"RAT_ETATCORP", 2.5},
                     {"RAT_STADE_LACT", 4}},
                    14, 6, true},
        CasSequence{10040, 2, "DRA_UEL",
                    {{"RAT_PDSVIF", 650}, {"RAT_GESTATION", 8}, {"RAT_PDSVEAU", 42}, {"RAT_ETATCORP", 3.5}}, 12, 3,
                    false},
        CasSequence{20010, 5, "DRA_UEB", {{"RAT_PDSVIF", 700}, {"RAT_PRODLAIT", 8}, {"RAT_ETATCORP", 2.5}}, 12, 3, true},
        CasSequence{20020, 6, "DRA_UEB",
                    {{"RAT_PDSVIF", 700}, {"RAT_GESTATION", 8}, {"RAT_PDSVEAU", 45}, {"RAT_ETATCORP", 3}}, 12, 3, false},
        CasSequence{30010, 7, "DRA_UEL", {{"RAT_PDSVIF", 70}, {"RAT_PRODLAIT", 3.5}, {"RAT_TB", 38}, {"RAT_TP", 31}}, 2, 1,
                    true},
        CasSequence{30020, 8, "DRA_UEL", {{"RAT_PDSVIF", 70}, {"RAT_GESTATION", 4.5}}, 2, 1, false},
        CasSequence{20470, 3, "DRA_UEB", {{"RAT_PDSVIF", 450}, {"RAT_GMQ", 1400}}, 6, 4, false}),
    [](const ::testing::TestParamInfo<CasSequence>& i) { return "P" + std::to_string(i.param.production); });

INSTANTIATE_TEST_SUITE_P(
    Productions, Sequences,
    ::testing::Values(
        CasSequence{10040, 2, "DRA_UEL",
                    {{"RAT_PDSVIF", 650}, {"RAT_GESTATION", 8}, {"RAT_PDSVEAU", 42}, {"RAT_ETATCORP", 3.5}}, 12, 3,
                    false},
        CasSequence{20010, 5, "DRA_UEB", {{"RAT_PDSVIF", 700}, {"RAT_PRODLAIT", 8}, {"RAT_ETATCORP", 2.5}}, 12, 3, true},
        CasSequence{20020, 6, "DRA_UEB",
                    {{"RAT_PDSVIF", 700}, {"RAT_GESTATION", 8}, {"RAT_PDSVEAU", 45}, {"RAT_ETATCORP", 3}}, 12, 3, false},
        CasSequence{30010, 7, "DRA_UEL", {{"RAT_PDSVIF", 70}, {"RAT_PRODLAIT", 3.5}, {"RAT_TB", 38}, {"RAT_TP", 31}}, 2, 1,
                    true},
        CasSequence{30020, 8, "DRA_UEL", {{"RAT_PDSVIF", 70}, {"RAT_GESTATION", 4.5}}, 2, 1, false}),
    [](const ::testing::TestParamInfo<CasSequence>& i) { return "P" + std::to_string(i.param.production); });

} // namespace
