// The feed library as a new user walks it from the main window's Feeds menu:
// the principal file exported and imported into the secondary file, the feed
// table filtered on that file, its per-kg label, and the picker's check boxes.
#include "core/ZephraUser.h"
#include "core/forms/Fenetres.h"
#include "core/forms/QtStartupHost.h"
#include "feeds/DmAliments.h"
#include "feeds/ESFichierAliment.h"
#include "feeds/RatFichierAliment.h"
#include "feeds/forms/FmExportAliment.h"
#include "feeds/forms/FmImportationAliments.h"
#include "feeds/forms/FmListeAliments.h"
#include "feeds/forms/FmRechercherAliment.h"
#include "feeds/forms/FmSelectionAliments.h"
#include "mainwindow/forms/FmPrincipale.h"
#include "platform/ini/IniFile.h"
#include "platform/qt/DatasetTableModel.h"
#include "platform/qt/DbGrid.h"
#include "platform/qt/QtUi.h"
#include "platform/text/NumberFormat.h"
#include "ration/RatFichierDetailRation.h"

#include "Capture.h"
#include "GuiFixture.h"
#include "GuiTestMain.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QScreen>
#include <QAbstractButton>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QTest>

#include <filesystem>
#include <memory>

using vx::qt::DbGrid;

namespace {

// Turns a std::string into the QString that the Qt line edits take; it is used for the file paths
// typed into the export, import and search dialogs.
QString q(const std::string& s) { return QString::fromStdString(s); }

// Each test starts from a copy of the shipped feed file, named as the default feed file in the ini
// under Data. An application object is created over m_root with the administrator as its user, and
// the main window is built over it. Tests drive that window through its menu actions and read the
// feed table through t().
class FeedLibraryRoad : public GuiFixture {
protected:
    void SetUp() override
    {
        GuiFixture::SetUp();
        // Pins the decimal separator before anything is loaded, so the numbers written to and read
        // from the exported file do not vary with what earlier code set.
        vx::FormatSettings::setDecimalSeparator('.');
        // overwrite_existing lets the copy succeed even when a file of that name is already there;
        // without it, copy_file throws.
        std::filesystem::copy_file(std::string(VELANTIX_DATA_DIR) + "/Aliments/Aliments.ali", m_root + "Aliments.ali",
                                   std::filesystem::copy_options::overwrite_existing);
        vx::IniFile ini;
        // The ini names the copied file as the default feed file. It is saved before the
        // application object is created and the main window built, and a failed save stops the
        // set-up at once.
        ini.writeString("ALIMENT", "FICHIER ALIMENT DEFAUT", m_root + "Aliments.ali");
        ASSERT_TRUE(ini.save(m_root + "Data/Velantix.ini"));
        CreerRatApp(m_root);
        RatApp->Utilisateur = std::make_shared<TZephraUser>();
        RatApp->Utilisateur->UserName = NomAdministrateur;
        fenetre = std::make_unique<TFmPrincipale>(std::vector<std::string>{});
        // The main window's construction is expected to have set the global DmAliments. Every
        // helper that goes through t() would dereference it.
        ASSERT_TRUE(DmAliments);
    }
    void TearDown() override
    {
        // The window and its forms are released before the base fixture tears down.
        fenetre.reset();
        GuiFixture::TearDown();
    }
    // Returns the data module's feed table by reference. Moving its cursor here moves the record
    // the list form and the search work on, which the search test relies on.
    TRatFichierAliment& t() { return *DmAliments->RatFichierAliment; }
    // Opens the list from the Feeds menu action, then looks it up among the open windows. Callers
    // check the result for null.
    TFmListeAliments* liste()
    {
        fenetre->Action("acAlimentListe")->trigger();
        return TrouverFenetre<TFmListeAliments>();
    }
    // An empty secondary file, opened beside the principal one.
    void ouvrirSecondaire()
    {
        // An empty dataset is written as the secondary part of Sec.ali. The application's feed
        // file is then pointed at it and both parts are reloaded. The list therefore has a
        // secondary file to filter on, holding no feed yet.
        TRatFichierAliment vide;
        vide.open();
        TESFichierAliment f;
        f.NomFichierSec = m_root + "Sec.ali";
        ASSERT_TRUE(f.EnregistrerFichiersAliment(vide, TESFichierAliment::PartieSec, false));
        RatApp->FichierAliment->NomFichierSec = m_root + "Sec.ali";
        ASSERT_TRUE(DmAliments->LoadFichierAliment(TDmAliments::PartieLesDeux, true));
    }
    // Feeds > Export of the open principal file.
    void exporterPrincipal(const std::string& texte)
    {
        // The handler is registered before the action is triggered, because trigger does not
        // return until the modal export dialog closes. The handler fills the dialog, exports, and
        // closes it.
        vxtest::whenModal([&](QWidget* w) {
            auto* f = qobject_cast<TFmExportAliment*>(w);
            ASSERT_NE(f, nullptr);
            f->cbSrc->click();
            f->edDest->setText(q(texte));
            f->btExporter->click();
            f->btFermer->click();
        });
        fenetre->Action("acAlimentExporter")->trigger();
    }
    // Feeds > Import, run on the open secondary file with "create" and "overwrite".
    void importerDansSecondaire(const std::string& texte)
    {
        // vu records that the import dialog appeared, so an action that opens no dialog fails the
        // test instead of skipping its checks.
        bool vu = false;
        vxtest::whenModal([&](QWidget* w) {
            auto* f = qobject_cast<TFmImportationAliments*>(w);
            ASSERT_NE(f, nullptr);
            vu = true;
            f->edSrc->setText(q(texte));
            // click() toggles, so the box is ticked only when it is not ticked already; clicking
            // it unconditionally could untick it.
            if (!f->cbDestSec->isChecked())
                f->cbDestSec->click();
            f->cb1->setCurrentIndex(1); // create the feeds
            f->cb2->setCurrentIndex(0); // overwrite
            f->btRecuperer->click();
            f->btFermer->click();
        });
        fenetre->Action("acAlimentImporter")->trigger();
        EXPECT_TRUE(vu);
    }
    // Reads ALI_NO from each grid row in display order, through the column found by field name. It
    // therefore reports what the filtered grid shows, not where the table cursor is.
    std::vector<int> numerosVisibles(TFmListeAliments* l)
    {
        std::vector<int> out;
        const vx::qt::DatasetTableModel& m = l->dbgTitresAliments->gridModel();
        const int col = l->dbgTitresAliments->columnOfField("ALI_NO");
        for (int r = 0; r < m.rowCount(); ++r)
            out.push_back(m.data(m.index(r, col), Qt::DisplayRole).toInt());
        return out;
    }

    // Owned by the fixture and reset in TearDown.
    std::unique_ptr<TFmPrincipale> fenetre;
};

TEST_F(FeedLibraryRoad, PrincipalFileImportedIntoTheSecondaryShowsThereNumberedFrom1000)
{
    ouvrirSecondaire();
    std::vector<int> principaux;
    // Collects every principal number. There must be more than five of them, and all must be below
    // 1000, so that each number shifted by 1000 lies outside the principal range.
    for (t().first(); !t().eof(); t().next())
        principaux.push_back(t().fieldByName("ALI_NO").asInteger());
    ASSERT_GT(principaux.size(), 5u);
    ASSERT_LT(*std::max_element(principaux.begin(), principaux.end()), 1000);

    TFmListeAliments* l = liste();
    ASSERT_NE(l, nullptr);
    l->Filtres.cbFichier->setCurrentIndex(2); // "Secondaire"
    EXPECT_TRUE(numerosVisibles(l).empty());

    exporterPrincipal(m_root + "principal.csv");
    // A successful export leaves message 100064 as the last one.
    EXPECT_EQ(m_ui.lastMessage(), Traductor->Traduire(100064));

    // Twice: the second run replaces the feeds of the first.
    const std::string n = std::to_string(principaux.size());
    // With 40 principal feeds, the first run expects "40" created and "0" replaced, and the second
    // run "0" created and "40" replaced. So the second import must match the first run's feeds
    // rather than add new ones.
    for (const auto& [crees, remplaces] : {std::pair{n, std::string("0")}, std::pair{std::string("0"), n}}) {
        SCOPED_TRACE(crees);
        // The UI log is cleared so that lastMessage is this run's. The expected text joins 100060,
        // then 100223 and the created count, then 100224 and the replaced count, on three lines.
        m_ui.clear();
        importerDansSecondaire(m_root + "principal.csv");
        EXPECT_EQ(m_ui.lastMessage(), Traductor->Traduire(100060) + "\n" + Traductor->Traduire(100223) + " " + crees +
                                          "\n" + Traductor->Traduire(100224) + " " + remplaces);
        // The open table, still filtered on the secondary file, shows them at once.
        QApplication::processEvents();
        // The filter must not have been reset by the reload the import causes.
        EXPECT_EQ(l->Filtres.cbFichier->currentIndex(), 2);
        // Feed 12 is expected as 1012. Both lists are sorted because only the set of numbers is
        // compared, not the grid's order.
        std::vector<int> attendus;
        for (int no : principaux)
            attendus.push_back(no + 1000);
        std::vector<int> vus = numerosVisibles(l);
        std::sort(vus.begin(), vus.end());
        std::sort(attendus.begin(), attendus.end());
        EXPECT_EQ(vus, attendus);
    }

    // After a restart: the secondary file holds them as secondary feeds.
    TRatFichierAliment relu;
    TESFichierAliment f;
    f.NomFichierSec = m_root + "Sec.ali";
    ASSERT_TRUE(f.ChargerFichiersAliment(relu, TESFichierAliment::PartieSec, true, false, false, true));
    EXPECT_EQ(relu.recordCount(), int(principaux.size()));
}

TEST_F(FeedLibraryRoad, PerKgLabelFollowsTheFeedShownAfterAFilterOrASearch)
{
    TFmListeAliments* l = liste();
    ASSERT_NE(l, nullptr);
    // Exactly one of the two per-kg labels is shown: lbkgMS when the current record has type
    // "33000", lbkgMB otherwise, and for an empty table. isHidden is used because the main window
    // is never shown in this test, so isVisible would be false for both labels.
    auto verifier = [&](const char* quand) {
        SCOPED_TRACE(quand);
        QApplication::processEvents();
        const bool fourrage = !t().isEmpty() && t().fieldByName("ALI_TYPE").asString() == "33000";
        EXPECT_EQ(!l->lbkgMS->isHidden(), fourrage);
        EXPECT_EQ(!l->lbkgMB->isHidden(), !fourrage);
    };
    // A forage, then the file filters around it.
    for (t().first(); !t().eof() && t().fieldByName("ALI_TYPE").asString() != "33000"; t().next()) {
    }
    ASSERT_FALSE(t().eof());
    verifier("on a forage");
    // Switches the file filter away and back twice. After each switch the labels must match
    // whatever record is current then, which need not be the forage any more.
    for (int i : {1, 0, 2, 0}) {
        l->Filtres.cbFichier->setCurrentIndex(i);
        verifier("file filter");
    }
    // A search that lands on a forage.
    const std::string nom = t().fieldByName("ALI_NOM").asString();
    vxtest::whenModal([&](QWidget* w) {
        auto* r = qobject_cast<TFmRechercherAliment*>(w);
        ASSERT_NE(r, nullptr);
        r->edValeur->setText(q(nom));
        r->btPremier->click();
        r->btFemer->click();
    });
    // Moves the cursor to the last record first, so the name check afterwards depends on the
    // search moving the cursor back.
    t().last();
    fenetre->Action("acAlimentRechercher")->trigger();
    EXPECT_EQ(t().fieldByName("ALI_NOM").asString(), nom);
    verifier("search");
}

TEST_F(FeedLibraryRoad, PickerCheckBoxTicksOnASingleClick)
{
    // The ration lines that the picker appends to. remplir copies each picked feed's name into
    // DRA_NOM of its new line.
    TRatFichierDetailRation lignes;
    ASSERT_TRUE(lignes.open());
    lignes.setTag(1);
    auto remplir = [](vx::Dataset& a, vx::Dataset& ligne) {
        ligne.fieldByName("DRA_NOM").setAsString(a.fieldByName("ALI_NOM").asString());
    };
    std::vector<int> marques;
    vxtest::whenModal([&](QWidget* w) {
        auto* choix = qobject_cast<TFmSelectionAliments*>(w);
        ASSERT_NE(choix, nullptr);
        QApplication::processEvents();
        DbGrid* g = choix->dbgSelected;
        // Walks t() from the first record to the row'th, relying on the grid's rows being in table
        // order, and reads that record's selection mark.
        auto marque = [&](int row) {
            t().first();
            for (int i = 0; i < row; ++i)
                t().next();
            return t().fieldByName("ALI_SELECTED").asBoolean();
        };
        // The centre of a cell's visual rectangle, in viewport coordinates, which is where QTest
        // sends the click.
        auto centre = [&](DbGrid* grille, int row, int col) {
            return grille->visualRect(grille->gridModel().index(row, col)).center();
        };
        struct Geste {
            const char* quoi;
            DbGrid* grille;
            int row;
            bool doubleClic;
            bool attendu; // the mark of the row afterwards
        };
        // Row 1 is clicked on and then off, and row 2 on. A double click on row 3's box counts as
        // two clicks and leaves it unmarked. A double click on row 4's name, in the other grid,
        // marks it. Column 0 is the box in dbgSelected; column 1 is used in the other grid.
        const Geste gestes[] = {
            {"click on the box", g, 1, false, true},
            {"click on the box again", g, 1, false, false},
            {"click on another box", g, 2, false, true},
            // Two clicks of a check box leave it as it was.
            {"double click on the box", g, 3, true, false},
            {"double click on the name", choix->dbgTitresAliments, 4, true, true},
        };
        for (const Geste& e : gestes) {
            SCOPED_TRACE(e.quoi);
            const QPoint p = centre(e.grille, e.row, e.grille == g ? 0 : 1);
            if (e.doubleClic)
                QTest::mouseDClick(e.grille->viewport(), Qt::LeftButton, {}, p);
            else
                QTest::mouseClick(e.grille->viewport(), Qt::LeftButton, {}, p);
            QApplication::processEvents();
            EXPECT_EQ(marque(e.row), e.attendu);
        }
        // Keeps the numbers of rows 2 and 4, the only rows left marked, before Ajouter adds them.
        for (int row : {2, 4}) {
            t().first();
            for (int i = 0; i < row; ++i)
                t().next();
            marques.push_back(t().fieldByName("ALI_NO").asInteger());
        }
        choix->btAjouter->click();
    });
    // Blocks while the picker is modal; the handler above does the clicking. The added lines are
    // compared unsorted with the sorted marks, so they must arrive in ascending feed number order.
    AfficherSelectionAliments(lignes, nullptr, remplir);
    std::vector<int> ajoutes;
    for (lignes.first(); !lignes.eof(); lignes.next())
        ajoutes.push_back(lignes.fieldByName("DRA_NOALI").asInteger());
    std::sort(marques.begin(), marques.end());
    EXPECT_EQ(ajoutes, marques);
}

// Under Xvfb (QT_QPA_PLATFORM=xcb) with VELANTIX_CAPTURE set: the screen with
// the feed table filtered on the secondary file after the import, then with a
// Yes/No/Cancel box in French.
TEST_F(FeedLibraryRoad, Pictures)
{
    // Without a capture folder the test is skipped before anything is opened.
    if (!dossierCaptures())
        GTEST_SKIP() << "VELANTIX_CAPTURE not set";
    auto photo = [](const char* nom) { EXPECT_TRUE(capturerToutEcran(nom)) << nom; };
    ouvrirSecondaire();
    // A fixed geometry gives the screen captures the same size on each run.
    fenetre->setGeometry(0, 0, 1400, 900);
    fenetre->show();
    TFmListeAliments* l = liste();
    ASSERT_NE(l, nullptr);
    l->Filtres.cbFichier->setCurrentIndex(2);
    exporterPrincipal(m_root + "principal.csv");
    importerDansSecondaire(m_root + "principal.csv");
    photo("feed-table-secondary.png");

    // The language is switched to French only for the message box, and set back to English at the
    // end.
    QtStartupHost host;
    host.setLanguage(LangueFrancais);
    // The box is photographed while it is open; clicking Cancel then lets message() return.
    vxtest::whenModal([&](QWidget* w) {
        photo("yes-no-box.png");
        qobject_cast<QMessageBox*>(w)->button(QMessageBox::Cancel)->click();
    });
    vx::qt::QtUi port;
    port.message(Traductor->Traduire(100072), vx::ui::Confirmation,
                 vx::ui::ButtonYes | vx::ui::ButtonNo | vx::ui::ButtonCancel);
    host.setLanguage(LangueAnglais);
}

} // namespace
