// The economic analysis window on a workbook of a dairy cow, a suckler cow and
// a fattening bull, refreshed by F3 and by a change of ration, closed with the
// workbook and printed; a parameter it cannot use shows no box.
#include "analyses/forms/FmAnalyseEconomique.h"

#include "analyses/AnalyseEconomique.h"
#include "core/RatApplication.h"
#include "core/forms/Fenetres.h"
#include "platform/qt/DatasetTableModel.h"
#include "platform/qt/DbGrid.h"
#include "ration/DmRation.h"
#include "ration/RatFichierParamRation.h"
#include "ration/RatFichierResultatRation.h"
#include "analyses/LectureRation.h"

#include "PdfText.h"
#include "ProgrammeFixture.h"

#include <QLabel>
#include <QPushButton>
#include <QTest>

#include <cstdlib>
#include <filesystem>

namespace {

QString q(const std::string& s) { return QString::fromStdString(s); }

class AnalyseEconomiqueFenetre : public ProgrammeFixture {
protected:
    void TearDown() override
    {
        if (auto* f = TrouverFenetre<TFmAnalyseEconomique>())
            f->close();
        QCoreApplication::processEvents();
        fermer();
        QCoreApplication::processEvents();
        ProgrammeFixture::TearDown();
    }
    // Ration 1 a dairy cow, 2 a suckler cow (calculation type 5), 3 a fattening bull (type 3).
    void ouvrir()
    {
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
        FmQuantite->activateWindow();
        QCoreApplication::processEvents();
        QTest::keyClick(FmQuantite, Qt::Key_F3);
        QCoreApplication::processEvents();
    }
    void ration(int index)
    {
        FmQuantite->tsClasseur->setCurrentIndex(index);
        QCoreApplication::processEvents();
    }
    static QString cellule(vx::qt::DbGrid* g, int row, int col) { return g->gridModel().displayText(row, col); }
    static QString titre(vx::qt::DbGrid* g, int col)
    {
        return g->gridModel().headerData(col, Qt::Horizontal, Qt::DisplayRole).toString();
    }
    static std::vector<QString> libelles(vx::qt::DbGrid* g)
    {
        std::vector<QString> v;
        for (int r = 0; r < g->gridModel().rowCount(); ++r)
            v.push_back(cellule(g, r, 0));
        return v;
    }
    static double resultat(const char* code)
    {
        return LireValeurResultat(*DmRation->RatFichierResultatRation, RatApp->NoRation, code).value_or(0);
    }
    TFmAnalyseEconomique* ouvrirFenetreEco()
    {
        declencher("acAnalyseEconomique");
        return TrouverFenetre<TFmAnalyseEconomique>();
    }
};

TEST_F(AnalyseEconomiqueFenetre, F3RefreshesTheEconomicsOfDairySucklerAndBeefRations)
{
    ASSERT_NO_FATAL_FAILURE(ouvrir());
    // The command works though its menu item is not shown.
    TFmAnalyseEconomique* f = ouvrirFenetreEco();
    ASSERT_NE(f, nullptr);
    EXPECT_TRUE(f->isVisible());
    EXPECT_EQ(f->objectName(), "FmAnalyseEconomique");
    EXPECT_TRUE(f->windowFlags() & Qt::WindowStaysOnTopHint);
    EXPECT_EQ(f->windowTitle(), q(texte(1053)));
    EXPECT_EQ(f->lbAliments->text(), q(texte(8066)));
    EXPECT_EQ(f->spRationParamEco->text(), q(texte(7000)));
    EXPECT_EQ(ouvrirFenetreEco(), f) << "one window";

    struct Cas {
        int index, type;
        const char* code;     // the product's result row
        std::vector<int> produits; // text ids of the product rows
    } cas[] = {
        {0, 1, "7", {8071, 8072}},
        {1, 5, "7", {8074, 8073}},
        {2, 3, "3", {8072, 8073}},
    };
    for (const Cas& k : cas) {
        SCOPED_TRACE(k.type);
        ration(k.index);
        ASSERT_EQ(RatApp->TypeCalcul, k.type);
        calculer();
        m_ui.clear();
        calculer();
        const double produit = resultat(k.code);
        ASSERT_GT(produit, 0) << "the calculation gives the product";
        EXPECT_TRUE(m_ui.messages().empty()) << "the refresh shows no box";
        EXPECT_FALSE(f->lbErreur->isVisible()) << f->lbErreur->text().toStdString();
        // Every taken line of the ration, in order.
        const int lignes = f->dgAliments->gridModel().rowCount();
        EXPECT_GT(lignes, 0);
        EXPECT_EQ(lignes, f->Analyse().taAliments.recordCount());
        const std::vector<QString> l = libelles(f->dgSynthese);
        ASSERT_EQ(l.size(), 12u);
        EXPECT_EQ(l[0], q(texte(100144)));
        EXPECT_EQ(l[7], q(texte(k.produits[0]))) << l[7].toStdString();
        EXPECT_EQ(l[11], q(texte(8075)));
        EXPECT_EQ(l[6].isEmpty(), k.type != 1) << "the renewal cost only for milk";
        const std::string unite = k.type == 3 ? texte(8068) : "L";
        EXPECT_EQ(titre(f->dgSynthese, 2), q(RatApp->Monnaie1.Symbole + "/" + unite));
        // Feed cost per unit of product: the day's cost over the litres, or per kg of gain.
        const double total = f->Analyse().CF + f->Analyse().CC;
        const double parUnite = k.type == 3 ? total * 1000 / produit : total / produit;
        EXPECT_EQ(cellule(f->dgSynthese, 2, 2), q(vx::formatFloat("0.000", parUnite)));
        EXPECT_EQ(cellule(f->dgSynthese, 2, 1), q(vx::formatFloat("0.00", total)));
        EXPECT_FALSE(cellule(f->dgSynthese, 11, 1).isEmpty()) << "a margin";
    }
    // Two title lines for the price columns: the basis above, the unit below.
    EXPECT_EQ(titre(f->dgAliments, 4), q(RatApp->Monnaie1.Symbole + "/1000\n " + texte(100141)));
}

TEST_F(AnalyseEconomiqueFenetre, AParameterItCannotUseEmptiesItsRowWithoutABox)
{
    ASSERT_NO_FATAL_FAILURE(ouvrir());
    calculer();
    TFmAnalyseEconomique* f = ouvrirFenetreEco();
    ASSERT_NE(f, nullptr);
    ASSERT_EQ(libelles(f->dgSynthese).size(), 12u);
    ASSERT_FALSE(cellule(f->dgSynthese, 6, 1).isEmpty());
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
    DmRation->RatFichierParamRation->SetParamValue("ECONIVETABLE", "8000", 500);
    calculer();
    EXPECT_FALSE(f->lbErreur->isVisible());
    EXPECT_FALSE(cellule(f->dgSynthese, 6, 1).isEmpty());
}

TEST_F(AnalyseEconomiqueFenetre, ClosingTheWorkbookClosesTheWindow)
{
    ASSERT_NO_FATAL_FAILURE(ouvrir());
    ASSERT_NE(ouvrirFenetreEco(), nullptr);
    DmRation->RatFichierRation->ModifiedFlag = false;
    m_ui.queueAnswer(vx::ui::ResultNo);
    declencher("acClasseurFermer");
    QCoreApplication::processEvents();
    EXPECT_EQ(TrouverFenetre<TFmAnalyseEconomique>(), nullptr);
}

TEST_F(AnalyseEconomiqueFenetre, PrintShowsFeedsTotalsMarginAndFrame)
{
    ASSERT_NO_FATAL_FAILURE(ouvrir());
    calculer();
    TFmAnalyseEconomique* f = ouvrirFenetreEco();
    ASSERT_NE(f, nullptr);
    if (const char* dossier = std::getenv("VX_SCREENSHOT_DIR")) {
        QCoreApplication::processEvents();
        f->grab().save(QString("%1/FmAnalyseEconomique.png").arg(dossier));
    }
    const std::string pdf = m_root + "Eco.pdf";
    ASSERT_TRUE(f->Imprimer(q(pdf)));
    const std::string textePdF = pdfText(pdf);
    ASSERT_FALSE(textePdF.empty());
    auto& a = f->Analyse().taAliments;
    for (a.first(); !a.eof(); a.next())
        EXPECT_NE(textePdF.find(a.fieldByName("NOM").asString()), std::string::npos) << a.fieldByName("NOM").asString();
    for (int id : {100146, 8075, 35001, 35002, 35000, 100156})
        EXPECT_NE(textePdF.find(texte(id)), std::string::npos) << id;
    EXPECT_NE(textePdF.find(DmRation->RatFichierRation->fieldByName("RAT_LIBELLE").asString()), std::string::npos);
    EXPECT_NE(textePdF.find("Eco"), std::string::npos) << "the workbook's name";
    EXPECT_NE(textePdF.find(RatApp->Monnaie1.Symbole + "/1000 " + texte(100141)), std::string::npos)
        << "the price title on one line";
    if (const char* dossier = std::getenv("VX_SCREENSHOT_DIR"))
        std::system(("pdftoppm -png -r 60 -f 1 -l 1 '" + pdf + "' '" + dossier + "/Eco'").c_str());

    // Without its template, the print says which file and prints nothing.
    std::filesystem::remove(RatApp->RepertoireData + "Eco.rtm");
    m_ui.clear();
    EXPECT_FALSE(f->Imprimer(q(m_root + "Eco2.pdf")));
    ASSERT_EQ(m_ui.messages().size(), 1u);
    EXPECT_EQ(m_ui.messages()[0].text, texte(100039) + RatApp->RepertoireData + "Eco.rtm");
    EXPECT_FALSE(std::filesystem::exists(m_root + "Eco2.pdf"));
}

} // namespace
