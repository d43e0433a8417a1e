// The economic analysis window on a workbook of a dairy cow, a suckler cow and
// a fattening bull, refreshed by F3 and by a change of ration, closed with the
// workbook and printed; a parameter it cannot use shows no box.
#include "analyses/forms/FmAnalyseEconomique.h"

#include "analyses/AnalyseEconomique.h"
#include "core/RatApplication.h"
#include "core/forms/Fenetres.h"
#include "platform/qt/DatasetTableModel.h"
#include "platform/qt/DbGrid.h"
#include "platform/text/NumberFormat.h"
#include "ration/DmRation.h"
#include "ration/RatFichierParamRation.h"
#include "ration/RatFichierResultatRation.h"
#include "analyses/LectureRation.h"

#include "Capture.h"
#include "PdfText.h"
#include "ProgrammeFixture.h"

#include <QLabel>
#include <QPushButton>
#include <QTest>

#include <cstdlib>
#include <filesystem>

namespace {

// Turns a std::string, such as a translated text, into a QString so it can be compared with the
// texts Qt widgets and grid models return.
QString q(const std::string& s) { return QString::fromStdString(s); }

// Fixture that opens a workbook, switches rations, presses F3 and reads the economic window's
// grids back as shown text.
class AnalyseEconomiqueFenetre : public ProgrammeFixture {
protected:
    void TearDown() override
    {
        // The economic window is closed and its close events are handled before the workbook is
        // closed with fermer() and the base fixture tears down.
        if (auto* f = TrouverFenetre<TFmAnalyseEconomique>())
            f->close();
        QCoreApplication::processEvents();
        fermer();
        QCoreApplication::processEvents();
        ProgrammeFixture::TearDown();
    }
    // The calculation workbook: its first ration a dairy cow whose feeds give milk.
    void ouvrirCalcul()
    {
        const std::string classeur = m_root + "Calcul.rat";
        // The shared workbook is copied into the test's own folder so the test changes only the
        // copy; copy_file throws if the destination already exists.
        std::filesystem::copy_file(std::string(VELANTIX_TEST_DATA) + "/workbooks/Calcul.rat", classeur);
        ASSERT_NO_FATAL_FAILURE(administrateur());
        ASSERT_NO_FATAL_FAILURE(ouvrirFenetre(classeur));
    }
    // Ration 1 a dairy cow, 2 a suckler cow (calculation type 5), 3 a fattening bull (type 3).
    void ouvrir()
    {
        // The lambda runs once for each of the three rations with its index; index 0 keeps only
        // what troupeau sets, and indices 1 and 2 get species 20 and their own ration type.
        const std::string classeur = classeurDix("Eco.rat", 3, [](vx::Dataset& rat, int i) {
            troupeau(rat, i);
            if (i > 0) {
                rat.fieldByName("RAT_ESPECE").setAsInteger(20);
                rat.fieldByName("RAT_TYPERAT").setAsInteger(i == 1 ? 20010 : 20470);
            }
        });
        ASSERT_NO_FATAL_FAILURE(administrateur());
        ASSERT_NO_FATAL_FAILURE(ouvrirFenetre(classeur));
    }
    void calculer()
    {
        // The quantity window is activated so the F3 key reaches it; the events are then processed
        // so the calculation and the refresh finish before anything is checked.
        FmQuantite->activateWindow();
        QCoreApplication::processEvents();
        QTest::keyClick(FmQuantite, Qt::Key_F3);
        QCoreApplication::processEvents();
    }
    void ration(int index)
    {
        // Changing the tab makes another ration current, and RatApp->TypeCalcul follows it, as the
        // loop in the second test asserts.
        FmQuantite->tsClasseur->setCurrentIndex(index);
        QCoreApplication::processEvents();
    }
public:
    // Returns the text as displayed, so comparisons include the grid's number formatting.
    static QString cellule(vx::qt::DbGrid* g, int row, int col) { return g->gridModel().displayText(row, col); }
    static QString titre(vx::qt::DbGrid* g, int col)
    {
        return g->gridModel().headerData(col, Qt::Horizontal, Qt::DisplayRole).toString();
    }
    // Collects column 0 of every row, giving one label per row; a blank row gives an empty string,
    // which verifier relies on for row 6.
    static std::vector<QString> libelles(vx::qt::DbGrid* g)
    {
        std::vector<QString> v;
        for (int r = 0; r < g->gridModel().rowCount(); ++r)
            v.push_back(cellule(g, r, 0));
        return v;
    }
protected:
    static double resultat(const char* code)
    {
        // Reads the result code of the current ration; an absent result gives 0, so the ASSERT_GT
        // on the milk catches a calculation that wrote nothing.
        return LireValeurResultat(*DmRation->RatFichierResultatRation, RatApp->NoRation, code).value_or(0);
    }
    // The command runs though its action, like its menu item, is off in this system.
    TFmAnalyseEconomique* ouvrirFenetreEco()
    {
        // The execute slot is called directly; the lookup returns the open window, or nullptr if
        // none opened, and a second call finds the same window.
        m_w->acAnalyseEconomiqueExecute();
        QCoreApplication::processEvents();
        return TrouverFenetre<TFmAnalyseEconomique>();
    }
};

// The rows of each calculation type, the product per unit and the titles.
void verifier(TFmAnalyseEconomique* f, int type, double produit, const std::vector<int>& produits)
{
    // ASSERT_EQ here returns only from verifier, so the calling test keeps running after a wrong
    // row count.
    const std::vector<QString> l = AnalyseEconomiqueFenetre::libelles(f->dgSynthese);
    ASSERT_EQ(l.size(), 12u);
    EXPECT_EQ(l[0], q(Traductor->Traduire(100144)));
    // Milk has its renewal cost and a blank row before the products.
    const std::size_t p = type == 1 ? 8 : 7;
    // The two product rows are 8 and 9 for milk (type 1) and 7 and 8 for the other types.
    EXPECT_EQ(l[p], q(Traductor->Traduire(produits[0]))) << l[p].toStdString();
    EXPECT_EQ(l[p + 1], q(Traductor->Traduire(produits[1]))) << l[p + 1].toStdString();
    EXPECT_EQ(l[11], q(Traductor->Traduire(8075)));
    EXPECT_EQ(l[6].isEmpty(), type != 1) << "the renewal cost only for milk";
    // The price column title is the currency symbol over the product unit: text 8068 for type 3,
    // litres otherwise.
    const std::string unite = type == 3 ? Traductor->Traduire(8068) : "L";
    EXPECT_EQ(AnalyseEconomiqueFenetre::titre(f->dgSynthese, 2), q(RatApp->Monnaie1.Symbole + "/" + unite));
    // Feed cost per unit of product: the day's cost over the litres, or per kg of gain.
    const double total = f->Analyse().CF + f->Analyse().CC;
    // For example, a bull with a feed cost of 2.4 and a product of 1200 gives 2.4 × 1000 / 1200 =
    // 2.000; a cow with a cost of 6 and 30 litres gives 6 / 30 = 0.200.
    const double parUnite = type == 3 ? total * 1000 / produit : total / produit;
    // The total is shown with two decimals in column 1, and the cost per unit with three decimals
    // in column 2.
    EXPECT_EQ(AnalyseEconomiqueFenetre::cellule(f->dgSynthese, 2, 2), q(vx::formatFloat("0.000", parUnite)));
    EXPECT_EQ(AnalyseEconomiqueFenetre::cellule(f->dgSynthese, 2, 1), q(vx::formatFloat("0.00", total)));
    EXPECT_FALSE(AnalyseEconomiqueFenetre::cellule(f->dgSynthese, 11, 1).isEmpty()) << "a margin";
    EXPECT_GT(f->dgAliments->gridModel().rowCount(), 0);
    // The feed grid shows one row per record of the analysis's feed table.
    EXPECT_EQ(f->dgAliments->gridModel().rowCount(), f->Analyse().taAliments.recordCount());
    EXPECT_FALSE(f->lbErreur->isVisible()) << f->lbErreur->text().toStdString();
}

TEST_F(AnalyseEconomiqueFenetre, F3RefreshesTheEconomicsOfADairyRation)
{
    ASSERT_NO_FATAL_FAILURE(ouvrirCalcul());
    EXPECT_FALSE(m_w->Action("acAnalyseEconomique")->isEnabled());
    TFmAnalyseEconomique* f = ouvrirFenetreEco();
    ASSERT_NE(f, nullptr);
    EXPECT_TRUE(f->isVisible());
    EXPECT_EQ(f->objectName(), "FmAnalyseEconomique");
    // The window stays on top of the main window.
    EXPECT_TRUE(f->windowFlags() & Qt::WindowStaysOnTopHint);
    EXPECT_EQ(f->windowTitle(), q(texte(1053)));
    EXPECT_EQ(f->lbAliments->text(), q(texte(8066)));
    EXPECT_EQ(f->spRationParamEco->text(), q(texte(7000)));
    EXPECT_EQ(ouvrirFenetreEco(), f) << "one window";
    ASSERT_EQ(RatApp->TypeCalcul, 1);
    // The recorded boxes are cleared so that only those raised by this refresh are counted.
    m_ui.clear();
    calculer();
    // Result code "7" holds the litres of milk for this type-1 ration.
    const double lait = resultat("7");
    ASSERT_GT(lait, 0) << "the calculation gives the milk";
    EXPECT_TRUE(m_ui.messages().empty()) << "the refresh shows no box";
    verifier(f, 1, lait, {8071, 8072});
    // Two title lines for the price columns: the basis above, the unit below.
    EXPECT_EQ(titre(f->dgAliments, 4), q(RatApp->Monnaie1.Symbole + "/1000\n " + texte(100141)));
}

// The main window's refresh walk on a suckler cow (type 5) and a fattening bull
// (type 3), with the product their calculation would write.
TEST_F(AnalyseEconomiqueFenetre, RefreshShowsSucklerAndBeefEconomics)
{
    ASSERT_NO_FATAL_FAILURE(ouvrir());
    TFmAnalyseEconomique* f = ouvrirFenetreEco();
    ASSERT_NE(f, nullptr);
    // Each case gives the ration tab, its expected calculation type, the result code and value to
    // write, and the ids of its two product labels.
    struct Cas {
        int index, type;
        const char* code;
        double produit;
        std::vector<int> produits;
    } cas[] = {{1, 5, "7", 8, {8074, 8073}}, {2, 3, "3", 1200, {8072, 8073}}};
    for (const Cas& k : cas) {
        SCOPED_TRACE(k.type);
        ration(k.index);
        ASSERT_EQ(RatApp->TypeCalcul, k.type);
        auto& res = *DmRation->RatFichierResultatRation;
        // The result row is edited if its code is already there and appended otherwise, so there
        // is one row per code before the post.
        if (res.locate("RES_LIBELLE", vx::Variant(std::string(k.code))))
            res.edit();
        else
            res.append();
        res.fieldByName("RES_LIBELLE").setAsString(k.code);
        res.fieldByName("RES_VALEUR").setAsFloat(k.produit);
        res.post();
        m_ui.clear();
        // Only a refresh is run, with no calculation, so the window reads the value posted just
        // above.
        m_w->ActualiserFenetresOuvertes();
        EXPECT_TRUE(m_ui.messages().empty()) << "the refresh shows no box";
        verifier(f, k.type, k.produit, k.produits);
    }
}

TEST_F(AnalyseEconomiqueFenetre, AParameterItCannotUseEmptiesItsRowWithoutABox)
{
    ASSERT_NO_FATAL_FAILURE(ouvrirCalcul());
    calculer();
    TFmAnalyseEconomique* f = ouvrirFenetreEco();
    ASSERT_NE(f, nullptr);
    ASSERT_EQ(libelles(f->dgSynthese).size(), 12u);
    ASSERT_FALSE(cellule(f->dgSynthese, 6, 1).isEmpty());
    // With this parameter at "0", the renewal cost cannot be computed: its row and the margin row
    // empty, the milk row stays, and the reason shows in lbErreur rather than in a box.
    DmRation->RatFichierParamRation->SetParamValue("ECONIVETABLE", "0", 500);
    m_ui.clear();
    calculer();
    EXPECT_TRUE(m_ui.messages().empty());
    EXPECT_TRUE(m_ui.errorBoxes().empty());
    EXPECT_TRUE(cellule(f->dgSynthese, 6, 1).isEmpty()) << "renewal cost";
    EXPECT_TRUE(cellule(f->dgSynthese, 11, 1).isEmpty()) << "margin";
    EXPECT_FALSE(cellule(f->dgSynthese, 8, 1).isEmpty()) << "milk product";
    EXPECT_TRUE(f->lbErreur->isVisible());
    EXPECT_TRUE(f->lbErreur->text().startsWith("Cout renouv : ")) << f->lbErreur->text().toStdString();
    // Setting the parameter back to a usable value hides the error label and fills the renewal row
    // again at the next F3.
    DmRation->RatFichierParamRation->SetParamValue("ECONIVETABLE", "8000", 500);
    calculer();
    EXPECT_FALSE(f->lbErreur->isVisible());
    EXPECT_FALSE(cellule(f->dgSynthese, 6, 1).isEmpty());
}

TEST_F(AnalyseEconomiqueFenetre, ClosingTheWorkbookClosesTheWindow)
{
    ASSERT_NO_FATAL_FAILURE(ouvrir());
    ASSERT_NE(ouvrirFenetreEco(), nullptr);
    // Clearing the modified flag and queueing a No answer let the close go through without a save.
    DmRation->RatFichierRation->ModifiedFlag = false;
    m_ui.queueAnswer(vx::ui::ResultNo);
    // Closing the workbook must also close the economic window, which the lookup below confirms.
    declencher("acClasseurFermer");
    QCoreApplication::processEvents();
    EXPECT_EQ(TrouverFenetre<TFmAnalyseEconomique>(), nullptr);
}

TEST_F(AnalyseEconomiqueFenetre, PrintShowsFeedsTotalsMarginAndFrame)
{
    ASSERT_NO_FATAL_FAILURE(ouvrirCalcul());
    calculer();
    TFmAnalyseEconomique* f = ouvrirFenetreEco();
    ASSERT_NE(f, nullptr);
    capturer(f, "FmAnalyseEconomique.png");
    const std::string pdf = m_root + "Eco.pdf";
    // Imprimer writes the PDF to the given path and reports success.
    ASSERT_TRUE(f->Imprimer(q(pdf)));
    const std::string textePdF = pdfText(pdf);
    ASSERT_FALSE(textePdF.empty());
    auto& a = f->Analyse().taAliments;
    // Every feed of the analysis appears by name in the printed text.
    for (a.first(); !a.eof(); a.next())
        EXPECT_NE(textePdF.find(a.fieldByName("NOM").asString()), std::string::npos) << a.fieldByName("NOM").asString();
    for (int id : {100146, 8075, 35001, 35002, 35000, 100156})
        EXPECT_NE(textePdF.find(texte(id)), std::string::npos) << id;
    EXPECT_NE(textePdF.find(DmRation->RatFichierRation->fieldByName("RAT_LIBELLE").asString()), std::string::npos);
    EXPECT_NE(textePdF.find("Calcul"), std::string::npos) << "the workbook's name";
    // The grid title splits the price basis and the unit over two lines, but in the print they are
    // joined by a single space.
    EXPECT_NE(textePdF.find(RatApp->Monnaie1.Symbole + "/1000 " + texte(100141)), std::string::npos)
        << "the price title on one line";
    capturerPdf(pdf, "Eco");
}

} // namespace
