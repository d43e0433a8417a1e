// The performance indices window on calculated workbooks, opened by the main
// window's command and refreshed by F3, with its print.
#include "analyses/IndicateursPerf.h"
#include "analyses/LectureRation.h"
#include "analyses/forms/FmIndicateursPerf.h"
#include "core/Edition.h"
#include "core/RatApplication.h"
#include "core/forms/Fenetres.h"
#include "mainwindow/forms/FmQuantite.h"
#include "platform/report/ReportTemplate.h"
#include "ration/DmRation.h"
#include "ration/RatFichierCumulRation.h"
#include "ration/RatFichierRation.h"
#include "ration/RatFichierResultatRation.h"

#include "Capture.h"
#include "PdfText.h"
#include "ProgrammeFixture.h"

#include <QBarSet>
#include <QFrame>
#include <QLabel>
#include <QPen>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>

#include <algorithm>
#include <filesystem>

namespace {

// Converts a std::string to a QString for comparisons with widget texts.
QString q(const std::string& s) { return QString::fromStdString(s); }

class IndicateursPerfFenetre : public ProgrammeFixture {
protected:
    // Each test works on its own copy of the calculation workbook in the test root.
    void SetUp() override
    {
        ProgrammeFixture::SetUp();
        m_classeur = m_root + "Calcul.rat";
        std::filesystem::copy_file(std::string(VELANTIX_TEST_DATA) + "/workbooks/Calcul.rat", m_classeur);
    }
    // The indices window is closed first, then the workbook. Events are processed between the
    // steps, so deferred closes run before the fixture tears down.
    void TearDown() override
    {
        if (TFmIndicateursPerf* f = TrouverFenetre<TFmIndicateursPerf>())
            f->close();
        QCoreApplication::processEvents();
        fermer();
        QCoreApplication::processEvents();
        ProgrammeFixture::TearDown();
    }
    // Activates the quantity window and sends it F3. Events are processed afterwards, so any
    // refresh it triggers runs before the test checks.
    void calculer()
    {
        FmQuantite->activateWindow();
        QCoreApplication::processEvents();
        QTest::keyClick(FmQuantite, Qt::Key_F3);
        QCoreApplication::processEvents();
    }
    // Runs the main window's command, then looks the window up. The result is null if no indices
    // window is open.
    TFmIndicateursPerf* ouvrir()
    {
        m_w->acIndicateursPerformanceExecute();
        QCoreApplication::processEvents();
        return TrouverFenetre<TFmIndicateursPerf>();
    }
    static QString texteDe(TFmIndicateursPerf* f, const std::string& nom)
    {
        QLabel* l = f->findChild<QLabel*>(q(nom));
        return l ? l->text() : QStringLiteral("<none>");
    }
    // The current ration's inputs read field by field, as a check on the window's own reading.
    static EntreesIndicateursPerf entrees()
    {
        // Each value is read from the current ration's cumulative row with the given code and
        // column, counting a missing value as 0. The milk figure comes from result code "7".
        auto& c = *DmRation->RatFichierCumulRation;
        auto v = [&](const char* code, const char* champ) {
            return LireValeurCumul(c, RatApp->NoRation, code, champ).value_or(0);
        };
        EntreesIndicateursPerf e;
        e.LAIT = LireValeurResultat(*DmRation->RatFichierResultatRation, RatApp->NoRation, "7").value_or(0);
        e.UFLb = v("3", "CRA_UFL"), e.PDIEb = v("3", "CRA_PDIE"), e.AGEb = v("3", "CRA_AGE");
        e.PRr = v("2", "CRA_PR"), e.PDIAr = v("2", "CRA_PDIA"), e.IFr = v("2", "CRA_IFIB"), e.LCr = v("2", "CRA_LC");
        e.LYSr = v("2", "CRA_LYSDI"), e.METr = v("2", "CRA_METDI");
        e.PDIEa = v("1", "CRA_PDIE"), e.AGEa = v("1", "CRA_AGE"), e.LCa = v("1", "CRA_LC");
        e.LYSs = v("0", "CRA_LYSDI"), e.METs = v("0", "CRA_METDI"), e.BIOs = v("0", "CRA_BIOPH");
        e.UFLe = v("5", "CRA_UFL"), e.PDIEe = v("5", "CRA_PDIE"), e.AGEe = v("5", "CRA_AGE");
        e.PRe = v("4", "CRA_PR"), e.PDIAe = v("4", "CRA_PDIA"), e.IFe = v("4", "CRA_IFIB"), e.LCe = v("4", "CRA_LC");
        e.LYSe = v("4", "CRA_LYSDI"), e.METe = v("4", "CRA_METDI");
        return e;
    }
    // Every text and bar of the window against the model on the ration's own figures.
    static void verifierFigures(TFmIndicateursPerf* f)
    {
        // The expected texts and bars are computed with CalculerIndicateursPerf from the inputs
        // read above, page by page and row by row.
        const auto pages = CalculerIndicateursPerf(entrees());
        for (std::size_t i = 0; i < pages.size(); ++i)
            for (const LigneIndicateur& l : pages[i].Lignes) {
                SCOPED_TRACE(l.NomBarre);
                EXPECT_EQ(texteDe(f, l.NomReco), q(l.TexteReco));
                EXPECT_EQ(texteDe(f, l.NomEcart), q(l.TexteEcart));
                EXPECT_EQ(texteDe(f, l.NomEffet), q(l.TexteEffet));
                // Only rows that have a step-effect label check its text.
                if (!l.NomEffetPas.empty()) {
                    EXPECT_EQ(texteDe(f, l.NomEffetPas), q(l.TexteEffetPas));
                }
                const TFmIndicateursPerf::Barre* b = f->BarreNommee(l.NomBarre);
                ASSERT_NE(b, nullptr);
                ASSERT_TRUE(l.Effet.has_value());
                // The expected bar comes from AfficherBarreEffet, given the page's base line x,
                // the row's effect, and the page's full scale and strict flag.
                const BarreEffet attendue =
                    AfficherBarreEffet(f->LignesBase[i]->x(), *l.Effet, pages[i].PleineEchelle, pages[i].Strict);
                EXPECT_EQ(b->Modele.Largeur, attendue.Largeur);
                EXPECT_EQ(b->Modele.Gauche, attendue.Gauche);
                EXPECT_EQ(b->Set->color(), QColor::fromRgb(attendue.Couleur));
                // The chart's bar: the width on the effect's side, on the row's own category.
                const int categorie = int(pages[i].Lignes.size()) - 1 - b->Rang;
                EXPECT_EQ(b->Set->at(categorie), (*l.Effet > 0 ? 1 : -1) * attendue.Largeur);
                // The shadow: a grey border a pixel wide around the bar.
                EXPECT_EQ(b->Set->pen().color(), QColor(0x80, 0x80, 0x80));
                // The pen is half of the shadow's extra width, so a shadow 2 px wider than the bar
                // gives a 1 px border.
                EXPECT_EQ(b->Set->pen().width(), (attendue.OmbreLargeur - attendue.Largeur) / 2);
            }
    }

    std::string m_classeur;
};

TEST_F(IndicateursPerfFenetre, CommandShowsTheThreePagesOfACalculatedDairyRation)
{
    ASSERT_NO_FATAL_FAILURE(ouvrirFenetre(m_classeur));
    calculer();
    ASSERT_EQ(RatApp->TypeCalcul, 1);
    TFmIndicateursPerf* f = ouvrir();
    ASSERT_NE(f, nullptr);
    EXPECT_TRUE(f->isVisible());
    EXPECT_EQ(f->objectName(), "FmIndicateursPerf");
    EXPECT_TRUE(f->windowFlags() & Qt::WindowStaysOnTopHint);
    EXPECT_EQ(f->windowTitle(), q(texte(1101)));
    EXPECT_EQ(onglets(f->PageControlIndices->tabBar()),
              (std::vector<QString>{q(texte(14000)), q(texte(14001)), q(texte(14002))}));
    EXPECT_EQ(f->PageControlIndices->currentIndex(), 0);
    EXPECT_FALSE(f->PanelCache->isVisible());
    EXPECT_TRUE(f->btPrint->isEnabled());
    EXPECT_EQ(texteDe(f, "lbEffet1"), q(texte(14005)) + " (L)");
    EXPECT_EQ(texteDe(f, "lbEffet23"), q(texte(14005)) + " (g)");
    EXPECT_EQ(texteDe(f, "lbBiophase"), q(texte(14015)));
    EXPECT_EQ(texteDe(f, "lbEffetPasTBIF"), "+1.50");
    // The ration must have a milk result, so the figures below are checked on computed inputs and
    // not on zeros.
    ASSERT_GT(entrees().LAIT, 0);
    verifierFigures(f);

    // The command again: the same window.
    m_w->acIndicateursPerformanceExecute();
    QCoreApplication::processEvents();
    // Counts the open top-level indices windows, leaving out any already closing.
    int fenetres = 0;
    for (QWidget* w : QApplication::topLevelWidgets())
        fenetres += qobject_cast<TFmIndicateursPerf*>(w) && !EstFenetreFermee(w) ? 1 : 0;
    EXPECT_EQ(fenetres, 1);
    EXPECT_EQ(TrouverFenetre<TFmIndicateursPerf>(), f);

    // The close button frees it.
    f->btFermer->click();
    QCoreApplication::processEvents();
    EXPECT_EQ(TrouverFenetre<TFmIndicateursPerf>(), nullptr);
}

TEST_F(IndicateursPerfFenetre, MenuStaysHiddenWhateverTheEdition)
{
    for (bool alternative : {false, true}) {
        SCOPED_TRACE(alternative);
        // The alternative edition is forced only while the optional holds it, and it is released
        // at the end of each pass.
        std::optional<EditionAlternativeForcee> edition;
        if (alternative)
            edition.emplace();
        ASSERT_NO_FATAL_FAILURE(ouvrirFenetre(m_classeur));
        calculer();
        ASSERT_EQ(RatApp->TypeCalcul, 1);
        EXPECT_FALSE(m_w->MenuItem("MenuIndicateursPerformance")->isVisible());
        // Closed between the passes, so the second pass opens the workbook afresh under the other
        // edition.
        fermer();
    }
}

TEST_F(IndicateursPerfFenetre, F3FillsAndRefreshesTheFigures)
{
    ASSERT_NO_FATAL_FAILURE(ouvrirFenetre(m_classeur));
    DmRation->RatFichierResultatRation->first();
    TFmIndicateursPerf* f = ouvrir();
    ASSERT_NE(f, nullptr);
    // The covering-panel checks run only if the ration has no milk result yet. A workbook already
    // holding results goes straight to the F3 checks.
    if (!LireValeurResultat(*DmRation->RatFichierResultatRation, RatApp->NoRation, "7")) {
        // Opened before any calculation: the panel says so and nothing prints.
        EXPECT_TRUE(f->PanelCache->isVisible());
        EXPECT_EQ(f->PanelCache->text(), q(texte(100097)));
        EXPECT_FALSE(f->btPrint->isEnabled());
    }
    calculer();
    EXPECT_FALSE(f->PanelCache->isVisible());
    EXPECT_TRUE(f->btPrint->isEnabled());
    verifierFigures(f);

    // Figures nobody computed are replaced by the next calculation.
    f->findChild<QLabel*>("rUFLPL")->setText("x");
    f->findChild<QLabel*>("rPLAGE")->setText("x");
    calculer();
    verifierFigures(f);
}

TEST_F(IndicateursPerfFenetre, PanelCoversThePagesOfAnotherProductionAndOfAnUncalculatedRation)
{
    // Ration 1 a dairy cow not calculated, ration 2 a growing bull (calculation type 3).
    const std::string classeur = classeurDix("Mixte.rat", 2, [](vx::Dataset& rat, int i) {
        troupeau(rat, i);
        // The second ration is turned into the young bull type used in the generator tests, so its
        // calculation type differs from the dairy ration's.
        if (i == 1) {
            rat.fieldByName("RAT_ESPECE").setAsInteger(20);
            rat.fieldByName("RAT_TYPERAT").setAsInteger(20470);
        }
    });
    ASSERT_NO_FATAL_FAILURE(ouvrirFenetre(classeur));
    TFmIndicateursPerf* f = ouvrir();
    ASSERT_NE(f, nullptr);
    ASSERT_EQ(RatApp->TypeCalcul, 1);
    EXPECT_TRUE(f->PanelCache->isVisible());
    EXPECT_EQ(f->PanelCache->text(), q(texte(100097)));
    // Over the pages, the buttons left free.
    EXPECT_EQ(f->PanelCache->geometry(), f->PageControlIndices->geometry());
    EXPECT_TRUE(f->btFermer->isVisible());
    EXPECT_FALSE(f->btPrint->isEnabled());

    FmQuantite->tsClasseur->setCurrentIndex(1);
    QCoreApplication::processEvents();
    ASSERT_EQ(RatApp->TypeCalcul, 3);
    EXPECT_TRUE(f->PanelCache->isVisible());
    EXPECT_EQ(f->PanelCache->text(), q(texte(100096)));
    EXPECT_FALSE(f->btPrint->isEnabled());
}

TEST_F(IndicateursPerfFenetre, ClosingTheWorkbookClosesTheWindow)
{
    ASSERT_NO_FATAL_FAILURE(ouvrirFenetre(m_classeur));
    calculer();
    ASSERT_NE(ouvrir(), nullptr);
    // The flag is cleared and a No answer is queued for a question the close may ask, so nothing
    // is saved and the workbook still closes.
    DmRation->RatFichierRation->ModifiedFlag = false;
    m_ui.queueAnswer(vx::ui::ResultNo);
    declencher("acClasseurFermer");
    QCoreApplication::processEvents();
    EXPECT_EQ(TrouverFenetre<TFmIndicateursPerf>(), nullptr);
}

TEST_F(IndicateursPerfFenetre, PrintsThreePagesWithTheEffectsAndTheirBars)
{
    ASSERT_NO_FATAL_FAILURE(ouvrirFenetre(m_classeur));
    calculer();
    TFmIndicateursPerf* f = ouvrir();
    ASSERT_NE(f, nullptr);
    const std::string pdf = m_root + "IndicPerf.pdf";
    f->FichierSortie = q(pdf);
    f->btPrint->click();
    const std::string imprime = pdfText(pdf);
    ASSERT_FALSE(imprime.empty());
    // Three form feeds are expected, for the three printed pages.
    EXPECT_EQ(std::count(imprime.begin(), imprime.end(), '\f'), 3) << imprime;
    for (int id : {1101, 14000, 14001, 14002, 14015, 35001})
        EXPECT_NE(imprime.find(texte(id)), std::string::npos) << id;
    // Each page's title once: the heading the window repeats under its tab is not printed again.
    std::size_t page = 0;
    // Each page's text runs from after the previous form feed up to the next one. Its own title
    // must appear in it exactly once.
    for (int id : {14000, 14001, 14002}) {
        const std::size_t fin = imprime.find('\f', page);
        const std::string texte1 = imprime.substr(page, fin - page);
        std::size_t n = 0;
        for (std::size_t p = texte1.find(texte(id)); p != std::string::npos; p = texte1.find(texte(id), p + 1))
            ++n;
        EXPECT_EQ(n, 1u) << id << "\n" << texte1;
        page = fin + 1;
    }
    EXPECT_NE(imprime.find(DmRation->RatFichierRation->fieldByName("RAT_LIBELLE").asString()), std::string::npos);
    // Labels whose on-screen text must also appear somewhere in the print.
    for (const char* nom : {"rUFLPL", "rAGE50PL", "rPDIETP", "rMETDI01TP", "rADFTB", "rBIOPH20TB", "eTBBioph"}) {
        const QString t = texteDe(f, nom);
        ASSERT_FALSE(t.isEmpty()) << nom;
        EXPECT_NE(imprime.find(t.toStdString()), std::string::npos) << nom << " " << t.toStdString();
    }
    // Fixed texts of the window that the print must also carry.
    for (const char* fixe : {"+0.30", "+0.33", "+1.50", "-2 L", "+3.0g"})
        EXPECT_NE(imprime.find(fixe), std::string::npos) << fixe;
    capturerPdf(pdf, "indicperf-page", 70);
}

// The default data holds every text the window reads, and its print template a
// twin of every label, bar, shadow and base line, the bars inside their band.
TEST_F(IndicateursPerfFenetre, DefaultDataHoldsEveryTextAndTwin)
{
    ASSERT_NO_FATAL_FAILURE(ouvrirFenetre(m_classeur));
    // The text ids the window reads, plus 14000 to 14015. Each must be non-empty and free of the
    // undefined-text marker.
    std::vector<int> ids = {1101, 100096, 100097, 100127, 100131, 100039, 100000};
    for (int id = 14000; id <= 14015; ++id)
        ids.push_back(id);
    for (int id : ids) {
        const std::string t = texte(id);
        EXPECT_FALSE(t.empty()) << id;
        EXPECT_EQ(t.find(TexteIndefini), std::string::npos) << id;
    }

    vx::report::ReportTemplate modele;
    std::string erreur;
    ASSERT_TRUE(vx::report::loadTemplateFile(std::string(VELANTIX_DATA_DIR) + "/Data/IndicPerf.rtm", modele, erreur))
        << erreur;
    TFmIndicateursPerf* f = ouvrir();
    ASSERT_NE(f, nullptr);
    int labels = 0;
    // Every label except the covering panel needs a template component named "pp" plus its object
    // name. More than 100 labels shows that the search really found the window's labels.
    for (const QLabel* l : f->findChildren<QLabel*>()) {
        if (l == f->PanelCache)
            continue;
        ++labels;
        EXPECT_NE(modele.findComponent("pp" + l->objectName().toStdString()), nullptr) << l->objectName().toStdString();
    }
    EXPECT_GT(labels, 100);
    for (const char* code : {"PL", "TP", "TB"})
        EXPECT_NE(modele.findComponent(std::string("ppLigneBase") + code), nullptr) << code;
    // Each indicator row's bar and its shadow must exist in the template as shape components.
    for (const PageIndicateursPerf& p : PagesIndicateursPerf())
        for (const LigneIndicateur& l : p.Lignes)
            for (const std::string& nom : {"pp" + l.NomBarre, "ppOmbre" + l.NomBarre}) {
                const vx::report::ReportComponent* c = modele.findComponent(nom);
                ASSERT_NE(c, nullptr) << nom;
                EXPECT_EQ(c->kind, vx::report::ComponentKind::Shape) << nom;
            }
    for (const char* nom : {"ppTab1", "ppTab2", "ppTab3", "ppLbTitre", "ppLbClasseur", "ppLabelClasseur",
                            "ppLbMentionLegale", "ppLabelVersion", "ppImageLogo"})
        EXPECT_NE(modele.findComponent(nom), nullptr) << nom;
}

// Pictures of the window for a look, when VELANTIX_CAPTURE is set.
TEST_F(IndicateursPerfFenetre, Pictures)
{
    // Skipped unless a capture folder is configured.
    if (!dossierCaptures())
        GTEST_SKIP() << "VELANTIX_CAPTURE not set";
    ASSERT_NO_FATAL_FAILURE(ouvrirFenetre(m_classeur));
    calculer();
    TFmIndicateursPerf* f = ouvrir();
    ASSERT_NE(f, nullptr);
    // Each of the three pages is selected and captured in turn.
    for (int page = 0; page < 3; ++page) {
        f->PageControlIndices->setCurrentIndex(page);
        capturer(f, QString("indicateurs-%1.png").arg(page));
    }
}

} // namespace
