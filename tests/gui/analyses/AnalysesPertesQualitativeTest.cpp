// The losses, drinking-water, major-minerals, trace-element and qualitative
// analysis windows on calculated workbooks, driven through the main window's
// commands and their own tabs, buttons and up-down.
#include "analyses/Abreuvement.h"
#include "analyses/LectureRation.h"
#include "analyses/forms/FmAnalyseAbreuvement.h"
#include "analyses/forms/FmAnalyseVelantix.h"
#include "analyses/forms/FmDeperditions.h"
#include "analyses/forms/FmMinerauxMajeurs.h"
#include "analyses/forms/FmOligoVitamines.h"
#include "analyses/forms/FmSelectCriteresPrint.h"
#include "analyses/forms/OuvrirAnalyse.h"
#include "calc/CalculRation.h"
#include "core/Edition.h"
#include "core/RatApplication.h"
#include "core/forms/Fenetres.h"
#include "core/forms/FormuleGrapheMeter.h"
#include "mainwindow/forms/FmQuantite.h"
#include "platform/text/NumberFormat.h"
#include "ration/DmRation.h"
#include "ration/RatFichierCumulRation.h"
#include "ration/RatFichierResultatRation.h"
#include "ration/RatParametres.h"

#include "Capture.h"
#include "AttenteModale.h"
#include "PdfText.h"
#include "ProgrammeFixture.h"

#include <QImage>
#include <QLabel>
#include <QPixmap>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSpinBox>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>

#include <algorithm>
#include <array>
#include <filesystem>
#include <map>

namespace {

// Same conversion as in the global window's tests: UTF-8 bytes to QString, for comparisons with
// widget texts.
QString q(const std::string& s) { return QString::fromStdString(s); }

// SetUp only copies the calculation workbook to m_classeur; each test opens it itself or builds
// its own workbook. TearDown closes every analysis window before the workbook.
class AnalysesPertesQualitative : public ProgrammeFixture {
protected:
    void SetUp() override
    {
        ProgrammeFixture::SetUp();
        m_classeur = m_root + "Calcul.rat";
        std::filesystem::copy_file(std::string(VELANTIX_TEST_DATA) + "/workbooks/Calcul.rat", m_classeur);
    }
    void TearDown() override
    {
        // dynamic_cast to TFmAnalyse catches every analysis window whatever its derived type.
        // Closing them before fermer() keeps them from reading tables that are being closed.
        for (QWidget* w : QApplication::topLevelWidgets())
            if (dynamic_cast<TFmAnalyse*>(w))
                w->close();
        QCoreApplication::processEvents();
        fermer();
        QCoreApplication::processEvents();
        ProgrammeFixture::TearDown();
    }
    // The calculation workbook open and calculated with F3.
    void ouvrirCalcule()
    {
        // ASSERT_NO_FATAL_FAILURE returns from this helper on failure, and callers wrap the helper
        // again to stop the test. Calculation only follows a successful open.
        ASSERT_NO_FATAL_FAILURE(ouvrirFenetre(m_classeur));
        calculer();
    }
    void calculer()
    {
        // F3 is sent to the activated main window. processEvents before it finishes the
        // activation, and after it lets every open window refresh.
        FmQuantite->activateWindow();
        QCoreApplication::processEvents();
        QTest::keyClick(FmQuantite, Qt::Key_F3);
        QCoreApplication::processEvents();
    }
    // The titles the gauge print offers, in its list's order; the dialog cancelled.
    static std::vector<std::string> listeImpression(TFmAnalyse* f)
    {
        std::vector<std::string> titres;
        // The handler is armed before the click because the dialog is modal. The list is read in
        // display order and the dialog is cancelled, so nothing is printed.
        auto attente = quandModal<TFmSelectCriteresPrint>([&](TFmSelectCriteresPrint* d) {
            for (int i = 0; i < d->ListCriteres->count(); ++i)
                titres.push_back(d->ListCriteres->item(i)->text().toStdString());
            d->btAnnuler->click();
        });
        f->btImprimer->click();
        arreter(attente);
        return titres;
    }
    static void cliquerOnglet(QTabWidget* pages, int index)
    {
        QTabBar* barre = pages->tabBar();
        // Clicks the tab's centre on the tab bar, so page changes go through the user's path,
        // including any handler on the click, rather than setCurrentIndex.
        QTest::mouseClick(barre, Qt::LeftButton, {}, barre->tabRect(index).center());
        QCoreApplication::processEvents();
    }
    // The points of the animal's drawing under the exported protein's caption and value.
    static int tracesSousExporte(TFmDeperditions* f, QLabel* animal)
    {
        const QImage dessin = animal->pixmap().toImage();
        const QRect texte = f->lbMAT->geometry().united(f->LblMatProd->geometry());
        // The area must be wider than 60 pixels. An empty or tiny area would count zero points
        // whatever the drawing.
        EXPECT_GT(texte.width(), 60);
        int traces = 0;
        for (int y = texte.top(); y <= texte.bottom(); ++y)
            for (int x = texte.left(); x <= texte.right(); ++x)
                traces += dessin.pixelColor(x, y) != QColor(Qt::white);
        return traces;
    }
    static double resultat(const char* code)
    {
        // A result missing for the current ration reads as 0, which the absorption panels treat as
        // "hide".
        return LireValeurResultat(*DmRation->RatFichierResultatRation, RatApp->NoRation, code).value_or(0);
    }

    std::string m_classeur;
};

TEST_F(AnalysesPertesQualitative, F3RefreshesEveryOpenWindow)
{
    ASSERT_NO_FATAL_FAILURE(ouvrirFenetre(m_classeur));
    // All four windows are opened before F3, so one calculation must refresh every one of them.
    auto* pertes = OuvrirFenetreAnalyse<TFmDeperditions>();
    auto* mineraux = OuvrirFenetreAnalyse<TFmMinerauxMajeurs>();
    auto* oligo = OuvrirFenetreAnalyse<TFmOligoVitamines>();
    auto* qualitative = OuvrirFenetreAnalyse<TFmAnalyseVelantix>();
    QCoreApplication::processEvents();
    // Figures nobody computed: the refresh must replace them.
    pertes->LblMATIng->setText("x");
    for (TFormuleGrapheMeter* j : {mineraux->fgmCA, oligo->fgmZn, qualitative->FormuleGrapheMeteAG})
        j->SetData_Valeur("-1");
    calculer();

    std::array<std::string, 12> moteur;
    // The engine's losses fill 12 texts. The first, the ingested protein, must be what the window
    // shows.
    CalculRation->CalculerDeperditions(moteur);
    ASSERT_FALSE(moteur[0].empty());
    EXPECT_EQ(pertes->LblMATIng->text(), q(moteur[0]));
    EXPECT_FALSE(pertes->pnCache->isVisible());
    // The expected calcium value is the gauge's own formula turned into text by the engine, so a
    // change of formula cannot break the check.
    EXPECT_EQ(mineraux->fgmCA->Data_Valeur(), q(CalculRation->FormuleEnTexte(mineraux->fgmCA->Formule_Valeur().toStdString())));
    EXPECT_EQ(oligo->fgmZn->Data_Valeur(), q(CalculRation->FormuleEnTexte("CUMUL_KGMS_ZN")));
    auto& cumuls = *DmRation->RatFichierCumulRation;
    ASSERT_TRUE(cumuls.locate("CRA_NOMCUMUL", vx::Variant(std::string("0"))));
    const vx::Field& ag = cumuls.fieldByName("CRA_AG");
    // A null CRA_AG on the total row "0" means the gauge shows an empty value; otherwise it shows
    // the formatted float.
    EXPECT_EQ(qualitative->FormuleGrapheMeteAG->Data_Valeur(), ag.isNull() ? QString() : q(vx::floatToStr(ag.asFloat())));
    // The absorption panels of the minerals window follow the results 21 to 23.
    for (auto [panneau, code] : {std::pair{mineraux->pnCARCa, "21"}, {mineraux->pnCARP, "22"}, {mineraux->pnCARMg, "23"}}) {
        const double v = resultat(code);
        EXPECT_EQ(panneau->isVisibleTo(mineraux), v > 0) << code;
        if (v > 0)
            EXPECT_EQ(panneau->text(), q(texte(100105) + " " + vx::formatFloat("0", v * 100) + " %")) << code;
    }
}

// The rumen balance under its title "(PDIN-PDIE)/UFL" is the difference per UFL,
// a deficit negative, in the losses window and the qualitative window alike,
// and the urea range is read from the same balance.
TEST_F(AnalysesPertesQualitative, RumenBalanceIsTheDifferencePerEnergyUnit)
{
    ASSERT_NO_FATAL_FAILURE(ouvrirCalcule());
    auto* pertes = OuvrirFenetreAnalyse<TFmDeperditions>();
    auto* qualitative = OuvrirFenetreAnalyse<TFmAnalyseVelantix>();
    QCoreApplication::processEvents();
    auto& cumuls = *DmRation->RatFichierCumulRation;
    ASSERT_TRUE(cumuls.locate("CRA_NOMCUMUL", vx::Variant(std::string("1"))));
    // The balance is read from the total row "1". For example, PDIN 1800, PDIE 2000 and UFL 20
    // give (1800 - 2000) / 20 = -10 per UFL.
    const double bilan = (cumuls.fieldByName("CRA_PDIN").asFloat() - cumuls.fieldByName("CRA_PDIE").asFloat())
                         / cumuls.fieldByName("CRA_UFL").asFloat();
    // A negative balance is required so that the sign of a deficit is actually exercised.
    ASSERT_LT(bilan, 0) << "the silage ration lacks rumen nitrogen";
    EXPECT_TRUE(pertes->LbPDIUF->text().contains("(PDIN-PDIE)/UFL")) << pertes->LbPDIUF->text().toStdString();
    EXPECT_EQ(pertes->LblEqRum->text(), q(vx::formatFloat("0.0", bilan)));
    // Milk urea, mg/l (Faverdin and Verite 1998): the PDI balance, the rumen balance
    // in g/day and the milk.
    const double pdin = cumuls.fieldByName("CRA_PDIN").asFloat(), pdie = cumuls.fieldByName("CRA_PDIE").asFloat();
    ASSERT_TRUE(cumuls.locate("CRA_NOMCUMUL", vx::Variant(std::string("3"))));
    const double besoin = cumuls.fieldByName("CRA_PDIE").asFloat();
    const double lait = DmRation->RatFichierRation->fieldByName("RAT_PRODLAIT").asFloat();
    // Row "3" holds the PDIE requirement. For example, PDIN 1800, PDIE 2000, requirement 1900 and
    // milk 30 give 10 × (10.9 - 2.8 - 7.8 + 11.1) = 114 mg/l.
    const double uree = 10 * (10.9 + 0.028 * (std::min(pdin, pdie) - besoin) + 0.039 * (pdin - pdie) + 0.37 * lait);
    // The urea value is rounded to one decimal through format and parse before ±63 is applied, so
    // the range comes from the shown value. For example, 114 gives [51.0-177.0]. std::max keeps
    // the lower bound at 0 or above.
    const double ureeAffichee = vx::strToFloat(vx::formatFloat("0.0", uree));
    EXPECT_EQ(pertes->LblTauxUree->text(), q("[" + vx::formatFloat("0.0", std::max(ureeAffichee - 63, 0.0)) + "-"
                                              + vx::formatFloat("0.0", ureeAffichee + 63) + "]"));
    // Both windows' gauges hold the same balance within 1e-6 and show it with one decimal.
    for (TFormuleGrapheMeter* j : {qualitative->fmgPDIUF, pertes->fmgPDIUF}) {
        SCOPED_TRACE(j->Titre().toStdString());
        EXPECT_TRUE(j->Titre().startsWith("(PDIN-PDIE)/UFL"));
        double v = 0;
        ASSERT_TRUE(vx::tryStrToFloat(j->Data_Valeur().toStdString(), v)) << j->Data_Valeur().toStdString();
        EXPECT_NEAR(v, bilan, 1e-6);
        EXPECT_EQ(j->TexteValeur(), q(vx::formatFloat("0.0", bilan)));
    }
}

// Each mineral gauge's title names the unit of what it shows: calcium and
// magnesium as the cover of their absorbable requirement, in percent; a value
// beyond the axis reads as itself, past the axis end, never as that end.
TEST_F(AnalysesPertesQualitative, MineralGaugesSayWhatTheyShow)
{
    ASSERT_NO_FATAL_FAILURE(ouvrirCalcule());
    auto* mineraux = OuvrirFenetreAnalyse<TFmMinerauxMajeurs>();
    auto* qualitative = OuvrirFenetreAnalyse<TFmAnalyseVelantix>();
    QCoreApplication::processEvents();
    std::vector<TFormuleGrapheMeter*> jauges{mineraux->fgmCA, mineraux->fgmMg};
    // The qualitative window's calcium and magnesium gauges are found by recommendation id. With
    // the two minerals-window gauges there must be exactly four.
    for (auto* j : qualitative->findChildren<TFormuleGrapheMeter*>())
        if (j->Id_Recommandation() == "Ca" || j->Id_Recommandation() == "Mg")
            jauges.push_back(j);
    ASSERT_EQ(jauges.size(), 4u);
    for (TFormuleGrapheMeter* j : jauges) {
        SCOPED_TRACE(j->objectName().toStdString() + " " + j->Titre().toStdString());
        const std::string nomLong =
            GetParamField(RatApp->ParametresCourants, j->Id_Recommandation().toStdString(), "PAR_NOMLONG");
        // The criterion's long name must contain "(%)", which makes it a cover in percent. The
        // gauge title must then carry a percent sign and no g/kg.
        ASSERT_NE(nomLong.find("(%)"), std::string::npos) << nomLong << ": the criterion is a cover in percent";
        EXPECT_TRUE(j->Titre().contains("%"));
        EXPECT_FALSE(j->Titre().contains("g/Kg", Qt::CaseInsensitive));
        double v = 0, axe = 0;
        ASSERT_TRUE(vx::tryStrToFloat(j->Data_Valeur().toStdString(), v));
        ASSERT_TRUE(vx::tryStrToFloat(j->Data_AxeMax().toStdString(), axe));
        const QString attendu = q(vx::formatFloat(j->FormatDonnees().toStdString(), v));
        // The value is formatted with the gauge's own pattern. Above the axis maximum, a space and
        // » are appended rather than the value being capped at the axis end.
        EXPECT_EQ(j->TexteValeur(), v > axe ? attendu + QString::fromUtf8(" \u00BB") : attendu);
    }
    // The other gauges of the minerals window name their unit too.
    for (TFormuleGrapheMeter* j : {mineraux->fgmP, mineraux->fgmNa, mineraux->fgmS, mineraux->fgmK, mineraux->fgmCl})
        EXPECT_TRUE(j->Titre().contains("g/kg")) << j->Titre().toStdString();
}

TEST_F(AnalysesPertesQualitative, QualitativePrintListFollowsThePage)
{
    ASSERT_NO_FATAL_FAILURE(ouvrirCalcule());
    auto* f = OuvrirFenetreAnalyse<TFmAnalyseVelantix>();
    QCoreApplication::processEvents();
    // Tab 1 is hidden in this window.
    EXPECT_FALSE(f->PageControl1->isTabVisible(1));
    const std::vector<std::string> rumen = {
        "(PDIN-PDIE)/UFL (g)", "Indice Fibrosité (min/Kg)", "Amidon total + sucre (%)", "NDF (Parois) (%)",
        "Phosphore (g/Kg)",    "Ligno-Cellulose (ADF) (%)", "Soufre (g/Kg)",            "CB (Cellulose brute) (%)"};
    EXPECT_EQ(listeImpression(f), rumen);
    // After a click on tab 4 the print list becomes the eight trace-element titles. Back on tab 0
    // it is the rumen list again, so the list follows the current page.
    cliquerOnglet(f->PageControl1, 4);
    EXPECT_EQ(listeImpression(f),
              (std::vector<std::string>{"Zinc (mg/Kg)", "Iode (mg/Kg)", "Cuivre (mg/Kg)", "Cobalt (mg/Kg)",
                                        "Manganèse (mg/Kg)", "Sélénium (mg/Kg)", "Fer (mg/Kg)", "Molybdène (mg/Kg)"}));
    cliquerOnglet(f->PageControl1, 0);
    EXPECT_EQ(listeImpression(f), rumen);
    // A page chosen by the program prints as one clicked; the hidden detail page is refused.
    f->AfficherPage(5);
    EXPECT_EQ(listeImpression(f), (std::vector<std::string>{"Vitamine A (millier d'UI/Kg)", "Vitamine E (UI/Kg)",
                                                            "Vitamine D3 (millier d'UI/Kg)", "Vitamine B1 (mg/Kg)"}));
    f->AfficherPage(1);
    EXPECT_EQ(f->PageControl1->currentIndex(), 5);
}

TEST_F(AnalysesPertesQualitative, ClosingTheWorkbookClosesTheQualitativeWindow)
{
    ASSERT_NO_FATAL_FAILURE(ouvrirCalcule());
    OuvrirFenetreAnalyse<TFmAnalyseVelantix>();
    OuvrirFenetreAnalyse<TFmDeperditions>();
    QCoreApplication::processEvents();
    // With the flag cleared and a No answer queued, the close goes through, and both the
    // qualitative and the losses windows must disappear with it.
    DmRation->RatFichierRation->ModifiedFlag = false;
    m_ui.queueAnswer(vx::ui::ResultNo);
    declencher("acClasseurFermer");
    QCoreApplication::processEvents();
    EXPECT_EQ(TrouverFenetre<TFmAnalyseVelantix>(), nullptr);
    EXPECT_EQ(TrouverFenetre<TFmDeperditions>(), nullptr);
}

// On the calculated dairy ration every gauge of the qualitative window shows a value or
// says in words that the feeds do not give it: never a bare "?".
TEST_F(AnalysesPertesQualitative, QualitativeGaugesShowAValueOrNotGiven)
{
    ASSERT_NO_FATAL_FAILURE(ouvrirCalcule());
    auto* qualitative = OuvrirFenetreAnalyse<TFmAnalyseVelantix>();
    QCoreApplication::processEvents();
    int valeurs = 0, absentes = 0;
    // findChildren of TGrapheMeter also returns every derived gauge, so all gauges of the window
    // are checked.
    for (TGrapheMeter* j : qualitative->findChildren<TGrapheMeter*>()) {
        const std::string t = j->TexteValeur().toStdString();
        EXPECT_NE(t, "?") << j->objectName().toStdString();
        // A gauge showing the words for "not given" is counted apart from those showing a value.
        if (t == texte(100290))
            ++absentes;
        else
            ++valeurs;
    }
    EXPECT_GT(valeurs, 0);
    // At least 21 gauges are checked in all, and the words compared are pinned to "non renseigné".
    EXPECT_GT(valeurs + absentes, 20);
    EXPECT_EQ(texte(100290), "non renseigné");
}

// A fresh install's dairy ration of library feeds: no gauge shows a bare "?"; the trace
// elements the library gives (Co, Cu, Fe, Mn, Zn) show their value per kg of the ration's
// dry matter; those it does not give say so in words.
TEST_F(AnalysesPertesQualitative, TraceElementGaugesReadTheLibraryFeeds)
{
    // Maize silage 32 % DM, soybean meal 48, barley, mineral 7-21-5 (tools/data/Aliments.txt).
    ASSERT_NO_FATAL_FAILURE(nouvelleRationDeLaBibliotheque(
        10020, 210020, "Vaches",
        [](vx::Dataset& rat) {
            // The animal is set before the ration is created; the list that follows gives the
            // ration's feeds.
            rat.fieldByName("RAT_PDSVIF").setAsFloat(650);
            rat.fieldByName("RAT_PRODLAIT").setAsFloat(28);
            rat.fieldByName("RAT_ETATCORP").setAsFloat(3);
            rat.fieldByName("RAT_STADE_LACT").setAsFloat(3);
        },
        {{3, 0}, {20, 2.5}, {17, 3}, {36, 0.2}}));
    // Messages are cleared before the calculation, so an empty list afterwards means the
    // calculation raised none.
    m_ui.clear();
    declencher("acRationCalculer");
    ASSERT_TRUE(m_ui.messages().empty()) << m_ui.lastMessage();
    auto* qualitative = OuvrirFenetreAnalyse<TFmAnalyseVelantix>();
    QCoreApplication::processEvents();
    std::map<std::string, std::string> textes;
    for (TFormuleGrapheMeter* j : qualitative->findChildren<TFormuleGrapheMeter*>()) {
        // Texts are keyed by recommendation id; a repeated id keeps the text of the last gauge
        // found.
        textes[j->Id_Recommandation().toStdString()] = j->TexteValeur().toStdString();
        EXPECT_NE(j->TexteValeur(), "?") << j->objectName().toStdString();
    }
    // The feeds give 3 to 18 mg Cu per kg DM (maize silage, soybean meal).
    double cu = 0;
    ASSERT_TRUE(vx::tryStrToFloat(textes["Cu"], cu)) << textes["Cu"];
    // Copper must parse as a number strictly between 3 and 18.
    EXPECT_GT(cu, 3);
    EXPECT_LT(cu, 18);
    for (const char* id : {"Co", "Fe", "Mn", "Zn"}) {
        double v = 0;
        EXPECT_TRUE(vx::tryStrToFloat(textes[id], v)) << id << " " << textes[id];
    }
    // Iodine, selenium and molybdenum must show the "not given" words, not a number or "?".
    for (const char* id : {"I", "Se", "Mo"})
        EXPECT_EQ(textes[id], texte(100290)) << id;
}

TEST_F(AnalysesPertesQualitative, MenuOpensTheLossesOnTheDairyCow)
{
    ASSERT_NO_FATAL_FAILURE(ouvrirCalcule());
    declencher("acAnalyseDeperditions");
    auto* f = TrouverFenetre<TFmDeperditions>();
    ASSERT_NE(f, nullptr);
    EXPECT_TRUE(f->isVisible());
    EXPECT_TRUE(f->windowFlags() & Qt::WindowStaysOnTopHint);
    // This edition: the nitrogen page only, no print.
    EXPECT_FALSE(f->btImprimer->isVisible());
    for (int i = 1; i < f->PageControl1->count(); ++i)
        EXPECT_FALSE(f->PageControl1->isTabVisible(i)) << i;
    EXPECT_TRUE(f->iVacheAzote->isVisible());
    EXPECT_FALSE(f->iBoeufAzote->isVisible());
    EXPECT_TRUE(f->lbTauxUree->isVisible());
    EXPECT_EQ(f->fgmUree->Id_Recommandation(), "TauxUree");
    EXPECT_FALSE(f->fgmUree->Data_Valeur().isEmpty());
    EXPECT_TRUE(f->LblTauxUree->text().startsWith('[')) << f->LblTauxUree->text().toStdString();
    EXPECT_TRUE(f->LblRendementMAT->text().endsWith('%'));
    EXPECT_EQ(f->lbPExporte->text(), q(texte(8077)));
    // The caption and its value are placed 14 pixels apart at fixed points on the cow picture.
    EXPECT_EQ(f->lbMAT->pos(), QPoint(335, 200));
    EXPECT_EQ(f->LblMatProd->pos(), QPoint(335, 214));
    // The exported protein and its value are written on white, clear of the cow.
    EXPECT_EQ(tracesSousExporte(f, f->iVacheAzote), 0) << "the drawing under " << f->lbMAT->text().toStdString();
}

// The first ration of the calculation workbook, F3, the losses window from the
// menu: what the cow eats leaves in her milk, urine and faeces, no more
// (2784.3 g of protein in, 930.0 + 944.9 + 909.4 out; the urine was 1200.9, 256 g
// more out than in), and her phosphorus likewise (72.3 in, 27.0 + 1.3 + 44.0 out).
TEST_F(AnalysesPertesQualitative, LossesBalanceOfTheFirstRationCloses)
{
    ASSERT_NO_FATAL_FAILURE(ouvrirCalcule());
    declencher("acAnalyseDeperditions");
    auto* f = TrouverFenetre<TFmDeperditions>();
    ASSERT_NE(f, nullptr);
    QCoreApplication::processEvents();
    ASSERT_FALSE(f->pnCache->isVisible());
    // Each label is paired with the exact text it must show.
    struct Ligne {
        QLabel* valeur;
        const char* attendu;
    } lignes[] = {
        {f->LblMATIng, "2784.3"}, {f->LblMatProd, "930.0"}, {f->LblMatUrinaire, "944.9"},
        {f->LblMatFecale, "909.4"}, {f->LblRendementMAT, "33.4%"}, {f->LblTauxUree, "[140.5-266.5]"},
        {f->LblPIngere, "72.3"}, {f->LblPExporte, "27.0"}, {f->LblPUrinaire, "1.3"}, {f->LblPFecal, "44.0"},
    };
    for (const Ligne& l : lignes)
        EXPECT_EQ(l.valeur->text().toStdString(), l.attendu) << l.valeur->objectName().toStdString();
    const auto v = [](QLabel* l) { return l->text().toDouble(); };
    // The protein quadruple and then the phosphorus quadruple: exported, urinary and faecal must
    // add up to ingested within 0.15. For example, 930.0 + 944.9 + 909.4 = 2784.3, and three
    // one-decimal roundings of up to 0.05 each stay inside that tolerance. No flow may be
    // negative.
    for (auto [ingere, exporte, urinaire, fecal] :
         {std::array{f->LblMATIng, f->LblMatProd, f->LblMatUrinaire, f->LblMatFecale},
          std::array{f->LblPIngere, f->LblPExporte, f->LblPUrinaire, f->LblPFecal}}) {
        SCOPED_TRACE(ingere->objectName().toStdString());
        EXPECT_NEAR(v(exporte) + v(urinaire) + v(fecal), v(ingere), 0.15);
        for (QLabel* l : {exporte, urinaire, fecal})
            EXPECT_GE(v(l), 0);
    }
}

TEST_F(AnalysesPertesQualitative, BullRationShowsTheBullAndNoUreaThenTheCowGaugeLoadsAtOnce)
{
    // Ration 1 a dairy cow, ration 2 a growing bull (calculation type 3).
    const std::string classeur = classeurDix("Mixte.rat", 2, [](vx::Dataset& rat, int i) {
        troupeau(rat, i);
        if (i == 1) {
            rat.fieldByName("RAT_ESPECE").setAsInteger(20);
            rat.fieldByName("RAT_TYPERAT").setAsInteger(20470);
        }
    });
    ASSERT_NO_FATAL_FAILURE(ouvrirFenetre(classeur));
    // Selecting the second tab makes the second ration current, whose calculation type must be 3.
    FmQuantite->tsClasseur->setCurrentIndex(1);
    QCoreApplication::processEvents();
    ASSERT_EQ(RatApp->TypeCalcul, 3) << courante() << " " << RatApp->TypeRation;
    auto* f = OuvrirFenetreAnalyse<TFmDeperditions>();
    QCoreApplication::processEvents();
    EXPECT_TRUE(f->iBoeufAzote->isVisible());
    EXPECT_FALSE(f->iVacheAzote->isVisible());
    // The bull shows no urea. The gauge is hidden and its formula was never loaded.
    EXPECT_TRUE(f->fgmUree->isHidden());
    EXPECT_FALSE(f->lbTauxUree->isVisible());
    EXPECT_TRUE(f->fgmUree->Formule_Valeur().isEmpty()); // never loaded
    EXPECT_EQ(f->lbPExporte->text(), q(texte(8078)));
    EXPECT_EQ(f->lbMAT->pos(), QPoint(327, 128));
    EXPECT_EQ(tracesSousExporte(f, f->iBoeufAzote), 0) << "the drawing under " << f->lbMAT->text().toStdString();

    // Back on the cow: the urea gauge regains its id and is loaded in the same refresh.
    FmQuantite->tsClasseur->setCurrentIndex(0);
    QCoreApplication::processEvents();
    ASSERT_EQ(RatApp->TypeCalcul, 1);
    EXPECT_TRUE(f->iVacheAzote->isVisible());
    EXPECT_FALSE(f->fgmUree->isHidden());
    EXPECT_EQ(f->fgmUree->Formule_Valeur(), q(GetParamField(RatApp->ParametresCourants, "TauxUree", "PAR_FORMULE")));
    EXPECT_EQ(f->fgmUree->Data_AxeMax(), "500");
}

TEST_F(AnalysesPertesQualitative, LossesCoverAnUnhandledTypeAndAnUncalculatedRation)
{
    // Same workbook build, with the second ration given another species and type.
    const std::string classeur = classeurDix("Chevre.rat", 2, [](vx::Dataset& rat, int i) {
        troupeau(rat, i);
        if (i == 1) {
            rat.fieldByName("RAT_ESPECE").setAsInteger(30);
            rat.fieldByName("RAT_TYPERAT").setAsInteger(30010);
        }
    });
    ASSERT_NO_FATAL_FAILURE(ouvrirFenetre(classeur));
    auto* f = OuvrirFenetreAnalyse<TFmDeperditions>();
    QCoreApplication::processEvents();
    // Not calculated yet.
    EXPECT_TRUE(f->pnCache->isVisible());
    EXPECT_EQ(f->pnCache->text(), q(texte(100097)));
    FmQuantite->tsClasseur->setCurrentIndex(1);
    QCoreApplication::processEvents();
    // For calculation type 7 the panel shows another text and covers the whole window.
    ASSERT_EQ(RatApp->TypeCalcul, 7);
    EXPECT_TRUE(f->pnCache->isVisible());
    EXPECT_EQ(f->pnCache->text(), q(texte(100096)));
    EXPECT_EQ(f->pnCache->geometry(), f->rect());
}

TEST_F(AnalysesPertesQualitative, WaterDialogFollowsItsUpDown)
{
    ASSERT_NO_FATAL_FAILURE(ouvrirCalcule());
    // The water from feeds is read from the results once, as every step shares it.
    const double eau = EauAliments(*DmRation->RatFichierResultatRation, RatApp->NoRation);
    struct Lu {
        int temperature;
        QString besoin, apport, total;
    };
    std::vector<Lu> lus;
    // The handler records three states: on opening, after 10 up steps and after 15 down steps. The
    // expected 15, 25 and 10 mean a start of 15 degrees and one degree per key.
    auto attente = quandModal<TFmAnalyseAbreuvement>([&](TFmAnalyseAbreuvement* d) {
        auto lire = [&] { lus.push_back({d->UpDown->value(), d->lbBesoin->text(), d->lbApportAliment->text(), d->LbTotal->text()}); };
        lire();
        for (int i = 0; i < 10; ++i)
            QTest::keyClick(d->edTemp, Qt::Key_Up);
        lire();
        for (int i = 0; i < 15; ++i)
            QTest::keyClick(d->edTemp, Qt::Key_Down);
        lire();
        d->btFermer->click();
    });
    declencher("acDistributionAbreuvement");
    arreter(attente);
    ASSERT_EQ(lus.size(), 3u);
    const int attendues[] = {15, 25, 10};
    for (std::size_t i = 0; i < lus.size(); ++i) {
        SCOPED_TRACE(lus[i].temperature);
        EXPECT_EQ(lus[i].temperature, attendues[i]);
        // Below 15 degrees the need is that of 15.
        const TextesAbreuvement t = CalculerAbreuvement(eau, CalculRation->BesoinEau(std::max(attendues[i], 15)));
        EXPECT_EQ(lus[i].besoin, q(t.Besoin));
        EXPECT_EQ(lus[i].apport, q(t.ApportAliment));
        EXPECT_EQ(lus[i].total, q(t.Total));
    }
    EXPECT_NE(lus[0].besoin, lus[1].besoin);
    EXPECT_EQ(lus[0].besoin, lus[2].besoin);
    // After the close button the dialog is gone.
    EXPECT_EQ(TrouverFenetre<TFmAnalyseAbreuvement>(), nullptr);
}

TEST_F(AnalysesPertesQualitative, LossesPrintTheNitrogenPageInTheOtherEdition)
{
    // The other edition is forced for the whole test, since the guard object lives until the test
    // returns.
    EditionAlternativeForcee edition;
    ASSERT_NO_FATAL_FAILURE(ouvrirCalcule());
    auto* f = OuvrirFenetreAnalyse<TFmDeperditions>();
    QCoreApplication::processEvents();
    EXPECT_TRUE(f->PageControl1->isTabVisible(1));
    EXPECT_TRUE(f->btImprimer->isEnabled());
    // The third tab holds gauges, and print must be disabled there; back on the first tab it is
    // enabled again.
    cliquerOnglet(f->PageControl1, 2);
    EXPECT_FALSE(f->btImprimer->isEnabled()); // the gauges do not print here
    cliquerOnglet(f->PageControl1, 0);
    ASSERT_TRUE(f->btImprimer->isEnabled());

    const std::string pdf = m_root + "Deper.pdf";
    // The print goes to a PDF whose text is searched for the page caption, the frame text and the
    // ration's name.
    f->FichierSortie = q(pdf);
    f->btImprimer->click();
    const std::string texteImprime = pdfText(pdf);
    EXPECT_NE(texteImprime.find(texte(8079)), std::string::npos) << texteImprime; // the page's caption
    EXPECT_NE(texteImprime.find(texte(35001)), std::string::npos) << texteImprime; // the frame
    EXPECT_NE(texteImprime.find(DmRation->RatFichierRation->fieldByName("RAT_LIBELLE").asString()), std::string::npos);
    capturerPdf(pdf, "deper-page");
}

// Pictures of the windows for a look, when VELANTIX_CAPTURE is set.
TEST_F(AnalysesPertesQualitative, Pictures)
{
    if (!dossierCaptures())
        GTEST_SKIP() << "VELANTIX_CAPTURE not set";
    ASSERT_NO_FATAL_FAILURE(ouvrirCalcule());
    auto photo = [](QWidget* w, const QString& nom) { capturer(w, nom + ".png"); };
    auto* pertes = OuvrirFenetreAnalyse<TFmDeperditions>();
    photo(pertes, "deperditions");
    auto* mineraux = OuvrirFenetreAnalyse<TFmMinerauxMajeurs>();
    photo(mineraux, "mineraux");
    mineraux->PageControl1->setCurrentIndex(2);
    photo(mineraux, "mineraux-digestibles");
    auto* oligo = OuvrirFenetreAnalyse<TFmOligoVitamines>();
    photo(oligo, "oligo");
    oligo->PageControl1->setCurrentIndex(1);
    photo(oligo, "oligo-2");
    auto* qualitative = OuvrirFenetreAnalyse<TFmAnalyseVelantix>();
    // Page 1 is left out because it is hidden in the qualitative window.
    for (int page : {0, 2, 3, 4, 5}) {
        qualitative->AfficherPage(page);
        photo(qualitative, QString("qualitative-%1").arg(page));
    }
    // The dialog is modal, so it is photographed from inside the handler before it is closed.
    auto attente = quandModal<TFmAnalyseAbreuvement>([&](TFmAnalyseAbreuvement* d) {
        photo(d, "abreuvement");
        d->btFermer->click();
    });
    declencher("acDistributionAbreuvement");
    arreter(attente);
}

} // namespace
