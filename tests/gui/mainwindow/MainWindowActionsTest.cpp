// The main window's menus, captions, availability, reopen list, workbook
// hand-over, shutdown, help and the guard of the event loop.
#include "calc/ParseCritere.h"
#include "feeds/DmAliments.h"
#include "feeds/ESFichierAliment.h"
#include "mainwindow/LibellesFenetrePrincipale.h"
#include "mainwindow/ListeReouvrir.h"
#include "mainwindow/forms/FmPrincipale.h"
#include "platform/dataset/DatasetErrors.h"
#include "platform/ini/IniFile.h"
#include "platform/qt/GuardedApplication.h"
#include "ration/DmRation.h"
#include "ration/RatFichierRation.h"

#include "ProgrammeFixture.h"

#include <QAction>
#include <QCoreApplication>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QRegularExpression>
#include <QToolButton>

#include <filesystem>

namespace {

// Fixture for the main window's action tests: it writes the settings file, reads the reopen list
// back from disk and gives the name of the workbook that is open.
class MainWindowActions : public ProgrammeFixture {
protected:
    // Settings naming the starter feed library, and the reopen list as given.
    void settings(bool feeds, const std::vector<std::string>& reouvrir = {})
    {
        // The IniFile starts empty, so the saved settings hold only the keys written here: the
        // feed library when asked for, and the reopen entries.
        vx::IniFile ini;
        // Without this key the window starts with no feed library, which is what the no-feed case
        // of the availability test relies on.
        if (feeds)
            ini.writeString("ALIMENT", "FICHIER ALIMENT DEFAUT", copierAliments());
        // Entries are numbered from 1 in the given order: {a, b} gives FICHIER1=a and FICHIER2=b,
        // which is the order reouvrir(n) reads them back in.
        for (std::size_t i = 0; i < reouvrir.size(); ++i)
            ini.writeString("OLDFILES", "FICHIER" + std::to_string(i + 1), reouvrir[i]);
        // ASSERT_TRUE inside a void helper leaves only the helper when it fails, so the calling
        // test goes on with the settings file missing.
        ASSERT_TRUE(ini.save(m_root + "Data/Velantix.ini"));
    }
    // A workbook of the fixture's rations, all of a production the data folder holds.
    std::string workbook(const std::string& nom = "Dix.rat") { return classeurDix(nom, -1); }
    // Reads the file on disk, so it sees what the window itself wrote to the reopen list; the
    // tests compare it with "" for an entry that is not there.
    std::string reouvrir(int n) const
    {
        vx::IniFile ini;
        ini.load(m_root + "Data/Velantix.ini");
        return ini.readString("OLDFILES", "FICHIER" + std::to_string(n));
    }
    // Empty when no workbook record exists, so tests can compare it with "" after a close.
    static std::string nomFichier() { return RatApp->FichierRation ? RatApp->FichierRation->NomFichier : ""; }
};

// Each pass rewrites Langue.ini and then rebuilds the application and the translator before
// building the window, so the window picks up that language.
TEST_F(MainWindowActions, MenusButtonsAndHintsAreTranslatedInEachLanguage)
{
    // The expected title of the File menu for language indexes 0 to 3.
    const char* fichier[] = {"Fichier", "File", "Archivo", "File"};
    for (int langue = 0; langue < 4; ++langue) {
        SCOPED_TRACE(langue);
        write("Data/Langue.ini", "[PARAMETRES]\r\nLANGUE=" + std::to_string(langue) + "\r\n");
        CreerRatApp(m_root);
        CreerTraductor(RatApp->RepertoireData, RatApp->Langue);
        TFmPrincipale w({});
        EXPECT_EQ(w.SousMenu("MenuFichier")->title().toStdString(), fichier[langue]);
        int appliques = 0;
        // Entries with Bulle set are checked against a button's tooltip and the others against a
        // menu item's text. A control the window does not have is skipped and is not counted in
        // appliques.
        for (const LibelleControle& l : LibellesFenetrePrincipale()) {
            const std::string nom(l.Controle);
            const QString attendu = QString::fromStdString(Traductor->Traduire(l.Id));
            if (l.Bulle) {
                if (QToolButton* b = w.Bouton(nom)) {
                    // This button's hint, and the two items excluded below, carry this system's
                    // own captions, which are checked separately after the loop.
                    if (nom != "spAnalyseGlobale") {
                        EXPECT_EQ(b->toolTip(), attendu) << nom;
                    }
                    ++appliques;
                }
            } else if (QAction* item = w.MenuItem(nom)) {
                if (nom != "MenuAnalyseGlobale" && nom != "MenuStockRations") {
                    EXPECT_EQ(item->text(), attendu) << nom;
                }
                ++appliques;
            }
        }
        // Every menu item and button of the frame has its text (the preset popups come with the optimisation view).
        EXPECT_GT(appliques, 100);
        // No action text or tooltip may contain "Undefined ID", in any language.
        for (QAction* a : w.findChildren<QAction*>()) {
            EXPECT_FALSE(a->text().contains(QStringLiteral("Undefined ID"))) << a->objectName().toStdString();
            EXPECT_FALSE(a->toolTip().contains(QStringLiteral("Undefined ID"))) << a->objectName().toStdString();
        }
        for (QMenu* m : w.findChildren<QMenu*>()) {
            // MenuReouvrir is the only menu allowed an empty title.
            if (m->objectName() != "MenuReouvrir") {
                EXPECT_FALSE(m->title().isEmpty()) << m->objectName().toStdString();
            }
        }
        // This system's own captions.
        EXPECT_EQ(w.MenuItem("MenuAnalyseGlobale")->text().toStdString(), Traductor->Traduire(1068));
        EXPECT_EQ(w.Bouton("spAnalyseGlobale")->toolTip().toStdString(), Traductor->Traduire(1068));
        EXPECT_EQ(w.MenuItem("MenuStockRations")->text().toStdString(), Traductor->Traduire(1100));
    }
}

// Checks the fixed key shortcuts, that each key named in a hint matches its button, and which
// items are hidden or off.
TEST_F(MainWindowActions, ShortcutsAndWhatThisSystemDoesNotShow)
{
    TFmPrincipale w({});
    // Pairs of action name and the key sequence each must carry.
    const std::pair<const char*, QKeySequence> touches[] = {
        {"acRationCalculer", QKeySequence(Qt::Key_F3)}, {"acRationDefaireCalcul", QKeySequence(Qt::CTRL | Qt::Key_Z)},
        {"acRationModeOptimisation", QKeySequence(Qt::Key_F9)}, {"acAlimentVoir", QKeySequence(Qt::Key_F5)},
        {"acAlimentRechercher", QKeySequence(Qt::CTRL | Qt::Key_F)}, {"acAideSommaire", QKeySequence(Qt::Key_F1)}};
    for (const auto& [nom, touche] : touches)
        EXPECT_EQ(w.Action(nom)->shortcut(), touche) << nom;
    // A button's hint that names a key names its own command's key, in every language.
    int nommees = 0;
    // For each language, the pattern captures the key written in brackets in a hint. For example,
    // a hint ending "(F3)" yields "F3", which must equal the shortcut text of the button's default
    // action.
    for (int langue = 0; langue < 4; ++langue) {
        CreerTraductor(RatApp->RepertoireData, langue);
        for (const LibelleControle& l : LibellesFenetrePrincipale()) {
            QToolButton* b = l.Bulle ? w.Bouton(std::string(l.Controle)) : nullptr;
            const QRegularExpressionMatch touche =
                QRegularExpression(QStringLiteral("\\((F\\d+)\\)")).match(QString::fromStdString(Traductor->Traduire(l.Id)));
            // Entries without a tooltip button, and hints that name no key, add nothing to the
            // count.
            if (!b || !touche.hasMatch())
                continue;
            ASSERT_NE(b->defaultAction(), nullptr) << l.Controle;
            EXPECT_EQ(b->defaultAction()->shortcut().toString(), touche.captured(1)) << l.Controle << " " << langue;
            ++nommees;
        }
    }
    EXPECT_GE(nommees, 4); // the calculation's hint in each language
    // Puts the translator back to the application's language, so the checks after the loop see its
    // texts.
    CreerTraductor(RatApp->RepertoireData, RatApp->Langue);
    // These items exist in the menus but must all be hidden.
    for (const char* nom : {"MenuParametresUtilisateursAppli", "MenuIndicateursPerformance", "MenuActiviteRuminale",
                            "MenuApportsIntestinaux", "MenuMinerauxMajeurs", "MenuOligoVitamines", "MenuParamEco",
                            "MenuAnalyseEconomique", "MenuEnregistrerEtEnvoyerParMail", "MenuMailFichierAliments",
                            "MenuFichierChangerPwd", "MenuCourbeDeCroissanceGenisse", "MenuSetParams"})
        EXPECT_FALSE(w.MenuItem(nom)->isVisible()) << nom;
    EXPECT_FALSE(w.Action("acRationParametresEco")->isVisible());
    EXPECT_TRUE(w.MenuItem("MenuAnalyseQualitative")->isVisible());
    // The command behind MenuSetParams is disabled as well as hidden.
    EXPECT_FALSE(w.Action("acSetParams")->isEnabled());
}

TEST_F(MainWindowActions, CommandsFollowTheFeedFilesAndStayOffUntilTheyExist)
{
    struct Cas {
        const char* nom;
        bool feeds;
    };
    // The same window is built with and without a feed library.
    for (const Cas& c : {Cas{"no feed library", false}, Cas{"starter library", true}}) {
        SCOPED_TRACE(c.nom);
        settings(c.feeds);
        TFmPrincipale w({});
        // Open, New and the feed list follow the feed library. Quit, Help and Options are always
        // on. Close is off because no workbook is open.
        EXPECT_EQ(w.Action("acClasseurOuvrir")->isEnabled(), c.feeds);
        EXPECT_TRUE(w.Action("acQuitter")->isEnabled());
        EXPECT_TRUE(w.Action("acAideSommaire")->isEnabled());
        EXPECT_EQ(w.Action("acClasseurNouveau")->isEnabled(), c.feeds);
        // Available with or without feed files.
        EXPECT_TRUE(w.Action("acOptions")->isEnabled());
        EXPECT_EQ(w.Action("acAlimentListe")->isEnabled(), c.feeds);
        EXPECT_FALSE(w.Action("acClasseurFermer")->isEnabled());
        // Without a workbook the parameter marks are hidden.
        EXPECT_TRUE(w.ImageEnv->isHidden());
        EXPECT_TRUE(w.ImageCalc->isHidden());
    }
}

TEST_F(MainWindowActions, WorkbookOpensFromTheArgumentAndClosingHeadsTheReopenList)
{
    // The old entry names a file that is never created, so it stays in the list but is not offered
    // in the submenu.
    settings(true, {m_root + "ancien.rat"});
    const std::string chemin = workbook();
    // The workbook is passed as the window's argument; show and processEvents let whatever the
    // window queued run before the checks.
    TFmPrincipale w({chemin});
    w.show();
    QCoreApplication::processEvents();
    ASSERT_EQ(nomFichier(), chemin);
    EXPECT_TRUE(DmRation->RatFichierRation->active());
    // The maximised quantities screen adds its own caption in brackets, as an MDI child does.
    EXPECT_TRUE(w.windowTitle().startsWith(QStringLiteral("Velantix - Dix.rat"))) << w.windowTitle().toStdString();
    EXPECT_TRUE(w.Action("acClasseurFermer")->isEnabled());
    // The marks say what the parameter checks say.
    EXPECT_EQ(w.ImageEnv->isHidden(), w.CheckEnvParams());
    EXPECT_EQ(w.ImageCalc->isHidden(), w.CheckCalcParams());
    // The generation item follows one rule, whichever routine shows it.
    struct Generation {
        int typeCalcul;
        int typeRation;
        bool visible;
    };
    // Only calculation type 3 with ration type 10020 shows the item. The same type with 10051,
    // type 15 and type 1 all hide it.
    for (const Generation& g : {Generation{3, 10020, true}, Generation{3, 10051, false}, Generation{15, 20306, false},
                                Generation{1, 10020, false}}) {
        RatApp->TypeCalcul = g.typeCalcul;
        RatApp->TypeRation = g.typeRation;
        w.UpdateActions();
        EXPECT_EQ(w.MenuItem("MenuGenererDesRations")->isVisible(), g.visible) << g.typeRation;
        // The visibility is flipped before UpdateSpeciesMenus, so the second check proves that
        // routine sets it rather than finding it already right.
        w.MenuItem("MenuGenererDesRations")->setVisible(!g.visible);
        w.UpdateSpeciesMenus();
        EXPECT_EQ(w.MenuItem("MenuGenererDesRations")->isVisible(), g.visible) << g.typeRation;
    }
    // Opening does not add to the list; closing does.
    EXPECT_EQ(reouvrir(1), m_root + "ancien.rat");
    // Closing puts the closed path at FICHIER1 and moves the old entry down to FICHIER2.
    w.Action("acClasseurFermer")->trigger();
    EXPECT_EQ(nomFichier(), "");
    EXPECT_FALSE(DmRation->RatFichierRation->active());
    EXPECT_EQ(w.windowTitle().toStdString(), "Velantix");
    EXPECT_FALSE(w.Action("acClasseurFermer")->isEnabled());
    EXPECT_TRUE(w.ImageEnv->isHidden());
    EXPECT_EQ(reouvrir(1), chemin);
    EXPECT_EQ(reouvrir(2), m_root + "ancien.rat");
    // The closed workbook is offered at once.
    ASSERT_EQ(w.SousMenu("MenuReouvrirClasseur")->actions().size(), 1); // the old one does not exist
    EXPECT_EQ(w.SousMenu("MenuReouvrirClasseur")->actions()[0]->data().toString().toStdString(), chemin);
    // The whole open, update and close sequence shows no message box.
    EXPECT_TRUE(m_ui.messages().empty());
}

TEST_F(MainWindowActions, CancelAtTheShutdownsSaveQuestionLeavesTheProgramAsItWas)
{
    settings(true);
    const std::string chemin = workbook();
    TFmPrincipale w({chemin});
    w.show();
    QCoreApplication::processEvents();
    ASSERT_TRUE(DmRation->RatFichierRation->active());
    // Marking the workbook modified makes the shutdown ask the save question.
    DmRation->RatFichierRation->ModifiedFlag = true;
    // The status text is set and then the recorder is cleared, so the recorded status texts begin
    // with the shutdown and must end on "before" again.
    w.SetPanel(2, QStringLiteral("before")); // what the progress line showed
    m_ui.clear();

    // The queued answer is given to the first question asked; close() returns false because the
    // window did not close.
    m_ui.queueAnswer(vx::ui::ResultCancel);
    EXPECT_FALSE(w.close());
    ASSERT_EQ(m_ui.messages().size(), 1u);
    EXPECT_EQ(m_ui.messages()[0].text, Traductor->Traduire(100033));
    EXPECT_EQ(m_ui.messages()[0].buttons, vx::ui::ButtonYes | vx::ui::ButtonNo | vx::ui::ButtonCancel);
    // Still running, workbook and modules as they were, no hourglass, the status text back.
    EXPECT_TRUE(w.isVisible());
    EXPECT_EQ(nomFichier(), chemin);
    ASSERT_NE(DmRation, nullptr);
    EXPECT_TRUE(DmRation->RatFichierRation->active());
    EXPECT_TRUE(DmRation->RatFichierRation->ModifiedSinceLastSave());
    EXPECT_NE(DmAliments, nullptr);
    EXPECT_FALSE(m_ui.busy());
    ASSERT_FALSE(m_ui.statusTexts().empty());
    // The first text recorded is the shutdown's own status text, and the last puts panel 2 back.
    EXPECT_EQ(m_ui.statusTexts().front().text, Traductor->Traduire(100022));
    EXPECT_EQ(m_ui.statusTexts().back().panel, 2);
    EXPECT_EQ(m_ui.statusTexts().back().text, "before");
    // The settings have no reopen entries, and a cancelled shutdown adds none.
    EXPECT_EQ(reouvrir(1), "");

    // No: the workbook is closed unsaved and the program ends.
    const auto avant = std::filesystem::last_write_time(chemin);
    m_ui.queueAnswer(vx::ui::ResultNo);
    EXPECT_TRUE(w.close());
    EXPECT_FALSE(w.isVisible());
    // A completed shutdown frees the ration module and sets its pointer to null.
    EXPECT_EQ(DmRation, nullptr);
    EXPECT_EQ(std::filesystem::last_write_time(chemin), avant);
    // Closing unsaved still records the workbook in the reopen list.
    EXPECT_EQ(reouvrir(1), chemin);
    EXPECT_FALSE(m_ui.busy());
}

// The feed library's save stopped at its name dialog: the program goes on, its status line back.
TEST_F(MainWindowActions, QuitStoppedAtTheFeedLibrarysSaveGivesTheStatusLineBack)
{
    settings(true);
    TFmPrincipale w({});
    w.show();
    QCoreApplication::processEvents();
    ASSERT_NE(DmAliments, nullptr);
    // The library is given the translated default name, so saving asks for a name.
    // queueSaveFile(std::nullopt) then answers that dialog with no file.
    RatApp->FichierAliment->NomFichierPrinc = m_root + Traductor->Traduire(100213) + ".ali"; // never named
    DmAliments->PrincModified = true;
    w.SetPanel(2, QStringLiteral("before"));
    m_ui.clear();
    m_ui.queueAnswer(vx::ui::ResultYes);
    m_ui.queueSaveFile(std::nullopt);
    EXPECT_FALSE(w.close());
    EXPECT_TRUE(w.isVisible());
    EXPECT_NE(DmAliments, nullptr);
    ASSERT_FALSE(m_ui.statusTexts().empty());
    EXPECT_EQ(m_ui.statusTexts().front().text, Traductor->Traduire(100022));
    EXPECT_EQ(m_ui.statusTexts().back().panel, 2);
    EXPECT_EQ(m_ui.statusTexts().back().text, "before");
    EXPECT_FALSE(m_ui.busy());
    // Cleared so that w, when it goes out of scope, finds no modified library.
    DmAliments->PrincModified = false;
}

// Yes at the save question but the workbook cannot be written: it stays open, nothing is lost.
TEST_F(MainWindowActions, CloseKeepsTheWorkbookWhenItsSaveFails)
{
    settings(true);
    TFmPrincipale w({});
    w.OpenClasseur(workbook());
    ASSERT_TRUE(DmRation->RatFichierRation->active());
    // A path inside a folder that does not exist makes the save fail.
    RatApp->FichierRation->NomFichier = m_root + "absent/Dix.rat";
    DmRation->RatFichierRation->ModifiedFlag = true;
    m_ui.queueAnswer(vx::ui::ResultYes);
    // acClasseurFermerExecute returns false when the workbook stays open. Its name and modified
    // state are kept, and the reopen list is untouched.
    EXPECT_FALSE(w.acClasseurFermerExecute());
    EXPECT_TRUE(DmRation->RatFichierRation->active());
    EXPECT_TRUE(DmRation->RatFichierRation->ModifiedSinceLastSave());
    EXPECT_EQ(nomFichier(), m_root + "absent/Dix.rat");
    EXPECT_EQ(reouvrir(1), "");
    // So the shutdown stops too.
    m_ui.queueAnswer(vx::ui::ResultYes);
    EXPECT_FALSE(w.close());
    EXPECT_NE(DmRation, nullptr);
    m_ui.queueAnswer(vx::ui::ResultNo);
    EXPECT_TRUE(w.close());
}

TEST_F(MainWindowActions, QuitWithoutChangesAsksNothing)
{
    settings(true);
    TFmPrincipale w({workbook()});
    w.show();
    QCoreApplication::processEvents();
    // With nothing modified, Quit closes the window without a single question.
    w.Action("acQuitter")->trigger();
    EXPECT_FALSE(w.isVisible());
    EXPECT_TRUE(m_ui.messages().empty());
}

TEST_F(MainWindowActions, ReopenListOffersExistingFilesOnceAndKeepsAmpersands)
{
    write("R&D.rat", "not a workbook");
    // Three entries: an existing file with an ampersand, an absent file, and a path that differs
    // from the first only in case.
    settings(true, {m_root + "R&D.rat", m_root + "absent.rat", m_root + "r&d.RAT"});
    TFmPrincipale w({});
    QMenu* sousMenu = w.SousMenu("MenuReouvrirClasseur");
    // The absent file and the case variant both stay out, so the submenu and MenuReouvrir each
    // hold one item.
    ASSERT_EQ(sousMenu->actions().size(), 1);
    ASSERT_EQ(w.MenuReouvrir->actions().size(), 1);
    EXPECT_TRUE(sousMenu->menuAction()->isEnabled());
    EXPECT_TRUE(w.Bouton("btnReouvrir")->isEnabled());
    QAction* item = sousMenu->actions()[0];
    // In Qt an & in an action's text marks a mnemonic, so the shown text doubles it, while data()
    // keeps the real path used to open the file.
    EXPECT_EQ(item->text().toStdString(), m_root + "R&&D.rat");
    EXPECT_EQ(item->data().toString().toStdString(), m_root + "R&D.rat");

    // The path is read whole; a file that is not a workbook is reported and the program goes on.
    item->trigger();
    ASSERT_EQ(m_ui.messages().size(), 1u);
    EXPECT_EQ(m_ui.messages()[0].type, vx::ui::Error);
    EXPECT_EQ(m_ui.messages()[0].text, Traductor->Traduire(100040) + m_root + "R&D.rat");
    EXPECT_EQ(nomFichier(), "");
    EXPECT_EQ(w.windowTitle().toStdString(), "Velantix");
    EXPECT_FALSE(DmRation->RatFichierRation->active());
    EXPECT_FALSE(w.Action("acClasseurFermer")->isEnabled());
}

TEST_F(MainWindowActions, NothingToReopenLeavesSubmenuAndButtonDisabled)
{
    // An absent file is the only entry, so nothing can be offered.
    settings(true, {m_root + "absent.rat"});
    TFmPrincipale w({});
    EXPECT_FALSE(w.SousMenu("MenuReouvrirClasseur")->menuAction()->isEnabled());
    EXPECT_FALSE(w.Bouton("btnReouvrir")->isEnabled());
    EXPECT_TRUE(w.MenuReouvrir->actions().isEmpty());

    // A rebuild after the listed file went away disables the button again.
    write("present.rat", "x");
    // The entry is written straight into the settings file; UpdateReopenMenu rebuilds the menu and
    // the button from that file and checks the files exist.
    AjouterListeReouvrir(m_root + "Data/Velantix.ini", m_root + "present.rat");
    w.UpdateReopenMenu();
    EXPECT_TRUE(w.Bouton("btnReouvrir")->isEnabled());
    // Once the file is removed, the next rebuild finds nothing to offer and disables both again.
    std::filesystem::remove(m_root + "present.rat");
    w.UpdateReopenMenu();
    EXPECT_FALSE(w.Bouton("btnReouvrir")->isEnabled());
    EXPECT_FALSE(w.SousMenu("MenuReouvrirClasseur")->menuAction()->isEnabled());
}

// Over a remote display the configuration and the reopen list stay out of reach.
TEST_F(MainWindowActions, RemoteSessionHidesConfigurationAndTheReopenList)
{
    const std::string chemin = workbook();
    settings(true, {chemin});
    // DISPLAY is saved first so it can be put back after the window is gone; the block below
    // destroys w before the restore.
    const char* avant = std::getenv("DISPLAY");
    const std::string ancien = avant ? avant : "";
    ::setenv("DISPLAY", "poste-distant:10.0", 1);
    {
        TFmPrincipale w({});
        EXPECT_FALSE(w.MenuItem("MenuConfiguration")->isVisible());
        EXPECT_FALSE(w.SousMenu("MenuReouvrirClasseur")->menuAction()->isEnabled());
        EXPECT_FALSE(w.Bouton("btnReouvrir")->isEnabled());
        EXPECT_TRUE(w.MenuReouvrir->actions().isEmpty());
        w.OpenClasseur(m_root + "autre.rat"); // missing: said, nothing else
        w.OpenClasseur(workbook("Second.rat"));
        ASSERT_EQ(nomFichier(), m_root + "Second.rat");
        EXPECT_TRUE(w.acClasseurFermerExecute());
        // In this session, closing Second.rat adds nothing to the list: FICHIER1 is still the
        // first workbook and FICHIER2 stays empty.
        EXPECT_EQ(reouvrir(1), chemin);
        EXPECT_EQ(reouvrir(2), "");
    }
    // Restores the old value, or unsets the variable if it was unset before.
    if (avant)
        ::setenv("DISPLAY", ancien.c_str(), 1);
    else
        ::unsetenv("DISPLAY");
}

// Opening the workbook that is already open, with changes, asks question 100052 with Yes and No.
// No keeps the changes; Yes reads the file again and clears the modified state. The first open
// asks nothing, which is why two messages are expected.
TEST_F(MainWindowActions, OpeningTheOpenWorkbookAsksBeforeReadingItAgain)
{
    settings(true);
    const std::string chemin = workbook();
    TFmPrincipale w({});
    w.OpenClasseur(chemin);
    ASSERT_EQ(nomFichier(), chemin);
    DmRation->RatFichierRation->ModifiedFlag = true;
    m_ui.queueAnswer(vx::ui::ResultNo);
    w.OpenClasseur(chemin);
    EXPECT_TRUE(DmRation->RatFichierRation->ModifiedSinceLastSave());
    m_ui.queueAnswer(vx::ui::ResultYes);
    w.OpenClasseur(chemin);
    EXPECT_FALSE(DmRation->RatFichierRation->ModifiedSinceLastSave());
    EXPECT_TRUE(DmRation->RatFichierRation->active());
    ASSERT_EQ(m_ui.messages().size(), 2u);
    EXPECT_EQ(m_ui.messages()[0].text, Traductor->Traduire(100052));
    EXPECT_EQ(m_ui.messages()[0].buttons, vx::ui::ButtonYes | vx::ui::ButtonNo);
}

TEST_F(MainWindowActions, ClosingTheWorkbookWindowsRemembersTheSynthesisWindow)
{
    TFmPrincipale w({});
    // Reads the synthesis choice that CloseRationWindows stores in Data/Velantix.pos.
    auto avecQuantite = [this] {
        vx::IniFile ini;
        ini.load(m_root + "Data/Velantix.pos");
        return ini.readString("Synthese", "AvecQuantite");
    };
    // Only the object names count here: a FmResultat window among those closed stores "Oui", and a
    // FmQuantite window without it stores "Non".
    auto* synthese = new QWidget;
    synthese->setObjectName(QStringLiteral("FmResultat"));
    auto* autre = new QWidget;
    autre->setObjectName(QStringLiteral("FmAnalyseGlobale"));
    for (QWidget* f : {synthese, autre})
        w.ZoneClient->addSubWindow(f)->setAttribute(Qt::WA_DeleteOnClose);
    w.CloseRationWindows();
    QCoreApplication::processEvents();
    EXPECT_EQ(avecQuantite(), "Oui");
    EXPECT_TRUE(w.ZoneClient->subWindowList().isEmpty());
    // Nothing of a workbook on screen: the choice is kept for the next one.
    w.CloseRationWindows();
    EXPECT_EQ(avecQuantite(), "Oui");
    // A workbook shown without the synthesis window.
    auto* quantite = new QWidget;
    quantite->setObjectName(QStringLiteral("FmQuantite"));
    w.ZoneClient->addSubWindow(quantite)->setAttribute(Qt::WA_DeleteOnClose);
    w.CloseRationWindows();
    QCoreApplication::processEvents();
    EXPECT_EQ(avecQuantite(), "Non");
    EXPECT_TRUE(w.ZoneClient->subWindowList().isEmpty());
}

TEST_F(MainWindowActions, HelpOpensTheStartPageOrSaysItIsMissing)
{
    TFmPrincipale w({});
    std::vector<std::string> ouvertes;
    bool reussit = true;
    // The browser call is replaced by a recorder returning reussit, so no browser starts and the
    // test can make it fail.
    w.OuvrirNavigateur = [&](const std::string& page) {
        ouvertes.push_back(page);
        return reussit;
    };
    // Without Aide/index.html no page is opened. The message must begin with text 109101;
    // rfind(..., 0) == 0 tests for that prefix.
    w.Action("acAideSommaire")->trigger();
    EXPECT_TRUE(ouvertes.empty());
    ASSERT_EQ(m_ui.messages().size(), 1u);
    EXPECT_EQ(m_ui.messages()[0].text.rfind(Traductor->Traduire(109101), 0), 0u);

    std::filesystem::create_directories(m_root + "Aide");
    write("Aide/index.html", "<html></html>");
    // Once the page exists its full path is opened and no new message is shown.
    w.Action("acAideSommaire")->trigger();
    EXPECT_EQ(ouvertes, std::vector<std::string>{m_root + "Aide/index.html"});
    EXPECT_EQ(m_ui.messages().size(), 1u);
    // A browser that fails to open the page gives a second message beginning with text 109102.
    reussit = false;
    w.Action("acAideSommaire")->trigger();
    ASSERT_EQ(m_ui.messages().size(), 2u);
    EXPECT_EQ(m_ui.messages()[1].text.rfind(Traductor->Traduire(109102), 0), 0u);
}

TEST_F(MainWindowActions, ExceptionsReachingTheEventLoopAreShownAndTheProgramGoesOn)
{
    struct Cas {
        const char* nom;
        std::function<bool()> livraison;
        std::vector<std::string> boites;
        bool resultat;
    };
    const std::string formule = Traductor->Traduire(100081);
    // A parser error shows its own text. AbortOperation shows nothing. A thrown int shows the
    // fallback text given as the second argument. Every case that throws returns false, and only a
    // normal delivery returns true.
    const Cas cas[] = {
        {"formula error", [&]() -> bool { throw EExpressionParserError(formule, 4); }, {formule}, false},
        {"silent abort", []() -> bool { throw vx::AbortOperation(); }, {}, false},
        {"no message", []() -> bool { throw 42; }, {"inconnue"}, false},
        {"delivered", [] { return true; }, {}, true},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.nom);
        m_ui.clear();
        EXPECT_EQ(vx::qt::deliverGuarded(c.livraison, [] { return std::string("inconnue"); }), c.resultat);
        // The shown boxes are compared as a whole list, so their number is checked as well as
        // their texts.
        EXPECT_EQ(m_ui.errorBoxes(), c.boites);
    }
}

} // namespace
