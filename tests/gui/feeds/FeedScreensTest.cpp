// The feed screens over the starter library, opened from the main window's
// Feeds menu: the feed table, the feed card, the picker, the column chooser,
// the fibrosity calculator, the expert list and the feed-file commands.
#include "core/ZephraUser.h"
#include "core/forms/Fenetres.h"
#include "feeds/DmAliments.h"
#include "feeds/ESFichierAliment.h"
#include "feeds/RatFichierAliment.h"
#include "feeds/forms/FmAliments.h"
#include "feeds/forms/FmCalcIfib.h"
#include "feeds/forms/FmConfigurerGrilles.h"
#include "feeds/forms/FmListeAliments.h"
#include "feeds/forms/FmListeAlimentsExpert.h"
#include "feeds/forms/FmRechercherAliment.h"
#include "feeds/forms/FmSelectionAliments.h"
#include "mainwindow/forms/FmPrincipale.h"
#include "platform/ini/IniFile.h"
#include "platform/qt/DatasetTableModel.h"
#include "platform/qt/DbGrid.h"
#include "platform/text/NumberFormat.h"
#include "ration/DispositionGrilleAliments.h"
#include "ration/RatFichierDetailRation.h"

#include "GuiFixture.h"
#include "GuiTestMain.h"

#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>

#include <filesystem>
#include <memory>

using vx::qt::DbGrid;

namespace {

// Each test gets a copy of the starter library set as the default feed file in a new ini, an
// administrator user and a main window. SetUp then requires the feed module DmAliments to exist
// and to hold more than five feeds. Later steps rely on that count when they move to the second
// and third records and pick the third type filter entry.
class FeedScreens : public GuiFixture {
protected:
    void SetUp() override
    {
        GuiFixture::SetUp();
        // The decimal separator is fixed so the numbers written into cells and edits, and the
        // display texts compared below, read the same under any machine locale.
        vx::FormatSettings::setDecimalSeparator('.');
        // Each test overwrites its own copy under the test root, so the data directory's library
        // stays untouched and one test's edits never reach the next.
        std::filesystem::copy_file(std::string(VELANTIX_DATA_DIR) + "/Aliments/Aliments.ali", m_root + "Aliments.ali",
                                   std::filesystem::copy_options::overwrite_existing);
        vx::IniFile ini;
        // The default feed file points at the copy, and the ini is saved before CreerRatApp and
        // the main window are built.
        ini.writeString("ALIMENT", "FICHIER ALIMENT DEFAUT", m_root + "Aliments.ali");
        ASSERT_TRUE(ini.save(m_root + "Data/Velantix.ini"));
        CreerRatApp(m_root);
        // The program body's administrator, with every right.
        RatApp->Utilisateur = std::make_shared<TZephraUser>();
        RatApp->Utilisateur->UserName = NomAdministrateur;
        fenetre = std::make_unique<TFmPrincipale>(std::vector<std::string>{});
        ASSERT_TRUE(DmAliments);
        ASSERT_GT(t().recordCount(), 5);
    }
    void TearDown() override
    {
        // The window is released before the base teardown runs, which reverses SetUp's order.
        fenetre.reset();
        GuiFixture::TearDown();
    }
    // No null check here: SetUp has already asserted DmAliments, and every test reads and moves
    // the feeds through this record cursor.
    TRatFichierAliment& t() { return *DmAliments->RatFichierAliment; }
    TFmListeAliments* liste()
    {
        // The list opens through its menu action, as a user would open it. TrouverFenetre can
        // return null, so every caller asserts the result.
        fenetre->Action("acAlimentListe")->trigger();
        return TrouverFenetre<TFmListeAliments>();
    }
    void fermerListe(TFmListeAliments* l)
    {
        // A list shown in an MDI subwindow is closed through that frame. Processing events
        // afterwards lets the close finish before the test reopens the list or checks the module.
        if (auto* sub = qobject_cast<QMdiSubWindow*>(l->parentWidget()))
            sub->close();
        else
            l->close();
        QApplication::processEvents();
    }
    // A feed the user may change in the principal file, with a price.
    void allerA(int no) { ASSERT_TRUE(t().locate("ALI_NO", vx::Variant(std::int32_t(no)))); }
    int premierNumero()
    {
        // This moves the cursor to the first record as a side effect, so a caller that then calls
        // next() walks on from there.
        t().first();
        return t().fieldByName("ALI_NO").asInteger();
    }
    void retirerDroits()
    {
        // Only the edit and delete rights of the principal and secondary files are cleared; the
        // administrator's other rights stay set.
        for (TDroitUtilisateur d : {DroitModifierAlimentsPrinc, DroitSupprimerAlimentsPrinc, DroitModifierAlimentsSec,
                                    DroitSupprimerAlimentsSec})
            RatApp->Utilisateur->DroitsUtilisateur[d] = false;
    }

    std::unique_ptr<TFmPrincipale> fenetre;
};

TEST_F(FeedScreens, EachScreenOpensOnTheStarterLibraryWithTranslatedTitles)
{
    // Each feed action must be enabled once the library is loaded; streaming the name shows which
    // action failed.
    for (const char* nom : {"acAlimentListe", "acAlimentVoir", "acAlimentRechercher", "acAlimentOuvrirFichierPrinc",
                            "acAlimentEnregistrerPrinc", "acAlimentImporter", "acAlimentExporter"})
        EXPECT_TRUE(fenetre->Action(nom)->isEnabled()) << nom;
    TFmListeAliments* l = liste();
    ASSERT_NE(l, nullptr);
    EXPECT_EQ(l->windowTitle().toStdString(), Traductor->Traduire(1021));
    // The titles grid shows one row per feed in the library.
    EXPECT_EQ(l->dbgTitresAliments->gridModel().rowCount(), t().recordCount());
    EXPECT_GT(l->dbgListeAliments->columnCount(), 10);
    EXPECT_EQ(l->Filtres.CodesTypes.front(), "10010");
    EXPECT_GT(l->Filtres.cbType->count(), 1);
    // No column title may contain "Undefined"; the index in the failure message points to the
    // column.
    for (int i = 0; i < l->dbgListeAliments->columnCount(); ++i)
        EXPECT_FALSE(l->dbgListeAliments->column(i).title.contains("Undefined")) << i;
    fermerListe(l);

    // The card opens on the current record, so its name edit must match that record's ALI_NOM.
    auto* fiche = new TFmAliments;
    EXPECT_EQ(fiche->windowTitle().toStdString(), Traductor->Traduire(24000));
    EXPECT_EQ(fiche->Edition("ALI_NOM")->text().toStdString(), t().fieldByName("ALI_NOM").asString());
    fiche->close();

    auto* choix = new TFmSelectionAliments;
    EXPECT_EQ(choix->windowTitle().toStdString(), Traductor->Traduire(5011));
    choix->close();
    // Running the pending deferred deletes destroys the closed picker, so InSelection is checked
    // after the picker is gone.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(DmAliments->InSelection);

    auto* expert = new TFmListeAlimentsExpert;
    EXPECT_EQ(expert->windowTitle().toStdString(), Traductor->Traduire(31018));
    // Right after opening, before any add or delete, the expert list's save button is disabled;
    // the last test shows it enabled after changes.
    EXPECT_FALSE(expert->btEnregistrer->isEnabled());
    expert->close();
}

TEST_F(FeedScreens, GridAndCardEditsPostThroughTheValidators)
{
    // Prices are per 1000 kg in the first currency and per kg in the second, with 2 as the rate. A
    // first price of 500 is 0.5 per kg, and times 2 that gives the expected second price of 1.0.
    RatApp->Monnaie1.NbKgPourPrix = 1000;
    RatApp->Monnaie2.NbKgPourPrix = 1;
    RatApp->CoeffM1VersM2 = 2;
    TFmListeAliments* l = liste();
    ASSERT_NE(l, nullptr);
    ASSERT_TRUE(t().edit());
    // With ALI_CACAR at 0.5, the expected absorbable amount of 2 for a total of 4 is 4 times this
    // 0.5.
    t().fieldByName("ALI_CACAR").setAsFloat(0.5);
    ASSERT_TRUE(t().post());
    // The flag is cleared after this setup post, so the later check proves the grid write alone
    // set it.
    DmAliments->PrincModified = false;
    DbGrid& g = *l->dbgListeAliments;
    const int col = g.columnOfField("ALI_CATOT");
    ASSERT_GE(col, 0);
    const int row = g.gridModel().currentRow();
    // The cell is written through the model onto the current record. The dataset is back in Browse
    // right after, so the write posted at once.
    ASSERT_TRUE(g.gridModel().writeCell(row, col, QString("4")));
    EXPECT_EQ(t().state(), vx::DatasetState::Browse);
    // The total's validator derives the absorbable amount.
    EXPECT_DOUBLE_EQ(t().fieldByName("ALI_CADIG").asFloat(), 2);
    EXPECT_TRUE(DmAliments->PrincModified);
    fermerListe(l);

    auto* fiche = new TFmAliments;
    QLineEdit* prix = fiche->Edition("ALI_COUT1");
    ASSERT_NE(prix, nullptr);
    EXPECT_FALSE(prix->isReadOnly());
    prix->setText("500");
    // Ecrire hands the edit's text to the record and returns true when the value is accepted,
    // after which the validate button is enabled.
    EXPECT_TRUE(fiche->Ecrire(prix));
    EXPECT_TRUE(fiche->btValider->isEnabled());
    fiche->btValider->click();
    // Clicking validate posts the record.
    EXPECT_EQ(t().state(), vx::DatasetState::Browse);
    EXPECT_DOUBLE_EQ(t().fieldByName("ALI_COUT2").asFloat(), 1.0);
    // The edits show the derived value at once.
    EXPECT_EQ(fiche->Edition("ALI_COUT2")->text().toStdString(), t().fieldByName("ALI_COUT2").displayText());
    fiche->close();
}

TEST_F(FeedScreens, WithoutTheEditRightNoRoadChangesAValue)
{
    retirerDroits();
    TFmListeAliments* l = liste();
    ASSERT_NE(l, nullptr);
    // A null price is stored as -1, so null and numeric prices can be compared before and after.
    const double avant = t().fieldByName("ALI_COUT1").isNull() ? -1 : t().fieldByName("ALI_COUT1").asFloat();
    DbGrid& g = *l->dbgListeAliments;
    const int col = g.columnOfField("ALI_UFL");
    const QModelIndex cell = g.gridModel().index(g.gridModel().currentRow(), col);
    // Without the rights, the grid is read-only and the add and delete buttons are disabled.
    EXPECT_TRUE(g.gridReadOnly());
    EXPECT_FALSE(l->btAjouterAliment->isEnabled());
    EXPECT_FALSE(l->btSupprimerAliment->isEnabled());
    // The module refuses as well, whatever the control.
    EXPECT_FALSE(g.gridModel().writeCell(cell.row(), col, QString("123")));
    // A direct edit on the dataset is refused too.
    EXPECT_FALSE(t().edit());
    fermerListe(l);

    auto* fiche = new TFmAliments;
    QLineEdit* prix = fiche->Edition("ALI_COUT1");
    EXPECT_TRUE(prix->isReadOnly());
    EXPECT_FALSE(fiche->cbEditType->isEnabled());
    prix->setReadOnly(false); // even past the control
    prix->setText("123");
    // Ecrire still refuses the text even after the edit has been made writable by hand.
    EXPECT_FALSE(fiche->Ecrire(prix));
    fiche->close();
    // Neither route changed the price, and neither marked the principal file as modified.
    EXPECT_EQ(t().fieldByName("ALI_COUT1").isNull() ? -1 : t().fieldByName("ALI_COUT1").asFloat(), avant);
    EXPECT_FALSE(DmAliments->PrincModified);
}

TEST_F(FeedScreens, PickerAppendsAndOverwritesLinesOfALineTable)
{
    // A fresh ration line table opens empty. As the assertions show, tag 1 makes the picker append
    // lines, and tag 0 below makes it overwrite from the current line.
    TRatFichierDetailRation lignes;
    ASSERT_TRUE(lignes.open());
    lignes.setTag(1);
    // remplir copies only the name; the picker fills DRA_NOALI itself, as the checks on that field
    // show.
    auto remplir = [](vx::Dataset& a, vx::Dataset& ligne) {
        ligne.fieldByName("DRA_NOM").setAsString(a.fieldByName("ALI_NOM").asString());
    };
    // n1 and n2 are the first two feeds in the library's current order.
    const int n1 = premierNumero();
    t().next();
    const int n2 = t().fieldByName("ALI_NO").asInteger();
    // Marked in reverse order, written in number order; Valider adds the current one when unmarked.
    vxtest::whenModal([&](QWidget* w) {
        auto* choix = qobject_cast<TFmSelectionAliments*>(w);
        ASSERT_NE(choix, nullptr);
        // While the picker is open it can be reached through the global FmSelectionAliments, which
        // is null again once AfficherSelectionAliments returns.
        EXPECT_EQ(FmSelectionAliments, choix);
        allerA(n2);
        choix->Marquer();
        allerA(n1);
        choix->btAjouter->click();
    });
    AfficherSelectionAliments(lignes, nullptr, remplir);
    EXPECT_EQ(FmSelectionAliments, nullptr);
    // There are two lines: the marked n2, and n1, which was current and unmarked when Ajouter was
    // clicked.
    ASSERT_EQ(lignes.recordCount(), 2);
    lignes.first();
    EXPECT_EQ(lignes.fieldByName("DRA_NOALI").asInteger(), n1);
    lignes.next();
    EXPECT_EQ(lignes.fieldByName("DRA_NOALI").asInteger(), n2);
    // The selection is over, and picking did not mark the principal file as modified.
    EXPECT_FALSE(DmAliments->InSelection);
    EXPECT_FALSE(DmAliments->PrincModified);

    // Overwrite from the first line.
    lignes.setTag(0);
    // Overwriting starts at the line cursor, which sits on the first line; n3 is the third feed.
    lignes.first();
    t().first();
    t().next();
    t().next();
    const int n3 = t().fieldByName("ALI_NO").asInteger();
    vxtest::whenModal([&](QWidget* w) {
        auto* choix = qobject_cast<TFmSelectionAliments*>(w);
        allerA(n3);
        choix->btAjouter->click();
    });
    AfficherSelectionAliments(lignes, nullptr, remplir);
    // There are still two lines: n3 replaced n1 on the first line, and the second line kept n2.
    ASSERT_EQ(lignes.recordCount(), 2);
    lignes.first();
    EXPECT_EQ(lignes.fieldByName("DRA_NOALI").asInteger(), n3);
    lignes.next();
    EXPECT_EQ(lignes.fieldByName("DRA_NOALI").asInteger(), n2);
}

TEST_F(FeedScreens, EveryWayOutOfThePickerEndsTheSelection)
{
    TRatFichierDetailRation lignes;
    ASSERT_TRUE(lignes.open());
    lignes.setTag(1);
    // The dataset's PrimaryKey is saved so each exit can be checked to leave it as the picker
    // found it.
    const std::string cle = t().PrimaryKey;
    struct Sortie {
        const char* nom;
        std::function<void(TFmSelectionAliments*)> sortir;
    };
    // These are three ways out without validating: the window's close, the cancel button and the
    // Escape key.
    const Sortie sorties[] = {
        {"close box", [](TFmSelectionAliments* c) { c->close(); }},
        {"cancel", [](TFmSelectionAliments* c) { c->btAnnuler->click(); }},
        {"Esc", [](TFmSelectionAliments* c) { QTest::keyClick(c, Qt::Key_Escape); }},
    };
    for (const Sortie& s : sorties) {
        // SCOPED_TRACE names the current exit in any failure inside this pass.
        SCOPED_TRACE(s.nom);
        vxtest::whenModal([&](QWidget* w) {
            auto* choix = qobject_cast<TFmSelectionAliments*>(w);
            ASSERT_NE(choix, nullptr);
            // InSelection stays set for as long as the picker is open.
            EXPECT_TRUE(DmAliments->InSelection);
            // A feed is marked before leaving; the ALI_SELECTED count afterwards must be zero, so
            // no exit keeps marks.
            choix->Marquer();
            s.sortir(choix);
        });
        AfficherSelectionAliments(lignes);
        EXPECT_FALSE(DmAliments->InSelection);
        EXPECT_EQ(t().PrimaryKey, cle);
        // No exit adds a line.
        EXPECT_EQ(lignes.recordCount(), 0);
        int marques = 0;
        for (t().first(); !t().eof(); t().next())
            marques += t().fieldByName("ALI_SELECTED").asBoolean() ? 1 : 0;
        EXPECT_EQ(marques, 0);
    }
    // The rights count again after the selection.
    retirerDroits();
    t().first();
    EXPECT_FALSE(t().edit());
}

TEST_F(FeedScreens, ColumnLayoutSurvivesAReopenWithItsFirstColumn)
{
    TFmListeAliments* l = liste();
    ASSERT_NE(l, nullptr);
    DbGrid& g = *l->dbgListeAliments;
    // columnAtVisual(0) gives the logical index of the leftmost column. That column's field, its
    // width of 77 and its visibility are checked again after the reopen.
    const int premiere = g.columnAtVisual(0);
    const std::string champ = g.column(premiere).fieldName;
    g.setColumnWidth(premiere, 77);
    // A column hidden with the chooser, and two moved.
    {
        // The chooser lives on the stack with delete-on-close turned off, so only the end of the
        // scope destroys it and a close does not delete it a second time.
        TFmConfigurerGrilles choix(g, nullptr);
        choix.setAttribute(Qt::WA_DeleteOnClose, false);
        ASSERT_GT(choix.clbColonnes->count(), 5);
        // Unchecking the fifth entry hides that column, which avant[4] confirms below.
        choix.clbColonnes->item(4)->setCheckState(Qt::Unchecked);
        choix.clbColonnes->setCurrentRow(2);
        choix.btVersHautClick(); // the first three stay first
        EXPECT_EQ(choix.clbColonnes->currentRow(), 2);
        // Moving the same entry down takes it from row 2 to row 3.
        choix.btVersBasClick();
        EXPECT_EQ(choix.clbColonnes->currentRow(), 3);
    }
    // The layout is read from the grid before closing; the reopened list must show the same
    // fields, in the same order, with the same visibility.
    const auto avant = DispositionDeGrille(g);
    EXPECT_FALSE(avant[4].Visible);
    fermerListe(l);

    l = liste();
    ASSERT_NE(l, nullptr);
    const auto apres = DispositionDeGrille(*l->dbgListeAliments);
    ASSERT_EQ(apres.size(), avant.size());
    EXPECT_EQ(apres[0].Champ, champ);
    EXPECT_TRUE(apres[0].Visible);
    EXPECT_EQ(apres[0].Largeur, 77);
    for (std::size_t i = 0; i < avant.size(); ++i) {
        EXPECT_EQ(apres[i].Champ, avant[i].Champ) << i;
        EXPECT_EQ(apres[i].Visible, avant[i].Visible) << i;
    }
    fermerListe(l);
}

TEST_F(FeedScreens, FibrosityCalculatorWritesNothingWithoutAFillValue)
{
    // A forage whose values the test sets.
    t().first();
    ASSERT_TRUE(t().edit());
    // The type and sub-type codes are those of a forage, with ALI_LC at 20, ALI_UEL cleared and a
    // fibrosity of 55, so any write would show.
    t().fieldByName("ALI_TYPE").setAsString("33000");
    t().fieldByName("ALI_TYPSPE").setAsString("34000");
    t().fieldByName("ALI_LC").setAsFloat(20);
    t().fieldByName("ALI_UEL").clear();
    t().fieldByName("ALI_IFIB").setAsFloat(55);
    ASSERT_TRUE(t().post());
    {
        TFmCalcIfib calc(t());
        calc.setAttribute(Qt::WA_DeleteOnClose, false);
        // Without ALI_UEL, the write button is disabled and the result shows text 24006 instead of
        // a number.
        EXPECT_FALSE(calc.btWriteIFIB->isEnabled());
        EXPECT_TRUE(calc.lbResult->text().contains(QString::fromStdString(Traductor->Traduire(24006))));
        // Calling the handler directly, past the disabled button, must still leave 55.
        calc.btWriteIFIBClick();
    }
    EXPECT_DOUBLE_EQ(t().fieldByName("ALI_IFIB").asFloat(), 55);
    ASSERT_TRUE(t().edit());
    t().fieldByName("ALI_UEL").setAsFloat(1);
    ASSERT_TRUE(t().post());
    {
        TFmCalcIfib calc(t());
        calc.setAttribute(Qt::WA_DeleteOnClose, false);
        // With ALI_UEL at 1 and cbTypeHach on index 1, the calculator shows 41.
        calc.cbTypeHach->setCurrentIndex(1);
        EXPECT_EQ(calc.lbResult->text(), "41");
        calc.btWriteIFIBClick();
    }
    // The test posts the calculator's write before reading 41 back from the record.
    ASSERT_TRUE(t().post());
    EXPECT_DOUBLE_EQ(t().fieldByName("ALI_IFIB").asFloat(), 41);
}

TEST_F(FeedScreens, SearchOpensTheFeedTableFirst)
{
    ASSERT_EQ(TrouverFenetre<TFmListeAliments>(), nullptr);
    // This runs while the search dialog is modal: the feed list is already open, with its titles
    // grid in row select.
    vxtest::whenModal([](QWidget* w) {
        auto* r = qobject_cast<TFmRechercherAliment*>(w);
        ASSERT_NE(r, nullptr);
        TFmListeAliments* l = TrouverFenetre<TFmListeAliments>();
        ASSERT_NE(l, nullptr);
        EXPECT_TRUE(l->dbgTitresAliments->rowSelect());
        r->reject();
    });
    // The search action opens the list before showing the dialog, which the callback rejects.
    fenetre->Action("acAlimentRechercher")->trigger();
    TFmListeAliments* l = TrouverFenetre<TFmListeAliments>();
    ASSERT_NE(l, nullptr);
    // After the dialog closes, row select is off and the list grid is in editing.
    EXPECT_FALSE(l->dbgTitresAliments->rowSelect());
    EXPECT_TRUE(l->dbgListeAliments->editing());
}

TEST_F(FeedScreens, ClosingTheLibraryWithAnUnnamedSaveKeepsItOpen)
{
    // The principal file gets the default name built from text 100213; the queued save prompt
    // below shows that saving it asks for a file name.
    RatApp->FichierAliment->NomFichierPrinc = m_root + Traductor->Traduire(100213) + ".ali";
    DmAliments->PrincModified = true;
    // Yes to saving, then a cancelled save prompt: the close is refused, and the library stays
    // open and still modified.
    m_ui.queueAnswer(vx::ui::ResultYes);
    m_ui.queueSaveFile(std::nullopt);
    EXPECT_FALSE(fenetre->acAlimentFermerExecute());
    EXPECT_TRUE(t().active());
    EXPECT_TRUE(DmAliments->PrincModified);
    // Answering No closes without saving.
    m_ui.queueAnswer(vx::ui::ResultNo);
    EXPECT_TRUE(fenetre->acAlimentFermerExecute());
    EXPECT_FALSE(t().active());
}

TEST_F(FeedScreens, StatusLineAndPasswordChange)
{
    // Panel 0 shows text 100041 followed by the file name without its folder.
    fenetre->ShowFeedFileNames();
    EXPECT_EQ(fenetre->Panel(0).toStdString(), Traductor->Traduire(100041) + " Aliments.ali");
    vxtest::whenModal([](QWidget* w) {
        // The modal password dialog is filled through its controls' object names, with both
        // new-password fields the same, and then validated.
        auto* d = w->findChild<QLineEdit*>("edNewMotDePasse1");
        ASSERT_NE(d, nullptr);
        d->setText("secret");
        w->findChild<QLineEdit*>("edTitTbqHdMtflf7")->setText("secret");
        w->findChild<QPushButton*>("btValider")->click();
    });
    fenetre->Action("acAlimentChgMotDePassePrinc")->trigger();
    // The new password reaches the feed file object.
    EXPECT_EQ(RatApp->FichierAliment->MotDePassePrinc, "secret");
    // Written at once.
    EXPECT_FALSE(DmAliments->PrincModified);
    EXPECT_TRUE(DmAliments->PasswordPrincOk);
}

TEST_F(FeedScreens, DeleteFollowsTheRightOfTheFeedsFile)
{
    // A secondary feed beside the principal ones.
    ASSERT_TRUE(t().append());
    t().fieldByName("ALI_NO").setAsInteger(1005);
    t().fieldByName("ALI_NOM").setAsString("Secondaire");
    ASSERT_TRUE(t().post());
    RatApp->Utilisateur->DroitsUtilisateur[DroitSupprimerAlimentsPrinc] = false;
    TFmListeAliments* l = liste();
    ASSERT_NE(l, nullptr);
    allerA(premierNumero());
    // Events are processed after each move so the delete button follows the new current feed.
    QApplication::processEvents();
    EXPECT_FALSE(l->btSupprimerAliment->isEnabled());
    allerA(1005);
    QApplication::processEvents();
    // The delete button is off on a principal feed and on for the secondary one.
    EXPECT_TRUE(l->btSupprimerAliment->isEnabled());
    // Yes deletes it through the module, which allows it for that one delete only.
    const int avant = t().recordCount();
    // Yes answers the delete confirmation.
    m_ui.queueAnswer(vx::ui::ResultYes);
    l->btSupprimerAlimentClick();
    EXPECT_EQ(t().recordCount(), avant - 1);
    // DeleteAllowed is cleared again afterwards, so a direct remove is refused.
    EXPECT_FALSE(DmAliments->DeleteAllowed);
    EXPECT_FALSE(t().remove());
    fermerListe(l);
}

TEST_F(FeedScreens, AddingAFeedClearsTheFiltersSoItShows)
{
    // The card opener is replaced with a no-op so that adding opens no card; it is reset before
    // the list closes.
    TFmListeAliments::OuvrirFicheAliment = [] {};
    TFmListeAliments* l = liste();
    ASSERT_NE(l, nullptr);
    ASSERT_GT(l->Filtres.cbType->count(), 2);
    // Choosing the third type filters the dataset.
    l->Filtres.cbType->setCurrentIndex(2);
    EXPECT_TRUE(t().filtered());
    l->btAjouterAlimentClick();
    EXPECT_EQ(l->Filtres.cbType->currentIndex(), 0);
    EXPECT_TRUE(l->Filtres.Selecteurs().CodeType.empty());
    EXPECT_TRUE(DmAliments->PrincModified);
    // The loop takes the largest number under 1000 after the add, the new feed included. The new
    // number equals that maximum, so the new feed was numbered above every existing principal
    // feed.
    const int nouveau = t().fieldByName("ALI_NO").asInteger();
    int plusGrand = 0;
    for (t().first(); !t().eof(); t().next())
        if (t().fieldByName("ALI_NO").asInteger() < 1000)
            plusGrand = std::max(plusGrand, t().fieldByName("ALI_NO").asInteger());
    EXPECT_EQ(nouveau, plusGrand);
    TFmListeAliments::OuvrirFicheAliment = nullptr;
    fermerListe(l);
}

TEST_F(FeedScreens, CardGivesAFeedOfAnUnknownTypeItsCategorysFirstType)
{
    t().first();
    ASSERT_TRUE(t().edit());
    // Type 33001 gets a sub-type name that matches no known sub-type.
    t().fieldByName("ALI_TYPE").setAsString("33001");
    t().fieldByName("ALI_TYPSPE").setAsString("Non défini");
    ASSERT_TRUE(t().post());
    auto* fiche = new TFmAliments;
    // Opening the card puts the record in edit and replaces the sub-type with 34000, so validating
    // is possible at once; for this type the calculator button is hidden.
    EXPECT_EQ(t().state(), vx::DatasetState::Edit);
    EXPECT_EQ(t().fieldByName("ALI_TYPSPE").asString(), "34000");
    EXPECT_TRUE(fiche->btValider->isEnabled());
    EXPECT_TRUE(fiche->btCalcIFIB->isHidden());
    // Forage: the forage types, and the calculator.
    fiche->cbEditTypeChange(0);
    EXPECT_EQ(t().fieldByName("ALI_TYPE").asString(), "33000");
    EXPECT_EQ(fiche->cbEditTypeSpe->count(), 11);
    EXPECT_FALSE(fiche->btCalcIFIB->isHidden());
    // The card is shown so the close below goes through the close handling that asks whether to
    // save.
    fiche->show();
    // Closing asks whether to save; Yes posts.
    m_ui.queueAnswer(vx::ui::ResultYes);
    fiche->close();
    EXPECT_EQ(t().state(), vx::DatasetState::Browse);
    EXPECT_EQ(t().fieldByName("ALI_TYPE").asString(), "33000");
}

// Each of the card's three prices says its basis: per tonne of dry matter for a
// forage, as fed for any other feed, following the category chosen.
TEST_F(FeedScreens, CardPricesSayTheirBasisByCategory)
{
    t().first();
    ASSERT_TRUE(t().edit());
    // Type 33001 gives the first price as fed, per 1000 kg.
    t().fieldByName("ALI_TYPE").setAsString("33001");
    ASSERT_TRUE(t().post());
    auto* fiche = new TFmAliments;
    ASSERT_EQ(fiche->lbUnitCout.size(), 3u);
    const std::string m1 = RatApp->Monnaie1.Symbole;
    EXPECT_EQ(fiche->lbUnitCout[0]->text().toStdString(), m1 + "/1000kg brut");
    // Index 0 gives type 33000, and all three prices are then per kg of dry matter.
    fiche->cbEditTypeChange(0);
    ASSERT_EQ(t().fieldByName("ALI_TYPE").asString(), "33000");
    for (QLabel* l : fiche->lbUnitCout)
        EXPECT_TRUE(l->text().endsWith(QStringLiteral("kg MS"))) << l->text().toStdString();
    EXPECT_EQ(fiche->lbUnitCout[0]->text().toStdString(), m1 + "/1000kg MS");
    // Index 1 puts the third price back on an as-fed basis.
    fiche->cbEditTypeChange(1);
    EXPECT_TRUE(fiche->lbUnitCout[2]->text().endsWith(QStringLiteral("kg brut")));
    // Answering No on close leaves the category change unposted.
    m_ui.queueAnswer(vx::ui::ResultNo);
    fiche->close();
}

TEST_F(FeedScreens, ExpertListNumbersNewFeedsAndSavesTheManufacturerFile)
{
    // The manufacturer file name is set before the list opens; saving writes to that file.
    RatApp->FichierAliment->NomFichierUsine = m_root + "Usine.ali";
    auto* expert = new TFmListeAlimentsExpert;
    expert->show();
    // Two feeds added without a number would be one at the next load.
    expert->btAjouterAlimentClick();
    expert->btAjouterAlimentClick();
    expert->btAjouterAlimentClick();
    // Three adds and one delete leave two feeds, which the reload below counts.
    expert->btSupprimerAlimentClick();
    EXPECT_TRUE(expert->btEnregistrer->isEnabled());
    // This is a 120-character description; the saved one is 91 characters plus " Velantix", which
    // makes 91 + 9 = 100.
    expert->edDescription->setText(QString(120, 'd'));
    ASSERT_TRUE(expert->btEnregistrerClick());
    EXPECT_FALSE(expert->btEnregistrer->isEnabled());
    // Cut to 100 characters, and still a file of this program.
    EXPECT_EQ(RatApp->FichierAliment->EnteteUsine.description(), std::string(91, 'd') + " Velantix");
    expert->close();
    // The saved file is loaded back; on failure the file object's last error is printed.
    ASSERT_TRUE(DmAliments->LoadFichierAlimentsUsine(m_root + "Usine.ali")) << RatApp->FichierAliment->DerniereErreur();
    EXPECT_EQ(DmAliments->RatFichierAlimentsUsine->recordCount(), 2);

    // A deletion closed with No stays off the disk.
    expert = new TFmListeAlimentsExpert;
    expert->show();
    expert->btSupprimerAlimentClick();
    m_ui.queueAnswer(vx::ui::ResultNo);
    expert->close();
    ASSERT_TRUE(DmAliments->LoadFichierAlimentsUsine(m_root + "Usine.ali"));
    EXPECT_EQ(DmAliments->RatFichierAlimentsUsine->recordCount(), 2);
}

} // namespace
