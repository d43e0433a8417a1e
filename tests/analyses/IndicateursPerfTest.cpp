// The performance indices without their window: the inputs read from the total
// rows, the response equations with their texts, and the effect bars.
#include "analyses/IndicateursPerf.h"
#include "platform/text/NumberFormat.h"
#include "ration/RatFichierCumulRation.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace {

class IndicateursPerfModele : public ::testing::Test {
protected:
    void SetUp() override { vx::FormatSettings::setDecimalSeparator('.'); }
};

// A dairy ration near its requirements: PDIE 2000 g for 20 UFL, AGE 300 for 400.
EntreesIndicateursPerf ration()
{
    EntreesIndicateursPerf e;
    e.LAIT = 30;
    e.UFLb = 20, e.PDIEb = 2000, e.AGEb = 400;
    e.PRr = 100, e.PDIAr = 50, e.IFr = 40, e.LCr = 19, e.LYSr = 6.8, e.METr = 2.1;
    e.PDIEa = 2000, e.AGEa = 300, e.LCa = 20;
    e.LYSs = 7, e.METs = 2.2, e.BIOs = 250;
    e.UFLe = 2, e.PDIEe = -100, e.AGEe = -100;
    e.PRe = -14, e.PDIAe = 12, e.IFe = -10, e.LCe = 1, e.LYSe = 0.2, e.METe = 0.1;
    return e;
}

const LigneIndicateur* ligne(const std::array<PageIndicateursPerf, 3>& pages, const std::string& nomEffet)
{
    for (const PageIndicateursPerf& p : pages)
        for (const LigneIndicateur& l : p.Lignes)
            if (l.NomEffet == nomEffet)
                return &l;
    return nullptr;
}

TEST_F(IndicateursPerfModele, ResponseEquations)
{
    struct Cas {
        const char* nom;
        std::function<void(EntreesIndicateursPerf&)> changer;
        const char* effet;    // the row, by its effect label
        double valeur, pas;
        const char* texte;
        const char* textePas; // nullptr: a fixed caption, no computed step
    };
    const Cas cas[] = {
        // UFL on milk: the logarithmic branch down to -5, then linear.
        {"UFLe 0", [](auto& e) { e.UFLe = 0; }, "rUFLPL", -0.00027058, 0.57431290, "-0.0", "+0.6"},
        {"UFLe -5", [](auto& e) { e.UFLe = -5; }, "rUFLPL", -11.363636, 0.44, "-11.4", "+0.4"},
        // Equal PDIE supply and requirement: no effect; the step from the supply.
        {"PDIE equal, milk", {}, "rPDIEPL", 0, 0.57493886, "+0.0", "+0.6"},
        {"PDIE equal, protein", {}, "rPDIETP", 0, 0.20874462, "+0.00", "+0.21"},
        {"PDIE short, milk", [](auto& e) { e.PDIEa = 1900; }, "rPDIEPL", -0.80464632, 0.80464632, "-0.8", "+0.8"},
        {"PDIE short, protein", [](auto& e) { e.PDIEa = 1900; }, "rPDIETP", -0.28921982, 0.28921982, "-0.29", "+0.29"},
        {"PR", {}, "rPRPL", -2, 0.71428571, "-2.0", "+0.7"},
        {"PDIA, milk", {}, "rPDIAPL", 2, 0.83333333, "+2.0", "+0.8"},
        {"PDIA, protein", {}, "rPDIATP", 1.25, 0.52083333, "+1.25", "+0.52"},
        // AGE on milk: both capped at 500, so the +50 step changes nothing.
        {"AGE capped, milk", [](auto& e) { e.AGEa = 560; }, "rAGEPL", 0.8, 0, "+0.8", "+0.0"},
        {"AGE short, milk", {}, "rAGEPL", -0.8, 0.4, "-0.8", "+0.4"},
        {"AGE capped, fat", [](auto& e) { e.AGEa = 560; }, "rAGETB", -9.6403, -1.408, "-9.64", "-1.41"},
        {"AGE short, fat", {}, "rAGETB", -2.8283, -0.995, "-2.83", "-1.00"},
        {"UFL, protein", {}, "rUFLTP", 1.2, 0.6, "+1.20", "+0.60"},
        {"LYSDI", {}, "rLYSDITP", 0.13332, 0.05637, "+0.13", "+0.06"},
        {"METDI", {}, "rMETDITP", 0.1994, 0.139, "+0.20", "+0.14"},
        {"UFL, fat", {}, "rUFLTB", 0.6, 0, "+0.60", nullptr},
        {"PDIE, fat", {}, "rPDIETB", 0.33, 0, "+0.33", nullptr},
        {"IF, fat", {}, "rIFTB", -3, 0, "-3.00", nullptr},
        // ADF by the supply's thresholds 21 and 22.
        {"ADF below 21", {}, "rADFTB", 1.7, 1.7, "+1.70", "+1.70"},
        {"ADF 21.5", [](auto& e) { e.LCa = 21.5; }, "rADFTB", 1.7, 0.85, "+1.70", "+0.85"},
        {"ADF 22", [](auto& e) { e.LCa = 22; }, "rADFTB", 0, 0, "+0.00", "+0.00"},
        {"Biophase", {}, "rBIOPHTB", 1.3625, -0.062, "+1.36", "-0.06"},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.nom);
        EntreesIndicateursPerf e = ration();
        if (c.changer)
            c.changer(e);
        const auto pages = CalculerIndicateursPerf(e);
        const LigneIndicateur* l = ligne(pages, c.effet);
        ASSERT_NE(l, nullptr);
        ASSERT_TRUE(l->Effet.has_value());
        EXPECT_NEAR(*l->Effet, c.valeur, 1e-4);
        EXPECT_EQ(l->TexteEffet, c.texte);
        if (c.textePas) {
            ASSERT_TRUE(l->EffetPas.has_value());
            EXPECT_NEAR(*l->EffetPas, c.pas, 1e-4);
            EXPECT_EQ(l->TexteEffetPas, c.textePas);
        } else {
            EXPECT_FALSE(l->EffetPas.has_value());
        }
    }
}

TEST_F(IndicateursPerfModele, RecommendationsAndDeviationsInTheirMasks)
{
    const auto pages = CalculerIndicateursPerf(ration());
    struct Cas {
        const char* effet;
        const char* reco;
        const char* ecart;
    } cas[] = {
        {"rUFLPL", "20.00", "+2.00"}, {"rPDIEPL", "2000.0", "-100.0"}, {"rPRPL", "100.0", "-14.0"},
        {"rAGEPL", "400.0", "-100.0"}, {"rLYSDITP", "6.80", "+0.20"}, {"rMETDITP", "2.10", "+0.10"},
        {"rUFLTB", "20.0", "+2.0"},   {"rPDIETB", "2000", "-100"},    {"rIFTB", "40.0", "-10.0"},
        {"rADFTB", "19.0", "+1.0"},
        // The biophase against its fixed 200.
        {"rBIOPHTB", "200.0", "+50.0"},
    };
    for (const Cas& c : cas) {
        const LigneIndicateur* l = ligne(pages, c.effet);
        ASSERT_NE(l, nullptr) << c.effet;
        EXPECT_EQ(l->TexteReco, c.reco) << c.effet;
        EXPECT_EQ(l->TexteEcart, c.ecart) << c.effet;
    }
    // The fat page's first three steps have fixed effects.
    EXPECT_EQ(ligne(pages, "rUFLTB")->TexteEffetPas, "+0.30");
    EXPECT_EQ(ligne(pages, "rPDIETB")->TexteEffetPas, "+0.33");
    EXPECT_EQ(ligne(pages, "rIFTB")->TexteEffetPas, "+1.50");
    EXPECT_EQ(ligne(pages, "rBIOPHTB")->NomReco, "rTBBioph");
    EXPECT_EQ(ligne(pages, "rBIOPHTB")->NomBarre, "HistoTBBIOPH");
}

// A PDIE amount over the energy requirement that is 0 or below has no
// logarithm: the milk and protein PDIE effects are left empty, without a bar.
TEST_F(IndicateursPerfModele, PdieRatioWithoutLogarithmLeavesItsEffectsEmpty)
{
    struct Cas {
        const char* nom;
        std::function<void(EntreesIndicateursPerf&)> changer;
        bool pasDefini; // the +100 g step still has its two ratios
    } cas[] = {
        {"no energy requirement", [](auto& e) { e.UFLb = 0; }, false},
        {"no PDIE supplied", [](auto& e) { e.PDIEa = 0; }, false},
        {"no PDIE requirement", [](auto& e) { e.PDIEb = 0; }, true},
        {"negative requirement", [](auto& e) { e.UFLb = -3; }, false},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.nom);
        EntreesIndicateursPerf e = ration();
        c.changer(e);
        const auto pages = CalculerIndicateursPerf(e);
        for (const char* nom : {"rPDIEPL", "rPDIETP"}) {
            const LigneIndicateur* l = ligne(pages, nom);
            EXPECT_FALSE(l->Effet.has_value()) << nom;
            EXPECT_EQ(l->TexteEffet, "") << nom;
            EXPECT_EQ(l->EffetPas.has_value(), c.pasDefini) << nom;
            EXPECT_EQ(l->TexteEffetPas.empty(), !c.pasDefini) << nom;
            EXPECT_FALSE(l->TexteReco.empty()) << nom;
        }
        // The fat page's PDIE needs no ratio.
        EXPECT_TRUE(ligne(pages, "rPDIETB")->Effet.has_value());
        EXPECT_TRUE(ligne(pages, "rUFLPL")->Effet.has_value());
    }
}

TEST_F(IndicateursPerfModele, EffectBars)
{
    struct Cas {
        double effet, echelle;
        bool strict;
        int gauche, largeur, ombreGauche, ombreLargeur;
        std::uint32_t couleur;
    } cas[] = {
        {1.2, 2, false, 100, 36, 100, 38, CouleurEffetVert},
        {2.5, 2, false, 100, 60, 100, 62, CouleurEffetVert},      // beyond full scale
        {0.125, 3, true, 100, 2, 100, 4, CouleurEffetVert},       // 2.5 pixels round half to even
        {-1.2, 2, false, 65, 36, 63, 38, CouleurEffetRouge},      // past half the scale
        {-0.9, 2, false, 74, 27, 72, 29, CouleurEffetJaune},
        {-1.0, 2, false, 71, 30, 69, 32, CouleurEffetJaune},      // exactly half: not past it
        {-2.9, 3, true, 43, 58, 41, 60, CouleurEffetJaune},       // strict: red only at full scale
        {-3.0, 3, true, 41, 60, 39, 62, CouleurEffetRouge},
        {-7.0, 3, true, 41, 60, 39, 62, CouleurEffetRouge},
        {0.0, 2, false, 101, 0, 99, 2, CouleurEffetJaune},        // no effect: the loss side, empty
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(testing::Message() << c.effet << " of " << c.echelle);
        const BarreEffet b = AfficherBarreEffet(100, c.effet, c.echelle, c.strict);
        EXPECT_EQ(b.Gauche, c.gauche);
        EXPECT_EQ(b.Largeur, c.largeur);
        EXPECT_EQ(b.OmbreGauche, c.ombreGauche);
        EXPECT_EQ(b.OmbreLargeur, c.ombreLargeur);
        EXPECT_EQ(b.Couleur, c.couleur);
    }
}

TEST_F(IndicateursPerfModele, PagesScalesAndBars)
{
    const auto pages = PagesIndicateursPerf();
    std::vector<std::string> barres;
    for (const PageIndicateursPerf& p : pages)
        for (const LigneIndicateur& l : p.Lignes)
            barres.push_back(l.NomBarre);
    EXPECT_EQ(barres, (std::vector<std::string>{"HistoPLUFL", "HistoPLPDIE", "HistoPLPR", "HistoPLPDIA", "HistoPLAGE",
                                                "HistoTPUFL", "HistoTPPDIE", "HistoTPPDIA", "HistoTPLYSDI",
                                                "HistoTPMETDI", "HistoTBUFL", "HistoTBPDIE", "HistoTBIF", "HistoTBADF",
                                                "HistoTBAGE", "HistoTBBIOPH"}));
    EXPECT_EQ(pages[0].PleineEchelle, 2);
    EXPECT_FALSE(pages[0].Strict);
    EXPECT_EQ(pages[1].PleineEchelle, 1.5);
    EXPECT_FALSE(pages[1].Strict);
    EXPECT_EQ(pages[2].PleineEchelle, 3);
    EXPECT_TRUE(pages[2].Strict);
}

const char* const kChamps[] = {"CRA_UFL", "CRA_PDIE", "CRA_AGE", "CRA_PR", "CRA_PDIA",
                               "CRA_IFIB", "CRA_LC", "CRA_LYSDI", "CRA_METDI"};
enum Champ { UFL, PDIE, AGE, PR, PDIA, IFIB, LC, LYSDI, METDI };

// Total rows of rations 1 and 2; the table filtered on ration 2 as the data
// module leaves it with another current ration.
class LectureIndicateurs : public IndicateursPerfModele {
protected:
    void SetUp() override
    {
        IndicateursPerfModele::SetUp();
        m_t.open();
        for (int no : {1, 2})
            for (const char* code : {"0", "1", "2", "3", "4", "5"}) {
                if (no == 1 && std::string(code) == "4")
                    continue; // a row the calculation did not write
                m_t.append();
                m_t.fieldByName("CRA_NORAT").setAsInteger(no);
                m_t.fieldByName("CRA_ORDRE").setAsInteger(std::stoi(code) + 1);
                m_t.fieldByName("CRA_NOMCUMUL").setAsString(code);
                // Each row's fields tell the row and the ration apart.
                const double base = no * 1000 + std::stoi(code) * 100;
                for (std::size_t i = 0; i < std::size(kChamps); ++i)
                    m_t.fieldByName(kChamps[i]).setAsFloat(base + double(i));
                if (no == 1 && std::string(code) == "5")
                    m_t.fieldByName("CRA_PDIE").clear();
                m_t.post();
            }
        m_t.onFilterRecord = [](vx::Dataset& d, bool& accepte) { accepte = d.fieldByName("CRA_NORAT").asInteger() == 2; };
        m_t.setFiltered(true);
    }
    TRatFichierCumulRation m_t;
};

TEST_F(LectureIndicateurs, ReadsEachRowOfTheRationWhateverTheFilter)
{
    m_t.first();
    m_t.next();
    const std::string avant = m_t.fieldByName("CRA_NOMCUMUL").asString();
    const EntreesIndicateursPerf e = LireEntreesIndicateursPerf(m_t, 1);
    // Field value: ration 1 = 1000, row code x 100, then the field's rank.
    auto v = [](int code, Champ c) { return 1000 + code * 100 + int(c); };
    EXPECT_EQ(e.UFLb, v(3, UFL));
    EXPECT_EQ(e.PDIEb, v(3, PDIE));
    EXPECT_EQ(e.AGEb, v(3, AGE));
    EXPECT_EQ(e.PRr, v(2, PR));
    EXPECT_EQ(e.PDIAr, v(2, PDIA));
    EXPECT_EQ(e.IFr, v(2, IFIB));
    EXPECT_EQ(e.LCr, v(2, LC));
    EXPECT_EQ(e.LYSr, v(2, LYSDI));
    EXPECT_EQ(e.METr, v(2, METDI));
    EXPECT_EQ(e.PDIEa, v(1, PDIE));
    EXPECT_EQ(e.AGEa, v(1, AGE));
    EXPECT_EQ(e.LCa, v(1, LC));
    EXPECT_EQ(e.LYSs, v(0, LYSDI));
    EXPECT_EQ(e.METs, v(0, METDI));
    EXPECT_EQ(e.UFLe, v(5, UFL));
    EXPECT_EQ(e.PDIEe, 0);        // empty
    EXPECT_EQ(e.AGEe, v(5, AGE));
    EXPECT_EQ(e.PRe, 0);          // row "4" missing
    EXPECT_EQ(e.LYSe, 0);
    EXPECT_EQ(e.LAIT, 0);
    // The table as it was: filtered on ration 2, on the same row.
    EXPECT_TRUE(m_t.filtered());
    EXPECT_EQ(m_t.recordCount(), 6);
    EXPECT_EQ(m_t.fieldByName("CRA_NORAT").asInteger(), 2);
    EXPECT_EQ(m_t.fieldByName("CRA_NOMCUMUL").asString(), avant);
}

TEST_F(LectureIndicateurs, AnUnknownRationReadsZeros)
{
    const EntreesIndicateursPerf e = LireEntreesIndicateursPerf(m_t, 7);
    EXPECT_EQ(e.UFLb, 0);
    EXPECT_EQ(e.BIOs, 0);
    EXPECT_TRUE(m_t.filtered());
}

} // namespace
