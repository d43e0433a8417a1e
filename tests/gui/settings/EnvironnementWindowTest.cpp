// The environment window on the calculation fixture workbook, opened from the
// main window's command: a choice is saved into the ration at once, the reset
// takes the defaults back, a calculation reloads it; and the developer's view
// of the current parameter tables. Also the help key of the main window.
#include "calc/CalculRation.h"
#include "core/RatApplication.h"
#include "core/forms/Fenetres.h"
#include "core/forms/TexteQt.h"
#include "mainwindow/forms/FmPrincipale.h"
#include "mainwindow/forms/FmQuantite.h"
#include "platform/ini/IniFile.h"
#include "platform/qt/DatasetTableModel.h"
#include "platform/qt/DbGrid.h"
#include "platform/text/NumberFormat.h"
#include "ration/DmRation.h"
#include "ration/RatFichierCumulRation.h"
#include "ration/RatFichierDetailRation.h"
#include "ration/RatFichierParamRation.h"
#include "ration/RatFichierRation.h"
#include "ration/RatParametres.h"
#include "settings/forms/FmEnvironnement.h"
#include "settings/forms/FmParamCourants.h"
#include "settings/forms/GrilleCoefficients.h"

#include "AttenteModale.h"
#include "ProgrammeFixture.h"

#include <QApplication>
#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <QTabBar>
#include <QTest>
#include <QToolButton>

#include <cstdlib>
#include <filesystem>
#include <map>

namespace {

class EnvironnementWindow : public ProgrammeFixture {
protected:
    void SetUp() override
    {
        ProgrammeFixture::SetUp();
        // Each test works on its own copy of the workbook under m_root, so the saves made by the
        // window never touch the shared test data.
        m_classeur = m_root + "Calcul.rat";
        std::filesystem::copy_file(std::string(VELANTIX_TEST_DATA) + "/workbooks/Calcul.rat", m_classeur);
    }
    void TearDown() override
    {
        // A window still open is deleted before the workbook closes. The close test deletes it
        // itself, so the lookup can find nothing.
        if (auto* f = TrouverFenetre<TFmEnvironnement>())
            delete f;
        fermer();
        // Runs pending events, including deferred deletes, before the base teardown.
        QCoreApplication::processEvents();
        ::unsetenv(TFmParamCourants::VariableDeveloppeur);
        ProgrammeFixture::TearDown();
    }
    void ouvrir()
    {
        ASSERT_NO_FATAL_FAILURE(ouvrirFenetre(m_classeur));
        FmQuantite->tsClasseur->setCurrentIndex(0);
        QCoreApplication::processEvents();
    }
    // A parameter that recomputes the milk yield, and a potential yield of
    // 27.5 kg, in the production's set as loaded.
    void ajouterSemia()
    {
        // Adds two ENVSEMIA rows of type code 140 with the codes S1 and S2, where only the first
        // carries a name. It then sets the EqPLPot formula to 27.5 and sets three ration fields to
        // 10.
        auto& p = *RatApp->ParametresCourants;
        auto ligne = [&p](const char* id, int num, const char* nom, const char* code) {
            ASSERT_TRUE(p.append());
            p.fieldByName("PAR_ID").setAsString(id);
            p.fieldByName("PAR_NUM").setAsInteger(num);
            p.fieldByName("PAR_NOMLONG").setAsString(nom);
            p.fieldByName("PAR_FORMULE").setAsString(code);
            p.fieldByName("PAR_CODETYPE").setAsInteger(140);
            p.fieldByName("PAR_FILE").setAsInteger(1);
            ASSERT_TRUE(p.post());
        };
        ligne("ENVSEMIA", 5000, "316024", "S1");
        ligne("ENVSEMIA", 5001, "", "S2");
        // The filter is reset so that the scan reaches the EqPLPot row whatever filter the set
        // had.
        p.ResetParamFilter();
        for (p.first(); !p.eof(); p.next())
            if (p.fieldByName("PAR_ID").asString() == "EqPLPot") {
                ASSERT_TRUE(p.edit());
                p.fieldByName("PAR_FORMULE").setAsString("27.5");
                ASSERT_TRUE(p.post());
            }
        auto& rat = *DmRation->RatFichierRation;
        DmRation->DefinirOccupe(true);
        ASSERT_TRUE(rat.edit());
        for (const char* n : {"RAT_NIV_ETABLE", "RAT_STADE_LACT", "RAT_POURPRIM"})
            rat.fieldByName(n).setAsFloat(10);
        ASSERT_TRUE(rat.post());
        DmRation->DefinirOccupe(false);
    }
    TFmEnvironnement* environnement()
    {
        // The command finds the window by type, so a second call returning the same pointer shows
        // that only one instance exists.
        declencher("acRationParametresEnv");
        return TrouverFenetre<TFmEnvironnement>();
    }
    // The value row's choice list opened as a click on its value cell opens it.
    static void ouvrirListe(TFmEnvironnement& f, int ligne)
    {
        // Making the VALEUR cell of the row current, with the grid focused, is what opens the
        // choice panel; processEvents lets the panel appear.
        f.activateWindow();
        f.dbgValeurs->setFocus();
        f.dbgValeurs->setCurrentIndex(f.dbgValeurs->gridModel().index(ligne, f.dbgValeurs->columnOfField("VALEUR")));
        QCoreApplication::processEvents();
    }
    static std::string valeur(const char* id, int code)
    {
        // Reads from the ration's own parameter table by id and type code, as in ("ENVLOGEMENT",
        // 140).
        return DmRation->RatFichierParamRation->GetParamValue(id, code);
    }
    static std::string cellule(vx::qt::DbGrid& g, int ligne, const char* champ)
    {
        // Returns the display text from the grid model, as the grid shows it.
        return g.gridModel().data(g.gridModel().index(ligne, g.columnOfField(champ)), Qt::DisplayRole).toString().toStdString();
    }
    static QColor fond(vx::qt::DbGrid& g, int ligne)
    {
        // Runs the grid's paint hook on column 0 of the row and returns the background it sets.
        vx::qt::DbGridCellPaint cell;
        cell.row = ligne;
        cell.column = 0;
        g.onPaintCell(g, cell);
        return cell.background;
    }
    std::string m_classeur;
};

// The row colour that the reset clears, so a differing background marks a row whose value was
// changed.
const QColor Jaune = CouleurWindows(0x00FFFF);

TEST_F(EnvironnementWindow, AChoiceIsSavedIntoTheRationAtOnce)
{
    ASSERT_NO_FATAL_FAILURE(ouvrir());
    ASSERT_NO_FATAL_FAILURE(ajouterSemia());
    TFmEnvironnement* f = environnement();
    ASSERT_NE(f, nullptr);
    EXPECT_TRUE(f->isVisible());
    EXPECT_TRUE(f->windowFlags() & Qt::WindowStaysOnTopHint);
    EXPECT_EQ(f->windowTitle(), TexteSansRaccourci(1040));
    EXPECT_EQ(f->btAnnuler->text(), TexteQt(100127));
    EXPECT_EQ(f->btReinitialiser->text(), TexteQt(7006));
    // The command again brings the same window forward.
    EXPECT_EQ(environnement(), f);

    auto& v = *f->dbgValeurs;
    auto& c = *f->dbgCoefs;
    // The housing row and the ENVSEMIA row added by ajouterSemia.
    ASSERT_EQ(v.gridModel().rowCount(), 2);
    EXPECT_EQ(cellule(v, 0, "NOM"), Traductor->TraduireTexte("316024"));
    EXPECT_EQ(cellule(v, 0, "VALEUR"), Traductor->TraduireTexte("313003"));
    EXPECT_EQ(cellule(v, 1, "VALEUR"), "") << "the ration has no row for a parameter added since";
    ASSERT_EQ(c.gridModel().rowCount(), 1);
    EXPECT_EQ(cellule(c, 0, "NOM"), Traductor->TraduireTexte("313010"));
    EXPECT_EQ(cellule(c, 0, "RESULTAT"), "100.0 %");
    EXPECT_NE(fond(v, 0), Jaune);

    // Tie stall to loose housing: 110 % on maintenance, stored at once.
    ouvrirListe(*f, 0);
    ASSERT_TRUE(f->pnChoice->isVisible());
    ASSERT_EQ(f->cbChoice->count(), 2);
    EXPECT_EQ(f->cbChoice->currentText().toStdString(), Traductor->TraduireTexte("313003"));
    // Key_Down selects the second entry, which folds the panel and writes the choice at once.
    QTest::keyClick(f->cbChoice, Qt::Key_Down);
    QCoreApplication::processEvents();
    EXPECT_FALSE(f->pnChoice->isVisible());
    EXPECT_EQ(valeur("ENVLOGEMENT", 140), "313004");
    // The maintenance coefficient follows the choice and is stored as 110.0 under code 400.
    EXPECT_EQ(valeur("ENV_ENTR_UF", 400), "110.0");
    EXPECT_EQ(cellule(c, 0, "RESULTAT"), "110.0 %");
    EXPECT_EQ(fond(c, 0), CouleurEtatCoefficient(1));
    EXPECT_EQ(fond(v, 0), Jaune);
    EXPECT_TRUE(DmRation->RatFichierRation->ModifiedSinceLastSave());
    // The save stamps RAT_MODIF with the current user name.
    EXPECT_EQ(DmRation->RatFichierRation->fieldByName("RAT_MODIF").asString(), RatApp->NomUtilisateur);

    // The milk yield follows the parameter that recomputes it, posted.
    ouvrirListe(*f, 1);
    ASSERT_EQ(f->cbChoice->count(), 2);
    // The ration has no row for ENVSEMIA, so nothing is preselected.
    EXPECT_EQ(f->cbChoice->currentIndex(), -1);
    QTest::keyClick(f->cbChoice, Qt::Key_Down);
    QCoreApplication::processEvents();
    EXPECT_EQ(valeur("ENVSEMIA", 140), "S1");
    // 27.5 is the EqPLPot formula set in ajouterSemia.
    EXPECT_EQ(DmRation->RatFichierRation->fieldByName("RAT_PRODLAIT").asFloat(), 27.5);
    EXPECT_FALSE(DmRation->RatFichierRation->isEditing());

    // Reset: every row back to its default, white, the ration's rows rewritten.
    QTest::mouseClick(f->btReinitialiser, Qt::LeftButton);
    EXPECT_EQ(valeur("ENVLOGEMENT", 140), "313003");
    EXPECT_EQ(valeur("ENV_ENTR_UF", 400), "100.0");
    EXPECT_EQ(cellule(c, 0, "RESULTAT"), "100.0 %");
    EXPECT_EQ(fond(c, 0), CouleurEtatCoefficient(2));
    EXPECT_NE(fond(v, 0), Jaune);
    EXPECT_NE(fond(v, 1), Jaune);
}

TEST_F(EnvironnementWindow, ACalculationReloadsItAndCloseKeepsItsPlace)
{
    ASSERT_NO_FATAL_FAILURE(ouvrir());
    TFmEnvironnement* f = environnement();
    ASSERT_NE(f, nullptr);
    // Stored by another way: the window shows it after the next calculation.
    DmRation->RatFichierParamRation->SetParamValue("ENVLOGEMENT", "313004", 140);
    DmRation->CalculerCoefficientsEnvironnement();
    // The value was set straight into the table, and after this recompute the window still shows
    // 100.0 %.
    EXPECT_EQ(cellule(*f->dbgCoefs, 0, "RESULTAT"), "100.0 %");
    // The key goes to the main window, the environment window staying open on top.
    QApplication::setActiveWindow(m_w.get());
    // After F3 on the main window, the grids show the stored value and 110.0 %.
    QTest::keyClick(m_w.get(), Qt::Key_F3);
    QCoreApplication::processEvents();
    EXPECT_EQ(cellule(*f->dbgValeurs, 0, "VALEUR"), Traductor->TraduireTexte("313004"));
    EXPECT_EQ(cellule(*f->dbgCoefs, 0, "RESULTAT"), "110.0 %");
    EXPECT_EQ(fond(*f->dbgValeurs, 0), Jaune);

    // The close button first folds an open list, then closes.
    ouvrirListe(*f, 0);
    ASSERT_TRUE(f->pnChoice->isVisible());
    QTest::mouseClick(f->btAnnuler, Qt::LeftButton);
    EXPECT_FALSE(f->pnChoice->isVisible());
    EXPECT_TRUE(f->isVisible());
    // QPointer becomes null when the window is deleted. Sending the DeferredDelete events runs its
    // deleteLater.
    QPointer<TFmEnvironnement> garde(f);
    QTest::mouseClick(f->btAnnuler, Qt::LeftButton);
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(garde.isNull());
    vx::IniFile ini;
    // Closing records the window's place in the position file under FmEnvironnement.
    ASSERT_TRUE(ini.load(m_root + "Data/Velantix.pos"));
    EXPECT_TRUE(ini.hasSection("FmEnvironnement"));
}

TEST_F(EnvironnementWindow, CurrentParametersShowEveryRowAndGiveTheFiltersBack)
{
    {
        ASSERT_NO_FATAL_FAILURE(ouvrir());
        // The button shows only when the developer variable is set, and that variable is set just
        // below.
        EXPECT_FALSE(m_w->Bouton("spParamsCourants")->isVisible()) << "offered only to developers";
        fermer();
    }
    ::setenv(TFmParamCourants::VariableDeveloppeur, "1", 1);
    ASSERT_NO_FATAL_FAILURE(ouvrir());
    QToolButton* b = m_w->Bouton("spParamsCourants");
    ASSERT_TRUE(b->isVisible());
    auto& pr = *DmRation->RatFichierParamRation;
    auto& lignes = *DmRation->RatFichierDetailRation;
    // Filter, row count and sort are saved here so they can be checked as given back after the
    // dialog closes.
    const bool filtreLignes = lignes.filtered();
    const int lignesRation = lignes.recordCount();
    const std::string tri = pr.sortFields();
    int total = 0;
    // The total is counted with the filter off, and lbNombre is expected to show it.
    pr.setFiltered(false);
    total = pr.recordCount();
    pr.setFiltered(true);
    bool vu = false;
    // While the dialog is open both datasets are unfiltered and the parameter table has its own
    // sort. The checks after the click expect the earlier filter, count and sort back.
    auto t = quandModal<TFmParamCourants>([&](TFmParamCourants* d) {
        vu = true;
        EXPECT_EQ(d->dbgParametres->dataset(), RatApp->ParametresCourants);
        EXPECT_EQ(d->dbgLignes->dataset(), &lignes);
        EXPECT_EQ(d->dbgParamRation->dataset(), &pr);
        EXPECT_EQ(d->dbgResultats->dataset(), DmRation->RatRes.get());
        EXPECT_EQ(d->lbNombre->text(), QString::number(total));
        EXPECT_FALSE(pr.filtered());
        EXPECT_FALSE(lignes.filtered());
        EXPECT_EQ(pr.sortFields(), "PAR_CODETYPE;PAR_ID;PAR_NORAT");
        EXPECT_GE(d->dbgLignes->gridModel().rowCount(), lignesRation);
        d->close();
    });
    QTest::mouseClick(b, Qt::LeftButton);
    // arreter(t) ends the watch started by quandModal.
    arreter(t);
    EXPECT_TRUE(vu);
    EXPECT_TRUE(pr.filtered());
    EXPECT_EQ(lignes.filtered(), filtreLignes);
    EXPECT_EQ(lignes.recordCount(), lignesRation);
    EXPECT_EQ(pr.sortFields(), tri);
}

TEST_F(EnvironnementWindow, HelpKeyOpensTheHelp)
{
    // The help folder and its index page are created so that F1 has a page to open.
    std::filesystem::create_directories(m_root + "Aide");
    write("Aide/index.html", "<html></html>");
    ASSERT_NO_FATAL_FAILURE(ouvrir());
    std::vector<std::string> ouvertes;
    // The browser hook is replaced to record the requested page instead of opening it.
    m_w->OuvrirNavigateur = [&](const std::string& page) {
        ouvertes.push_back(page);
        return true;
    };
    m_w->activateWindow();
    QTest::keyClick(m_w.get(), Qt::Key_F1);
    QCoreApplication::processEvents();
    EXPECT_EQ(ouvertes, std::vector<std::string>{m_root + "Aide/index.html"});
}

} // namespace
