// The ruminal-activity window's acidosis indicators and the intestinal-supply
// window's fatty-acid sectors, without a window.
#include "analyses/Acidose.h"
#include "analyses/SecteursAG.h"

#include "AnalysesFixture.h"

#include <cmath>

namespace {

// ---- acidosis ----

const DonneesAcidose Exemple{/*IFIB*/ 40, /*PR*/ 100, /*BIOPH*/ 200, /*S*/ 2, /*PA*/ 10, /*PT*/ 20, /*PTM*/ 40, /*KGMS*/ 20};

TEST(Acidose, WorkedExampleOutsideFamilyTen)
{
    const IndicateursAcidose r = CalculerAcidose(Exemple, 20010);
    EXPECT_NEAR(r.PAH, 0.2904, 1e-12);
    EXPECT_NEAR(r.D, 0.170576, 1e-6);
    EXPECT_NEAR(r.PTH, -5.47894, 1e-5);
    EXPECT_EQ(r.AR, 0.0); // PAH + PTH is about -5.18854: floored
    EXPECT_NEAR(r.PAM, 14.4, 1e-12);
    EXPECT_NEAR(r.PTMet, 43.2227, 1e-4);
    EXPECT_NEAR(r.AM, 57.6227, 1e-4);
}

TEST(Acidose, FamilyTenScalesTheFibrosityIndexByTheIntake)
{
    struct Cas {
        int type;
        bool famille;
    };
    for (const Cas c : {Cas{10020, true}, Cas{1001, true}, Cas{10, true}, Cas{20010, false}, Cas{1, false},
                        Cas{110, false}, Cas{-10, false}}) {
        EXPECT_EQ(EstFamilleDix(c.type), c.famille) << c.type;
    }
    DonneesAcidose corrige = Exemple;
    corrige.IFIB = 40 * 40.3 / 40.5; // (69.6 - 174.4 + 145.1) / 40.5 at 20 kg
    const IndicateursAcidose dix = CalculerAcidose(Exemple, 10020);
    const IndicateursAcidose attendu = CalculerAcidose(corrige, 20010);
    EXPECT_NEAR(dix.D, attendu.D, 1e-12);
    EXPECT_NEAR(dix.PTH, attendu.PTH, 1e-12);
    EXPECT_NE(dix.D, CalculerAcidose(Exemple, 20010).D);
}

TEST(Acidose, NoIntakeDropsThePtmTermWithoutDividing)
{
    DonneesAcidose d = Exemple;
    d.KGMS = 0;
    const IndicateursAcidose r = CalculerAcidose(d, 20010);
    const double attendu = ((((2 * 1000.0 / 16 + 200) * 0.0106 + 23.78) * 18.75 * 61 / 20000 * 10) / 0.571875 - 26.4) * 10;
    EXPECT_NEAR(r.PTMet, attendu, 1e-9);
    EXPECT_TRUE(std::isfinite(r.AM));
    // A ruminal value above 0 is kept as it is.
    d.PA = 100;
    EXPECT_GT(CalculerAcidose(d, 20010).AR, 0);
}

// ---- fatty-acid sectors ----

TEST_F(AnalysesModele, UnsaturatedSharesWhenTheFiguresHoldTogether)
{
    struct Cas {
        AcidesGras ag;
        bool secteurs;
        double mono, poly;
    };
    const Cas cas[] = {
        {{40, 25, 10, 5}, true, 25.0, 12.5},
        {{40, 37.1, 5, 5}, false, 0, 0},    // 47.1: AG below 85 % of the sum
        {{40, 20, 5, 3}, false, 0, 0},      // 28: AG above 115 % of the sum
        {{40, 0, 25, 15}, false, 0, 0},     // MONO + POLY not below AG
        {{0, 0, 0, 0}, false, 0, 0},
        {{1000, 500, 12.5, 487}, true, 1.2, 48.7},    // 12.5 per mille to even: 1.2
        {{1000, 500, 13.5, 486.5}, true, 1.4, 48.6},  // 13.5 up, 486.5 down
    };
    for (const Cas& c : cas) {
        const auto p = PartsInsaturees(c.ag);
        ASSERT_EQ(p.has_value(), c.secteurs) << c.ag.AG << " " << c.ag.SAT;
        if (p) {
            EXPECT_DOUBLE_EQ((*p)[0], c.mono);
            EXPECT_DOUBLE_EQ((*p)[1], c.poly);
        }
    }
}

TEST_F(AnalysesModele, SectorsSaturatedMonoPolyInOrder)
{
    SecteursAG s;
    RemplirSecteursAG(s, AcidesGras{40, 25, 10, 5});
    ASSERT_FALSE(s.Vide());
    EXPECT_EQ(s.Secteurs()[0].Libelle, Texte(8095));
    EXPECT_EQ(s.Secteurs()[0].Legende, Texte(8094));
    EXPECT_DOUBLE_EQ(s.Secteurs()[0].Pourcentage, 62.5);
    EXPECT_EQ(s.Secteurs()[1].Libelle, Texte(8097));
    EXPECT_DOUBLE_EQ(s.Secteurs()[1].Pourcentage, 25.0);
    EXPECT_EQ(s.Secteurs()[2].Legende, Texte(8098));
    EXPECT_DOUBLE_EQ(s.Secteurs()[2].Pourcentage, 12.5);
    EXPECT_DOUBLE_EQ(s.Total(), 100);
    EXPECT_TRUE(m_ui.messages().empty());

    // Inconsistent figures, then none: the sectors of the previous ration go.
    RemplirSecteursAG(s, AcidesGras{40, 37.1, 5, 5});
    EXPECT_TRUE(s.Vide());
    EXPECT_EQ(s.Total(), 0);
    RemplirSecteursAG(s, AcidesGras{40, 25, 10, 5});
    RemplirSecteursAG(s, std::nullopt);
    EXPECT_TRUE(s.Vide());
}

TEST_F(AnalysesModele, SectorPastOneHundredAndOnePercentIsRefusedWithItsMessage)
{
    SecteursAG s;
    EXPECT_TRUE(s.AjouterSecteurAG("a", "A", 60));
    EXPECT_TRUE(s.AjouterSecteurAG("b", "B", 41)); // 101 is still taken
    EXPECT_FALSE(s.AjouterSecteurAG("c", "C", 0.5));
    ASSERT_EQ(m_ui.messages().size(), 1u);
    EXPECT_EQ(m_ui.messages()[0].text, Texte(8093) + " 101.5%");
    EXPECT_EQ(m_ui.messages()[0].title, Texte(100006));
    EXPECT_EQ(m_ui.messages()[0].type, vx::ui::Error);
    EXPECT_EQ(s.Secteurs()[2].Pourcentage, -1);
    EXPECT_DOUBLE_EQ(s.Total(), 101);
    // With every slot taken, the third is overwritten.
    s.Reinitialiser();
    for (double p : {10.0, 10.0, 10.0, 20.0})
        EXPECT_TRUE(s.AjouterSecteurAG("x", "X", p));
    EXPECT_DOUBLE_EQ(s.Secteurs()[2].Pourcentage, 20);
    EXPECT_DOUBLE_EQ(s.Total(), 50);
}

TEST_F(AnalysesModele, DailyAmountTextEmptyWithoutAValue)
{
    // Without an engine no formula has a value: the panels stay empty.
    for (const auto& f : FormulesApportsAG)
        EXPECT_EQ(FormaterApportAG(f.Formule), "") << f.Panneau;
}

} // namespace
