/*
 * Tests the main window frame and the first-run welcome wizard against the fixture's scripted UI
 * port, m_ui, which records each message and file-dialog call and replays answers queued
 * beforehand. The main-window tests cover the status panels, the hand-over file written by
 * EcrireFichierAOuvrir and consumed by RecevoirActivation, and the first command-line argument.
 * The wizard tests drive TFmAcceuil in two ways. Some build it directly, type into it with QTest
 * and call Terminer. Others run it modally through ExecuterAccueil, with vxtest::whenModal
 * scripting the dialog once it opens. WizardHost plugs the wizard into CorpsProgramme and records
 * the currency settings start-up goes on with.
 */
#include "core/ProgramBody.h"
#include "mainwindow/forms/FmPrincipale.h"
#include "platform/fs/Files.h"
#include "platform/ini/IniFile.h"
#include "platform/qt/QtUi.h"
#include "core/ReglagesIni.h"
#include "core/SaisieBornee.h"
#include "settings/ExempleConversion.h"
#include "settings/forms/FmAcceuil.h"

#include "GuiFixture.h"
#include "GuiTestMain.h"

#include <QLabel>
#include <QMessageBox>
#include <QProcess>
#include <QPushButton>
#include <QStatusBar>
#include <QCheckBox>
#include <QLineEdit>
#include <QLocale>
#include <QPlainTextEdit>
#include <QSlider>
#include <QSpinBox>
#include <QStackedWidget>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <cstring>

namespace {

// Only gives the main-window tests their own group name; all set-up and the m_root folder come
// from GuiFixture.
class MainWindow : public GuiFixture {};

TEST_F(MainWindow, FrameShowsItsCaptionAndStatusPanels)
{
    vx::qt::QtUi qtPort;
    // Installs the Qt port as the one vx::ui::ui() reaches, so the setStatusText call below lands
    // in the window's real status bar instead of the fixture's scripted port.
    vx::ui::ScopedUi installed(qtPort);
    {
        TFmPrincipale w({});
        // Constructing the window points the global FmPrincipale at it; the check after the inner
        // scope shows destruction resets it to null.
        EXPECT_EQ(FmPrincipale, &w);
        EXPECT_EQ(w.windowTitle(), QStringLiteral("Velantix"));
        EXPECT_NE(w.sbPrincipale, nullptr);
        vx::ui::ui().setStatusText(2, "Calcul en cours");
        EXPECT_EQ(w.Panel(2), QStringLiteral("Calcul en cours"));
        w.show();
        w.close();
        // Closing says so in panel 2.
        EXPECT_EQ(w.Panel(2).toStdString(), Traductor->Traduire(100022));
        // Closing must not leave the port reporting a busy state.
        EXPECT_FALSE(qtPort.isBusy());
    }
    EXPECT_EQ(FmPrincipale, nullptr);
    vx::ui::ui().setStatusText(2, "after"); // no window: nowhere, no crash
}

// Hand-over protocol: EcrireFichierAOuvrir writes the path into Data/ToOpen.tmp under the root.
// RecevoirActivation reads that path into DernierChemin and deletes the file. Opening the path is
// deferred to the event loop.
TEST_F(MainWindow, ActivationReadsAndDeletesTheHandOverFile)
{
    write("rapport.rat", "x");
    TFmPrincipale w({});
    w.show();
    EXPECT_EQ(w.DernierChemin(), "");
    ASSERT_TRUE(EcrireFichierAOuvrir(m_root, m_root + "rapport.rat"));
    // Tag is expected to stay 0 after the activation.
    w.RecevoirActivation();
    EXPECT_EQ(w.DernierChemin(), m_root + "rapport.rat");
    EXPECT_FALSE(exists("Data/ToOpen.tmp"));
    EXPECT_EQ(w.Tag, 0);
    // The deferred open only runs here, so the workbook error message is counted after processing
    // events, not right after RecevoirActivation.
    QCoreApplication::processEvents();
    // The handed-over file is read as a workbook: this one is none, which is said.
    ASSERT_EQ(m_ui.messages().size(), 1u);
    EXPECT_EQ(m_ui.messages()[0].text, Traductor->Traduire(100040) + m_root + "rapport.rat");

    // An activation without a file only brings the window forward.
    w.RecevoirActivation();
    // With no hand-over file present, DernierChemin is reset to empty rather than keeping the
    // previous path.
    EXPECT_EQ(w.DernierChemin(), "");
}

TEST_F(MainWindow, HandedOverPathOfAMissingFileIsReported)
{
    TFmPrincipale w({});
    w.show();
    ASSERT_TRUE(EcrireFichierAOuvrir(m_root, m_root + "absent.rat"));
    w.RecevoirActivation();
    EXPECT_FALSE(exists("Data/ToOpen.tmp"));
    EXPECT_TRUE(m_ui.messages().empty()); // not before the second instance had its answer
    // Pumping the event loop runs the queued open; the missing file is reported as Information,
    // with the translated text followed by the path.
    QCoreApplication::processEvents();
    ASSERT_EQ(m_ui.messages().size(), 1u);
    EXPECT_EQ(m_ui.messages()[0].text, Traductor->Traduire(100039) + m_root + "absent.rat");
    EXPECT_EQ(m_ui.messages()[0].type, vx::ui::Information);
}

TEST_F(MainWindow, FirstArgumentIsTakenAtFirstShow)
{
    // Only the first element is taken as the path at first show; "second" shows that later
    // arguments are not used for it.
    TFmPrincipale w({m_root + "cmd.rat", "second"});
    w.show();
    EXPECT_EQ(w.DernierChemin(), m_root + "cmd.rat");
}

class Wizard : public GuiFixture {};

// Each case's action runs on the modal wizard. Abandon must yield ResultAbort and the close box
// ResultCancel, and neither may create the settings file.
TEST_F(Wizard, AbandonAndCloseBoxGiveTheirResultsAndWriteNothing)
{
    struct Case {
        const char* name;
        std::function<void(TFmAcceuil*)> act;
        int expected;
    };
    const Case cases[] = {
        {"abandon", [](TFmAcceuil* w) { w->btAbandon->click(); }, vx::ui::ResultAbort},
        {"closeBox", [](TFmAcceuil* w) { w->close(); }, vx::ui::ResultCancel},
    };
    for (const Case& c : cases) {
        // The action must be registered before ExecuterAccueil, because the modal run blocks until
        // the scripted action ends it.
        vxtest::whenModal([&](QWidget* m) {
            auto* w = qobject_cast<TFmAcceuil*>(m);
            ASSERT_NE(w, nullptr) << c.name;
            c.act(w);
        });
        EXPECT_EQ(ExecuterAccueil(), c.expected) << c.name;
        EXPECT_FALSE(exists("Data/Velantix.ini")) << c.name;
    }
}

// The required fields carry a star; Escape or the close box names what is still
// empty, what that leaves disabled and how to come back, then goes on with Cancel.
TEST_F(Wizard, LeavingSaysWhatIsMissingAndHowToComeBack)
{
    {
        TFmAcceuil w;
        // Only unnamed labels carrying '*' are collected, so named widgets whose text happens to
        // contain a star are not counted as required captions.
        QStringList etoiles;
        for (QLabel* l : w.findChildren<QLabel*>())
            if (l->text().contains(QLatin1Char('*')) && l->objectName().isEmpty())
                etoiles << l->text();
        for (const char* requis : {"Nom *", "Société *", "Adresse *", "Téléphone *", "Fichier d'aliments principal *",
                                   "Dossier des modèles *", "Dossier des rations *"})
            EXPECT_TRUE(etoiles.filter(QString::fromUtf8(requis)).size() == 1) << requis;
        for (const char* libre : {"Télécopie", "Courriel", "secondaire"})
            EXPECT_TRUE(etoiles.filter(QString::fromUtf8(libre)).isEmpty()) << libre;
    }
    struct Case {
        const char* name;
        std::function<void(TFmAcceuil*)> act;
        std::vector<std::string> missing;
    };
    // The missing list is what the leaving message must name. For example, typing only name and
    // telephone leaves Société and Adresse listed.
    const Case cases[] = {
        {"close box, nothing typed", [](TFmAcceuil* w) { w->close(); }, {"Nom", "Société", "Adresse", "Téléphone"}},
        {"Escape, name and telephone typed",
         [](TFmAcceuil* w) {
             QTest::keyClicks(w->InfoUtilisateur, "Jean Martin");
             QTest::keyClicks(w->InfoTel, "0102030405");
             QTest::keyClick(w, Qt::Key_Escape);
         },
         {"Société", "Adresse"}},
        {"close box, every field filled",
         [](TFmAcceuil* w) {
             QTest::keyClicks(w->InfoUtilisateur, "Jean Martin");
             QTest::keyClicks(w->InfoSociete, "Conseil");
             QTest::keyClicks(w->InfoAdresse, "1 rue des Pres");
             QTest::keyClicks(w->InfoTel, "0102030405");
             w->close();
         },
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Cleared per case so the single expected message belongs to this case.
        m_ui.clear();
        vxtest::whenModal([&](QWidget* m) {
            auto* w = qobject_cast<TFmAcceuil*>(m);
            ASSERT_NE(w, nullptr);
            c.act(w);
        });
        EXPECT_EQ(ExecuterAccueil(), vx::ui::ResultCancel);
        EXPECT_FALSE(exists("Data/Velantix.ini"));
        ASSERT_EQ(m_ui.messages().size(), 1u);
        const std::string texte = m_ui.messages()[0].text;
        // Each of the four page-0 fields must appear as "- Field" exactly when it is in the case's
        // missing list, and must be absent otherwise.
        for (const char* champ : {"Nom", "Société", "Adresse", "Téléphone"}) {
            const bool manque = std::find(c.missing.begin(), c.missing.end(), champ) != c.missing.end();
            EXPECT_EQ(texte.find(std::string("- ") + champ) != std::string::npos, manque) << champ;
        }
        // With nothing missing, the message points to Terminer instead of listing fields.
        if (c.missing.empty())
            EXPECT_NE(texte.find("Terminer"), std::string::npos);
        // Every case must say how to come back: the New-and-Open route, the next start and
        // Options.
        EXPECT_NE(texte.find("Nouveau et Ouvrir"), std::string::npos);
        EXPECT_NE(texte.find("prochain démarrage"), std::string::npos);
        EXPECT_NE(texte.find("Options"), std::string::npos);
    }
}

// Terminer on a directly built wizard with the default paths. The principal file is absent at
// first, so it is refused with a message containing that path and nothing is written.
TEST_F(Wizard, FinishNeedsThePrincipalFeedFile)
{
    std::filesystem::create_directories(m_root + "Aliments");
    TFmAcceuil w;
    EXPECT_EQ(w.windowTitle().toStdString(), "Velantix - " + Traductor->Traduire(23000));
    EXPECT_FALSE(w.Terminer());
    ASSERT_EQ(m_ui.messages().size(), 1u);
    EXPECT_NE(m_ui.messages()[0].text.find(m_root + "Aliments/Aliments.ali"), std::string::npos);
    EXPECT_FALSE(exists("Data/Velantix.ini"));

    write("Aliments/Aliments.ali", "x");
    // The secondary file is optional, but when named it must exist.
    EXPECT_FALSE(w.Terminer());
    w.edFichierAlimentSec->clear();
    // With the secondary field emptied, Terminer writes the ALIMENT keys, leaves the secondary
    // empty, and creates the Rations folder.
    ASSERT_TRUE(w.Terminer());
    vx::IniFile ini;
    ASSERT_TRUE(ini.load(m_root + "Data/Velantix.ini"));
    EXPECT_EQ(ini.readString("ALIMENT", "FICHIER ALIMENT DEFAUT"), m_root + "Aliments/Aliments.ali");
    EXPECT_EQ(ini.readString("ALIMENT", "FICHIER ALIMENT SECONDAIRE DEFAUT"), "");
    EXPECT_EQ(ini.readString("ALIMENT", "REPERTOIRE MODELE DEFAUT"), m_root + "Modeles");
    EXPECT_EQ(ini.readString("ALIMENT", "REPERTOIRE RATIONS DEFAUT"), m_root + "Rations");
    EXPECT_TRUE(std::filesystem::is_directory(m_root + "Rations"));
}

// A directory created at the settings file's path makes the save fail.
TEST_F(Wizard, SettingsFileThatCannotBeWrittenKeepsTheWizardOpen)
{
    std::filesystem::create_directories(m_root + "Aliments");
    write("Aliments/Aliments.ali", "x");
    // Something that is not a file where the settings file goes, as a data
    // folder the user may not write into.
    std::filesystem::create_directories(m_root + "Data/Velantix.ini");
    TFmAcceuil w;
    w.edFichierAlimentSec->clear();
    // Terminer must return false with a single Error message, and the directory must be left in
    // place.
    EXPECT_FALSE(w.Terminer());
    ASSERT_EQ(m_ui.messages().size(), 1u);
    EXPECT_EQ(m_ui.messages()[0].type, vx::ui::Error);
    // rfind(text, 0) == 0 is a starts-with test: the message begins with translated text 109007
    // and may carry details after it.
    EXPECT_EQ(m_ui.messages()[0].text.rfind(Traductor->Traduire(109007), 0), 0u);
    EXPECT_TRUE(std::filesystem::is_directory(m_root + "Data/Velantix.ini"));
}

// Both default feed files exist here, so the defaults pass unchanged, and Terminer ends the modal
// run with ResultOk.
TEST_F(Wizard, FinishButtonEndsWithOk)
{
    std::filesystem::create_directories(m_root + "Aliments");
    write("Aliments/Aliments.ali", "x");
    write("Aliments/MesAliments.ali", "x");
    vxtest::whenModal([](QWidget* m) { qobject_cast<TFmAcceuil*>(m)->btTerminer->click(); });
    EXPECT_EQ(ExecuterAccueil(), vx::ui::ResultOk);
    EXPECT_TRUE(exists("Data/Velantix.ini"));
}

// The program body on a program folder without settings: the wizard shows, and
// what start-up goes on with is noted when the main window would run.
class WizardHost : public StartupHost {
public:
    // Set only by runMainWindow; it is false when start-up stops after the wizard.
    bool mainWindowRan = false;
    // Snapshots of RatApp's currency settings taken when the main window would run. taux starts at
    // -1 so a missing snapshot cannot pass for a real rate.
    TRatMonnaie monnaie1, monnaie2;
    double taux = -1;
    bool afficherM2 = false;

    // Instance checks always succeed, so CorpsProgramme reaches the wizard and, possibly, the main
    // window.
    bool acquireInstance(const std::string&) override { return true; }
    bool signalRunningInstance(const std::string&) override { return true; }
    void setApplicationTitle(const std::string&) override {}
    // Runs the real wizard modally, so a whenModal action set by the test drives it.
    int showWelcomeWizard() override { return ExecuterAccueil(); }
    // Stands in for the main window's run: it records what start-up would continue with and
    // returns 0 without showing anything.
    int runMainWindow() override
    {
        mainWindowRan = true;
        monnaie1 = RatApp->Monnaie1;
        monnaie2 = RatApp->Monnaie2;
        taux = RatApp->CoeffM1VersM2;
        afficherM2 = RatApp->AfficherM2;
        return 0;
    }
};

TEST_F(Wizard, PagesMoveOnOnlyWhenTheirFieldsAreFilled)
{
    TFmAcceuil w;
    w.show();
    // Starts on the user page with Suite disabled until all required fields have text.
    EXPECT_EQ(w.PageControl->currentWidget(), w.tsInfoUtilisateur);
    EXPECT_FALSE(w.btSuite->isEnabled());

    // Page 0: name, company, address and telephone are needed; fax and mail are not.
    QTest::keyClicks(w.InfoUtilisateur, "Jean Martin");
    QTest::keyClicks(w.InfoSociete, "Conseil Elevage");
    QTest::keyClicks(w.InfoAdresse, "1 rue des Pres");
    EXPECT_FALSE(w.btSuite->isEnabled());
    QTest::keyClicks(w.InfoTel, "0102030405");
    EXPECT_TRUE(w.btSuite->isEnabled());
    // Each required field is cleared in turn, which must disable Suite, then restored, which must
    // enable it again. This shows every single field gates the page.
    const std::pair<const char*, QWidget*> requis[] = {{"name", w.InfoUtilisateur},
                                                       {"company", w.InfoSociete},
                                                       {"address", w.InfoAdresse},
                                                       {"telephone", w.InfoTel}};
    for (const auto& [nom, champ] : requis) {
        auto* ligne = qobject_cast<QLineEdit*>(champ);
        // InfoAdresse is not a QLineEdit, so qobject_cast yields null for it and its plain-text
        // calls are used instead.
        const QString avant = ligne ? ligne->text() : w.InfoAdresse->toPlainText();
        ligne ? ligne->clear() : w.InfoAdresse->clear();
        EXPECT_FALSE(w.btSuite->isEnabled()) << nom;
        ligne ? ligne->setText(avant) : w.InfoAdresse->setPlainText(avant);
        EXPECT_TRUE(w.btSuite->isEnabled()) << nom;
    }
    w.btSuite->click();
    ASSERT_EQ(w.PageControl->currentWidget(), w.tsEditionsMonnaies);

    // Page 1: the euro fixed, the second currency's defaults, the example.
    EXPECT_EQ(w.edLibM1->text(), QStringLiteral("Euros"));
    EXPECT_EQ(w.edSymbM1->text(), QString::fromUtf8("\u20ac"));
    EXPECT_EQ(w.tbDecM1->value(), 2);
    EXPECT_EQ(w.udKgM1->value(), 1000);
    // The first currency is fixed: its label, symbol, decimals and kg basis are shown but
    // disabled.
    for (QWidget* fixe : std::initializer_list<QWidget*>{w.edLibM1, w.edSymbM1, w.tbDecM1, w.udKgM1})
        EXPECT_FALSE(fixe->isEnabled()) << fixe->objectName().toStdString();
    EXPECT_EQ(w.edLibM2->text(), QStringLiteral("Francs"));
    EXPECT_EQ(w.edSymbM2->text(), QStringLiteral("F"));
    EXPECT_EQ(w.tbDecM2->value(), 2);
    EXPECT_EQ(w.udKgM2->value(), 1);
    EXPECT_TRUE(w.edKgM2->isReadOnly());
    EXPECT_EQ(w.edCoefficient->text(), QStringLiteral("6.55957"));
    EXPECT_FALSE(w.cbDisplayM2->isChecked());
    EXPECT_EQ(w.EditionIdentifiant->maxLength(), 50);
    // The example line is built by TexteExempleConversion from both symbols and the rate text. It
    // must follow each edit, as the symbol change below shows.
    EXPECT_EQ(w.lbExempleConversion->text().toStdString(), TexteExempleConversion("\u20ac", "F", "6.55957"));
    w.tbDecM2->setValue(4);
    EXPECT_EQ(w.lbNbreDecM2->text(), QStringLiteral("4"));
    // Typing appends to the default "F", giving "FRF", and the example is rebuilt with it.
    QTest::keyClicks(w.edSymbM2, "RF");
    EXPECT_EQ(w.lbExempleConversion->text().toStdString(), TexteExempleConversion("\u20ac", "FRF", "6.55957"));
    QTest::keyClicks(w.EditionIdentifiant, "CE-42");
    // Suite on this page is enabled once the identifier is typed.
    EXPECT_TRUE(w.btSuiteBis->isEnabled());
    w.btSuiteBis->click();
    ASSERT_EQ(w.PageControl->currentWidget(), w.tsRepertoires);

    // Page 2: the principal file and both folders are needed, the secondary file is not.
    EXPECT_EQ(w.edFichierAlimentPrinc->text().toStdString(), m_root + "Aliments/Aliments.ali");
    EXPECT_EQ(w.edFichierAlimentSec->text().toStdString(), m_root + "Aliments/MesAliments.ali");
    EXPECT_EQ(w.edRepModele->text().toStdString(), m_root + "Modeles");
    EXPECT_EQ(w.edRepEnrRations->text().toStdString(), m_root + "Rations");
    EXPECT_TRUE(w.btTerminer->isEnabled());
    // Clearing any of the three required fields disables Terminer; clearing the secondary file
    // does not, so the expected state is true only for it.
    for (QLineEdit* champ : {w.edFichierAlimentPrinc, w.edRepModele, w.edRepEnrRations, w.edFichierAlimentSec}) {
        const QString avant = champ->text();
        champ->clear();
        EXPECT_EQ(w.btTerminer->isEnabled(), champ == w.edFichierAlimentSec) << champ->objectName().toStdString();
        champ->setText(avant);
    }

    // The feed-file buttons ask with their fixed texts.
    m_ui.queueOpenFile(m_root + "Autre.ali");
    w.findChild<QPushButton*>(QStringLiteral("edFichierAlimentSecBouton"))->click();
    EXPECT_EQ(w.edFichierAlimentSec->text().toStdString(), m_root + "Autre.ali");
    ASSERT_EQ(m_ui.fileCalls().size(), 1u);
    // The recorded request carries the fixed title, a filter of description|pattern pairs, and
    // "*.ali" as the initial file name.
    EXPECT_EQ(m_ui.fileCalls()[0].request.title, "Fichier aliments par d\xc3\xa9" "faut");
    EXPECT_EQ(m_ui.fileCalls()[0].request.filter, "Fichier aliments|*.ali|Tous fichiers|*.*");
    EXPECT_EQ(m_ui.fileCalls()[0].request.fileName, "*.ali");
}

TEST_F(Wizard, KgBasisStepsByFiftyBetweenOneAndTenThousand)
{
    struct Case {
        int from;
        Qt::Key key;
        int expected;
    };
    // Steps of 50 snap to multiples of 50 above the floor. For example, 1 goes up to 50, not 51,
    // and 50 goes down to 1. Both ends clamp, at 1 and at 10000.
    const Case cases[] = {
        {1, Qt::Key_Up, 50},       {50, Qt::Key_Up, 100},   {9950, Qt::Key_Up, 10000},
        {10000, Qt::Key_Up, 10000}, {50, Qt::Key_Down, 1},  {100, Qt::Key_Down, 50},
        {1, Qt::Key_Down, 1},
    };
    TFmAcceuil w;
    for (const Case& c : cases) {
        // One widget is reused: each case sets its start value, then presses a single key.
        w.udKgM2->setValue(c.from);
        QTest::keyClick(w.udKgM2, c.key);
        EXPECT_EQ(w.udKgM2->value(), c.expected) << c.from << (c.key == Qt::Key_Up ? " up" : " down");
    }
}

// Either separator typed gives the machine's: "6,55957" is never 655957.
TEST_F(Wizard, RateTakesDigitsAndEitherDecimalSeparator)
{
    struct Case {
        QLocale::Language langue;
        const char* typed;
        const char* expected;
    };
    // Letters, spaces and '-' are dropped, and both '.' and ',' become the locale's separator. For
    // example, "a6.5,x5 9" under C gives "6.5.59", and "6.5,5-" under French gives "6,5,5".
    const Case cases[] = {
        {QLocale::C, "a6.5,x5 9", "6.5.59"},
        {QLocale::C, "6,55957", "6.55957"},
        {QLocale::French, "6.5,5-", "6,5,5"},
        {QLocale::French, "6.55957", "6,55957"},
    };
    // The default locale is saved here and restored after the loop, so later tests do not inherit
    // French.
    const QLocale avant;
    for (const Case& c : cases) {
        // Set before constructing the wizard, so the field's filter picks up this locale's
        // separator.
        QLocale::setDefault(QLocale(c.langue));
        TFmAcceuil w;
        w.edCoefficient->clear();
        QTest::keyClicks(w.edCoefficient, c.typed);
        EXPECT_EQ(w.edCoefficient->text().toStdString(), c.expected) << c.typed;
        QTest::keyClick(w.edCoefficient, Qt::Key_Backspace);
        // Backspace removes exactly one character, so the field is one shorter than the expected
        // text.
        EXPECT_EQ(w.edCoefficient->text().size() + 1, int(std::strlen(c.expected))) << c.typed;
        // The example is rebuilt from whatever the rate field holds after the backspace.
        EXPECT_EQ(w.lbExempleConversion->text().toStdString(),
                  TexteExempleConversion("\u20ac", "F", w.edCoefficient->text().toStdString()));
    }
    QLocale::setDefault(avant);
}

TEST_F(Wizard, RateThatIsNoNumberAfterItsReplacementKeepsTheWizardOpen)
{
    std::filesystem::create_directories(m_root + "Aliments");
    write("Aliments/Aliments.ali", "x");
    // setText acts as a paste and bypasses the keystroke filter. "6.5,5" keeps both separators, so
    // it is not a number even after separator replacement; the empty text is not one either.
    for (const char* colle : {"6.5,5", ""}) {
        TFmAcceuil w;
        w.edFichierAlimentSec->clear();
        // Starting on the folders page shows that Terminer itself moves back to the currency page
        // on refusal.
        w.PageControl->setCurrentWidget(w.tsRepertoires);
        w.edCoefficient->setText(QString::fromUtf8(colle)); // pasted
        // Cleared after construction so only Terminer's own message is counted.
        m_ui.clear();
        EXPECT_FALSE(w.Terminer()) << colle;
        ASSERT_EQ(m_ui.messages().size(), 1u) << colle;
        EXPECT_EQ(m_ui.messages()[0].text, Traductor->Traduire(100048)) << colle;
        // Back on its own page to be mended; nothing written.
        EXPECT_EQ(w.PageControl->currentWidget(), w.tsEditionsMonnaies) << colle;
        EXPECT_FALSE(exists("Data/Velantix.ini")) << colle;
    }
}

// A rate no price converts with: refused naming the rate and its range, the
// rate offered before back, on its own page; nothing written.
TEST_F(Wizard, RateOfZeroOrLessRefusedByName)
{
    std::filesystem::create_directories(m_root + "Aliments");
    write("Aliments/Aliments.ali", "x");
    // Zero, zero written with a comma, and a negative value are all below the rate's range.
    for (const char* tape : {"0", "0,0", "-2"}) {
        TFmAcceuil w;
        w.edFichierAlimentSec->clear();
        w.PageControl->setCurrentWidget(w.tsRepertoires);
        w.edCoefficient->setText(QString::fromUtf8(tape));
        m_ui.clear();
        EXPECT_FALSE(w.Terminer()) << tape;
        ASSERT_EQ(m_ui.messages().size(), 1u) << tape;
        // The message comes from MessageHorsPlage with the conversion-rate range and starts with
        // the rate's name. The field is reset to the default 6.55957.
        EXPECT_EQ(m_ui.messages()[0].text, MessageHorsPlage(PlageTauxConversion())) << tape;
        EXPECT_EQ(m_ui.messages()[0].text.rfind("Taux de conversion : ", 0), 0u) << m_ui.messages()[0].text;
        EXPECT_EQ(w.edCoefficient->text(), QStringLiteral("6.55957")) << tape;
        EXPECT_EQ(w.PageControl->currentWidget(), w.tsEditionsMonnaies) << tape;
        EXPECT_FALSE(exists("Data/Velantix.ini")) << tape;
    }
}

// The rate is refused when its page is left, not two pages later: the page
// stays, named by the message; a rate that holds then moves on.
TEST_F(Wizard, RateRefusedWhenItsPageIsLeft)
{
    struct Case {
        const char* typed;
        std::string message;
        const char* shownAfter;
    };
    // An out-of-range rate is reset to the default. A non-number keeps what the field shows:
    // typing "6.5,5" key by key is filtered to "6.5.5" before the check.
    const Case cases[] = {
        {"0", MessageHorsPlage(PlageTauxConversion()), "6.55957"},
        {"0,000", MessageHorsPlage(PlageTauxConversion()), "6.55957"},
        {"", Traductor->Traduire(100048), ""},
        {"6.5,5", Traductor->Traduire(100048), "6.5.5"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        TFmAcceuil w;
        w.show();
        QTest::keyClicks(w.InfoUtilisateur, "Jean Martin");
        QTest::keyClicks(w.InfoSociete, "Conseil");
        QTest::keyClicks(w.InfoAdresse, "1 rue des Pres");
        QTest::keyClicks(w.InfoTel, "0102030405");
        w.btSuite->click();
        ASSERT_EQ(w.PageControl->currentWidget(), w.tsEditionsMonnaies);
        // Selecting all and deleting empties the field, so the case text replaces the default
        // instead of being appended to it.
        w.edCoefficient->selectAll();
        QTest::keyClick(w.edCoefficient, Qt::Key_Delete);
        QTest::keyClicks(w.edCoefficient, c.typed);
        m_ui.clear();
        // Suite on the currency page checks the rate; a refusal gives one Error message and keeps
        // the page.
        w.btSuiteBis->click();
        ASSERT_EQ(m_ui.messages().size(), 1u);
        EXPECT_EQ(m_ui.messages()[0].text, c.message);
        EXPECT_EQ(m_ui.messages()[0].type, vx::ui::Error);
        EXPECT_EQ(w.PageControl->currentWidget(), w.tsEditionsMonnaies);
        EXPECT_EQ(w.edCoefficient->text().toStdString(), c.shownAfter);

        // Mended on the page, the rate lets the user on.
        w.edCoefficient->selectAll();
        QTest::keyClicks(w.edCoefficient, "7,5");
        m_ui.clear();
        w.btSuiteBis->click();
        EXPECT_TRUE(m_ui.messages().empty());
        EXPECT_EQ(w.PageControl->currentWidget(), w.tsRepertoires);
        EXPECT_FALSE(exists("Data/Velantix.ini"));
    }
}

// A full first run through CorpsProgramme: the wizard, scripted modally, is filled in and
// finished; then the written settings and the values the main window would receive are checked.
TEST_F(Wizard, FirstRunWritesTheSettingsAndUpdatesTheCurrencies)
{
    vxtest::whenModal([this](QWidget* m) {
        auto* w = qobject_cast<TFmAcceuil*>(m);
        ASSERT_NE(w, nullptr);
        QTest::keyClicks(w->InfoUtilisateur, "Jean Martin");
        QTest::keyClicks(w->InfoSociete, "Conseil Elevage");
        QTest::keyClicks(w->InfoAdresse, "1 rue des Pres");
        // Return inside the address adds a line break, which is stored as "\r\n" between the two
        // lines.
        QTest::keyClick(w->InfoAdresse, Qt::Key_Return);
        QTest::keyClicks(w->InfoAdresse, "72000 Le Mans");
        QTest::keyClicks(w->InfoTel, "0102030405");
        w->btSuite->click();
        QTest::keyClicks(w->EditionIdentifiant, "CE-42");
        // Twenty Up presses from the default 1 give 50 on the first press, then 19 steps of 50,
        // ending at 1000.
        for (int i = 0; i < 20; ++i)
            QTest::keyClick(w->udKgM2, Qt::Key_Up);
        // The field shows a thousands separator, but the stored value is the plain "1000".
        EXPECT_EQ(w->edKgM2->text(), QStringLiteral("1,000")); // the thousands separator shown
        w->cbDisplayM2->click();
        w->btSuiteBis->click();
        w->edFichierAlimentSec->clear();
        // The default principal file is the only one the wizard accepts as it stands.
        write("Aliments/Aliments.ali", "x");
        w->btTerminer->click();
    });
    WizardHost host;
    EXPECT_EQ(CorpsProgramme({}, host, m_root), 0);
    ASSERT_TRUE(host.mainWindowRan);
    // No message is expected, so every field passed as scripted.
    EXPECT_TRUE(m_ui.messages().empty());

    const TReglagesIni ini(m_root + "Data/");
    EXPECT_EQ(ini.Texte(CleNomUtilisateur), "Jean Martin");
    EXPECT_EQ(ini.Texte(CleSociete), "Conseil Elevage");
    EXPECT_EQ(ini.Texte(CleAdresse), "1 rue des Pres\r\n72000 Le Mans");
    EXPECT_EQ(ini.Texte(CleTelephone), "0102030405");
    EXPECT_EQ(ini.Texte(CleFax), "");
    EXPECT_EQ(ini.Texte(CleIdSociete), "CE-42");
    EXPECT_EQ(ini.Texte(CleFichierAlimentDefaut), m_root + "Aliments/Aliments.ali");
    // Brut gives the raw stored value; the emptied secondary file is stored empty.
    EXPECT_EQ(ini.Brut(CleFichierAlimentSecondaire), "");
    EXPECT_EQ(ini.Texte(CleRepertoireModeles), m_root + "Modeles");
    EXPECT_EQ(ini.Texte(CleRepertoireRations), m_root + "Rations");
    EXPECT_EQ(ini.Brut(CleMonnaie(2, ChampMonnaie::Libelle)), "Francs");
    EXPECT_EQ(ini.Brut(CleMonnaie(2, ChampMonnaie::Symbole)), "F");
    EXPECT_EQ(ini.Brut(CleMonnaie(2, ChampMonnaie::NbDecimales)), "2");
    EXPECT_EQ(ini.Brut(CleMonnaie(2, ChampMonnaie::NbKgPourPrix)), "1000");
    // The rate is stored with a comma yet read back by start-up as the double 6.55957.
    EXPECT_EQ(ini.Brut(CleTauxM1VersM2), "6,55957");
    EXPECT_EQ(ini.Brut(CleAfficherM2), "1");
    const std::string contenu = vx::fs::readFile(m_root + "Data/Velantix.ini").value_or("");
    // Only the second currency is written; the settings file has no section for currency 1 or 3.
    EXPECT_EQ(contenu.find("[MONNAIE1]"), std::string::npos);
    EXPECT_EQ(contenu.find("[MONNAIE3]"), std::string::npos);

    // What start-up went on with.
    EXPECT_EQ(host.monnaie1, TRatApplication::Monnaie1ParDefaut());
    EXPECT_EQ(host.monnaie2, (TRatMonnaie{"Francs", 2, "F", 1000}));
    EXPECT_DOUBLE_EQ(host.taux, 6.55957);
    EXPECT_TRUE(host.afficherM2);
}

// Abandon stops the program before the main window; the close box continues to it without
// settings. Both return 0 and neither writes the settings file.
TEST_F(Wizard, AbandonEndsTheProgramAndTheCloseBoxGoesOnWithoutSettings)
{
    struct Case {
        const char* name;
        std::function<void(TFmAcceuil*)> act;
        bool mainWindow;
    };
    const Case cases[] = {
        {"abandon", [](TFmAcceuil* w) { w->btAbandon->click(); }, false},
        {"closeBox", [](TFmAcceuil* w) { w->close(); }, true},
    };
    for (const Case& c : cases) {
        vxtest::whenModal([&](QWidget* m) {
            auto* w = qobject_cast<TFmAcceuil*>(m);
            ASSERT_NE(w, nullptr) << c.name;
            c.act(w);
        });
        WizardHost host;
        EXPECT_EQ(CorpsProgramme({}, host, m_root), 0) << c.name;
        EXPECT_EQ(host.mainWindowRan, c.mainWindow) << c.name;
        EXPECT_FALSE(exists("Data/Velantix.ini")) << c.name;
    }
}

} // namespace
