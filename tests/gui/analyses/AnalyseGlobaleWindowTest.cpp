// The global ration window on a workbook of dairy cows, driven through the main
// window's command, F3, its squares and group titles, and its print.
#include "analyses/AnalyseGlobale.h"
#include "analyses/AnalyseQualitative.h"
#include "analyses/forms/FmAnalyseGlobale.h"
#include "analyses/forms/FmAnalyseVelantix.h"
#include "analyses/forms/FmSelectCriteresPrint.h"
#include "core/RatApplication.h"
#include "core/forms/Fenetres.h"
#include "core/forms/GrapheMeter.h"
#include "mainwindow/forms/FmQuantite.h"
#include "platform/dataset/Dataset.h"
#include "ration/DmRation.h"
#include "ration/RatFichierCumulRation.h"
#include "ration/RatFichierResultatRation.h"
#include "ration/RatParametres.h"

#include "Capture.h"
#include "AttenteModale.h"
#include "PdfText.h"
#include "ProgrammeFixture.h"

#include <QBarSet>
#include <QChartView>
#include <QFrame>
#include <QLabel>
#include <QLineSeries>
#include <QListWidget>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>

#include <cstdlib>
#include <filesystem>
#include <set>

namespace {

// Converts a std::string to QString so that texts from the model and from texte() can be compared
// with widget texts. QString::fromStdString reads the bytes as UTF-8, which keeps accented
// captions intact.
QString q(const std::string& s) { return QString::fromStdString(s); }

// Walks the dataset from first() to eof() and collects one LigneChiffres per row from NOM, APPORTS
// and RECO. Window tables and model rows can then be compared with a single ==. The cursor is left
// at eof, so callers that read a field afterwards are not on a data row.
std::vector<LigneChiffres> lignes(vx::Dataset& t)
{
    std::vector<LigneChiffres> v;
    // RECO is looked up once, before the loop. For tables without that column the third member
    // stays an empty string, and fieldByName is never asked for a missing field.
    const bool reco = t.findField("RECO") != nullptr;
    for (t.first(); !t.eof(); t.next())
        v.push_back({t.fieldByName("NOM").asString(), t.fieldByName("APPORTS").asString(),
                     reco ? t.fieldByName("RECO").asString() : std::string()});
    return v;
}

// Each test copies the calculation workbook, opens it and opens the global window from the menu.
// TearDown undoes all of this in reverse order.
class AnalyseGlobaleFenetre : public ProgrammeFixture {
protected:
    // The global and qualitative windows are closed first, and processEvents lets their close
    // events run. Only then is the workbook closed with fermer(), so no window is still reading
    // the ration's tables while they go away.
    void TearDown() override
    {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (qobject_cast<TFmAnalyseGlobale*>(w) || qobject_cast<TFmAnalyseVelantix*>(w))
                w->close();
        QCoreApplication::processEvents();
        fermer();
        QCoreApplication::processEvents();
        ProgrammeFixture::TearDown();
    }
    // The calculation workbook; the global window opened from the menu.
    TFmAnalyseGlobale* ouvrir()
    {
        // std::filesystem::copy_file throws if the target already exists. The fixture therefore
        // relies on each test calling ouvrir() once. Tests also work on a copy, so edits never
        // reach the source data.
        const std::string classeur = m_root + "Calcul.rat";
        std::filesystem::copy_file(std::string(VELANTIX_TEST_DATA) + "/workbooks/Calcul.rat", classeur);
        ouvrirFenetre(classeur);
        // ouvrirFenetre may fail a fatal assertion. Returning nullptr in that case lets each
        // test's ASSERT_NE stop it before any window is used.
        if (HasFatalFailure())
            return nullptr;
        declencher("acAnalyseGlobale");
        return TrouverFenetre<TFmAnalyseGlobale>();
    }
    // The main quantity window is activated first so that the F3 key press reaches it. The first
    // processEvents finishes the activation. The second runs the calculation and every window's
    // refresh before the test reads anything.
    void calculer()
    {
        FmQuantite->activateWindow();
        QCoreApplication::processEvents();
        QTest::keyClick(FmQuantite, Qt::Key_F3);
        QCoreApplication::processEvents();
    }
    // Computes the expected figures directly from the same total and result tables, the current
    // parameters, the ration number and the calculation type, without the window. The tests
    // compare the window against this result.
    static AnalyseGlobale modele()
    {
        return CalculerAnalyseGlobale({*DmRation->RatFichierCumulRation, *DmRation->RatFichierResultatRation,
                                       RatApp->ParametresCourants, RatApp->NoRation, RatApp->TypeCalcul});
    }
    // The current ration's intake emptied, as a ration never calculated has it.
    static void effacerIngestion()
    {
        // Finds the result row whose RES_LIBELLE is "1" and clears its RES_VALEUR between edit()
        // and post(). The ASSERT inside this static void helper only returns from the helper, so
        // callers wrap it in ASSERT_NO_FATAL_FAILURE.
        auto& res = *DmRation->RatFichierResultatRation;
        ASSERT_TRUE(res.locate("RES_LIBELLE", vx::Variant("1")));
        res.edit();
        res.fieldByName("RES_VALEUR").clear();
        res.post();
    }
    static void cliquer(QWidget* w)
    {
        // A left click with no modifiers at the widget's centre, followed by processEvents, so
        // whatever window the click opens is already shown.
        QTest::mouseClick(w, Qt::LeftButton, {}, w->rect().center());
        QCoreApplication::processEvents();
    }
    // The titles the qualitative window's print offers; the dialog cancelled.
    static std::vector<std::string> listeImpression(TFmAnalyseVelantix* f)
    {
        std::vector<std::string> titres;
        // The handler is armed before the click because the print button opens the selection
        // dialog modally. The handler copies every list entry in order and then cancels, so
        // nothing is printed.
        auto attente = quandModal<TFmSelectCriteresPrint>([&](TFmSelectCriteresPrint* d) {
            for (int i = 0; i < d->ListCriteres->count(); ++i)
                titres.push_back(d->ListCriteres->item(i)->text().toStdString());
            d->btAnnuler->click();
        });
        f->btImprimer->click();
        // Ends the wait for the modal dialog once the click has returned.
        arreter(attente);
        return titres;
    }
};

TEST_F(AnalyseGlobaleFenetre, UncalculatedThenF3ShowsTheFiguresOfTheModel)
{
    TFmAnalyseGlobale* f = ouvrir();
    ASSERT_NE(f, nullptr);
    EXPECT_TRUE(f->isVisible());
    // windowFlags() is a bit set. The test passes when the stays-on-top bit is among the flags.
    EXPECT_TRUE(f->windowFlags() & Qt::WindowStaysOnTopHint);
    EXPECT_EQ(f->windowTitle(), "Ration globale");
    EXPECT_EQ(f->PageControl1->tabText(0), "Synthèse");
    EXPECT_EQ(f->PageControl1->tabText(1), "Données chiffrées");
    // Not calculated: the panel covers the window, nothing to print.
    ASSERT_NO_FATAL_FAILURE(effacerIngestion());
    // After the intake value is emptied, Actualiser re-reads the ration and must show the blank
    // panel instead of figures.
    f->Actualiser();
    EXPECT_TRUE(f->pnCache1->isVisible());
    EXPECT_EQ(f->pnCache1->text(), q(texte(100097)));
    // The panel's geometry equals the window's own rect, so it hides every control, including the
    // tabs.
    EXPECT_EQ(f->pnCache1->geometry(), f->rect());
    EXPECT_FALSE(f->btImprimer->isEnabled());

    calculer();
    EXPECT_FALSE(f->pnCache1->isVisible());
    EXPECT_TRUE(f->btImprimer->isEnabled());
    // The model is computed after F3 so it reads the same tables the refresh just used.
    const AnalyseGlobale g = modele();
    ASSERT_TRUE(g.Calculee);
    EXPECT_EQ(lignes(f->TableProduction()).size(), 5u);
    EXPECT_EQ(lignes(f->TableResultats()).size(), 4u);
    EXPECT_EQ(lignes(f->TableAutres()).size(), 3u);
    // The rows are compared in order, name, figure and recommendation alike, so a reordered or
    // relabelled row fails the test.
    EXPECT_EQ(lignes(f->TableProduction()), g.Production);
    EXPECT_EQ(lignes(f->TableResultats()), g.Resultats);
    EXPECT_EQ(lignes(f->TableAutres()), g.Autres);
    EXPECT_FALSE(g.Production[0].Apports.empty());
    // The first production row's name is the formula of the TypeUF parameter followed by " (/Kg
    // MS)".
    EXPECT_EQ(g.Production[0].Nom, GetParamField(RatApp->ParametresCourants, "TypeUF", "PAR_FORMULE") + " (/Kg MS)");
    for (std::size_t i = 0; i < 5; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(f->Histos[i]->objectName(), BarresGlobales()[i].Barre);
        // Series i carries its value at position i. An untraced bar must have height 0, not the
        // model's height.
        EXPECT_EQ(f->Histos[i]->at(int(i)), g.Barres[i].Trace ? g.Barres[i].Hauteur : 0);
        // Each status maps to its colour through CouleurStatutGlobal, then through CouleurBGR,
        // before it is compared with the bar's colour.
        EXPECT_EQ(f->Histos[i]->color(), CouleurBGR(CouleurStatutGlobal(g.Barres[i].Statut)));
        EXPECT_EQ(f->LibellesHistos[i]->text(), q(g.Barres[i].Libelle));
    }
    // The first point of the reference line sits at 100, the full-cover height.
    EXPECT_EQ(f->Ligne100->at(0).y(), 100);
    for (std::size_t i = 0; i < 32; ++i)
        EXPECT_EQ(f->Carres[i]->palette().color(QPalette::Window), CouleurBGR(CouleurStatutGlobal(g.Carres[i])))
            << CarresGlobaux()[i].Nom;
    // The calculated cow's criteria are judged, calcium by its exact id; those its
    // feeds give no value for stay unknown, never good.
    EXPECT_EQ(std::string(CarresGlobaux()[12].Id), "CA");
    EXPECT_NE(g.Carres[12], TStatutGlobal::Inconnu);
    // At least 8 of the 32 squares must have a judged status on this calculated cow.
    EXPECT_GE(std::count_if(g.Carres.begin(), g.Carres.end(), [](TStatutGlobal s) { return s != TStatutGlobal::Inconnu; }), 8);
    // The total rows are left as the screens use them.
    EXPECT_TRUE(DmRation->RatFichierCumulRation->filtered());
    EXPECT_FALSE(DmRation->RatFichierCumulRation->controlsDisabled());

    // F3 again: figures nobody computed are replaced.
    auto& prod = f->TableProduction();
    // A figure and a label are overwritten with "x". F3 must therefore rewrite both, rather than
    // leave values it did not compute.
    prod.first();
    prod.edit();
    prod.fieldByName("APPORTS").setAsString("x");
    prod.post();
    f->LibellesHistos[1]->setText("x");
    calculer();
    // The comparison uses g from the first F3, since the data under the window has not changed.
    EXPECT_EQ(lignes(f->TableProduction()), g.Production);
    EXPECT_EQ(f->LibellesHistos[1]->text(), q(g.Barres[1].Libelle));

    // Asked for again: the same window.
    declencher("acAnalyseGlobale");
    // The second trigger of the action returns the same instance instead of opening another
    // window.
    EXPECT_EQ(TrouverFenetre<TFmAnalyseGlobale>(), f);
}

// Each drawn bar stands on its grey shadow: two pixels wider to the right and
// two higher, on the same base line; around it the chart's background.
TEST_F(AnalyseGlobaleFenetre, BarsStandOnTheirShadows)
{
    TFmAnalyseGlobale* f = ouvrir();
    ASSERT_NE(f, nullptr);
    calculer();
    QCoreApplication::processEvents();
    // The chart's viewport is grabbed into an image. RectHisto and OmbreHisto are then read as
    // pixel rectangles of that image.
    const QImage image = f->ZoneGraphe->viewport()->grab().toImage();
    // A pixel counts as shadow when each of its channels is within 23 of the shadow colour, so
    // shading close to that colour still matches.
    auto gris = [&](QPoint p) {
        const QColor c = image.pixelColor(p);
        const QColor o = TFmAnalyseGlobale::CouleurOmbreHisto;
        return std::abs(c.red() - o.red()) < 24 && std::abs(c.green() - o.green()) < 24
               && std::abs(c.blue() - o.blue()) < 24;
    };
    int tracees = 0;
    for (int i = 0; i < 5; ++i) {
        SCOPED_TRACE(i);
        const QRect barre = f->RectHisto(i);
        // An untraced bar has an empty rectangle and no shadow to check, so it is skipped.
        if (barre.isEmpty())
            continue;
        ++tracees;
        // adjusted(2, -2, 2, 0) moves the left and right edges 2 pixels right and the top 2 pixels
        // up, keeping the bottom. For example, bar left 10, top 50, right 29, bottom 99 gives
        // shadow left 12, top 48, right 31, bottom 99.
        EXPECT_EQ(f->OmbreHisto(i), barre.adjusted(2, -2, 2, 0));
        // A height above 4 keeps the middle row and the offsets below inside the bar.
        ASSERT_GT(barre.height(), 4);
        const int milieu = barre.center().y();
        // The shadow reaches right+2, so right+1 is shadow and right+5 is background. The shadow
        // starts at left+2, so left-2 shows no shadow.
        EXPECT_TRUE(gris({barre.right() + 1, milieu})) << "shadow right of the bar";
        EXPECT_FALSE(gris({barre.right() + 5, milieu})) << "background beyond the shadow";
        EXPECT_FALSE(gris({barre.left() - 2, milieu})) << "no shadow on the left";
        // Away from the dotted 100 % line.
        const double h = f->Histos[std::size_t(i)]->at(i);
        // Finds the pixel row of the 100 % line from the bar's value h. For example, bottom 200,
        // top 100 and h 125 give 200 - 100 * 100 / 125 = 120.
        const double y100 = barre.bottom() - (barre.bottom() - barre.top()) * 100 / h;
        // The check above the bar runs only when its top is more than 8 pixels from the dotted
        // line, so the dots cannot be mistaken for shadow.
        if (std::abs(barre.top() - y100) > 8) {
            // The shadow's top is top-2, so top-1 is shadow and top-5 is background.
            EXPECT_TRUE(gris({barre.center().x(), barre.top() - 1})) << "shadow above the bar";
            EXPECT_FALSE(gris({barre.center().x(), barre.top() - 5})) << "background above the shadow";
        }
    }
    EXPECT_GE(tracees, 3) << "the calculated cow has bars";
}

// A ration whose results are gone (a calculation that failed leaves none) is
// judged on nothing: no square keeps a status colour, no bar its height.
TEST_F(AnalyseGlobaleFenetre, RationWithoutResultsShowsNoStatusColour)
{
    TFmAnalyseGlobale* f = ouvrir();
    ASSERT_NE(f, nullptr);
    calculer();
    ASSERT_FALSE(f->pnCache1->isVisible());
    // The calcium square must first hold one of the three status colours; otherwise the later
    // check that no status colour remains would prove nothing.
    ASSERT_EQ(f->Carres[12]->objectName(), "sCA");
    const QColor statut = f->Carres[12]->palette().color(QPalette::Window);
    ASSERT_TRUE(statut == CouleurBGR(CouleurVertGlobal) || statut == CouleurBGR(CouleurJauneGlobal)
                || statut == CouleurBGR(CouleurRougeGlobal));

    ASSERT_NO_FATAL_FAILURE(effacerIngestion());
    f->Actualiser();
    EXPECT_TRUE(f->pnCache1->isVisible());
    EXPECT_FALSE(f->btImprimer->isEnabled());
    // The grey status is in the set too, so a square turned grey instead of uncoloured still
    // fails.
    const std::set<QRgb> statuts{CouleurBGR(CouleurVertGlobal).rgb(), CouleurBGR(CouleurJauneGlobal).rgb(),
                                 CouleurBGR(CouleurRougeGlobal).rgb(), CouleurBGR(CouleurGrisGlobal).rgb()};
    for (std::size_t i = 0; i < f->Carres.size(); ++i) {
        SCOPED_TRACE(CarresGlobaux()[i].Nom);
        const QColor c = f->Carres[i]->palette().color(QPalette::Window);
        EXPECT_EQ(statuts.count(c.rgb()), 0u);
        // Each square must show its parent's background, which means no colour of its own.
        EXPECT_EQ(c, f->Carres[i]->parentWidget()->palette().color(QPalette::Window));
    }
    for (std::size_t i = 0; i < f->Histos.size(); ++i) {
        EXPECT_EQ(f->Histos[i]->at(int(i)), 0) << i;
        EXPECT_TRUE(f->LibellesHistos[i]->text().isEmpty()) << i;
    }
}

TEST_F(AnalyseGlobaleFenetre, SquaresAndTitlesOpenTheQualitativePage)
{
    TFmAnalyseGlobale* f = ouvrir();
    ASSERT_NE(f, nullptr);
    calculer();
    // The square is found by object name, as a user would reach it, and must be 10 by 10 pixels
    // with the "Calcium" tooltip.
    QFrame* sCA = f->findChild<QFrame*>("sCA");
    ASSERT_NE(sCA, nullptr);
    EXPECT_EQ(sCA->size(), QSize(10, 10));
    EXPECT_EQ(sCA->toolTip(), "Calcium");
    cliquer(sCA);
    auto* qualitative = TrouverFenetre<TFmAnalyseVelantix>();
    ASSERT_NE(qualitative, nullptr);
    EXPECT_TRUE(qualitative->isVisible());
    EXPECT_EQ(qualitative->PageControl1->currentIndex(), 3);
    // Collects, in the table's order, the titles of the gauges on page 3. The print dialog of the
    // qualitative window must offer exactly these eight titles.
    std::vector<std::string> mineraux;
    for (const JaugeQualitative& j : JaugesQualitatives())
        if (j.Page == 3)
            mineraux.push_back(j.Titre);
    ASSERT_EQ(mineraux.size(), 8u);
    EXPECT_EQ(listeImpression(qualitative), mineraux);

    // Each group title and the squares of its group, on the same window.
    const std::pair<const char*, int> clics[] = {{"Label20", 5}, {"sPDI", 0}, {"Label17", 2}, {"sMo", 4},
                                                 {"Label13", 0}, {"sVitB1", 5}, {"Label19", 4}, {"sMETDI", 2}};
    for (const auto& [nom, page] : clics) {
        QWidget* w = f->findChild<QWidget*>(nom);
        ASSERT_NE(w, nullptr) << nom;
        cliquer(w);
        EXPECT_EQ(TrouverFenetre<TFmAnalyseVelantix>(), qualitative) << nom;
        EXPECT_EQ(qualitative->PageControl1->currentIndex(), page) << nom;
    }
}

TEST_F(AnalyseGlobaleFenetre, PrintsTheThreeTablesWithTheirTitles)
{
    TFmAnalyseGlobale* f = ouvrir();
    ASSERT_NE(f, nullptr);
    calculer();
    const std::string pdf = m_root + "Globale.pdf";
    // The output file is set so that the print writes a PDF, which pdfText then reads back as
    // text.
    f->FichierSortie = q(pdf);
    f->btImprimer->click();
    std::string imprime = pdfText(pdf);
    // The "fi" ligature of the print's font reads as one character.
    for (std::size_t p; (p = imprime.find("\xEF\xAC\x81")) != std::string::npos;)
        imprime.replace(p, 3, "fi");
    ASSERT_FALSE(imprime.empty());
    EXPECT_NE(imprime.find(DmRation->RatFichierRation->fieldByName("RAT_LIBELLE").asString()), std::string::npos)
        << imprime;
    EXPECT_NE(imprime.find("Ration globale"), std::string::npos) << imprime;
    for (int id : {4018, 4019, 4020, 4021, 4022, 35001})
        EXPECT_NE(imprime.find(texte(id)), std::string::npos) << id << "\n" << imprime;
    // Every row name and figure of the three tables must appear somewhere in the printed text.
    for (vx::Dataset* t : {&f->TableProduction(), &f->TableResultats(), &f->TableAutres()})
        for (const LigneChiffres& l : lignes(*t)) {
            EXPECT_NE(imprime.find(l.Nom), std::string::npos) << l.Nom;
            EXPECT_NE(imprime.find(l.Apports), std::string::npos) << l.Apports;
        }
    EXPECT_NE(imprime.find(f->TableProduction().fieldByName("RECO").asString()), std::string::npos);
    capturerPdf(pdf, "globale-page");
}

TEST_F(AnalyseGlobaleFenetre, GridsHandTheFocusToCloseAndTheWorkbookClosesTheWindow)
{
    TFmAnalyseGlobale* f = ouvrir();
    ASSERT_NE(f, nullptr);
    calculer();
    f->activateWindow();
    // The figures tab is shown before the focus is given to its grid, so the grid is visible when
    // it receives focus.
    f->PageControl1->setCurrentIndex(1);
    QCoreApplication::processEvents();
    f->dbgTableResultats->setFocus();
    QCoreApplication::processEvents();
    // The grid passes the focus on, so the close button ends up holding it.
    EXPECT_TRUE(f->btFermer->hasFocus());

    // With the modified flag cleared and a No answer queued for any question, closing the workbook
    // goes through without saving. The window must then be gone.
    DmRation->RatFichierRation->ModifiedFlag = false;
    m_ui.queueAnswer(vx::ui::ResultNo);
    declencher("acClasseurFermer");
    QCoreApplication::processEvents();
    EXPECT_EQ(TrouverFenetre<TFmAnalyseGlobale>(), nullptr);
}

// Pictures of the window for a look, when VELANTIX_CAPTURE is set.
TEST_F(AnalyseGlobaleFenetre, Pictures)
{
    // Without a capture folder the test is skipped rather than failed.
    if (!dossierCaptures())
        GTEST_SKIP() << "VELANTIX_CAPTURE not set";
    TFmAnalyseGlobale* f = ouvrir();
    ASSERT_NE(f, nullptr);
    // The first picture is taken before F3, as the window first opens.
    capturer(f, "globale-cache.png");
    calculer();
    capturer(f, "globale-synthese.png");
    f->PageControl1->setCurrentIndex(1);
    capturer(f, "globale-chiffres.png");
}

} // namespace
