// The ruminal-activity and intestinal-supply windows on the calculation fixture
// workbook, driven through their own widgets and the main window's F3: gauges
// loaded from the production's parameters, acidosis figures and fatty-acid
// sectors from the totals, the gauge print to PDF with its frame.
#include "analyses/Acidose.h"
#include "analyses/SecteursAG.h"
#include "analyses/forms/FmActiviteRuminale.h"
#include "analyses/forms/FmApportIntestinaux.h"
#include "analyses/forms/FmSelectCriteresPrint.h"
#include "analyses/forms/OuvrirAnalyse.h"
#include "core/Edition.h"
#include "core/RatApplication.h"
#include "core/forms/FormuleGrapheMeter.h"
#include "platform/qt/DatasetTableModel.h"
#include "platform/qt/DbGrid.h"
#include "platform/text/NumberFormat.h"
#include "ration/DmRation.h"
#include "ration/RatFichierCumulRation.h"
#include "ration/RatFichierRation.h"
#include "ration/RatParametres.h"

#include "Capture.h"
#include "AttenteModale.h"
#include "PdfText.h"
#include "ProgrammeFixture.h"

#include <QChart>
#include <QChartView>
#include <QCoreApplication>
#include <QLabel>
#include <QListWidget>
#include <QPainter>
#include <QPieSeries>
#include <QPieSlice>
#include <QPushButton>
#include <QScrollBar>
#include <QTabWidget>
#include <QTest>

#include <algorithm>
#include <cstdlib>
#include <filesystem>

namespace {

class AnalyseFenetres : public ProgrammeFixture {
protected:
    void SetUp() override
    {
        ProgrammeFixture::SetUp();
        vx::FormatSettings::setDecimalSeparator('.');
        const std::string classeur = m_root + "Calcul.rat";
        std::filesystem::copy_file(std::string(VELANTIX_TEST_DATA) + "/workbooks/Calcul.rat", classeur);
        ASSERT_NO_FATAL_FAILURE(ouvrirFenetre(classeur));
        allerRation(0);
    }
    void TearDown() override
    {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (qobject_cast<TFmAnalyse*>(w))
                w->close();
        QCoreApplication::processEvents();
        ProgrammeFixture::fermer();
        QCoreApplication::processEvents();
        ProgrammeFixture::TearDown();
    }
    void allerRation(int onglet)
    {
        FmQuantite->tsClasseur->setCurrentIndex(onglet);
        QCoreApplication::processEvents();
    }
    // F3 as the user presses it in the main window (the analysis windows stay in
    // front but leave the keys to it).
    void calculer()
    {
        QApplication::setActiveWindow(m_w.get());
        QTest::keyClick(m_w.get(), Qt::Key_F3);
        QCoreApplication::processEvents();
    }
    template <class T>
    static T* jauge(QWidget* f, const char* nom)
    {
        T* j = f->findChild<T*>(QString::fromLatin1(nom));
        EXPECT_NE(j, nullptr) << nom;
        return j;
    }
    static double nombre(const QString& s) { return vx::strToFloat(s.toStdString()); }
    static vx::Dataset& cumuls() { return *DmRation->RatFichierCumulRation; }
    // The daily fatty acids of total row "1" of the current ration.
    static void poserAcidesGras(double ag, double sat, double mono, double poly)
    {
        vx::Dataset& c = cumuls();
        ASSERT_TRUE(c.locate("CRA_NOMCUMUL", vx::Variant("1")));
        ASSERT_TRUE(c.edit());
        c.fieldByName("CRA_AG").setAsFloat(ag);
        c.fieldByName("CRA_AGSATURE").setAsFloat(sat);
        c.fieldByName("CRA_AGMONO").setAsFloat(mono);
        c.fieldByName("CRA_AGPOLY").setAsFloat(poly);
        ASSERT_TRUE(c.post());
    }
    // The acidogenic and buffering powers of total row "0" of the current ration.
    static void poserPouvoirs(double pa, double pt, double ptm)
    {
        vx::Dataset& c = cumuls();
        ASSERT_TRUE(c.locate("CRA_NOMCUMUL", vx::Variant("0")));
        ASSERT_TRUE(c.edit());
        c.fieldByName("CRA_PA").setAsFloat(pa);
        c.fieldByName("CRA_PT").setAsFloat(pt);
        c.fieldByName("CRA_PTM").setAsFloat(ptm);
        c.fieldByName("CRA_AG").setAsFloat(30);
        ASSERT_TRUE(c.post());
    }
};

TEST_F(AnalyseFenetres, F3RefreshesGaugesAcidosisAndFattyAcidsOfTheOpenWindows)
{
    auto* rum = OuvrirFenetreAnalyse<TFmActiviteRuminale>();
    auto* intest = OuvrirFenetreAnalyse<TFmApportIntestinaux>();
    QCoreApplication::processEvents();
    EXPECT_EQ(OuvrirFenetreAnalyse<TFmActiviteRuminale>(), rum); // one window per class
    EXPECT_TRUE(rum->isVisible());
    EXPECT_TRUE(rum->windowFlags() & Qt::WindowStaysOnTopHint);
    EXPECT_EQ(rum->size(), QSize(531, 399));

    // Figures no refresh would leave: F3 must replace them all.
    auto* ifib = jauge<TFormuleGrapheMeter>(rum, "fmgIF");
    auto* ar = jauge<TGrapheMeter>(rum, "gmAM");
    auto* pdia = jauge<TFormuleGrapheMeter>(intest, "fgmPDIA");
    ifib->SetData_Valeur("9999");
    ar->SetData_Valeur("9999");
    pdia->SetData_Valeur("9999");
    intest->Panneaux["pnAG"]->setText("x");
    auto* sansId = jauge<TFormuleGrapheMeter>(intest, "fgmLait1"); // no id: the refresh leaves it alone
    sansId->SetData_AxeMax("7");
    sansId->SetData_Valeur("3");
    calculer();
    EXPECT_EQ(sansId->Data_AxeMax(), "7");
    EXPECT_EQ(sansId->Data_Valeur(), "3");

    // The formula gauge takes its row of the production's parameters.
    EXPECT_FALSE(ifib->Formule_Valeur().isEmpty());
    EXPECT_NE(ifib->Data_Valeur(), "9999");
    EXPECT_EQ(ifib->Data_NormaleMin(), "35"); // the row's number as it stands
    EXPECT_NE(pdia->Data_Valeur(), "9999");
    EXPECT_FALSE(pdia->Data_Valeur().isEmpty());

    // The fixture's feeds carry no acidogenic power: the acidosis gauges show nothing.
    EXPECT_FALSE(LireDonneesAcidose(cumuls()).has_value());
    EXPECT_TRUE(ar->Data_Valeur().isEmpty());
    // With the powers in the supplies per kg of dry matter, the next refresh shows
    // the model's figures.
    ASSERT_NO_FATAL_FAILURE(poserPouvoirs(10, 20, 40));
    ASSERT_NO_FATAL_FAILURE(poserAcidesGras(40, 25, 10, 5));
    m_w->ActualiserFenetresOuvertes();
    const auto donnees = LireDonneesAcidose(cumuls());
    ASSERT_TRUE(donnees.has_value());
    const IndicateursAcidose attendu = CalculerAcidose(*donnees, RatApp->TypeRation);
    const std::pair<const char*, double> acidose[] = {{"gmPAH", attendu.PAH}, {"gmPTH", attendu.PTH},
                                                      {"gmAR", attendu.AR},   {"gmPAM", attendu.PAM},
                                                      {"gmPTM", attendu.PTMet}, {"gmAM", attendu.AM}};
    for (const auto& [nom, v] : acidose)
        EXPECT_NEAR(nombre(jauge<TGrapheMeter>(rum, nom)->Data_Valeur()), v, 1e-9 * std::max(1.0, std::abs(v))) << nom;

    // The half-disc follows the daily fatty acids of total row "1".
    const int no = DmRation->RatFichierRation->fieldByName("RAT_NORAT").asInteger();
    const auto ag = LireAcidesGras(cumuls(), no);
    ASSERT_TRUE(ag.has_value());
    SecteursAG attendus;
    RemplirSecteursAG(attendus, ag);
    ASSERT_FALSE(attendus.Vide()) << "the fixture's fatty acids should hold together";
    for (std::size_t i = 0; i < 3; ++i)
        EXPECT_DOUBLE_EQ(intest->Secteurs().Secteurs()[i].Pourcentage, attendus.Secteurs()[i].Pourcentage);
    auto* serie = qobject_cast<QPieSeries*>(intest->Image2->chart()->series().value(0));
    ASSERT_NE(serie, nullptr);
    EXPECT_EQ(serie->count(), 3);
    EXPECT_TRUE(intest->LegendeTexte[0]->text().endsWith(
        QString::fromStdString(" (" + vx::formatFloat("0.0", attendus.Secteurs()[0].Pourcentage) + "%)")));
    // Fatty acids per day from the 30 g per kg of dry matter of row "0".
    EXPECT_EQ(intest->Panneaux["pnAG"]->text().toStdString(), "(300.0 g/" + Texte(100141) + ")");
    // The milk fatty-acid page is never offered.
    EXPECT_FALSE(intest->PageControl1->isTabVisible(intest->PageControl1->indexOf(intest->tsAcidesGrasLait)));
    EXPECT_TRUE(m_ui.errorBoxes().empty());
}

TEST_F(AnalyseFenetres, NoTotalRowsEmptiesAcidosisAndGreysTheHalfDisc)
{
    auto* rum = OuvrirFenetreAnalyse<TFmActiviteRuminale>();
    auto* intest = OuvrirFenetreAnalyse<TFmApportIntestinaux>();
    calculer();
    ASSERT_NO_FATAL_FAILURE(poserPouvoirs(10, 20, 40));
    ASSERT_NO_FATAL_FAILURE(poserAcidesGras(40, 25, 10, 5));
    rum->Actualiser();
    intest->Actualiser();
    ASSERT_FALSE(jauge<TGrapheMeter>(rum, "gmAR")->Data_Valeur().isEmpty());
    ASSERT_FALSE(intest->Secteurs().Vide());
    // The totals of the ration emptied, as before any calculation.
    vx::Dataset& c = cumuls();
    for (c.first(); !c.eof(); c.next()) {
        c.edit();
        c.fieldByName("CRA_PA").clear();
        c.fieldByName("CRA_AG").clear();
        c.post();
    }
    rum->Actualiser();
    intest->Actualiser();
    for (const char* nom : {"gmPAH", "gmPTH", "gmAR", "gmPAM", "gmPTM", "gmAM"})
        EXPECT_TRUE(jauge<TGrapheMeter>(rum, nom)->Data_Valeur().isEmpty()) << nom;
    EXPECT_TRUE(intest->Secteurs().Vide());
    auto* serie = qobject_cast<QPieSeries*>(intest->Image2->chart()->series().value(0));
    ASSERT_NE(serie, nullptr);
    ASSERT_EQ(serie->count(), 1);
    EXPECT_EQ(serie->slices()[0]->label(), "?");
    EXPECT_EQ(serie->slices()[0]->brush().style(), Qt::BDiagPattern);
}

TEST_F(AnalyseFenetres, MalformedFormulaAndMissingRowLeaveOnlyTheirGauge)
{
    auto* rum = OuvrirFenetreAnalyse<TFmActiviteRuminale>();
    calculer();
    TRatParametres& par = *RatApp->ParametresCourants;
    const vx::Variant cle[] = {vx::Variant("IFIB"), vx::Variant(100)};
    ASSERT_TRUE(par.locate("PAR_ID;PAR_CODETYPE", std::span<const vx::Variant>(cle)));
    par.edit();
    par.fieldByName("PAR_FORMULE").setAsString("%CUMUL_KGMS_IFIB%)*2");
    par.post();
    auto* ifib = jauge<TFormuleGrapheMeter>(rum, "fmgIF");
    auto* lc = jauge<TFormuleGrapheMeter>(rum, "fmgLC");
    auto* pr = jauge<TFormuleGrapheMeter>(rum, "fmgPR");
    const QString lcAvant = lc->Data_NormaleMin();
    ASSERT_FALSE(lcAvant.isEmpty());
    lc->SetData_NormaleMin("9999"); // what a stopped refresh would leave
    pr->SetId_Recommandation("SansLigne");
    m_ui.clear();

    // The refresh that follows a calculation or a change of ration.
    m_w->ActualiserFenetresOuvertes();
    EXPECT_TRUE(ifib->Data_Valeur().isEmpty());
    EXPECT_EQ(ifib->Data_NormaleMin(), "35"); // the row's number as it stands // the row's other data are loaded
    EXPECT_EQ(lc->Data_NormaleMin(), lcAvant);    // the other gauges are loaded too
    ASSERT_EQ(m_ui.errorBoxes().size(), 1u);     // one message for the refresh
    EXPECT_EQ(m_ui.errorBoxes()[0], Texte(100081));
    // No row of that id: no thresholds, no value.
    EXPECT_TRUE(pr->Data_Valeur().isEmpty());
    EXPECT_TRUE(pr->Data_AxeMin().isEmpty());
    EXPECT_TRUE(pr->Data_AxeMax().isEmpty());
    EXPECT_TRUE(pr->Formule_Valeur().isEmpty());
}

TEST_F(AnalyseFenetres, ValueDetailTitlesTotalsAndScrollingTogether)
{
    auto* rum = OuvrirFenetreAnalyse<TFmActiviteRuminale>();
    calculer();
    rum->PageControl1->setCurrentWidget(rum->tsDetailvaleur);
    QCoreApplication::processEvents();
    vx::qt::DbGrid& d = *rum->dbgValeurDetail;
    vx::qt::DbGrid& c = *rum->dbgValeurCumul;
    ASSERT_EQ(d.columnCount(), 19);
    ASSERT_EQ(c.columnCount(), 19);
    for (int i = 0; i < d.columnCount(); ++i) {
        EXPECT_EQ(d.column(i).fieldName.substr(4), c.column(i).fieldName.substr(4));
        EXPECT_EQ(d.column(i).width, 60);
    }
    EXPECT_EQ(d.column(0).fieldName, "DRA_KGMS");
    const int k = int(std::find(RatApp->ChampsAliment.begin(), RatApp->ChampsAliment.end(), "PMS") -
                      RatApp->ChampsAliment.begin());
    auto titre = [](int id) { return QString::fromStdString(Texte(id)).replace("\r\n", "\n").replace('\r', '\n'); };
    EXPECT_EQ(d.column(2).title, titre(304000 + k));
    EXPECT_EQ(c.column(2).title, titre(306000 + k));
    // Total-row labels are texts 310000 + code.
    vx::qt::DbGrid& t = *rum->dbgTitreValeurCumul;
    ASSERT_GT(t.gridModel().rowCount(), 0);
    const QString code = t.gridModel().value(0, "CRA_NOMCUMUL").string().c_str();
    EXPECT_EQ(t.gridModel().data(t.gridModel().index(0, 1), Qt::DisplayRole).toString(), QString::fromStdString(Texte(310000 + code.toInt())));
    // The totals panel holds the total rows and the titles.
    const int n = cumuls().recordCount();
    EXPECT_GE(rum->pnCumul->height(), HauteurLigneGrille() * (n + 2));
    // The totals follow the lines' widths and sideways scrolling.
    EXPECT_EQ(c.masterGrid(), &d);
    d.setColumnWidth(3, 90);
    EXPECT_EQ(c.column(3).width, 90);
    const int milieu = d.horizontalScrollBar()->maximum() / 2;
    ASSERT_GT(milieu, 1);
    d.horizontalScrollBar()->setValue(milieu);
    EXPECT_EQ(c.horizontalScrollBar()->value(), milieu);
}

class ImpressionAnalyse : public AnalyseFenetres {
protected:
    // Opens the print choice of the window and lets act answer it.
    void imprimer(TFmAnalyse* f, std::function<void(TFmSelectCriteresPrint*)> act)
    {
        bool vu = false;
        auto timer = quandModal<TFmSelectCriteresPrint>([&](TFmSelectCriteresPrint* d) {
            vu = true;
            act(d);
        });
        f->btImprimer->click();
        arreter(timer);
        EXPECT_TRUE(vu);
    }
    static std::vector<std::string> liste(TFmSelectCriteresPrint* d)
    {
        std::vector<std::string> v;
        for (int i = 0; i < d->ListCriteres->count(); ++i)
            v.push_back(d->ListCriteres->item(i)->text().toStdString());
        return v;
    }
    std::string pdf() const { return m_root + "analyse.pdf"; }
};

TEST_F(ImpressionAnalyse, TickedGaugesPrintInTagOrderWithTheirValuesAndTheFrame)
{
    auto* rum = OuvrirFenetreAnalyse<TFmActiviteRuminale>();
    calculer();
    // Two gauges of one title: the print removes the one unticked, not the first of that title.
    jauge<TGrapheMeter>(rum, "fmgCB")->SetTitre("Titre en double");
    jauge<TGrapheMeter>(rum, "fmgADL")->SetTitre("Titre en double");
    jauge<TGrapheMeter>(rum, "fmgADL")->SetData_Valeur("12.345");
    jauge<TGrapheMeter>(rum, "fmgCB")->SetData_Valeur("");
    jauge<TGrapheMeter>(rum, "fmgS")->hide(); // hidden: never offered
    std::vector<std::string> titres;
    imprimer(rum, [&](TFmSelectCriteresPrint* d) {
        titres = liste(d);
        EXPECT_EQ(d->lbTypeAnalyse->text(), rum->windowTitle());
        EXPECT_EQ(d->taPrint->recordCount(), int(titres.size()));
        // Unticking every item disables the button; ticking one back enables it.
        for (int i = 0; i < d->ListCriteres->count(); ++i)
            d->ListCriteres->item(i)->setCheckState(Qt::Unchecked);
        EXPECT_FALSE(d->btValider->isEnabled());
        d->ListCriteres->item(0)->setCheckState(Qt::Checked);
        EXPECT_TRUE(d->btValider->isEnabled());
        // Print the first, the ADL gauge (tag 111, before CB's 112) and the two
        // acidosis gauges; CB, its twin by title, stays out.
        const int n = d->ListCriteres->count();
        const int adl = int(std::find(titres.begin(), titres.end(), "Titre en double") - titres.begin());
        for (int i = 0; i < n; ++i) {
            const bool garder = i == 0 || i == adl || i >= n - 2;
            d->ListCriteres->item(i)->setCheckState(garder ? Qt::Checked : Qt::Unchecked);
        }
        d->FichierSortie = QString::fromStdString(pdf());
        d->btValider->click();
    });
    // Tags 101..114 less the hidden S gauge (106) and the never-printed ones (tag 0).
    const std::vector<std::string> attendus = {Texte(8008), Texte(8009), rum->fmgPDIUF->Titre().toStdString(),
                                               Texte(8011), Texte(8012), Texte(8014), Texte(8015), Texte(8016),
                                               Texte(8017), "Titre en double", "Titre en double", Texte(8024),
                                               Texte(8028)};
    EXPECT_EQ(titres, attendus);
    ASSERT_TRUE(std::filesystem::exists(pdf()));
    const std::string texte = pdfText(pdf());
    const std::size_t premier = texte.find(Texte(8008));
    const std::size_t double_ = texte.find("Titre en double");
    const std::size_t ar = texte.find(Texte(8024));
    ASSERT_NE(premier, std::string::npos) << texte;
    ASSERT_NE(double_, std::string::npos) << texte;
    ASSERT_NE(ar, std::string::npos) << texte;
    EXPECT_LT(premier, double_);
    EXPECT_LT(double_, ar);
    EXPECT_EQ(texte.find("Titre en double", double_ + 1), std::string::npos) << texte; // the unticked twin went
    EXPECT_NE(texte.find("12.3"), std::string::npos) << texte;                          // ADL's value, its mask "0.0"
    EXPECT_EQ(texte.find(Texte(8009)), std::string::npos) << texte;
    EXPECT_EQ(texte.find(Texte(8013)), std::string::npos) << texte;
    // The frame and the headings.
    for (int id : {35001, 35002, 35023, 100118, 35018, 35021, 35022})
        EXPECT_NE(texte.find(Texte(id)), std::string::npos) << id << "\n" << texte;
    EXPECT_NE(texte.find("Calcul"), std::string::npos) << texte; // the workbook's name
    EXPECT_NE(texte.find(rum->windowTitle().toStdString()), std::string::npos) << texte;
    EXPECT_NE(texte.find(DmRation->RatFichierRation->fieldByName("RAT_LIBELLE").asString()), std::string::npos);
    EXPECT_TRUE(m_ui.errorBoxes().empty());
    copierCapture(pdf(), "analyse.pdf");
}

// Pictures of the windows' pages for a look, their caption drawn above them.
TEST_F(AnalyseFenetres, Pictures)
{
    if (!dossierCaptures())
        GTEST_SKIP() << "VELANTIX_CAPTURE not set";
    calculer();
    ASSERT_NO_FATAL_FAILURE(poserPouvoirs(10, 20, 40));
    ASSERT_NO_FATAL_FAILURE(poserAcidesGras(40, 25, 10, 5));
    auto photographier = [&](TFmAnalyse* f, const QString& nom) {
        for (int i = 0; i < f->PageControl1->count(); ++i) {
            if (!f->PageControl1->isTabVisible(i))
                continue;
            f->PageControl1->setCurrentIndex(i);
            capturerAvecTitre(f, QString("%1-%2.png").arg(nom).arg(i));
        }
    };
    auto* rum = OuvrirFenetreAnalyse<TFmActiviteRuminale>();
    auto* intest = OuvrirFenetreAnalyse<TFmApportIntestinaux>();
    m_w->ActualiserFenetresOuvertes();
    // The shipped rows give no axis: one from 0 to twice the value, to see the gauges drawn.
    for (TFmAnalyse* f : {static_cast<TFmAnalyse*>(rum), static_cast<TFmAnalyse*>(intest)})
        for (TFormuleGrapheMeter* j : f->findChildren<TFormuleGrapheMeter*>())
            if (j->Data_AxeMax().isEmpty() && !j->Id_Recommandation().isEmpty()) {
                double v = 0;
                vx::tryStrToFloat(j->Data_Valeur().toStdString(), v);
                j->SetData_AxeMin("0");
                j->SetData_AxeMax(QString::fromStdString(vx::floatToStr(v > 0 ? 2 * v : 100)));
            }
    photographier(rum, "ruminal");
    photographier(intest, "intestinal");
}

} // namespace
