#include "core/AlignementPanneaux.h"
#include "core/GrapheMeterZones.h"
#include "platform/text/NumberFormat.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace {

using C = CouleurJauge;

class GaugeZones : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_sep = vx::FormatSettings::decimalSeparator();
        vx::FormatSettings::setDecimalSeparator('.');
    }
    void TearDown() override { vx::FormatSettings::setDecimalSeparator(m_sep); }
    // Axis 0 to 100, deficiency 20, normal 40 to 60, toxicity 80.
    static DonneesJauge standard(const std::string& valeur)
    {
        DonneesJauge d;
        d.AxeMin = "0";
        d.Carence = "20";
        d.NormaleMin = "40";
        d.NormaleMax = "60";
        d.Toxicite = "80";
        d.AxeMax = "100";
        d.Valeur = valeur;
        return d;
    }
    char m_sep = '.';
};

TEST_F(GaugeZones, AxisThatCannotBeDrawn)
{
    struct Cas { const char* mini; const char* maxi; };
    for (const Cas& c : {Cas{"0", "0"}, Cas{"10", "5"}, Cas{"", "100"}, Cas{"0", ""}, Cas{"x", "100"},
                         Cas{"0", "1,5"}}) {
        DonneesJauge d;
        d.AxeMin = c.mini;
        d.AxeMax = c.maxi;
        d.Valeur = "3";
        ZonesJauge z;
        EXPECT_FALSE(CalculerZones(d, false, z)) << c.mini << " " << c.maxi;
        EXPECT_TRUE(z.Zones.empty());
    }
}

TEST_F(GaugeZones, FiveZonesOfAFullGauge)
{
    ZonesJauge z;
    ASSERT_TRUE(CalculerZones(standard("50"), false, z));
    const std::vector<ZoneJauge> attendu = {
        {0, 20, C::Rouge}, {20, 40, C::Jaune}, {40, 60, C::Vert}, {60, 80, C::Jaune}, {80, 100, C::Rouge}};
    EXPECT_EQ(z.Zones, attendu);
    EXPECT_EQ(z.CouleurFleche, C::Vert);
}

// The 0.1 % band on each side of a threshold keeps the colour the value had.
TEST_F(GaugeZones, ArrowColourByValue)
{
    struct Cas { const char* valeur; C couleur; };
    for (const Cas& c : {Cas{"50", C::Vert}, Cas{"59.97", C::Vert}, Cas{"60.07", C::Jaune}, Cas{"39.97", C::Vert},
                         Cas{"39.9", C::Jaune}, Cas{"10", C::Rouge}, Cas{"0", C::Rouge}, Cas{"19.99", C::Vert},
                         Cas{"70", C::Jaune}, Cas{"80", C::Jaune}, Cas{"80.2", C::Rouge}, Cas{"100", C::Rouge},
                         Cas{"120", C::Gris}, Cas{"-1", C::Gris}}) {
        ZonesJauge z;
        ASSERT_TRUE(CalculerZones(standard(c.valeur), false, z));
        EXPECT_EQ(z.CouleurFleche, c.couleur) << c.valeur;
    }
}

TEST_F(GaugeZones, ThresholdsOutOfPlaceAreIgnored)
{
    struct Cas {
        const char* nom;
        DonneesJauge d;
        std::vector<ZoneJauge> zones;
        bool recommandation;
    };
    auto d = [](const char* car, const char* nmin, const char* rec, const char* nmax, const char* tox) {
        DonneesJauge x;
        x.AxeMin = "0";
        x.AxeMax = "100";
        x.Carence = car;
        x.NormaleMin = nmin;
        x.Recommandation = rec;
        x.NormaleMax = nmax;
        x.Toxicite = tox;
        x.Valeur = "50";
        return x;
    };
    const std::vector<Cas> cas = {
        {"normal minimum not above the deficiency", d("20", "10", "", "", ""),
         {{0, 20, C::Rouge}, {20, 100, C::Vert}}, false},
        {"recommendation without a normal bound", d("", "", "50", "", ""), {{0, 100, C::Vert}}, false},
        {"recommendation within the normal bounds", d("", "40", "50", "60", ""),
         {{0, 40, C::Jaune}, {40, 60, C::Vert}, {60, 100, C::Jaune}}, true},
        {"recommendation below the normal minimum", d("", "40", "30", "60", ""),
         {{0, 40, C::Jaune}, {40, 60, C::Vert}, {60, 100, C::Jaune}}, false},
        {"normal maximum without toxicity runs yellow to the end", d("", "", "", "60", ""),
         {{0, 60, C::Vert}, {60, 100, C::Jaune}}, false},
        {"normal maximum not below the toxicity", d("", "", "", "70", "70"), {{0, 70, C::Vert}, {70, 100, C::Rouge}},
         false},
        {"deficiency below the axis", d("-5", "", "", "", ""), {{0, 100, C::Vert}}, false},
        {"toxicity above the axis", d("", "", "", "", "150"), {{0, 100, C::Vert}}, false},
        {"normal minimum outside the axis", d("", "120", "", "", ""), {{0, 100, C::Vert}}, false},
        {"unparsable threshold", d("abc", "", "", "", ""), {{0, 100, C::Vert}}, false},
        {"recommendation with the normal minimum only, below the toxicity", d("", "40", "70", "", "80"),
         {{0, 40, C::Jaune}, {40, 80, C::Vert}, {80, 100, C::Rouge}}, true},
        {"recommendation with the normal maximum only, not above the deficiency", d("20", "", "20", "60", ""),
         {{0, 20, C::Rouge}, {20, 60, C::Vert}, {60, 100, C::Jaune}}, false},
    };
    for (const auto& c : cas) {
        ZonesJauge z;
        ASSERT_TRUE(CalculerZones(c.d, false, z)) << c.nom;
        EXPECT_EQ(z.Zones, c.zones) << c.nom;
        EXPECT_EQ(z.RecommandationUtilisee, c.recommandation) << c.nom;
    }
}

TEST_F(GaugeZones, WithoutValueEveryZoneIsButtonFace)
{
    ZonesJauge z;
    ASSERT_TRUE(CalculerZones(standard(""), false, z));
    EXPECT_FALSE(z.ValeurPresente);
    ASSERT_EQ(z.Zones.size(), 5u);
    for (const auto& zone : z.Zones)
        EXPECT_EQ(zone.Couleur, C::FondBouton);
    EXPECT_EQ(z.CouleurFleche, C::Gris);
}

TEST_F(GaugeZones, YellowToGrayGreysTheLowerYellowZoneOnly)
{
    ZonesJauge z;
    ASSERT_TRUE(CalculerZones(standard("30"), true, z));
    EXPECT_EQ(z.Zones[1].Couleur, C::FondBouton);
    EXPECT_EQ(z.Zones[3].Couleur, C::Jaune);
    EXPECT_EQ(z.CouleurFleche, C::FondBouton);
}

// The band beside a negative threshold lies on the same side as beside a positive
// one: a value just above a deficiency of -10 is not in the red zone.
TEST_F(GaugeZones, NegativeThresholdsKeepTheirBandOnTheRightSide)
{
    DonneesJauge d;
    d.AxeMin = "-50";
    d.Carence = "-10";
    d.NormaleMin = "0";
    d.NormaleMax = "20";
    d.AxeMax = "50";
    struct Cas { const char* valeur; C couleur; };
    for (const Cas& c : {Cas{"-9.995", C::Jaune}, Cas{"-10.005", C::Vert}, Cas{"-10.02", C::Rouge},
                         Cas{"-5", C::Jaune}, Cas{"10", C::Vert}}) {
        d.Valeur = c.valeur;
        ZonesJauge z;
        ASSERT_TRUE(CalculerZones(d, false, z));
        EXPECT_EQ(z.CouleurFleche, c.couleur) << c.valeur;
    }
}

TEST_F(GaugeZones, DecimalCommaOfTheSystem)
{
    vx::FormatSettings::setDecimalSeparator(',');
    DonneesJauge d;
    d.AxeMin = "0";
    d.AxeMax = "1,5";
    d.Valeur = "0,5";
    ZonesJauge z;
    ASSERT_TRUE(CalculerZones(d, false, z));
    EXPECT_DOUBLE_EQ(z.AxeMax, 1.5);
    EXPECT_DOUBLE_EQ(z.Valeur, 0.5);
}

TEST(GaugePlacement, PositionAndAngleOnBothScales)
{
    struct Cas { double v; bool log; int x; double angle; };
    // A bar 400 wide with a margin of 20: 360 pixels for the axis 0 to 100.
    for (const Cas& c : {Cas{0, false, 20, 90}, Cas{50, false, 200, 180}, Cas{100, false, 380, 270},
                         Cas{25, false, 110, 135}, Cas{0, true, 20, 90}, Cas{100, true, 380, 270},
                         Cas{9, true, 200, 90 + 180 / 2.00432137378264}}) {
        EXPECT_EQ(PositionXJauge(c.v, 0, 100, c.log, 400, 20), c.x) << c.v << " " << c.log;
        EXPECT_NEAR(AngleJauge(c.v, 0, 100, c.log), c.angle, 1e-9) << c.v << " " << c.log;
    }
    // Ties go to the even pixel.
    EXPECT_EQ(ArrondiPixel(2.5), 2);
    EXPECT_EQ(ArrondiPixel(3.5), 4);
    EXPECT_EQ(ArrondiPixel(-2.5), -2);
    EXPECT_EQ(BornerJauge(120, 0, 100), 100);
    EXPECT_EQ(BornerJauge(-3, 0, 100), 0);
    EXPECT_EQ(BornerJauge(40, 0, 100), 40);
    // Below the axis on the logarithmic scale there is no logarithm: the start.
    EXPECT_EQ(FractionJauge(-5, 0, 100, true), 0.0);
}

TEST(GaugePlacement, PointsOnTheDial)
{
    struct Cas { double angle; PointJauge p; };
    for (const Cas& c : {Cas{90, {100, 200}}, Cas{180, {200, 100}}, Cas{270, {300, 200}}, Cas{135, {129, 129}}})
        EXPECT_EQ(PointSurCadran(200, 200, 100, c.angle), c.p) << c.angle;
}

TEST(ResultPanels, FlowInRows)
{
    struct Cas {
        int largeur;
        std::vector<int> largeurs;
        std::vector<RectPanneau> attendu;
        int hauteur, largeurUtile;
    };
    const std::vector<Cas> cas = {
        // 110 is not less than the 110 left: the third panel starts a row.
        {330, {110, 110, 110, 110}, {{0, 0, 110, 32}, {110, 0, 110, 32}, {0, 32, 110, 32}, {110, 32, 110, 32}}, 64,
         221},
        {331, {110, 110, 110}, {{0, 0, 110, 32}, {110, 0, 110, 32}, {220, 0, 110, 32}}, 32, 331},
        {50, {110, 110}, {{0, 0, 110, 32}, {0, 32, 110, 32}}, 64, 111},
        {330, {}, {}, 0, 1},
    };
    for (const auto& c : cas) {
        std::vector<RectPanneau> p;
        for (int w : c.largeurs)
            p.push_back({-1, -1, w, 32});
        const auto e = AlignerPanneaux(p, c.largeur);
        EXPECT_EQ(p, c.attendu) << c.largeur;
        EXPECT_EQ(e.HauteurUtile, c.hauteur) << c.largeur;
        EXPECT_EQ(e.LargeurUtile, c.largeurUtile) << c.largeur;
    }
    EXPECT_EQ(GaucheCentree(110, 41), 34);
    EXPECT_EQ(GaucheCentree(110, 131), -10); // truncated toward zero, not floored
}

TEST(FormulaGauge, ConstantsAreTakenAtOnce)
{
    const char sep = vx::FormatSettings::decimalSeparator();
    vx::FormatSettings::setDecimalSeparator('.');
    struct Cas { const char* formule; std::optional<std::string> constante; };
    for (const Cas& c : {Cas{"12.5", "12.5"}, Cas{"-3", "-3"}, Cas{"(5)", std::nullopt}, Cas{"", std::nullopt},
                         Cas{"UFL*2", std::nullopt}, Cas{"x1", std::nullopt}, Cas{"%BESOIN%", std::nullopt},
                         Cas{"5%", std::nullopt}, Cas{"12,5", std::nullopt}, Cas{" 7 ", " 7 "}})
        EXPECT_EQ(ConstanteDeFormule(c.formule), c.constante) << c.formule;
    vx::FormatSettings::setDecimalSeparator(sep);
}

} // namespace
