// The options dialog: loading and writing every key, the close check, the marks
// and what each one pushes into the running program (a recording fake, then the
// main window itself), the logo on a printed ration, the edition's hidden tabs and
// the rights. VELANTIX_CAPTURE, when set, receives a picture of every tab.
#include "core/Edition.h"
#include "core/RatApplication.h"
#include "core/ReglagesIni.h"
#include "core/Routines.h"
#include "core/SaisieBornee.h"
#include "core/Traductor.h"
#include "core/ZephraUser.h"
#include "core/forms/Fenetres.h"
#include "core/forms/FenetresAnalyse.h"
#include "core/forms/TexteQt.h"
#include "feeds/DmAliments.h"
#include "feeds/ESFichierAliment.h"
#include "feeds/FeedValues.h"
#include "feeds/RatFichierAliment.h"
#include "feeds/forms/FmListeAliments.h"
#include "mainwindow/forms/FmPrincipale.h"
#include "mainwindow/forms/FmQuantite.h"
#include "platform/qt/DbGrid.h"
#include "platform/text/NumberFormat.h"
#include "ration/DmRation.h"
#include "ration/RatFichierDetailRation.h"
#include "ration/forms/FmEditionRation.h"
#include "settings/ReglagesOptions.h"
#include "settings/ServicesOptions.h"
#include "settings/forms/FmConfigurationOptions.h"
#include "settings/forms/UpDownKg.h"

#include "Capture.h"
#include "AttenteModale.h"
#include "GuiTestMain.h"
#include "PdfText.h"
#include "ProgrammeFixture.h"

#include <QCheckBox>
#include <QComboBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QSlider>
#include <QTabWidget>
#include <QTest>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <sstream>
#include <vector>

namespace {

using Options = TFmConfigurationOptions;

// Reads the whole file as raw bytes so an ini can be compared byte for byte before and after a
// close; a file that cannot be opened gives an empty string.
std::string octets(const std::string& fichier)
{
    std::ifstream in(fichier, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

// True when part occurs anywhere in texte; an empty part always matches, since find then returns
// 0.
bool contient(const std::string& texte, const std::string& part) { return texte.find(part) != std::string::npos; }

// Records what the dialog pushes, in order.
class Enregistreur : public IServicesOptions {
public:
    // One string per push, appended in call order; tests compare the whole vector, so both the
    // order and the number of pushes matter.
    std::vector<std::string> appels;
    void RechargerFichiersAliment(const std::string& p, const std::string& s) override
    {
        // The path and the secondary file are joined by spaces, so an empty secondary leaves a
        // trailing space, as in "aliments <path> " expected by EachMarkPushesItsChange.
        appels.push_back("aliments " + p + " " + s);
    }
    void AppliquerMonnaies(bool taux, bool decimales) override
    {
        // Each flag is appended only when set, so AppliquerMonnaies(true, false) gives "monnaies
        // taux" and (false, false) gives plain "monnaies", which the kg-only case expects.
        appels.push_back(std::string("monnaies") + (taux ? " taux" : "") + (decimales ? " decimales" : ""));
    }
    void AppliquerAffichageM2() override { appels.push_back("m2"); }
    void AppliquerColonnesOptimisation() override { appels.push_back("optim"); }
    void AppliquerLibellesValeurs() override { appels.push_back("valeurs"); }
    void AppliquerLangue() override { appels.push_back("langue"); }
};

// An economic analysis window as the main window finds it: by its form name.
class FenetreEconomique : public QWidget, public IFenetreAnalyse {
public:
    // The object name is what lets the main window find this widget; Actualiser only counts its
    // calls, so a test can check how many refreshes each options close caused.
    FenetreEconomique() { setObjectName(QStringLiteral("FmAnalyseEconomique")); }
    int actualisations = 0;
    void Actualiser() override { ++actualisations; }
};

// Every test starts with '.' as the decimal separator, so shown numbers such as "6.55957" match
// literally; TearDown resets it because PriceBasisStepsAndRateKeys switches it to ','.
class OptionsDialog : public ProgrammeFixture {
protected:
    void SetUp() override
    {
        ProgrammeFixture::SetUp();
        vx::FormatSettings::setDecimalSeparator('.');
    }
    void TearDown() override
    {
        vx::FormatSettings::setDecimalSeparator('.');
        ProgrammeFixture::TearDown();
    }

    // Every key the dialog shows holding a value of its own, and two the dialog
    // does not show; the application made again on it, the administrator logged in.
    void reglagesComplets()
    {
        // Logs in first so that LireReglagesOptions reads the application's current ini before the
        // values below replace it.
        administrateur();
        TReglagesOptions r = LireReglagesOptions(*RatApp);
        // A real copy of the feed file, so the close-time check that the principal file exists
        // passes.
        r.FichierAlimentPrinc = copierAliments();
        r.RepertoireModeles = m_root + "Modeles";
        r.RepertoireRations = m_root + "Rations";
        // The folders are created so the folder checks on close pass without the dialog having to
        // make them.
        std::filesystem::create_directories(r.RepertoireModeles);
        std::filesystem::create_directories(r.RepertoireRations);
        // Values that differ from the defaults, so any key the dialog resets on close changes the
        // ini bytes that the tests compare.
        r.NbLignesParRation = 22;
        r.PlanLaitObjectif = r.PlanFourragesEnMB = r.AfficherPxi = true;
        r.ProdPermiseHorsCoef = true;
        r.Nom = "Jeanne Martin";
        r.Societe = "Conseil \xC3\x89levage";
        // Lines separated by CRLF; the dialog shows them with plain newlines, as the first test
        // checks.
        r.Adresse = "1 rue des Pr\xC3\xA9s\r\nB\xC3\xA2timent C\r\n35000 Rennes";
        r.Telephone = "0299000000";
        r.Email = "j@exemple.fr";
        r.MailDestinataires = "bureau@exemple.fr";
        r.MailTexte = "Bonjour,\r\nla ration jointe.";
        r.IdSociete = "CE-35";
        r.Ligne1Commentaire = "Premi\xC3\xA8re ligne";
        r.LigneCommentaireExpert = "Expert";
        // Indexes 1 and 2 get values of their own; index 0 keeps whatever was read from the ini.
        r.Monnaies[1] = {"Francs", 2, "F", 1};
        r.Monnaies[2] = {"Dollars", 3, "$", 100};
        r.CoeffM1VersM2 = 6.55957;
        r.AfficherM2 = true;
        // All fifteen labels and units are filled, so every value field holds text.
        r.LibellesValeurs.assign(15, "Lysine");
        r.UnitesValeurs.assign(15, "g");
        ASSERT_TRUE(EcrireReglagesOptions(r, *RatApp));
        // A key in a section the dialog does not show, so the byte comparison also proves that a
        // close leaves other sections alone.
        ASSERT_TRUE(EcrireIni(RatApp->FichierIni(), "OLDFILES", "FICHIER1", m_root + "a.rat"));
        // Logs in again so the application rereads the ini that was just written.
        administrateur();
    }

    // The dialog as the options command makes it, shown.
    static QPointer<Options> ouvrir()
    {
        // Made without a parent; the QPointer becomes null once the dialog deletes itself, which
        // is how fermer tells that it closed.
        QPointer<Options> d = new Options(nullptr);
        d->show();
        // Lets the show events run, so visibility and geometry are settled before a test reads
        // them.
        QCoreApplication::processEvents();
        return d;
    }
    // The close button; true when the dialog went.
    static bool fermer(QPointer<Options>& d)
    {
        d->btFermer->click();
        QCoreApplication::processEvents();
        // processEvents does not deliver deferred deletes, so they are flushed here; without this,
        // a dialog that closed and deleted itself would still look alive.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return d.isNull();
    }
    static std::string ini(const char* section, const char* cle) { return LireIni(RatApp->FichierIni(), section, cle); }

    std::vector<std::string> erreurs() const
    {
        // Keeps only messages of Error type; any other kind recorded by m_ui is ignored.
        std::vector<std::string> v;
        for (const auto& m : m_ui.messages())
            if (m.type == vx::ui::Error)
                v.push_back(m.text);
        return v;
    }

    // The recorder that tests install with ServicesOptionsInstalles; pushes reach it only while
    // that object is in scope.
    Enregistreur m_pousses;
};

// An untouched close must leave both ini files byte-identical to what reglagesComplets wrote, push
// only the value labels and show no message of any kind.
TEST_F(OptionsDialog, ClosingUntouchedRewritesEveryKeyUnchangedAndReloadsNothing)
{
    ASSERT_NO_FATAL_FAILURE(reglagesComplets());
    const std::string velantix = octets(RatApp->FichierIni());
    const std::string langue = octets(RatApp->RepertoireData + "Langue.ini");
    // Installed before the dialog opens, so that every push of this close lands in m_pousses.
    ServicesOptionsInstalles installes(&m_pousses);
    auto d = ouvrir();
    // What the file says, where the user sees it.
    EXPECT_EQ(d->InfoAdresse->toPlainText().toStdString(), "1 rue des Pr\xC3\xA9s\nB\xC3\xA2timent C\n35000 Rennes");
    EXPECT_EQ(d->edCoefficient->text(), "6.55957");
    EXPECT_EQ(d->udNbLignes->value(), 22);
    // Index 1 reflects PlanFourragesEnMB being set to true.
    EXPECT_EQ(d->cbTypeFourrage->currentIndex(), 1);
    EXPECT_EQ(d->udKgM1->value(), 1000);
    EXPECT_EQ(d->cbDisplayM2->text(), TexteQt(100110) + " Francs");
    // The example is built from the rate 6.55957 and the symbol "F" given to Monnaies[1].
    EXPECT_EQ(d->lbExempleConversion->text().toStdString(), "1 \xE2\x82\xAC = 6.55957 F");
    EXPECT_EQ(d->Page->currentIndex(), Options::OngletAlimentsRations);
    ASSERT_TRUE(fermer(d));

    EXPECT_EQ(octets(RatApp->FichierIni()), velantix);
    EXPECT_EQ(octets(RatApp->RepertoireData + "Langue.ini"), langue);
    // The value labels are pushed on every close, even an untouched one; each case in
    // EachMarkPushesItsChange expects it as well.
    EXPECT_EQ(m_pousses.appels, std::vector<std::string>{"valeurs"});
    EXPECT_TRUE(m_ui.messages().empty());
}

TEST_F(OptionsDialog, EveryWayOfClosingWritesWhatWasTyped)
{
    ASSERT_NO_FATAL_FAILURE(reglagesComplets());
    // Three ways of closing, each of which must save: the button, the Escape key and a plain
    // close().
    const std::pair<const char*, std::function<void(Options*)>> facons[] = {
        {"button", [](Options* d) { d->btFermer->click(); }},
        {"escape", [](Options* d) { QTest::keyClick(d, Qt::Key_Escape); }},
        {"close box", [](Options* d) { d->close(); }},
    };
    for (const auto& [nom, fermeture] : facons) {
        SCOPED_TRACE(nom);
        auto d = ouvrir();
        // The phone field takes the name of the way, so each round's write can be told apart from
        // the previous round's.
        d->InfoTel->setText(QString::fromLatin1(nom));
        d->InfoAdresse->setPlainText(QStringLiteral("a\nb"));
        fermeture(d);
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_TRUE(d.isNull());
        EXPECT_EQ(ini("UTILISATEUR", "TEL"), nom);
        // The two-line address comes back as one ini line, its break stored as the byte run shown
        // and the line ended by CRLF.
        EXPECT_EQ(octets(RatApp->FichierIni()).find("ADRESSE=a\xA4\xA4\xA4" "b\r\n") != std::string::npos, true);
    }
}

// Every close saves, as the dialog is meant to (there is no button that discards):
// the close button keeps its caption and it, and a note beside it, say so.
TEST_F(OptionsDialog, CloseButtonSaysThatClosingSaves)
{
    ASSERT_NO_FATAL_FAILURE(reglagesComplets());
    auto d = ouvrir();
    EXPECT_EQ(d->btFermer->text(), TexteQt(100127));
    EXPECT_EQ(d->btFermer->toolTip(), TexteQt(109930));
    ASSERT_NE(d->lbFermerEnregistre, nullptr);
    EXPECT_TRUE(d->lbFermerEnregistre->isVisible());
    EXPECT_EQ(d->lbFermerEnregistre->text(), TexteQt(109930));
    // Checked by substring, so only the mention of saving is required, not the exact wording
    // around it.
    EXPECT_TRUE(contient(d->lbFermerEnregistre->text().toStdString(), "enregistr"));
    // Beside the button, on one row with it, without covering it.
    const QRect note = d->lbFermerEnregistre->geometry();
    const QRect bouton = d->btFermer->geometry();
    // No overlap, the note lies wholly left of the button, and their vertical spans overlap, which
    // together means the same row.
    EXPECT_FALSE(note.intersects(bouton));
    EXPECT_LT(note.right(), bouton.left());
    EXPECT_TRUE(note.top() <= bouton.bottom() && bouton.top() <= note.bottom());
    ASSERT_TRUE(fermer(d));
}

TEST_F(OptionsDialog, EachMarkPushesItsChange)
{
    ASSERT_NO_FATAL_FAILURE(reglagesComplets());
    const std::string autre = m_root + "Autres.ali";
    // A second, existing feed file, so changing the principal path passes the existence check on
    // close.
    std::filesystem::copy_file(m_root + "Aliments.ali", autre);
    struct Cas {
        const char* nom;
        std::function<void(Options*)> faire;
        std::vector<std::string> attendu;
    };
    // The pushes expected from each change, in order; an untouched close yields {"valeurs"} alone.
    const Cas cas[] = {
        {"nothing", [](Options*) {}, {"valeurs"}},
        {"principal feed file", [&](Options* d) { d->edFichierAlimentPrinc->setText(QString::fromStdString(autre)); },
         {"aliments " + autre + " ", "valeurs"}},
        {"symbol 2", [](Options* d) { d->edSymbM2->setText("FF"); }, {"monnaies taux", "valeurs"}},
        {"decimals", [](Options* d) { d->tbDecM1->setValue(3); }, {"monnaies decimales", "valeurs"}},
        {"kg of currency 3", [](Options* d) { QTest::keyClick(d->udKgM3, Qt::Key_Up); }, {"monnaies", "valeurs"}},
        {"rate then kg of currency 3",
         [](Options* d) {
             d->edCoefficient->setText("7");
             QTest::keyClick(d->udKgM3, Qt::Key_Up);
         },
         {"monnaies taux", "valeurs"}},
        {"label of currency 1", [](Options* d) { d->edLibM1->setText("Euro"); }, {"valeurs"}},
        {"second-currency display", [](Options* d) { d->cbDisplayM2->click(); }, {"m2", "valeurs"}},
        {"second-currency display twice",
         [](Options* d) {
             d->cbDisplayM2->click();
             d->cbDisplayM2->click();
         },
         {"valeurs"}},
        {"quality label twice",
         [](Options* d) {
             d->cbDisplayM2->click();
             d->cbDisplayFidelior->click();
             d->cbDisplayFidelior->click();
         },
         {"m2", "valeurs"}},
        {"interest price", [](Options* d) { d->cbDisplayPXI->click(); }, {"optim", "valeurs"}},
        {"language", [](Options* d) { d->cbLangue->setCurrentIndex(2); }, {"valeurs", "langue"}},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.nom);
        // A fresh installation for each case, before the dialog opens, with the record cleared.
        ServicesOptionsInstalles installes(&m_pousses);
        m_pousses.appels.clear();
        auto d = ouvrir();
        c.faire(d);
        ASSERT_TRUE(fermer(d));
        EXPECT_EQ(m_pousses.appels, c.attendu);
    }
    // The last case wrote the language.
    EXPECT_EQ(LireIni(RatApp->RepertoireData + "Langue.ini", "PARAMETRES", "LANGUE"), "2");
    EXPECT_EQ(RatApp->Langue, 2);
}

TEST_F(OptionsDialog, FeedFileMarkFollowsTheOpenFilesExactly)
{
    ASSERT_NO_FATAL_FAILURE(reglagesComplets());
    // The open feed file is replaced by one whose principal is the ini's default and whose
    // secondary is empty; the mark compares the fields against these names.
    RatApp->FichierAliment = std::make_shared<TESFichierAliment>();
    RatApp->FichierAliment->NomFichierPrinc = ini("ALIMENT", "FICHIER ALIMENT DEFAUT");
    RatApp->FichierAliment->NomFichierSec = "";
    const QString princ = QString::fromStdString(RatApp->FichierAliment->NomFichierPrinc);
    auto d = ouvrir();
    EXPECT_FALSE(d->FichiersAlimentChanges);
    d->edFichierAlimentPrinc->setText(princ + "x");
    EXPECT_TRUE(d->FichiersAlimentChanges);
    // Editing the secondary and typing back the open one keeps the mark.
    d->edFichierAlimentSec->setText("m");
    d->edFichierAlimentSec->setText("");
    EXPECT_TRUE(d->FichiersAlimentChanges);
    // Case counts.
    d->edFichierAlimentPrinc->setText(princ.toUpper());
    EXPECT_TRUE(d->FichiersAlimentChanges);
    // Typing exactly the open name clears the mark again.
    d->edFichierAlimentPrinc->setText(princ);
    EXPECT_FALSE(d->FichiersAlimentChanges);
    ASSERT_TRUE(fermer(d));
}

TEST_F(OptionsDialog, PriceBasisStepsAndRateKeys)
{
    ASSERT_NO_FATAL_FAILURE(administrateur());
    auto d = ouvrir();
    // 1, 50, 100 up; 100, 50, 1 down; nothing past 10000 or below 1.
    d->udKgM2->setValue(1);
    std::vector<int> vus;
    for (Qt::Key k : {Qt::Key_Up, Qt::Key_Up, Qt::Key_Down, Qt::Key_Down, Qt::Key_Down}) {
        QTest::keyClick(d->udKgM2, k);
        vus.push_back(d->udKgM2->value());
    }
    EXPECT_EQ(vus, (std::vector<int>{50, 100, 50, 1, 1}));
    // Changing the kg basis alone sets the rate mark.
    EXPECT_TRUE(d->TauxChange);
    d->udKgM3->setValue(10000);
    QTest::keyClick(d->udKgM3, Qt::Key_Up);
    EXPECT_EQ(d->udKgM3->value(), 10000);
    QTest::keyClick(d->udKgM3, Qt::Key_Down);
    EXPECT_EQ(d->udKgM3->value(), 9950);

    struct Cas {
        char separateur;
        const char* tape;
        const char* obtenu;
    } cas[] = {{',', "6.55957", "6,55957"}, {',', "6,5", "6,5"}, {'.', "6,5", "6.5"},
               {'.', "1a-b2 ", "12"},       {',', "x", ""}};
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.tape);
        vx::FormatSettings::setDecimalSeparator(c.separateur);
        d->edCoefficient->clear();
        QTest::keyClicks(d->edCoefficient, c.tape);
        EXPECT_EQ(d->edCoefficient->text().toStdString(), c.obtenu);
    }
    // The separator is restored and a valid rate set, so the final close goes through.
    vx::FormatSettings::setDecimalSeparator('.');
    d->edCoefficient->setText("6.5");
    ASSERT_TRUE(fermer(d));
}

TEST_F(OptionsDialog, ChangedPathThatDoesNotHoldKeepsTheDialogOnItsField)
{
    ASSERT_NO_FATAL_FAILURE(reglagesComplets());
    // A plain file named "fichier", so any path beneath it cannot be a folder.
    std::ofstream(m_root + "fichier") << "x";
    const std::string avant = octets(RatApp->FichierIni());
    struct Cas {
        const char* nom;
        // A pointer to a member, so one loop drives four different fields.
        QLineEdit* Options::*champ;
        std::string chemin;
        int debut, fin; // the texts around the path
        std::string repare;
    };
    // Each case has a path that fails and a mended one; the rations mend names a folder that does
    // not exist yet.
    const Cas cas[] = {
        {"principal", &Options::edFichierAlimentPrinc, m_root + "absent.ali", 100150, 100151, m_root + "Aliments.ali"},
        {"secondary", &Options::edFichierAlimentSec, m_root + "absent.ali", 100150, 100151, ""},
        {"models", &Options::edRepModele, m_root + "fichier/Modeles", 100152, 100153, m_root + "Modeles"},
        {"rations", &Options::edRepEnrRations, m_root + "fichier/Rations", 100152, 100153, m_root + "nouveau/Rations"},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.nom);
        m_ui.clear();
        ServicesOptionsInstalles installes(&m_pousses);
        m_pousses.appels.clear();
        auto d = ouvrir();
        QLineEdit* champ = (*d).*c.champ;
        // Starts on another tab, to show that a refused close switches back to the tab holding the
        // field.
        d->Page->setCurrentIndex(Options::OngletUtilisateur);
        champ->setText(QString::fromStdString(c.chemin));
        // The close is refused, so the dialog stays.
        EXPECT_FALSE(fermer(d));
        ASSERT_FALSE(d.isNull());
        // A single error: the text before, the path, then the text after, joined by spaces.
        EXPECT_EQ(erreurs(), std::vector<std::string>{Texte(c.debut) + " " + c.chemin + " " + Texte(c.fin)});
        EXPECT_EQ(m_ui.messages().at(0).title, Texte(100006));
        EXPECT_EQ(d->Page->currentIndex(), Options::OngletAlimentsRations);
        EXPECT_EQ(d->focusWidget(), champ);
        // A refused close writes nothing and pushes nothing.
        EXPECT_EQ(octets(RatApp->FichierIni()), avant);
        EXPECT_TRUE(m_pousses.appels.empty());
        // Mended, the dialog goes.
        champ->setText(QString::fromStdString(c.repare));
        EXPECT_TRUE(fermer(d));
    }
    // A missing folder is made with its parents.
    EXPECT_TRUE(std::filesystem::is_directory(m_root + "nouveau/Rations"));
    EXPECT_EQ(ini("ALIMENT", "REPERTOIRE RATIONS DEFAUT"), m_root + "nouveau/Rations");
}

TEST_F(OptionsDialog, PathLoadedAsItStandsIsReportedAndWrittenBack)
{
    // The default feed file is removed after being written, so the dialog loads a path that no
    // longer exists.
    ASSERT_NO_FATAL_FAILURE(reglagesComplets());
    const std::string disparu = ini("ALIMENT", "FICHIER ALIMENT DEFAUT");
    std::filesystem::remove(disparu);
    auto d = ouvrir();
    // Unlike a path the user changed, a path loaded as it stands lets the dialog close, with one
    // error reported and the path written back unchanged.
    EXPECT_TRUE(fermer(d));
    EXPECT_EQ(erreurs(), std::vector<std::string>{Texte(100150) + " " + disparu + " " + Texte(100151)});
    EXPECT_EQ(ini("ALIMENT", "FICHIER ALIMENT DEFAUT"), disparu);
}

TEST_F(OptionsDialog, RateThatIsNoNumberKeepsTheDialogAndWritesNothing)
{
    ASSERT_NO_FATAL_FAILURE(reglagesComplets());
    const std::string avant = octets(RatApp->FichierIni());
    auto d = ouvrir();
    d->InfoTel->setText("1");
    // Two separators make it no number at all, even though each character is allowed.
    d->edCoefficient->setText("6,5,5"); // pasted
    // The close is refused on the currencies tab, and the phone change is not written either.
    EXPECT_FALSE(fermer(d));
    ASSERT_FALSE(d.isNull());
    EXPECT_EQ(erreurs(), std::vector<std::string>{Texte(100048)});
    EXPECT_EQ(d->Page->currentIndex(), Options::OngletMonnaies);
    EXPECT_EQ(octets(RatApp->FichierIni()), avant);
    d->edCoefficient->setText("6.5");
    EXPECT_TRUE(fermer(d));
    // The ini stores the rate with a comma even though the decimal separator in use is '.'; the
    // application holds the number 6.5.
    EXPECT_EQ(ini("MONNAIES", "COEFFM1VERSM2"), "6,5");
    EXPECT_DOUBLE_EQ(RatApp->CoeffM1VersM2, 6.5);
}

// A rate of 0 or less converts no price: refused naming the rate and its range,
// the rate from before back, nothing written.
TEST_F(OptionsDialog, RateOfZeroOrLessRefusedByNameAndThePreviousRateKept)
{
    ASSERT_NO_FATAL_FAILURE(reglagesComplets());
    const std::string avant = octets(RatApp->FichierIni());
    const double taux = RatApp->CoeffM1VersM2;
    // Loops over a single value.
    for (const char* tape : {"0"}) { // "-" cannot be typed in the box
        SCOPED_TRACE(tape);
        m_ui.clear();
        auto d = ouvrir();
        const QString affiche = d->edCoefficient->text();
        d->InfoTel->setText("1");
        d->edCoefficient->setFocus();
        // Everything is selected, so the typed text replaces the whole rate.
        d->edCoefficient->selectAll();
        QTest::keyClicks(d->edCoefficient, tape);
        EXPECT_FALSE(fermer(d));
        ASSERT_FALSE(d.isNull());
        // The message is built from PlageTauxConversion, naming the accepted range.
        EXPECT_EQ(erreurs(), std::vector<std::string>{MessageHorsPlage(PlageTauxConversion())});
        EXPECT_EQ(d->Page->currentIndex(), Options::OngletMonnaies);
        // The box shows again the rate it had before.
        EXPECT_EQ(d->edCoefficient->text(), affiche);
        EXPECT_EQ(octets(RatApp->FichierIni()), avant);
        EXPECT_DOUBLE_EQ(RatApp->CoeffM1VersM2, taux);
        // Deleted by hand, since the dialog is still open at the end of the round.
        delete d.data();
    }
}

TEST_F(OptionsDialog, HandEditedValuesTheListsCannotShow)
{
    ASSERT_NO_FATAL_FAILURE(reglagesComplets());
    // Values written straight into the ini that the dialog's widgets cannot show.
    struct Cas {
        const char* fichier;
        const char* section;
        const char* cle;
        const char* valeur;
        const char* ecrit; // what the untouched close writes back
    };
    const Cas cas[] = {
        {"Langue.ini", "PARAMETRES", "LANGUE", "100", "100"},
        {"Velantix.ini", "PARAMETRES", "NBLIGNESPARRATION", "douze", "15"},
        {"Velantix.ini", "PARAMETRES", "NBLIGNESPARRATION", "80", "50"},
        {"Velantix.ini", "PARAMETRES", "PLANLACT_FOURENMB", "", "NON"},
        {"Velantix.ini", "PARAMETRES", "PLANLACT_FOURENMB", "oui", "NON"},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(std::string(c.cle) + "=" + c.valeur);
        // Each case writes its key, then logs in again so the application rereads the file before
        // the dialog opens.
        ASSERT_TRUE(EcrireIni(RatApp->RepertoireData + c.fichier, c.section, c.cle, c.valeur));
        administrateur();
        auto d = ouvrir();
        if (std::string(c.cle) == "LANGUE") {
            // A language outside the list selects nothing, and the untouched close writes 100 back
            // as it was.
            EXPECT_EQ(d->cbLangue->currentIndex(), -1);
        } else if (std::string(c.cle) == "PLANLACT_FOURENMB") {
            // An empty value and lowercase "oui" both show index 0 and are written back as "NON".
            EXPECT_EQ(d->cbTypeFourrage->currentIndex(), 0);
        } else {
            // The spin box shows the value that the close will write: "douze" shows 15 and "80"
            // shows 50.
            EXPECT_EQ(d->udNbLignes->value(), std::atoi(c.ecrit));
        }
        ASSERT_TRUE(fermer(d));
        EXPECT_EQ(LireIni(RatApp->RepertoireData + c.fichier, c.section, c.cle), c.ecrit);
    }
    // The out-of-list language is still held by the application after every case.
    EXPECT_EQ(RatApp->Langue, 100);
}

TEST_F(OptionsDialog, OtherEditionsTabsAreLoadedAndWrittenWhetherShownOrNot)
{
    ASSERT_NO_FATAL_FAILURE(reglagesComplets());
    for (bool autre : {false, true}) {
        SCOPED_TRACE(autre);
        // Forces the edition for this scope; false hides three tabs that true shows.
        EditionAlternativeForcee edition(autre);
        auto d = ouvrir();
        for (int onglet : {Options::OngletAffichage, Options::OngletMail, Options::OngletExpert})
            EXPECT_EQ(d->Page->isTabVisible(onglet), autre) << onglet;
        for (int onglet : {Options::OngletUtilisateur, Options::OngletEditions, Options::OngletAlimentsRations,
                           Options::OngletMonnaies, Options::OngletValeurs, Options::OngletMultiRation})
            EXPECT_TRUE(d->Page->isTabVisible(onglet)) << onglet;
        EXPECT_EQ(d->cbNotDisplayUpdatedAli->isVisibleTo(d), autre);
        // The second round shows the destination written by the first, which proves that the
        // hidden mail tab was written too.
        EXPECT_EQ(d->edDestMail->text().toStdString(), autre ? "courrier@exemple.fr" : "bureau@exemple.fr");
        EXPECT_EQ(d->MemoTexteMail->toPlainText().toStdString(), "Bonjour,\nla ration jointe.");
        EXPECT_TRUE(d->cbCalculLaitPermis->isChecked());
        EXPECT_TRUE(d->cbDisplayPXI->isChecked());
        d->edDestMail->setText("courrier@exemple.fr");
        d->cbSeuilCinqPourc->setChecked(true);
        // Set opposite to autre, so DISABLESHOWALIUPDATES is written "OUI" in the round where the
        // box is hidden.
        d->cbNotDisplayUpdatedAli->setChecked(!autre);
        ASSERT_TRUE(fermer(d));
        EXPECT_EQ(ini("MAIL", "DEST"), "courrier@exemple.fr");
        EXPECT_EQ(ini("PARAMETRES", "EDITION_EXPERT_LIMA5"), "OUI");
        EXPECT_EQ(ini("PARAMETRES", "DISABLESHOWALIUPDATES"), autre ? "NON" : "OUI");
        EXPECT_EQ(RatApp->DesactiverMajAliments, !autre);
    }
}

TEST_F(OptionsDialog, WithoutTheOptionsRightOnlyTheGeneralPageShows)
{
    ASSERT_NO_FATAL_FAILURE(reglagesComplets());
    RatApp->Utilisateur->UserName = "Stagiaire";
    // The options right is removed for a user other than the administrator.
    RatApp->Utilisateur->DroitsUtilisateur[DroitOptions] = false;
    auto d = ouvrir();
    // Every tab header is hidden, yet the display page is the current one and is shown.
    for (int i = 0; i < d->Page->count(); ++i)
        EXPECT_FALSE(d->Page->isTabVisible(i)) << i;
    EXPECT_EQ(d->Page->currentIndex(), Options::OngletAffichage);
    EXPECT_TRUE(d->TabSheetParamAffichage->isVisible());
    // A close without the right still succeeds and reports no error.
    EXPECT_TRUE(fermer(d));
    EXPECT_TRUE(erreurs().empty());
}

// Through the main window's options command: what each mark changes in the program.
class OptionsCommand : public OptionsDialog {
protected:
    // The command run, the dialog changed by faire then closed with its button.
    void options(const std::function<void(Options*)>& faire)
    {
        // Records that the handler actually ran on the dialog opened by the command.
        bool vu = false;
        auto attente = quandModal<Options>([&](Options* d) {
            vu = true;
            faire(d);
            d->btFermer->click();
        });
        // Runs the main window's options action; arreter then ends the wait set up by quandModal.
        declencher("acOptions");
        arreter(attente);
        EXPECT_TRUE(vu);
        // No modal widget may remain once the dialog has closed.
        EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    }
    // A price on every feed line of the current ration.
    static void prix(double p)
    {
        auto& l = *DmRation->RatFichierDetailRation;
        // Only lines with a feed number get the price; each one goes through edit and post.
        for (l.first(); !l.eof(); l.next())
            if (!l.fieldByName("DRA_NOALI").isNull()) {
                ASSERT_TRUE(l.edit());
                l.fieldByName("DRA_COUT1").setAsFloat(p);
                ASSERT_TRUE(l.post());
            }
    }
    // The title of the field's column; empty when the grid does not show it.
    static QString titre(vx::qt::DbGrid* g, const char* champ)
    {
        // A negative column index means that the grid does not show the field, which gives an
        // empty title.
        const int c = g->columnOfField(champ);
        return c < 0 ? QString() : g->column(c).title;
    }
};

TEST_F(OptionsCommand, NewDefaultFeedFileIsLoaded)
{
    ASSERT_NO_FATAL_FAILURE(administrateurAvecAliments());
    ASSERT_NO_FATAL_FAILURE(ouvrirUneVache());
    const std::string autre = m_root + "Autres.ali";
    std::filesystem::copy_file(m_root + "Aliments.ali", autre);
    ASSERT_NE(RatApp->FichierAliment->NomFichierPrinc, autre);
    options([&](Options* d) { d->edFichierAlimentPrinc->setText(QString::fromStdString(autre)); });
    EXPECT_EQ(RatApp->FichierAliment->NomFichierPrinc, autre);
    EXPECT_TRUE(DmAliments->RatFichierAliment->active());
    EXPECT_GT(DmAliments->RatFichierAliment->recordCount(), 0);
    // The first status panel names the newly loaded file.
    EXPECT_TRUE(m_w->Panel(0).contains(QStringLiteral("Autres.ali"))) << m_w->Panel(0).toStdString();
    EXPECT_EQ(ini("ALIMENT", "FICHIER ALIMENT DEFAUT"), autre);
}

TEST_F(OptionsCommand, NewRateRecomputesTheSecondCurrencyCosts)
{
    ASSERT_NO_FATAL_FAILURE(administrateurAvecAliments());
    ASSERT_NO_FATAL_FAILURE(ouvrirUneVache());
    // Sets 200 as the first-currency cost on every feed line before the rate changes.
    ASSERT_NO_FATAL_FAILURE(prix(200));
    options([](Options* d) {
        d->edCoefficient->setText("2");
        d->edSymbM2->setText("D");
    });
    EXPECT_DOUBLE_EQ(RatApp->CoeffM1VersM2, 2);
    auto& l = *DmRation->RatFichierDetailRation;
    int lignes = 0;
    for (l.first(); !l.eof(); l.next())
        if (!l.fieldByName("DRA_NOALI").isNull()) {
            ++lignes;
            // Each line's second-currency cost is recomputed with the new rate of 2.
            EXPECT_DOUBLE_EQ(l.fieldByName("DRA_COUT2").asFloat(), CoutMonnaie1VersMonnaie2(200));
        }
    // Guards against the loop checking nothing at all.
    EXPECT_GT(lignes, 0);
    auto& a = *DmAliments->RatFichierAliment;
    a.first();
    // The feed table's first row is recomputed in the same way.
    EXPECT_DOUBLE_EQ(a.fieldByName("ALI_COUT2").asFloat(),
                     CoutMonnaie1VersMonnaie2(a.fieldByName("ALI_COUT1").asFloat()));
}

TEST_F(OptionsCommand, ValueLabelsRetitleTheOpenScreens)
{
    ASSERT_NO_FATAL_FAILURE(administrateurAvecAliments());
    ASSERT_NO_FATAL_FAILURE(ouvrirUneVache());
    declencher("acAlimentListe");
    auto* liste = TrouverFenetre<TFmListeAliments>();
    ASSERT_NE(liste, nullptr);
    // The feed table as the user laid it out with the first value column.
    std::vector<vx::qt::DbGridColumn> colonnes;
    for (int i = 0; i < liste->dbgListeAliments->columnCount(); ++i)
        colonnes.push_back(liste->dbgListeAliments->column(i));
    // The copy keeps the last column's other settings; only its field and title are changed.
    colonnes.push_back(colonnes.back());
    colonnes.back().fieldName = "ALI_VAL1";
    colonnes.back().title = "VAL1";
    liste->dbgListeAliments->setColumns(colonnes);
    options([](Options* d) {
        d->edVal[0]->setText("Lysine");
        d->edUnitVal[0]->setText("g");
    });
    // Both grids, the optimisation one and the feed list, take the new label followed by its unit
    // in "(g/kg)".
    for (QString t : {titre(FmQuantite->dbgNutriAlimOptim, "DRA_VAL1"), titre(liste->dbgListeAliments, "ALI_VAL1")})
        EXPECT_TRUE(t.contains(QStringLiteral("Lysine")) && t.contains(QStringLiteral("(g/kg)"))) << t.toStdString();
    EXPECT_EQ(ini("VALEURS", "VAL1"), "Lysine");
}

TEST_F(OptionsCommand, LanguageReloadsTheTexts)
{
    ASSERT_NO_FATAL_FAILURE(administrateur());
    ASSERT_NO_FATAL_FAILURE(ouvrirFenetre(uneVache()));
    options([](Options* d) { d->cbLangue->setCurrentIndex(LangueAnglais); });
    EXPECT_EQ(Traductor->Langue(), LangueAnglais);
    // The menu text is read with the '&' mnemonic markers removed.
    EXPECT_EQ(m_w->MenuItem("MenuOuvrirClasseur")->text().remove(u'&').toStdString(), "Open a workbook...");
    // Back to French for the fixture's other windows.
    options([](Options* d) { d->cbLangue->setCurrentIndex(LangueFrancais); });
    EXPECT_EQ(Traductor->Langue(), LangueFrancais);
}

TEST_F(OptionsCommand, DisplaySwitchesReachTheOptimisationColumnsAndTheEconomicWindow)
{
    ASSERT_NO_FATAL_FAILURE(administrateur());
    ASSERT_NO_FATAL_FAILURE(ouvrirFenetre(uneVache()));
    FenetreEconomique eco;
    eco.show();
    // The starting state is saved, so the test holds whichever way the flag begins.
    const bool cout = RatApp->AfficherCoutContrainte;
    options([](Options* d) {
        d->cbDisplayCoutContrainte->click();
        d->cbDisplayM2->click();
    });
    EXPECT_EQ(RatApp->AfficherCoutContrainte, !cout);
    // Column 9 of the optimisation grid is shown exactly when AfficherCoutContrainte is set.
    EXPECT_EQ(FmQuantite->dbgAlimOptim->column(9).visible, !cout);
    // One refresh of the economic window for that close, and one more for the close below that
    // changes only the decimals.
    EXPECT_EQ(eco.actualisations, 1);
    options([](Options* d) { d->tbDecM2->setValue(4); });
    EXPECT_EQ(eco.actualisations, 2);
    EXPECT_EQ(RatApp->Monnaie2.NbDecimales, 4);
}

// The red share of a PDF's first page, drawn small.
double partRouge(const std::string& pdf, const std::string& racine)
{
    // Renders the first page at 30 dpi into racine.png, with each path in single quotes and the
    // tool's error output discarded.
    const std::string commande = "pdftoppm -singlefile -r 30 -png '" + pdf + "' '" + racine + "' 2>/dev/null";
    // Returns -1 when the tool fails or the image cannot be read, which fails the "> 0.002" check
    // and the "== 0" check alike.
    if (std::system(commande.c_str()) != 0)
        return -1;
    QImage page(QString::fromStdString(racine + ".png"));
    if (page.isNull())
        return -1;
    int rouges = 0;
    for (int y = 0; y < page.height(); ++y)
        for (int x = 0; x < page.width(); ++x) {
            const QColor c = page.pixelColor(x, y);
            // A pixel counts as red when its red is above 200 and its green and blue are below 60;
            // the bool adds 0 or 1.
            rouges += c.red() > 200 && c.green() < 60 && c.blue() < 60;
        }
    // The fraction of red pixels, for example 50 red pixels on a 100 × 100 page give 0.005.
    return double(rouges) / (page.width() * page.height());
}

TEST_F(OptionsCommand, LogoAndPrintIdentifierOnThePrintedRationThenTheLogoCleared)
{
    ASSERT_NO_FATAL_FAILURE(administrateur());
    const std::string classeur = m_root + "Calcul.rat";
    // The workbook is copied so that the test data stays untouched.
    std::filesystem::copy_file(std::string(VELANTIX_TEST_DATA) + "/workbooks/Calcul.rat", classeur);
    ASSERT_NO_FATAL_FAILURE(ouvrirFenetre(classeur));
    const std::string choisi = m_root + "Mon logo.bmp";
    // Pure red, so the printed logo can be detected by partRouge.
    QImage logo(160, 80, QImage::Format_RGB32);
    logo.fill(QColor(255, 0, 0));
    ASSERT_TRUE(logo.save(QString::fromStdString(choisi)));

    // The queued answer goes to the dialog's file request instead of a real file dialog.
    m_ui.queueOpenFile(choisi);
    bool apercu = false;
    options([&](Options* d) {
        d->btChangeLogo->click();
        // The preview is read while the dialog is still open.
        apercu = !d->InfoLogo->pixmap().isNull();
        d->EditionIdentifiant->setText("Ferme des Tilleuls");
        d->EditionLigneComm1->setText("Conseil du 12 mars");
        d->EditionLigneComm2->setText("Prix de saison");
    });
    EXPECT_TRUE(apercu);
    ASSERT_EQ(m_ui.fileCalls().size(), 1u);
    EXPECT_EQ(m_ui.fileCalls()[0].request.filter, Options::FiltreLogo());
    // The logo is stored under a fixed name in Data, and the chosen picture stays in place.
    EXPECT_EQ(ini("EDITIONS", "LOGOFILENAME"), "LogoEdition.bmp");
    EXPECT_TRUE(std::filesystem::exists(m_root + "Data/LogoEdition.bmp"));
    EXPECT_TRUE(std::filesystem::exists(choisi));

    const std::string pdf = m_root + "avec.pdf";
    ASSERT_TRUE(ImprimerRation(m_w.get(), QString::fromStdString(pdf)));
    const std::string texte = pdfText(pdf);
    for (const char* ligne : {"Ferme des Tilleuls", "Conseil du 12 mars", "Prix de saison"})
        EXPECT_TRUE(contient(texte, ligne)) << ligne << "\n" << texte;
    // The logo must cover more than 0.2% of the small first page.
    EXPECT_GT(partRouge(pdf, m_root + "avec"), 0.002);

    // Clearing the logo empties the key; the next print has no red, while the identifier is still
    // printed.
    options([](Options* d) { d->spEffacer->click(); });
    EXPECT_EQ(ini("EDITIONS", "LOGOFILENAME"), "");
    const std::string sans = m_root + "sans.pdf";
    ASSERT_TRUE(ImprimerRation(m_w.get(), QString::fromStdString(sans)));
    EXPECT_EQ(partRouge(sans, m_root + "sans"), 0);
    EXPECT_TRUE(contient(pdfText(sans), "Ferme des Tilleuls"));
}

TEST_F(OptionsDialog, ChosenLogoIsCopiedAndNeverDeleted)
{
    ASSERT_NO_FATAL_FAILURE(administrateur());
    const std::string data = m_root + "Data/";
    QImage image(40, 20, QImage::Format_RGB32);
    image.fill(Qt::blue);
    ASSERT_TRUE(image.save(QString::fromStdString(m_root + "photo.bmp")));
    std::ofstream(m_root + "texte.bmp") << "pas une image";
    // An existing logo with another extension, named in the ini.
    std::ofstream(data + "LogoEdition.jpg") << "ancien";
    ASSERT_TRUE(EcrireIni(RatApp->FichierIni(), "EDITIONS", "LOGOFILENAME", "LogoEdition.jpg"));
    struct Cas {
        const char* nom;
        std::string choisi;
        const char* logo;            // LOGOFILENAME afterwards
        std::vector<std::string> la; // files there afterwards
        std::vector<std::string> partis;
        int erreur; // text id of the message, 0 for none
    };
    // The cases run in order, each starting from the previous one's result: the jpg is replaced,
    // the current logo is chosen again, then a non-picture is refused.
    const Cas cas[] = {
        {"another picture", m_root + "photo.bmp", "LogoEdition.bmp", {data + "LogoEdition.bmp", m_root + "photo.bmp"},
         {data + "LogoEdition.jpg"}, 0},
        {"the current logo itself", data + "LogoEdition.bmp", "LogoEdition.bmp", {data + "LogoEdition.bmp"}, {}, 0},
        {"not a picture", m_root + "texte.bmp", "LogoEdition.bmp", {data + "LogoEdition.bmp", m_root + "texte.bmp"}, {},
         100280},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.nom);
        m_ui.clear();
        m_ui.queueOpenFile(c.choisi);
        auto d = ouvrir();
        d->btChangeLogo->click();
        // The preview holds a pixmap in every case, including the refused file.
        EXPECT_FALSE(d->InfoLogo->pixmap().isNull());
        ASSERT_TRUE(fermer(d));
        EXPECT_EQ(ini("EDITIONS", "LOGOFILENAME"), c.logo);
        for (const std::string& f : c.la)
            EXPECT_TRUE(std::filesystem::exists(f)) << f;
        for (const std::string& f : c.partis)
            EXPECT_FALSE(std::filesystem::exists(f)) << f;
        // The message joins its text to the chosen path with a space.
        EXPECT_EQ(erreurs(), c.erreur ? std::vector<std::string>{Texte(c.erreur) + " " + c.choisi}
                                      : std::vector<std::string>{});
    }
    // The stored logo is still the copy of the blue photo after all three cases.
    EXPECT_EQ(QImage(QString::fromStdString(data + "LogoEdition.bmp")).pixelColor(0, 0), QColor(Qt::blue));
}

TEST_F(OptionsDialog, Pictures)
{
    if (!dossierCaptures())
        GTEST_SKIP() << "VELANTIX_CAPTURE not set";
    ASSERT_NO_FATAL_FAILURE(reglagesComplets());
    // The alternative edition, so every tab is shown for the pictures.
    EditionAlternativeForcee edition;
    auto d = ouvrir();
    // At least the size hint and the minimum size, so no page is cut off.
    d->resize(d->sizeHint().expandedTo(d->minimumSize()));
    for (int i = 0; i < d->Page->count(); ++i) {
        d->Page->setCurrentIndex(i);
        // Each picture is named after the tab's index and its page's object name.
        capturer(d.get(), QString("options-%1-%2.png").arg(i).arg(d->Page->widget(i)->objectName()));
    }
    ASSERT_TRUE(fermer(d));
}

} // namespace
