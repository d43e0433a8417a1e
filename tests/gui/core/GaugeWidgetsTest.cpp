/*
 * Tests the gauge widget, its formula-driven variant and the result panels that a container lays
 * out in rows. The fixture forces '.' as the process-wide decimal separator for each test and
 * restores the old one afterwards, because the expected value texts such as "50.0" depend on it.
 * remplir loads one fixed set of rising thresholds, from 0 to 100, plus a value given as text.
 * pixelsDeCouleur counts pixels of one exact colour, so a rendered image can be checked for zone
 * colours without comparing it pixel by pixel.
 */
#include "core/GrapheMeterZones.h"
#include "core/forms/FormuleGrapheMeter.h"
#include "core/Traductor.h"
#include "core/forms/GrapheMeter.h"
#include "core/forms/MvrPanelAutoAlign.h"
#include "core/forms/MvrPanelResultat.h"
#include "platform/text/NumberFormat.h"

#include "GuiTestMain.h"

#include <QLabel>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

class GaugeWidgets : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_sep = vx::FormatSettings::decimalSeparator();
        vx::FormatSettings::setDecimalSeparator('.');
    }
    void TearDown() override { vx::FormatSettings::setDecimalSeparator(m_sep); }
    // Thresholds in rising order: axis 0 to 100, Carence 20, normal range 40 to 60 with
    // Recommandation 50, Toxicite 80.
    static void remplir(TGrapheMeter& g, const QString& valeur)
    {
        g.SetData_AxeMin("0");
        g.SetData_Carence("20");
        g.SetData_NormaleMin("40");
        g.SetData_Recommandation("50");
        g.SetData_NormaleMax("60");
        g.SetData_Toxicite("80");
        g.SetData_AxeMax("100");
        g.SetData_Valeur(valeur);
    }
    // Matches only exact colours, so anti-aliased edge pixels do not count; the callers therefore
    // check for more than a threshold, not for a full area.
    static int pixelsDeCouleur(const QImage& image, const QColor& c)
    {
        int n = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                n += image.pixelColor(x, y) == c ? 1 : 0;
        return n;
    }
    char m_sep = '.';
};

TEST_F(GaugeWidgets, DefaultsOfANewGauge)
{
    TGrapheMeter g;
    EXPECT_EQ(g.size(), QSize(400, 114));
    EXPECT_EQ(g.Titre(), "Titre");
    EXPECT_EQ(g.FormatDonnees(), "0.0");
    EXPECT_EQ(g.CouleurFond(), QColor(255, 255, 220));
    EXPECT_EQ(g.CouleurTitre(), QColor(0, 0, 128));
    EXPECT_TRUE(g.FontTitre().bold());
    EXPECT_TRUE(g.FontTitre().underline());
    EXPECT_EQ(g.GraduationHeight(), 5);
    EXPECT_EQ(g.EpaisseurIndicateur(), 8);
    EXPECT_EQ(g.TailleFleche(), 10);
    EXPECT_EQ(g.Aspect(), TGrapheMeterAspect::Lineaire);
    EXPECT_EQ(g.Echelle(), TGrapheMeterScale::Standard);
    EXPECT_EQ(g.BorderStyle(), TBevelStyle::Lowered);
    EXPECT_FALSE(g.YellowToGray());
    EXPECT_FALSE(g.CalculerZones());
}

TEST_F(GaugeWidgets, ColoursFromTheOldPlatformsOrder)
{
    TGrapheMeter g;
    EXPECT_EQ(g.Couleur(CouleurJauge::Rouge), QColor(213, 13, 13));
    EXPECT_EQ(g.Couleur(CouleurJauge::Jaune), QColor(236, 238, 32));
    EXPECT_EQ(g.Couleur(CouleurJauge::Vert), QColor(58, 206, 58));
    EXPECT_EQ(g.Couleur(CouleurJauge::Gris), QColor(128, 128, 128));
    // 120 lies beyond AxeMax 100, so the arrow is expected in grey.
    remplir(g, "120");
    ASSERT_TRUE(g.CalculerZones());
    EXPECT_EQ(g.CouleurFleche(), QColor(128, 128, 128));
}

// The print image is 700 x 100 in every aspect and scale; the zones are on it,
// and a gauge that cannot be drawn gives a white image.
TEST_F(GaugeWidgets, PrintImage)
{
    TGrapheMeter g;
    remplir(g, "50");
    for (auto aspect : {TGrapheMeterAspect::Lineaire, TGrapheMeterAspect::Circulaire})
        for (auto echelle : {TGrapheMeterScale::Standard, TGrapheMeterScale::Logarithmique}) {
            g.SetAspect(aspect);
            g.SetEchelle(echelle);
            // The print image is 700 x 100 whatever the widget's own size (400 x 114 by default).
            const QImage image = g.CreerBitmap();
            EXPECT_EQ(image.size(), QSize(700, 100));
            EXPECT_GT(pixelsDeCouleur(image, g.Couleur(CouleurJauge::Rouge)), 100);
            EXPECT_GT(pixelsDeCouleur(image, g.Couleur(CouleurJauge::Vert)), 100);
        }
    // The bar runs the width less a margin on each side; the axis ends fall on it.
    EXPECT_GT(g.PositionX(0), 0);
    // The margins are equal: with a left margin m, the axis runs from x = m to x = 700 - m.
    EXPECT_EQ(g.PositionX(100), 700 - g.PositionX(0));
    // With AxeMin and AxeMax both 0 the axis is empty, and all 70000 pixels are expected white.
    g.SetData_AxeMax("0");
    const QImage blanche = g.CreerBitmap();
    EXPECT_EQ(blanche.size(), QSize(700, 100));
    EXPECT_EQ(pixelsDeCouleur(blanche, Qt::white), 700 * 100);
}

// The value text is the value itself: beyond the axis the arrow stops at the
// axis end in grey, but the text says how far and on which side.
TEST_F(GaugeWidgets, ValueBeyondTheAxisReadsAsItself)
{
    struct Cas {
        const char* valeur;
        const char* masque;
        QString texte;
        CouleurJauge fleche;
    } cas[] = {
        {"50", "0.0", "50.0", CouleurJauge::Vert},
        {"100", "0.0", "100.0", CouleurJauge::Rouge},       // on the axis end: no mark
        {"188.46", "0.0", QString::fromUtf8("188.5 \u00BB"), CouleurJauge::Gris},
        {"-3", "0.0", QString::fromUtf8("\u00AB -3.0"), CouleurJauge::Gris},
        {"150", "0", QString::fromUtf8("150 \u00BB"), CouleurJauge::Gris},
        {"", "0.0", QString::fromUtf8("non renseign\u00E9"), CouleurJauge::FondBouton},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.valeur);
        for (auto aspect : {TGrapheMeterAspect::Lineaire, TGrapheMeterAspect::Circulaire}) {
            TGrapheMeter g;
            remplir(g, c.valeur);
            g.SetFormatDonnees(c.masque);
            g.SetAspect(aspect);
            EXPECT_EQ(g.TexteValeur(), c.texte);
            // The empty case has no value, so its arrow colour is not checked.
            if (*c.valeur) {
                EXPECT_EQ(g.Zones().CouleurFleche, c.fleche);
            }
        }
    }
    TGrapheMeter g;
    remplir(g, "120");
    g.SetData_AxeMax("0");
    // A gauge that cannot be drawn shows no text, even though it has a value.
    EXPECT_EQ(g.TexteValeur(), "") << "nothing drawn, no text";
    // The free function applies the same rule with its own axis: 188.46 is above 150.
    EXPECT_EQ(TexteValeurJauge(188.46, 0, 150, "0.0"), "188.5 \u00BB");
}

// A value the ration's feeds do not give says so in words, on screen and in print,
// in the program's language.
TEST_F(GaugeWidgets, MissingValueSaysNotGivenInWords)
{
    TGrapheMeter g;
    // Text that does not parse as a number counts as missing, just like an empty value.
    for (auto [valeur, texte] : {std::pair{"", "non renseigné"}, {"abc", "non renseigné"}, {"57", "57.0"}}) {
        remplir(g, QString::fromUtf8(valeur));
        EXPECT_EQ(g.TexteValeur().toStdString(), texte) << valeur;
    }
    TTraductor traductor(std::string(VELANTIX_DATA_DIR) + "/Data/");
    traductor.ChargerLangue(LangueAnglais);
    // Installs the English translator as the global one; it must be reset before the local object
    // goes out of scope, and with no translator the French text seen above is used.
    Traductor = &traductor;
    remplir(g, "");
    EXPECT_EQ(g.TexteValeur().toStdString(), "not given");
    Traductor = nullptr;
}

// Painting smoke test over the aspects, scales and the gauge that cannot be drawn.
TEST_F(GaugeWidgets, PaintsEveryKind)
{
    TGrapheMeter g;
    g.resize(300, 200);
    for (const QString& valeur : {QString("50"), QString(""), QString("-30"), QString("150")})
        for (auto aspect : {TGrapheMeterAspect::Lineaire, TGrapheMeterAspect::Circulaire})
            for (auto echelle : {TGrapheMeterScale::Standard, TGrapheMeterScale::Logarithmique}) {
                remplir(g, valeur);
                g.SetAspect(aspect);
                g.SetEchelle(echelle);
                const QImage image = g.grab().toImage();
                // A missing value draws in the button-face colour instead of the red zone.
                EXPECT_GT(pixelsDeCouleur(image, g.Couleur(valeur.isEmpty() ? CouleurJauge::FondBouton
                                                                            : CouleurJauge::Rouge)),
                          50)
                    << valeur.toStdString();
            }
    g.SetData_AxeMin("10");
    // AxeMin equal to AxeMax gives an empty axis, drawn as grey hatching.
    g.SetData_AxeMax("10");
    const QImage impossible = g.grab().toImage();
    EXPECT_GT(pixelsDeCouleur(impossible, QColor(128, 128, 128)), 100); // the hatching
}

TEST_F(GaugeWidgets, FormulaGaugeTakesConstantsAtOnce)
{
    TFormuleGrapheMeter g;
    g.SetId_Recommandation("JaugeUFL");
    // A plain number is treated as a constant and copied into Data_AxeMax at once.
    g.SetFormule_AxeMax("150");
    EXPECT_EQ(g.Data_AxeMax(), "150");
    g.SetData_Valeur("12");
    // A formula with names leaves the existing Data_Valeur of "12" unchanged.
    g.SetFormule_Valeur("UFL_APPORT / 2");
    EXPECT_EQ(g.Formule_Valeur(), "UFL_APPORT / 2");
    EXPECT_EQ(g.Data_Valeur(), "12");
    g.SetFormule_Carence("-12");
    EXPECT_EQ(g.Data_Carence(), "-12");
    // A number in parentheses is not taken as a constant, so Data_Toxicite stays empty.
    g.SetFormule_Toxicite("(5)");
    EXPECT_EQ(g.Formule_Toxicite(), "(5)");
    EXPECT_EQ(g.Data_Toxicite(), "");
    g.SetFormule_NormaleMin("%BESOIN%*0.9");
    EXPECT_EQ(g.Data_NormaleMin(), "");
    // The same formula again changes nothing, even a Data_ text set meanwhile.
    g.SetFormule_AxeMin("10");
    EXPECT_EQ(g.Data_AxeMin(), "10");
    g.SetData_AxeMin("20");
    // Setting the formula it already has is a no-op, so the "20" set in between survives.
    g.SetFormule_AxeMin("10");
    EXPECT_EQ(g.Data_AxeMin(), "20");
    // Every formula feeds its own number.
    g.SetFormule_NormaleMax("60");
    g.SetFormule_Recommandation("55");
    g.SetFormule_Valeur("57");
    EXPECT_EQ(g.Data_NormaleMax(), "60");
    EXPECT_EQ(g.Data_Recommandation(), "55");
    EXPECT_EQ(g.Data_Valeur(), "57");
}

TEST(ResultPanelWidgets, PanelsFlowInRowsAndKeepTheirLabels)
{
    QWidget parent;
    parent.resize(330, 200);
    auto* conteneur = new TMvrPanelAutoAlign(&parent);
    EXPECT_EQ(conteneur->size(), parent.size());
    conteneur->AlignerPanneaux();
    // With no panels the used height is 0 and the used width 1.
    EXPECT_EQ(conteneur->HauteurUtile(), 0);
    EXPECT_EQ(conteneur->LargeurUtile(), 1);
    std::vector<TMvrPanelResultat*> panneaux;
    for (int i = 0; i < 4; ++i) {
        auto* p = new TMvrPanelResultat(conteneur);
        EXPECT_EQ(p->size(), QSize(110, 32));
        p->SetCritereResultat(QString("Critère %1").arg(i));
        p->SetCritereValeur(QString::number(10.5 * i));
        panneaux.push_back(p);
    }
    conteneur->AlignerPanneaux();
    // In a 330-wide container the panels are expected two to a row: 110 x 32 each, so two rows
    // give a height of 64 and a width of 2 x 110 + 1 = 221.
    const std::vector<QPoint> attendu = {{0, 0}, {110, 0}, {0, 32}, {110, 32}};
    for (std::size_t i = 0; i < panneaux.size(); ++i)
        EXPECT_EQ(panneaux[i]->pos(), attendu[i]) << i;
    EXPECT_EQ(conteneur->HauteurUtile(), 64);
    EXPECT_EQ(conteneur->LargeurUtile(), 221);
    // Resizing the parent resizes the container, which lays the panels out again.
    parent.show();
    parent.resize(400, 200);
    EXPECT_EQ(conteneur->width(), 400);
    // At 400 wide, three panels fit on a row, so panel 2 moves up to (220, 0).
    EXPECT_EQ(panneaux[2]->pos(), QPoint(220, 0));

    TMvrPanelResultat* p = panneaux[0];
    QLabel* valeur = p->LibelleValeur();
    EXPECT_EQ(valeur->y(), 17);
    EXPECT_EQ(p->LibelleCritere()->y(), 3);
    EXPECT_TRUE(valeur->font().bold());
    EXPECT_EQ(valeur->palette().color(QPalette::WindowText), QColor(0, 0, 128));
    p->SetCritereValeur("1234.5");
    // The value label is centred in the 110-pixel panel, at x = (110 - width) / 2.
    EXPECT_EQ(valeur->x(), (110 - valeur->width()) / 2);
    valeur->move(5, 17);
    // The same text again returns early, so the label keeps the position it was moved to.
    p->SetCritereValeur("1234.5"); // unchanged: not centred again
    EXPECT_EQ(valeur->x(), 5);
}

} // namespace
