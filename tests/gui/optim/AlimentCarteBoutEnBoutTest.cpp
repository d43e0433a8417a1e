// A custom compound feed from the shipped default data, end to end: the
// quantities screen's custom-feed command on the soya line of the calculation
// fixture's dairy cow, the type and tariff of the shipped Expert.ini, the
// candidates of the shipped manufacturer file validated as they come; then the
// constraints typed and F3 in the optimisation view; then the feed's sheet
// printed to PDF.
#include "core/RatApplication.h"
#include "feeds/DmAliments.h"
#include "mainwindow/forms/FmPrincipale.h"
#include "mainwindow/forms/FmQuantite.h"
#include "optim/ServicesOptimisation.h"
#include "optim/forms/FmListeAlimentsCarte.h"
#include "optim/forms/FmSelectFichierAliCarte.h"
#include "platform/dataset/Dataset.h"
#include "platform/qt/DbGrid.h"
#include "platform/text/NumberFormat.h"
#include "ration/DmRation.h"
#include "ration/RatFichierCumulRation.h"
#include "ration/RatFichierDetailRation.h"
#include "ration/RatFichierRation.h"
#include "ration/forms/FmEditionRation.h"

#include "AttenteModale.h"
#include "PdfText.h"
#include "ProgrammeFixture.h"
#include "GuiTestMain.h"

#include <QApplication>
#include <QComboBox>
#include <QCoreApplication>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <cmath>
#include <filesystem>
#include <functional>
#include <map>
#include <set>

namespace {

using vx::qt::DbGrid;

class AlimentCarteBoutEnBout : public ProgrammeFixture {
protected:
    void SetUp() override
    {
        ProgrammeFixture::SetUp();
        administrateur();
        // Every right of the user is set true before the window is opened.
        RatApp->Utilisateur->DroitsUtilisateur.fill(true);
        // Numbers are formatted with a decimal point whatever the machine's locale.
        vx::FormatSettings::setDecimalSeparator('.');
    }
    void TearDown() override
    {
        fermer();
        // Events queued by the closing are handled before the base teardown runs.
        QCoreApplication::processEvents();
        ProgrammeFixture::TearDown();
    }
    // The calculation fixture's workbook with its computed lines offered to the optimisation and priced.
    std::string classeur()
    {
        const std::map<int, double> prix = {{3, 35}, {16, 190}, {20, 380}, {36, 600}};
        const std::string fichier = m_root + "Carte.rat";
        std::filesystem::copy_file(std::string(VELANTIX_TEST_DATA) + "/workbooks/Calcul.rat", fichier,
                                   std::filesystem::copy_options::overwrite_existing);
        TDmRation dm;
        dm.FichierRation().NomFichier = fichier;
        EXPECT_TRUE(dm.OuvrirClasseur());
        dm.RatFichierRation->first();
        {
            // The object returned by Occuper lives only in this block, so it is gone before the
            // workbook is saved.
            auto occupe = dm.Occuper();
            auto& l = *dm.RatFichierDetailRation;
            for (l.first(); !l.eof(); l.next()) {
                // Lines without a feed number are left as they are: they take no price and no
                // optimisation flag.
                if (l.fieldByName("DRA_NOALI").isNull())
                    continue;
                EXPECT_TRUE(l.edit());
                // A line is offered to the optimisation exactly when the fixture computes it.
                l.fieldByName("DRA_OPTICALC").setAsBoolean(l.fieldByName("DRA_CALC").asBoolean());
                l.fieldByName("DRA_COUT1").setAsFloat(prix.at(l.fieldByName("DRA_NOALI").asInteger()));
                EXPECT_TRUE(l.post());
            }
        }
        EXPECT_TRUE(dm.SauverClasseur());
        dm.FermerTables();
        // Messages recorded while preparing the workbook are dropped, so the error check after the
        // command sees only its own.
        m_ui.clear();
        return fichier;
    }
    // Types a value into a grid cell. For "20": the grid gets '2', which opens its editor; "0"
    // goes to whatever widget then has the focus, and Return commits the cell.
    static void taper(DbGrid* g, const char* champ, const std::string& texte)
    {
        focaliser(g, champ);
        ASSERT_GE(g->columnOfField(champ), 0) << champ;
        QTest::keyClick(g, texte[0]);
        QTest::keyClicks(QApplication::focusWidget(), QString::fromStdString(texte.substr(1)));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QCoreApplication::processEvents();
    }
};

TEST_F(AlimentCarteBoutEnBout, ShippedDataMakeAFeedThatIsOptimisedAndPrinted)
{
    // A fresh program folder holds the shipped Expert.ini; its manufacturer file goes beside it.
    std::filesystem::create_directories(m_root + "Aliments");
    std::filesystem::copy_file(std::string(VELANTIX_DATA_DIR) + "/Aliments/AlimentCarte.ali",
                               m_root + "Aliments/AlimentCarte.ali", std::filesystem::copy_options::overwrite_existing);
    ASSERT_NO_FATAL_FAILURE(ouvrirFenetre(classeur()));
    FmQuantite->activateWindow();
    // F9 on the main window shows the optimisation panel, which the next lines require.
    QTest::keyClick(m_w.get(), Qt::Key_F9);
    QCoreApplication::processEvents();
    ASSERT_TRUE(FmQuantite->pnOptimize->isVisible());

    // The custom-feed command on the soya bean meal line.
    ASSERT_TRUE(t().locate("DRA_NOALI", vx::Variant(std::int32_t(20))));
    // The line's order is shared by the feed's head and the candidates written under it, so both
    // scans below select by it.
    const int ordre = t().fieldByName("DRA_ORDRE").asInteger();
    bool choixVu = false, carteVue = false;
    // Both handlers are armed before trigger(), because the two modal dialogs open from inside it;
    // the chooser takes the first tariff and the list is validated as it comes.
    const QPointer<QTimer> choix = quandModal<TFmSelectFichierAliCarte>([&](TFmSelectFichierAliCarte* d) {
        choixVu = true;
        d->cbTarifs->setCurrentIndex(0);
        d->btValider->click();
    });
    const QPointer<QTimer> carte = quandModal<TFmListeAlimentsCarte>([&](TFmListeAlimentsCarte* d) {
        carteVue = true;
        d->btValider->click();
    });
    FmQuantite->MenuCreerAlimentCarte->trigger();
    arreter(choix);
    arreter(carte);
    QCoreApplication::processEvents();
    ASSERT_TRUE(choixVu);
    ASSERT_TRUE(carteVue);
    EXPECT_TRUE(m_ui.errorBoxes().empty()) << m_ui.errorBoxes().front();

    // Head and candidates in the ration.
    auto& l = *DmRation->RatFichierDetailRation;
    const bool filtre = l.filtered();
    l.setFiltered(false);
    std::string nomTete;
    std::map<std::string, double> pms;
    for (l.first(); !l.eof(); l.next()) {
        // Only lines of this order in the current ration count, since another ration of the
        // workbook may use the same order.
        if (l.fieldByName("DRA_ORDRE").asInteger() != ordre || l.fieldByName("DRA_NORAT").asInteger()
            != DmRation->RatFichierRation->fieldByName("RAT_NORAT").asInteger())
            continue;
        // Type 4 is the feed's head line and type 3 a candidate, as the head and candidates checks
        // below rely on.
        if (l.fieldByName("DRA_TYPE1LIGNE").asInteger() == 4)
            nomTete = l.fieldByName("DRA_NOM").asString();
        else if (l.fieldByName("DRA_TYPE1LIGNE").asInteger() == 3)
            pms[l.fieldByName("DRA_NOM").asString()] = l.fieldByName("DRA_PMS").asFloat();
    }
    l.setFiltered(filtre);
    ASSERT_FALSE(nomTete.empty());
    // The shipped manufacturer file gives twenty candidates.
    EXPECT_EQ(pms.size(), 20u);

    // Constraints typed, F3: the custom feed's quantity is scanned and its head written.
    taper(FmQuantite->dbgMin, "CRA_UFL", "20");
    taper(FmQuantite->dbgMin, "CRA_PDIE", "1900");
    taper(FmQuantite->XDBGridMax, "CRA_KGMS", "22");
    m_ui.clear();
    // The candidate grid has the focus when F3 reaches the main window.
    focaliser(FmQuantite->dbgAlimOptim);
    QTest::keyClick(m_w.get(), Qt::Key_F3);
    QCoreApplication::processEvents();
    ASSERT_TRUE(ServicesOptimisation->SolutionTrouvee);
    EXPECT_TRUE(ServicesOptimisation->AlimentCarteTrouve);

    l.setFiltered(false);
    double x = -1, tetePms = 0, tetePrix = 0, version = 0, min = 0, max = 0;
    double parts = 0, pmsPonderee = 0, prixPondere = 0;
    std::set<std::string> composants;
    for (l.first(); !l.eof(); l.next()) {
        if (l.fieldByName("DRA_ORDRE").asInteger() != ordre || l.fieldByName("DRA_NORAT").asInteger()
            != DmRation->RatFichierRation->fieldByName("RAT_NORAT").asInteger())
            continue;
        if (l.fieldByName("DRA_TYPE1LIGNE").asInteger() == 4) {
            x = l.fieldByName("DRA_KGMB").asFloat();
            tetePms = l.fieldByName("DRA_PMS").asFloat();
            tetePrix = l.fieldByName("DRA_COUT1").asFloat();
            version = l.fieldByName("DRA_OPTIVERSION").asFloat();
            min = l.fieldByName("DRA_OPTIQTEMIN").asFloat();
            max = l.fieldByName("DRA_OPTIQTEMAX").asFloat();
        } else if (l.fieldByName("DRA_TYPE1LIGNE").asInteger() == 3 && l.fieldByName("DRA_PCTMEL").asFloat() > 0) {
            const double f = l.fieldByName("DRA_PCTMEL").asFloat() / 100;
            parts += f;
            pmsPonderee += f * l.fieldByName("DRA_PMS").asFloat();
            prixPondere += f * l.fieldByName("DRA_OPTIPXVENTE").asFloat();
            composants.insert(l.fieldByName("DRA_NOM").asString());
        }
    }
    l.setFiltered(filtre);
    ASSERT_GT(x, 0);
    EXPECT_NEAR(parts, 1, 1e-6);
    // One of the eleven quantities scanned from the minimum to the maximum.
    const double pas = (max - min) / 10;
    EXPECT_NEAR(std::remainder(x - min, pas), 0, 1e-6) << x;
    // The head's dry matter and price are the share-weighted means of its candidates', for
    // instance 0.6 × 220 + 0.4 × 320 = 260.
    EXPECT_NEAR(tetePms, pmsPonderee, 1e-6);
    EXPECT_NEAR(tetePrix, prixPondere, 1e-6);
    EXPECT_EQ(version, 1);

    // The sheet of the feed, printed to PDF from its head line.
    ASSERT_TRUE(t().locate("DRA_ORDRE", vx::Variant(std::int32_t(ordre))));
    ASSERT_EQ(t().fieldByName("DRA_TYPE1LIGNE").asInteger(), 4);
    const std::string pdf = m_root + "carte.pdf";
    m_ui.clear();
    ASSERT_TRUE(ImprimerAlimentCarte(FmQuantite, "Vache laitière", QString::fromStdString(pdf)));
    const std::string texte = pdfText(pdf);
    EXPECT_NE(texte.find(nomTete), std::string::npos) << nomTete << "\n" << texte;
    int vus = 0;
    for (const std::string& c : composants)
        vus += texte.find(c.substr(0, 12)) != std::string::npos;
    EXPECT_GE(vus, 1) << texte;
    // When VELANTIX_KEEP_CARTE_PDF names a path, the printed sheet is copied there to be looked
    // at.
    if (const char* garder = std::getenv("VELANTIX_KEEP_CARTE_PDF"))
        std::filesystem::copy_file(pdf, garder, std::filesystem::copy_options::overwrite_existing);
}

} // namespace
