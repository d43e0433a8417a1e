// Supplies and requirements of two rations worked by hand, on the parameter files
// of the default data folder: a dairy cow (production 10020) and a young bull
// (production 20470).
#include "MoteurFixture.h"

#include "ration/ParametresCache.h"

#include <cmath>

namespace {

class Donnees : public MoteurTest {
protected:
    // The production's parameter table becomes current, as choosing it does.
    void production(int type, int typeCalcul)
    {
        TRatParametres* table = nullptr;
        int calcul = 0;
        ASSERT_TRUE(cache.Choisir(type, table, calcul));
        ASSERT_EQ(calcul, typeCalcul);
        RatApp->ParametresCourants = table;
        RatApp->TypeCalcul = calcul;
        RatApp->CalculEnCours = true;
        moteur.Critere->SetParametres(table);
        moteur.ChampUE = "RA_" + GetParamField(table, "TypeUE", "PAR_FORMULE");
        moteur.ChampUF = "RA_" + GetParamField(table, "TypeUF", "PAR_FORMULE");
        // The per-ration coverage rows as the ration gets them from its production.
        copierParametresCalcul(table);
    }

    // The steps of a calculation that fill rows "1", "0", "3" and "2".
    void calculer()
    {
        ASSERT_TRUE(moteur.PreparerLignes(true));
        TotalLignes& r = moteur.TotalRation;
        r.MS = moteur.TotalFourrages.MS + moteur.TotalConcentres.MS + moteur.TotalAutres.MS;
        moteur.CumulerApports();
        moteur.ApportsParKgMS();
        ASSERT_TRUE(moteur.CalculerBesoins());
        moteur.CalculerRecommandations();
        EXPECT_TRUE(ui.messages().empty());
    }

    // The whole sequence after the line preparation, with every total row the
    // production defines for the ration.
    void sequence()
    {
        for (const char* code : {"4", "5", "6", "7"})
            ajouterCumul(10, code);
        // Result rows exist from the ration's creation; the sequence only writes them.
        for (const char* code : {"3", "7", "10", "12"})
            resultat(code, 0);
        ASSERT_TRUE(moteur.PreparerLignes(true));
        moteur.SequenceCalcul();
        EXPECT_TRUE(ui.messages().empty());
    }
    double resultatDe(const char* code)
    {
        for (resultats.first(); !resultats.eof(); resultats.next())
            if (resultats.fieldByName("RES_LIBELLE").asString() == code)
                return resultats.fieldByName("RES_VALEUR").asFloat();
        return ValeurVide;
    }
    // The difference the balance rows hold: two decimals.
    double ecart(const char* apport, const char* besoin, const char* champ)
    {
        return vx::roundHalfEven(cumul(apport, champ) - cumul(besoin, champ), 2);
    }
    void lignesCow()
    {
        ligne({{"DRA_UEL", 1.05}, {"DRA_UFL", 0.9}, {"DRA_PDIN", 45}, {"DRA_PDIE", 65}, {"DRA_PMS", 33.3},
               {"DRA_KGMS", 15}, {"DRA_KGMB", 45}, {"DRA_CATOT", 3}, {"DRA_CADIG", 1}, {"DRA_PTOT", 2.5},
               {"DRA_PDIG", 1.8}, {"DRA_MGTOT", 1.5}, {"DRA_MGDIG", 0.3}, {"DRA_AMIDSOLUBLE", 1}, {"DRA_SUCRE", 1},
               {"DRA_NDF", 42}});
        ligne({{"DRA_UFL", 1.1}, {"DRA_PDIN", 150}, {"DRA_PDIE", 120}, {"DRA_PMS", 80}, {"DRA_KGMS", 6},
               {"DRA_KGMB", 7.5}, {"DRA_CATOT", 6}, {"DRA_CADIG", 2}, {"DRA_PTOT", 7}, {"DRA_PDIG", 4},
               {"DRA_MGTOT", 3}, {"DRA_MGDIG", 0.6}, {"DRA_AMIDSOLUBLE", 5}, {"DRA_SUCRE", 4}, {"DRA_NDF", 25}});
    }

    struct Valeur {
        const char* code;
        const char* champ;
        double attendue;
        double tolerance;
    };
    void verifier(const std::vector<Valeur>& valeurs)
    {
        for (const Valeur& v : valeurs)
            EXPECT_NEAR(cumul(v.code, v.champ), v.attendue, v.tolerance) << v.code << " " << v.champ;
    }

    TParametresCache cache{std::string(VELANTIX_DATA_DIR) + "/Data/"};
};

TEST_F(Donnees, DairyCowOf650KgGiving30KgOfMilk)
{
    production(10020, 1);
    entete("RAT_PDSVIF", 650);
    entete("RAT_PRODLAIT", 30);
    entete("RAT_TB", 40);
    entete("RAT_TP", 31);
    entete("RAT_ETATCORP", 3);
    entete("RAT_STADE_LACT", 12);
    resultat("1", 21); // the ration's dry matter, as the last calculation left it
    // Silage: 15 kg DM (45 kg as fed); concentrate 7.5 kg as fed at 80 % DM.
    ligne({{"DRA_UEL", 1.05}, {"DRA_UFL", 0.9}, {"DRA_PDIN", 45}, {"DRA_PDIE", 65}, {"DRA_PMS", 33.3},
           {"DRA_KGMS", 15}, {"DRA_KGMB", 45}, {"DRA_CATOT", 3}, {"DRA_CADIG", 1}, {"DRA_PTOT", 2.5},
           {"DRA_PDIG", 1.8}, {"DRA_MGTOT", 1.5}, {"DRA_MGDIG", 0.3}, {"DRA_AMIDSOLUBLE", 1}, {"DRA_SUCRE", 1},
           {"DRA_NDF", 42}});
    ligne({{"DRA_UFL", 1.1}, {"DRA_PDIN", 150}, {"DRA_PDIE", 120}, {"DRA_PMS", 80}, {"DRA_KGMS", 6},
           {"DRA_KGMB", 7.5}, {"DRA_CATOT", 6}, {"DRA_CADIG", 2}, {"DRA_PTOT", 7}, {"DRA_PDIG", 4},
           {"DRA_MGTOT", 3}, {"DRA_MGDIG", 0.6}, {"DRA_AMIDSOLUBLE", 5}, {"DRA_SUCRE", 4}, {"DRA_NDF", 25}});
    calculer();
    // Capacity: 13.9 + 0.015 x 50 + 0.15 x 30 = 19.15 UEL times the lactation index of a
    // multiparous cow in week 12, 0.7 + 0.3 (1 - e^-1.92) = 0.9560.
    const double capacite = 19.15 * (0.7 + 0.3 * (1 - std::exp(-0.16 * 12)));
    const double pm = std::pow(650, 0.75);              // 128.73
    const double entretien = 0.041 * pm;                // 5.278 UFL
    const double pdi = 3.25 * pm + 30 * 31 / 0.64;      // 418.38 + 1453.13
    const double ca = 0.663 * 21 + 0.008 * 650 + 1.25 * 30; // 13.92 + 5.2 + 37.5
    const double p = 0.83 * 21 + 0.002 * 650 + 0.9 * 30;    // 17.43 + 1.3 + 27
    verifier({
        {"1", "CRA_KGMS", 21, 1e-12},
        {"1", "CRA_KGMB", 52.5, 1e-12},
        {"1", "CRA_PMS", 40, 1e-12},
        {"1", "CRA_UFL", 21.75, 1e-12},
        {"1", "CRA_PDIN", 1800, 1e-9},
        {"1", "CRA_PDIE", 1875, 1e-9},
        {"1", "CRA_CADIG", 30, 1e-12},
        {"1", "CRA_PTOT", 90, 1e-12},
        {"1", "CRA_UEL", 15.75 + 0.4 * 6 * 1.05, 1e-12}, // EqSubst 0.4
        {"1", "CRA_NDF", (6.3 + 1.875) / 21 * 100, 1e-9},
        {"0", "CRA_UFL", 21.75 / 21, 1e-12},
        {"0", "CRA_PDIE", 1875.0 / 21, 1e-9},
        {"0", "CRA_NDF", (6.3 + 1.875) / 21 * 100, 1e-9},
        {"3", "CRA_UEL", capacite, 1e-3},
        {"3", "CRA_UFL", entretien + 30 * 0.44, 1e-3},
        {"3", "CRA_PDIE", pdi, 1e-3},
        {"3", "CRA_PDIN", pdi, 1e-3},
        {"3", "CRA_CADIG", ca, 1e-3},
        {"3", "CRA_CATOT", ca / (30.0 / 90), 1e-3},
        {"3", "CRA_PDIG", p, 1e-3},
        {"3", "CRA_PTOT", p / (57.0 / 90), 1e-3},
        {"3", "CRA_MGDIG", 5.55, 1e-3},
        {"3", "CRA_MGTOT", 5.55 / (9.0 / 45), 1e-3},
        {"3", "CRA_AGE", ValeurVide, 0},
        {"2", "CRA_UFL", (entretien + 30 * 0.44) / 21, 1e-4},
        {"2", "CRA_PDIE", pdi / 21, 1e-4},
        {"2", "CRA_CATOT", ca / (30.0 / 90) / 21, 1e-4},
        {"2", "CRA_NATOT", 2, 1e-12}, // recommendation of Na
        {"2", "CRA_NDF", 38, 1e-12},
        {"2", "CRA_AGE", ValeurVide, 0},
    });
}

TEST_F(Donnees, YoungBullOf350KgGaining1300GPerDay)
{
    production(20470, 3);
    for (const char* id : {"ENV_ENTR_UF", "ENV_PROD_UF", "ENV_PROD_PDIE", "ENV_PROD_PDIN"})
        paramRation.SetParamValue(id, "100", 400);
    entete("RAT_PDSVIF", 350);
    entete("RAT_GMQ", 1300);
    resultat("1", 8);
    // Hay: 2 kg DM; concentrate 6.25 kg as fed at 96 % DM.
    ligne({{"DRA_UEB", 1.2}, {"DRA_UFV", 0.7}, {"DRA_PDIN", 80}, {"DRA_PDIE", 85}, {"DRA_PMS", 85},
           {"DRA_KGMS", 2}, {"DRA_KGMB", 2.35}, {"DRA_CATOT", 5}, {"DRA_CADIG", 1.5}, {"DRA_PTOT", 2.5},
           {"DRA_PDIG", 1.5}, {"DRA_MGTOT", 1.5}, {"DRA_MGDIG", 0.3}, {"DRA_NATOT", 0.5}, {"DRA_NADIG", 0.4},
           {"DRA_KTOT", 20}, {"DRA_KDIG", 18}, {"DRA_CLTOT", 5}, {"DRA_CLDIG", 4.5}});
    ligne({{"DRA_UFV", 1.0}, {"DRA_PDIN", 110}, {"DRA_PDIE", 100}, {"DRA_PMS", 96}, {"DRA_KGMS", 6},
           {"DRA_KGMB", 6.25}, {"DRA_CATOT", 8}, {"DRA_CADIG", 3}, {"DRA_PTOT", 4}, {"DRA_PDIG", 2.4},
           {"DRA_MGTOT", 2}, {"DRA_MGDIG", 0.4}, {"DRA_NATOT", 2}, {"DRA_NADIG", 1.8}, {"DRA_KTOT", 6},
           {"DRA_KDIG", 5.4}, {"DRA_CLTOT", 3}, {"DRA_CLDIG", 2.7}});
    calculer();
    // Built-in rate at a mean forage fill of 1.15 (1.2 capped) and 75 % concentrate:
    // the cubic bound (2 - 1.15 + 0.15^3) x 0.6 = 0.512025, times S1 40 %.
    const double taux = 0.512025 * 0.4;
    const double uf = 3.3177 + 2.8056, pdi = 262.987 + 390.0;
    const double kNa = 12.05 / 13.5;
    verifier({
        {"1", "CRA_KGMS", 8, 1e-12},
        {"1", "CRA_UFV", 7.65, 1e-12},
        {"1", "CRA_PDIE", 795, 1e-9},
        {"1", "CRA_UEB", 2.4 + taux * 6 * 1.15, 1e-9},
        {"1", "CRA_NATOT", 13.5, 1e-12},
        {"0", "CRA_UFV", 7.65 / 8, 1e-12},
        {"3", "CRA_UEB", 8.092, 1e-3},     // 0.1 x 350^0.75
        {"3", "CRA_UFV", uf, 1e-3},        // maintenance and growth
        {"3", "CRA_PDIE", pdi, 1e-3},
        {"3", "CRA_PDIN", pdi, 1e-3},      // PDIUFTOL 0
        {"3", "CRA_CADIG", 26.304, 1e-9},  // 0.663 x 8 + 0.008 x 350 + 0.014 x 1300
        {"3", "CRA_PDIG", 17.74, 1e-9},
        {"3", "CRA_MGDIG", 1.635, 1e-9},
        {"3", "CRA_NADIG", 4.2, 1e-9},
        {"3", "CRA_NATOT", 4.2 / kNa, 1e-9},
        {"3", "CRA_KDIG", 15.64, 1e-9},
        {"3", "CRA_CLDIG", 9.175, 1e-9},
        {"2", "CRA_UFV", uf / 8, 1e-3},
        {"2", "CRA_NATOT", 4.2 / kNa / 8, 1e-9}, // from its equation, not the recommendation
        {"2", "CRA_CADIG", 26.304 / 8, 1e-9},
    });
}

// The main sequence on the cow: balances, permitted milk, results and the
// distribution of the lines, on top of the rows checked above.
TEST_F(Donnees, SequenceOfTheDairyCowFillsEveryRow)
{
    production(10020, 1);
    entete("RAT_PDSVIF", 650);
    entete("RAT_PRODLAIT", 30);
    entete("RAT_TB", 40);
    entete("RAT_TP", 31);
    entete("RAT_ETATCORP", 3);
    entete("RAT_STADE_LACT", 12);
    resultat("1", 21);
    lignesCow();
    sequence();
    const double entretien = 0.041 * std::pow(650, 0.75); // 5.278 UFL
    EXPECT_DOUBLE_EQ(moteur.TotalRation.MS, 21);
    EXPECT_DOUBLE_EQ(moteur.TotalRation.MB, 52.5);
    EXPECT_DOUBLE_EQ(moteur.TotalRation.UF, 21.75);
    verifier({
        {"1", "CRA_UFL", 21.75, 1e-12},
        {"3", "CRA_UFL", entretien + 30 * 0.44, 1e-3},
        {"4", "CRA_UFL", ecart("0", "2", "CRA_UFL"), 1e-9},
        {"4", "CRA_PDIE", ecart("0", "2", "CRA_PDIE"), 1e-9},
        {"5", "CRA_UFL", ecart("1", "3", "CRA_UFL"), 1e-9},
        {"5", "CRA_PDIE", ecart("1", "3", "CRA_PDIE"), 1e-9},
        {"5", "CRA_UFL", 21.75 - (entretien + 13.2), 1e-2},
    });
    // Milk: energy beyond the maintenance at 0.44 UFL a kg; the permitted milk is the
    // smallest of the nutrients'.
    EXPECT_NEAR(cumul("6", "CRA_UFL"), (21.75 - entretien) / 0.44, 0.6);
    EXPECT_GT(moteur.LaitPermis, 0);
    EXPECT_LE(moteur.LaitPermis, cumul("6", "CRA_UFL") + 1e-9);
    EXPECT_EQ(cumul("7", "CRA_UFL"), ValeurVide);
    EXPECT_DOUBLE_EQ(resultatDe("1"), 21);
    EXPECT_DOUBLE_EQ(resultatDe("12"), 52.5);
    EXPECT_DOUBLE_EQ(resultatDe("10"), 15);
    EXPECT_DOUBLE_EQ(resultatDe("7"), moteur.LaitPermis);
    // The distribution shares of the two lines add up to 100 %.
    double parts = 0;
    for (lignes.first(); !lignes.eof(); lignes.next()) {
        parts += lignes.fieldByName("DRA_PCTMB").asFloat();
        EXPECT_DOUBLE_EQ(lignes.fieldByName("DRA_KGMBDIST").asFloat(), lignes.fieldByName("DRA_KGMB").asFloat());
    }
    EXPECT_NEAR(parts, 100, 1e-9);
}

// The bull's sequence writes the permitted gain, never a permitted milk.
TEST_F(Donnees, SequenceOfTheYoungBullWritesThePermittedGain)
{
    production(20470, 3);
    for (const char* id : {"ENV_ENTR_UF", "ENV_PROD_UF", "ENV_PROD_PDIE", "ENV_PROD_PDIN"})
        paramRation.SetParamValue(id, "100", 400);
    entete("RAT_PDSVIF", 350);
    entete("RAT_GMQ", 1300);
    resultat("1", 8);
    ligne({{"DRA_UEB", 1.2}, {"DRA_UFV", 0.7}, {"DRA_PDIN", 80}, {"DRA_PDIE", 85}, {"DRA_PMS", 85},
           {"DRA_KGMS", 2}, {"DRA_KGMB", 2.35}, {"DRA_CATOT", 5}, {"DRA_CADIG", 1.5}, {"DRA_PTOT", 2.5},
           {"DRA_PDIG", 1.5}, {"DRA_MGTOT", 1.5}, {"DRA_MGDIG", 0.3}});
    ligne({{"DRA_UFV", 1.0}, {"DRA_PDIN", 110}, {"DRA_PDIE", 100}, {"DRA_PMS", 96}, {"DRA_KGMS", 6},
           {"DRA_KGMB", 6.25}, {"DRA_CATOT", 8}, {"DRA_CADIG", 3}, {"DRA_PTOT", 4}, {"DRA_PDIG", 2.4},
           {"DRA_MGTOT", 2}, {"DRA_MGDIG", 0.4}});
    sequence();
    verifier({
        {"5", "CRA_UFV", ecart("1", "3", "CRA_UFV"), 1e-9},
        {"4", "CRA_PDIN", ecart("0", "2", "CRA_PDIN"), 1e-9},
        {"6", "CRA_UFV", ValeurVide, 0},
    });
    // 7.65 UFV supplied against 6.12 needed for 1,300 g: the energy allows more.
    EXPECT_GT(cumul("7", "CRA_UFV"), 1300);
    EXPECT_GT(moteur.GMQPermis, 0);
    EXPECT_DOUBLE_EQ(resultatDe("3"), moteur.GMQPermis);
    EXPECT_DOUBLE_EQ(moteur.LaitPermis, 0);
}

} // namespace
