// The feed import and export dialogs: texts, options and numbering mode, the
// boxes of the open files, file prompts, runs with passwords and saves, closing
// refused while a run is going on. VELANTIX_CAPTURE, when set, receives a
// picture of each dialog.
#include "core/Routines.h"
#include "core/ZephraUser.h"
#include "feeds/DmAliments.h"
#include "feeds/ESFichierAliment.h"
#include "feeds/ImportFichierAli.h"
#include "feeds/RatFichierAliment.h"
#include "feeds/forms/FmExportAliment.h"
#include "feeds/forms/FmImportationAliments.h"
#include "feeds/forms/FmMotDePasseFichAliment.h"
#include "platform/fs/Files.h"
#include "platform/text/Cp1252.h"

#include "Capture.h"
#include "GuiFixture.h"
#include "GuiTestMain.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPixmap>
#include <QPointer>
#include <QPushButton>

#include <filesystem>

namespace {

// These small helpers convert between std::string and QString; tr gives the translated text for an
// id.
QString q(const std::string& s) { return QString::fromStdString(s); }
QString tr(int id) { return q(Traductor->Traduire(id)); }
std::string s(const QString& t) { return t.toStdString(); }

// Each test starts with a new user and a new feed file object, plus two files without a password:
// princ holds 5 and 7, and sec holds 1005. The feed module exists only after ouvrir.
class FeedTextDialogs : public GuiFixture {
protected:
    void SetUp() override
    {
        GuiFixture::SetUp();
        RatApp->Utilisateur = std::make_shared<TZephraUser>();
        RatApp->FichierAliment = std::make_shared<TESFichierAliment>();
        princ = m_root + "princ.ali";
        sec = m_root + "sec.ali";
        creer(princ, {{5, "Orge"}, {7, "Blé"}}, "");
        creer(sec, {{1005, "Colza"}}, "");
    }
    void TearDown() override
    {
        // The global is cleared only when it points at this fixture's module, and before that
        // module is destroyed, so no dangling pointer is left.
        if (DmAliments == dm.get())
            DmAliments = nullptr;
        dm.reset();
        GuiFixture::TearDown();
    }
    // creer builds a table in memory and saves it through a file object that uses the same name
    // and password for both parts. An ASSERT failure here returns from the helper, not from the
    // test.
    void creer(const std::string& nom, const std::vector<std::pair<int, const char*>>& aliments,
               const std::string& motDePasse)
    {
        TRatFichierAliment t;
        t.open();
        for (const auto& [no, n] : aliments) {
            ASSERT_TRUE(t.append());
            t.fieldByName("ALI_NO").setAsInteger(no);
            t.fieldByName("ALI_NOM").setAsString(n);
            ASSERT_TRUE(t.post());
        }
        TESFichierAliment f;
        f.NomFichierPrinc = f.NomFichierSec = nom;
        f.MotDePassePrinc = f.MotDePasseSec = motDePasse;
        // The part argument is 0 when the first feed number is under 1000 and 1 otherwise: princ
        // (5, 7) gets 0, and sec (1005) gets 1.
        ASSERT_TRUE(f.EnregistrerFichiersAliment(t, aliments.front().first < 1000 ? 0 : 1, false));
    }
    // The feed library with the principal (and secondary) file open.
    void ouvrir(bool avecSec)
    {
        RatApp->FichierAliment->NomFichierPrinc = princ;
        RatApp->FichierAliment->NomFichierSec = avecSec ? sec : "";
        // The module becomes the global DmAliments before loading, and TearDown clears that global
        // again.
        dm = std::make_unique<TDmAliments>();
        DmAliments = dm.get();
        ASSERT_TRUE(dm->LoadFichierAliment(2, true));
    }
    void ini(const char* cle, const std::string& valeur)
    {
        // Both ini helpers work on the PARAMETRES section of the application's ini.
        ASSERT_TRUE(EcrireIni(RatApp->FichierIni(), "PARAMETRES", cle, valeur));
    }
    std::string ini(const char* cle) { return LireIni(RatApp->FichierIni(), "PARAMETRES", cle); }
    // numeros loads a file as both parts and returns its feed numbers sorted. A failed load gives
    // an empty list, which never equals an expected list.
    std::vector<int> numeros(const std::string& fichier)
    {
        TRatFichierAliment t;
        TESFichierAliment f;
        f.NomFichierPrinc = f.NomFichierSec = fichier;
        std::vector<int> out;
        if (!f.ChargerFichiersAliment(t, 2, true, false, false, true))
            return out;
        t.sortOn("ALI_NO");
        for (t.first(); !t.eof(); t.next())
            out.push_back(t.fieldByName("ALI_NO").asInteger());
        return out;
    }

    std::string princ, sec;
    std::unique_ptr<TDmAliments> dm;
};

TEST_F(FeedTextDialogs, ImportTextsOptionsAndNumberingMode)
{
    auto* f = new TFmImportationAliments;
    EXPECT_EQ(f->windowTitle(), tr(1023));
    EXPECT_EQ(f->gbFichiers->title(), tr(12000));
    EXPECT_EQ(f->lbFichierSource->text(), tr(12001));
    EXPECT_EQ(f->lbDest->text(), tr(12002));
    EXPECT_EQ(f->cbDest->text(), tr(12003));
    EXPECT_EQ(f->cbDestSec->text(), tr(12004));
    EXPECT_EQ(f->gbOptions->title(), tr(12005));
    EXPECT_EQ(f->btRecuperer->text(), tr(12012));
    EXPECT_EQ(f->btFermer->text(), tr(100127));
    EXPECT_EQ(f->odSrc.filter, "Fichier csv (séparateur ;)|*.csv|Fichier texte (*.txt)|*.txt|Tous fichiers|*.*");
    EXPECT_EQ(f->sdDest.title, "Fichier aliments destination");

    ASSERT_EQ(f->cb1->count(), 2);
    EXPECT_EQ(f->cb1->itemText(1), tr(12007));
    EXPECT_EQ(f->cb1->currentIndex(), 0);
    // An enabled list is expected to use the window's base colour, and a disabled one the button
    // colour.
    const QColor bouton = f->palette().color(QPalette::Button);
    const QColor fenetre = f->palette().color(QPalette::Base);
    // Each step gives the list to change (null for the opening state), the index to choose, the
    // expected numbering mode, and whether cb2 and cb3 are enabled.
    struct Etape { QComboBox* liste; int index; int mode; bool cb2; bool cb3; };
    // Trace: cb1 item 1 gives replace and enables cb2; cb2 item 1 gives new-if-exists and enables
    // cb3; cb3 item 1 gives always-new. Going back to cb2 item 0 disables cb3 again, so choosing
    // cb2 item 1 once more gives new-if-exists, not always-new.
    const Etape etapes[] = {
        {nullptr, 0, TImportFichierAli::ModeMettreAJour, false, false},
        {f->cb1, 1, TImportFichierAli::ModeRemplacer, true, false},
        {f->cb2, 1, TImportFichierAli::ModeNouveauSiExiste, true, true},
        {f->cb3, 1, TImportFichierAli::ModeToujoursNouveau, true, true},
        {f->cb2, 0, TImportFichierAli::ModeRemplacer, true, false},
        {f->cb2, 1, TImportFichierAli::ModeNouveauSiExiste, true, true}, // cb3 starts again on its first item
        {f->cb1, 0, TImportFichierAli::ModeMettreAJour, false, false},
        {f->cb1, 1, TImportFichierAli::ModeRemplacer, true, false},
    };
    int n = 0;
    for (const Etape& e : etapes) {
        if (e.liste)
            e.liste->setCurrentIndex(e.index);
        EXPECT_EQ(f->ModeNumerotation(), e.mode) << "step " << n;
        // Both dependent lists are checked at every step, each with the text id its first item
        // must show.
        for (auto [liste, actif, premier] : {std::tuple{f->cb2, e.cb2, 12008}, std::tuple{f->cb3, e.cb3, 12010}}) {
            EXPECT_EQ(liste->isEnabled(), actif) << "step " << n;
            EXPECT_EQ(liste->count(), actif ? 2 : 0) << "step " << n; // a disabled list is emptied
            EXPECT_EQ(liste->palette().color(QPalette::Base), actif ? fenetre : bouton) << "step " << n;
            if (actif) {
                EXPECT_EQ(liste->itemText(0), tr(premier)) << "step " << n;
            }
        }
        ++n;
    }
    f->close();
}

TEST_F(FeedTextDialogs, OpenFileBoxesOfBothDialogs)
{
    // quoi names the case; princOuvert and secOuvert set which files are open. The remaining flags
    // are the expected ticks, the enabled boxes, and whether the edit and browse button can be
    // used.
    struct Cas {
        const char* quoi;
        bool princOuvert, secOuvert;
        std::string dernier; // last file of the side in the settings
        bool princ, sec, princActif, secActif, editActif;
    };
    // When the last file equals an open file, that box is ticked, the other box and the edit are
    // locked, and the edit shows the name.
    const std::vector<Cas> cas = {
        {"the last file is the principal", true, true, princ, true, false, true, false, false},
        {"the last file is the secondary", true, true, sec, false, true, false, true, false},
        {"another file", true, true, m_root + "autre.ali", false, false, true, true, true},
        // Nothing named and no secondary file open: no box ticked, the edit stays usable.
        {"no file open, nothing named", false, false, "", false, false, false, false, true},
        {"only the principal open", true, false, "", false, false, true, false, true},
    };
    // This file gives the "another file" case a real file to name.
    creer(m_root + "autre.ali", {{3, "Paille"}}, "");
    for (const Cas& c : cas) {
        RatApp->FichierAliment->NomFichierPrinc = c.princOuvert ? princ : "";
        RatApp->FichierAliment->NomFichierSec = c.secOuvert ? sec : "";
        // The import and export keys get the same value, so one case checks both dialogs.
        ini("LASTDESTIMPORTFILE", c.dernier);
        ini("LASTORIGEXPORTFILE", c.dernier);
        auto* imp = new TFmImportationAliments;
        auto* exp = new TFmExportAliment;
        // Each row pairs the same four controls in the import dialog and the export dialog.
        const std::tuple<QCheckBox*, QCheckBox*, QLineEdit*, QPushButton*> cotes[] = {
            {imp->cbDest, imp->cbDestSec, imp->edDest, imp->btOpenDest},
            {exp->cbSrc, exp->cbSrcSec, exp->edSrc, exp->btOpenSrc}};
        for (const auto& [p, sc, ed, bt] : cotes) {
            EXPECT_EQ(p->isChecked(), c.princ) << c.quoi;
            EXPECT_EQ(sc->isChecked(), c.sec) << c.quoi;
            EXPECT_EQ(p->isEnabled(), c.princActif) << c.quoi;
            EXPECT_EQ(sc->isEnabled(), c.secActif) << c.quoi;
            EXPECT_EQ(ed->isEnabled(), c.editActif) << c.quoi;
            EXPECT_EQ(bt->isEnabled(), c.editActif) << c.quoi;
            EXPECT_EQ(s(ed->text()), c.dernier) << c.quoi;
            EXPECT_EQ(s(ed->toolTip()), c.dernier) << c.quoi; // the whole name as hint
        }
        imp->close();
        exp->close();
    }

    // Clicks: the principal box fills and locks the edit; clearing it empties the edit.
    RatApp->FichierAliment->NomFichierPrinc = princ;
    RatApp->FichierAliment->NomFichierSec = sec;
    ini("LASTORIGEXPORTFILE", "");
    auto* exp = new TFmExportAliment;
    exp->cbSrc->click();
    EXPECT_EQ(s(exp->edSrc->text()), princ);
    EXPECT_FALSE(exp->edSrc->isEnabled());
    EXPECT_FALSE(exp->cbSrcSec->isEnabled());
    exp->cbSrc->click();
    EXPECT_TRUE(exp->edSrc->text().isEmpty());
    EXPECT_TRUE(exp->edSrc->isEnabled());
    EXPECT_TRUE(exp->cbSrcSec->isEnabled());
    // With the principal box cleared, the secondary box fills the edit with sec and locks the
    // principal box.
    exp->cbSrcSec->click();
    EXPECT_EQ(s(exp->edSrc->text()), sec);
    EXPECT_FALSE(exp->cbSrc->isEnabled());
    exp->close();

    // The principal box stays disabled with no principal file open, also once the secondary box is cleared.
    RatApp->FichierAliment->NomFichierPrinc = "";
    // A secondary file as the last destination ticks the secondary box on opening.
    ini("LASTDESTIMPORTFILE", sec);
    auto* imp = new TFmImportationAliments;
    EXPECT_TRUE(imp->cbDestSec->isChecked());
    EXPECT_FALSE(imp->cbDest->isEnabled());
    imp->cbDestSec->click();
    EXPECT_FALSE(imp->cbDest->isEnabled());
    EXPECT_TRUE(imp->edDest->isEnabled());
    imp->close();
}

TEST_F(FeedTextDialogs, BrowseButtonsAskThroughTheFilePrompts)
{
    auto* f = new TFmImportationAliments;
    // Queued answers are consumed in click order, and fileCalls records each request that was
    // made.
    m_ui.queueOpenFile(m_root + "in.csv");
    f->btOpenSrc->click();
    m_ui.queueSaveFile(std::nullopt); // cancelled: the edit keeps its text
    f->edDest->setText("garde");
    f->btOpenDest->click();
    ASSERT_EQ(m_ui.fileCalls().size(), 2u);
    EXPECT_FALSE(m_ui.fileCalls()[0].save);
    EXPECT_EQ(m_ui.fileCalls()[0].request.title, "Fichier aliments source");
    EXPECT_EQ(m_ui.fileCalls()[0].request.defaultExtension, "txt");
    EXPECT_TRUE(m_ui.fileCalls()[1].save);
    EXPECT_EQ(m_ui.fileCalls()[1].request.filter, "Fichier aliments|*.ali|Tous fichiers|*.*");
    // The save prompt is seeded with the edit's current text.
    EXPECT_EQ(m_ui.fileCalls()[1].request.fileName, "garde");
    EXPECT_EQ(s(f->edSrc->text()), m_root + "in.csv");
    EXPECT_EQ(f->edDest->text(), "garde");
    f->close();

    auto* e = new TFmExportAliment;
    // Clearing drops the import dialog's calls, so the export requests start at index 0.
    m_ui.clear();
    m_ui.queueOpenFile(princ);
    m_ui.queueSaveFile(m_root + "out.csv");
    e->btOpenSrc->click();
    e->btOpenDest->click();
    ASSERT_EQ(m_ui.fileCalls().size(), 2u);
    EXPECT_EQ(m_ui.fileCalls()[0].request.filter, "Fichier aliments|*.ali|Tous fichiers|*.*");
    EXPECT_EQ(m_ui.fileCalls()[1].request.filter, "Fichier csv (séparateur ;)|*.csv|Tous fichiers|*.*");
    // The export destination prompt defaults to csv, while the import source prompt defaults to
    // txt.
    EXPECT_EQ(m_ui.fileCalls()[1].request.defaultExtension, "csv");
    EXPECT_EQ(s(e->edSrc->text()), princ);
    EXPECT_EQ(s(e->edDest->text()), m_root + "out.csv");
    e->close();
}

TEST_F(FeedTextDialogs, ImportRunWithThePasswordPromptAndClosingRefused)
{
    // The destination file is protected with the password "Secret".
    creer(m_root + "prot.ali", {{5, "Orge"}}, "Secret");
    write("in.csv", "Velantix\r\nALI_NO;ALI_NOM\r\n6;Avoine\r\n");
    auto* f = new TFmImportationAliments;
    f->show();
    f->edSrc->setText(q(m_root + "in.csv"));
    f->edDest->setText(q(m_root + "prot")); // no extension
    f->cb1->setCurrentIndex(1);            // create: mode 0

    // The first run cancels the password prompt, and the second run gives the password.
    for (bool donne : {false, true}) {
        m_ui.clear();
        bool vu = false;
        // This runs while the password prompt is modal over the import dialog.
        vxtest::whenModal([&, donne](QWidget* w) {
            auto* p = qobject_cast<TFmMotDePasseFichAliment*>(w);
            ASSERT_NE(p, nullptr);
            vu = true;
            EXPECT_EQ(p->lbTypeFichier->text(), tr(100066));
            // The dialog cannot be closed while it runs.
            EXPECT_TRUE(f->EnCours());
            EXPECT_FALSE(f->btRecuperer->isEnabled());
            // Neither reject nor close hides the dialog during a run.
            f->reject();
            f->close();
            EXPECT_TRUE(f->isVisible());
            if (donne) {
                p->edMotDePasse->setText("Secret");
                p->btValider->click();
            } else {
                p->btAnnuler->click();
            }
        });
        f->btRecuperer->click();
        EXPECT_TRUE(vu);
        // The destination without an extension comes back with ".ali" added.
        EXPECT_EQ(s(f->edDest->text()), m_root + "prot.ali");
        EXPECT_TRUE(f->btRecuperer->isEnabled());
        EXPECT_FALSE(f->EnCours());
        if (donne) {
            // The run reports text 100060 and its two counts, 1 and 0.
            EXPECT_EQ(m_ui.lastMessage(), s(tr(100060) + "\n" + tr(100223) + " 1\n" + tr(100224) + " 0"));
            // The file now holds both feed 5 and the imported 6.
            EXPECT_EQ(numeros(m_root + "prot.ali"), (std::vector<int>{5, 6}));
            EXPECT_EQ(ini("LASTIMPORTFILE"), m_root + "in.csv");
            EXPECT_EQ(ini("LASTDESTIMPORTFILE"), m_root + "prot.ali");
        } else {
            EXPECT_TRUE(m_ui.messages().empty()); // a refused password ends the run silently
            EXPECT_EQ(numeros(m_root + "prot.ali"), std::vector<int>{5});
            EXPECT_EQ(ini("LASTIMPORTFILE"), "");
        }
    }
    // QPointer becomes null if the dialog is deleted, so the check holds whether closing deletes
    // the dialog or hides it.
    QPointer<TFmImportationAliments> garde(f);
    f->btFermer->click();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(garde.isNull() || !garde->isVisible());
}

TEST_F(FeedTextDialogs, ImportIntoTheOpenFileReloadsTheLibrary)
{
    ouvrir(true);
    // The source is written as CP-1252 text.
    write("in.csv", vx::utf8ToCp1252("Velantix\r\nALI_NO;ALI_NOM\r\n1005;Colza importé\r\n1010;Soja\r\n"));
    // Setting sec as the last destination ticks the secondary box, so the import goes into the
    // open secondary file.
    ini("LASTDESTIMPORTFILE", sec);
    ini("LASTIMPORTFILE", m_root + "in.csv");
    auto* f = new TFmImportationAliments;
    EXPECT_TRUE(f->cbDestSec->isChecked());
    EXPECT_EQ(s(f->edSrc->text()), m_root + "in.csv");
    f->btRecuperer->click();
    // Updated by default: 1005 replaced, 1010 new.
    EXPECT_EQ(m_ui.lastMessage(), s(tr(100060) + "\n" + tr(100223) + " 1\n" + tr(100224) + " 1"));
    TRatFichierAliment& lib = *dm->RatFichierAliment;
    ASSERT_TRUE(lib.locate("ALI_NO", vx::Variant(1005)));
    EXPECT_EQ(lib.fieldByName("ALI_NOM").asString(), "Colza importé");
    // The library holds four feeds: 5, 7, 1005 and 1010.
    EXPECT_EQ(lib.recordCount(), 4);
    f->close();
}

TEST_F(FeedTextDialogs, ExportRunSavesTheOpenFileFirst)
{
    ouvrir(false);
    TRatFichierAliment& lib = *dm->RatFichierAliment;
    ASSERT_TRUE(lib.locate("ALI_NO", vx::Variant(5)));
    ASSERT_TRUE(lib.edit());
    lib.fieldByName("ALI_NOM").setAsString("Orge modifiée");
    ASSERT_TRUE(lib.post());
    auto* f = new TFmExportAliment;
    int enregistrements = 0;
    // The principal save is replaced with a counter that still saves through the module, so each
    // call is counted and the file is written.
    f->EnregistrerPrinc = [&] {
        ++enregistrements;
        return dm->SaveFichierAliment(TDmAliments::PartiePrinc);
    };
    f->cbSrc->click();
    f->edDest->setText(q(m_root + "sortie"));
    f->btExporter->click();
    EXPECT_EQ(enregistrements, 1);
    // The destination without an extension gets ".csv".
    EXPECT_EQ(s(f->edDest->text()), m_root + "sortie.csv");
    ASSERT_EQ(m_ui.messages().size(), 1u);
    EXPECT_EQ(m_ui.messages()[0].text, Traductor->Traduire(100064));
    const std::string texte = vx::fs::readFile(m_root + "sortie.csv").value_or("");
    // The exported line for feed 5 carries the name changed in memory, which shows the save ran
    // before the export.
    EXPECT_NE(texte.find("\r\n5;Orge modifi\xE9" "e;"), std::string::npos);
    // Both file keys are recorded after a successful export.
    EXPECT_EQ(ini("LASTORIGEXPORTFILE"), princ);
    EXPECT_EQ(ini("LASTEXPORTFILE"), m_root + "sortie.csv");

    // A missing source or destination is said before anything runs.
    m_ui.clear();
    // A second click clears the box and empties the source edit.
    f->cbSrc->click(); // cleared: no source
    f->btExporter->click();
    EXPECT_EQ(m_ui.lastMessage(), Traductor->Traduire(100062));
    f->close();
}

TEST_F(FeedTextDialogs, EntryPointsShowTheDialogsModally)
{
    for (bool import : {true, false}) {
        bool vu = false;
        // The callback fails unless the expected dialog type is the modal one, then closes it with
        // Fermer.
        vxtest::whenModal([&, import](QWidget* w) {
            if (import) {
                auto* f = qobject_cast<TFmImportationAliments*>(w);
                ASSERT_NE(f, nullptr);
                vu = true;
                f->btFermer->click();
            } else {
                auto* f = qobject_cast<TFmExportAliment*>(w);
                ASSERT_NE(f, nullptr);
                vu = true;
                f->btFermer->click();
            }
        });
        // Each entry point returns Rejected when its dialog is closed with Fermer.
        const int r = import ? AfficherImportationAliments() : AfficherExportAliment();
        EXPECT_EQ(r, QDialog::Rejected);
        EXPECT_TRUE(vu);
    }
}

// Pictures of both dialogs in the four languages, their caption drawn above
// them (an offscreen window has no title bar), for a look at their texts.
void photographier(QWidget* w, const QString& nom)
{
    // The widget is shown before the capture and closed right after it.
    w->show();
    capturerAvecTitre(w, nom);
    w->close();
}

TEST_F(FeedTextDialogs, Pictures)
{
    // Without a capture folder the test is skipped.
    if (!dossierCaptures())
        GTEST_SKIP() << "VELANTIX_CAPTURE not set";
    RatApp->FichierAliment->NomFichierPrinc = princ;
    RatApp->FichierAliment->NomFichierSec = sec;
    const std::pair<int, const char*> langues[] = {
        {LangueFrancais, "fr"}, {LangueAnglais, "en"}, {LangueEspagnol, "es"}, {LangueItalien, "it"}};
    // As it opens: the second and third lists empty and grey.
    photographier(new TFmImportationAliments, "import-opening.png");
    for (const auto& [langue, suffixe] : langues) {
        // The translator is rebuilt for each language, so dialogs created afterwards show that
        // language's texts.
        CreerTraductor(RatApp->RepertoireData, langue);
        auto* imp = new TFmImportationAliments;
        imp->edSrc->setText(q(m_root + "Aliments de l'exploitation.csv"));
        imp->cb1->setCurrentIndex(1);
        imp->cb2->setCurrentIndex(1);
        photographier(imp, QString("import-%1.png").arg(suffixe));
        auto* exp = new TFmExportAliment;
        exp->cbSrc->click();
        photographier(exp, QString("export-%1.png").arg(suffixe));
    }
}

} // namespace
