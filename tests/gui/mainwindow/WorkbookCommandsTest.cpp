// The File-menu commands on a workbook: new, save, save as, older format, save
// as model, close and open, with their questions and their failure roads.
#include "mainwindow/forms/FmPrincipale.h"
#include "platform/binary/RecordCodec.h"
#include "platform/fs/Files.h"
#include "platform/ini/IniFile.h"
#include "platform/zip/ZipArchive.h"
#include "ration/DmRation.h"
#include "ration/RatFichierDetailRation.h"
#include "ration/RatFichierRation.h"
#include "ration/forms/FmNouvelleRation.h"

#include "ProgrammeFixture.h"
#include "GuiTestMain.h"

#include <QAction>
#include <QCoreApplication>
#include <QMenu>
#include <QPushButton>
#include <QTreeWidget>

#include <filesystem>
#include <sys/stat.h>

namespace {

namespace fs = std::filesystem;

// Before each test, creates the Modeles folder, copies the shipped feed file into the root, and
// writes a settings file naming both as defaults.
class WorkbookCommands : public ProgrammeFixture {
protected:
    void SetUp() override
    {
        ProgrammeFixture::SetUp();
        fs::create_directories(m_root + "Modeles");
        fs::copy_file(std::string(VELANTIX_DATA_DIR) + "/Aliments/Aliments.ali", m_root + "Aliments.ali");
        vx::IniFile ini;
        ini.writeString("ALIMENT", "FICHIER ALIMENT DEFAUT", m_root + "Aliments.ali");
        ini.writeString("ALIMENT", "REPERTOIRE MODELE DEFAUT", m_root + "Modeles");
        ASSERT_TRUE(ini.save(m_root + "Data/Velantix.ini"));
    }
    // A workbook of the fixture's rations, all dairy cows.
    std::string workbook(const std::string& nom = "Dix.rat") { return classeurDix(nom, -1); }
    // Reads the n-th entry of the OLDFILES section from the settings file on disk, so it sees what
    // the window last stored. Entry 1 is the most recent, as the Save As test's order shows.
    std::string reouvrir(int n) const
    {
        vx::IniFile ini;
        ini.load(m_root + "Data/Velantix.ini");
        return ini.readString("OLDFILES", "FICHIER" + std::to_string(n));
    }
    // Gives an empty name when RatApp has no ration file object.
    static std::string nomFichier() { return RatApp->FichierRation ? RatApp->FichierRation->NomFichier : ""; }
    static std::string tr(int id) { return Traductor->Traduire(id); }
    static std::string sansTitre() { return TDmRation::NomClasseurSansTitre(); }
    // Open means the data module exists and its ration dataset is active.
    static bool ouvert() { return DmRation && DmRation->RatFichierRation->active(); }
    static bool modifie() { return DmRation->RatFichierRation->ModifiedSinceLastSave(); }
    // Changes the first ration's label to "Changed" and posts it, leaving the workbook modified.
    // Its ASSERTs only return from this helper.
    static void modifier()
    {
        auto& rat = *DmRation->RatFichierRation;
        rat.first();
        ASSERT_TRUE(rat.edit());
        rat.fieldByName("RAT_LIBELLE").setAsString("Changed");
        ASSERT_TRUE(rat.post());
    }
    static std::string libelle()
    {
        DmRation->RatFichierRation->first();
        return DmRation->RatFichierRation->fieldByName("RAT_LIBELLE").asString();
    }
    // The dialog's choice without the dialog: a dairy cow.
    static void vache(TFmPrincipale& w, bool ok = true)
    {
        w.ChoisirNouvelleRation = [ok] {
            if (ok) {
                RatApp->TypeRation = 10020;
                RatApp->LibelleProduction = "Vache laitiere";
                RatApp->NoRationModele = -1;
                RatApp->FichierModele.clear();
            }
            return ok;
        };
    }
    // The answer of the label prompt.
    void libelleSaisi(TFmPrincipale&, std::optional<std::string> texte) { m_ui.queueText(std::move(texte)); }
    // Mode 0444 makes the file read-only for everyone, and the tests expect writes to it to be
    // refused.
    static void lectureSeule(const std::string& chemin) { ::chmod(chemin.c_str(), 0444); }
};

TEST_F(WorkbookCommands, NewWorkbookCancelledLeavesNothingOpen)
{
    struct Cas {
        const char* nom;
        bool dialogue;
        std::optional<std::string> libelle;
    };
    // The two ways to back out: the dialog returns false, or the label prompt is cancelled with
    // nullopt.
    for (const Cas& c : {Cas{"dialog cancelled", false, "x"}, Cas{"label cancelled", true, std::nullopt}}) {
        SCOPED_TRACE(c.nom);
        m_ui.clear();
        TFmPrincipale w({});
        vache(w, c.dialogue);
        libelleSaisi(w, c.libelle);
        w.Action("acClasseurNouveau")->trigger();
        EXPECT_FALSE(ouvert());
        EXPECT_EQ(nomFichier(), "");
        EXPECT_EQ(w.windowTitle().toStdString(), "Velantix");
        EXPECT_FALSE(w.Action("acClasseurFermer")->isEnabled());
        EXPECT_TRUE(w.Action("acClasseurNouveau")->isEnabled());
    }
}

// Without a scripted label the window asks the user through the port's text
// prompt, its buttons translated; a cancelled prompt creates nothing.
TEST_F(WorkbookCommands, NewWorkbookAsksTheLabelThroughTheTextPrompt)
{
    const std::optional<std::string> reponses[] = {std::nullopt, std::string("Lot 1")};
    for (const auto& reponse : reponses) {
        SCOPED_TRACE(reponse.value_or("cancelled"));
        m_ui.clear();
        TFmPrincipale w({});
        vache(w);
        m_ui.queueText(reponse);
        w.Action("acClasseurNouveau")->trigger();
        ASSERT_EQ(m_ui.textCalls().size(), 1u);
        const vx::ui::TextPromptRequest& q = m_ui.textCalls()[0].request;
        EXPECT_EQ(q.title, tr(100013));
        EXPECT_EQ(q.label, tr(100014));
        // The prompt is prefilled with the production label set by vache.
        EXPECT_EQ(q.text, "Vache laitiere");
        EXPECT_EQ(q.okCaption, tr(100125));
        EXPECT_EQ(q.cancelCaption, tr(100126));
        EXPECT_EQ(ouvert(), reponse.has_value());
        if (reponse)
            EXPECT_EQ(libelle(), *reponse);
    }
}

TEST_F(WorkbookCommands, NewWorkbookSaveQuitAndReopen)
{
    std::string chemin = m_root + "Nouveau.rat";
    {
        TFmPrincipale w({});
        vache(w);
        m_ui.clear();
        // A 44-character answer; the stored label holds only its first 30 characters.
        m_ui.queueText(std::string(40, 'A') + "tail");
        w.Action("acClasseurNouveau")->trigger();
        ASSERT_EQ(m_ui.textCalls().size(), 1u);
        const vx::ui::TextPromptRequest& q = m_ui.textCalls()[0].request;
        EXPECT_EQ(q.title + "|" + q.label + "|" + q.text, tr(100013) + "|" + tr(100014) + "|Vache laitiere");
        ASSERT_TRUE(ouvert());
        EXPECT_EQ(rations(), 1);
        EXPECT_EQ(libelle(), std::string(30, 'A'));
        EXPECT_EQ(DmRation->RatFichierRation->fieldByName("RAT_TYPERAT").asInteger(), 10020);
        EXPECT_EQ(nomFichier(), sansTitre());
        EXPECT_EQ(w.windowTitle().toStdString(), "Velantix - " + sansTitre());
        EXPECT_TRUE(w.Action("acClasseurEnregistrer")->isEnabled());
        EXPECT_TRUE(w.Action("acClasseurFermer")->isEnabled());

        // Save names the untitled workbook; the dialog is the workbook one.
        ASSERT_TRUE(modifie());
        // A workbook still named untitled makes Save ask for a path; the queued path answers that
        // dialog.
        m_ui.queueSaveFile(chemin);
        w.Action("acClasseurEnregistrer")->trigger();
        ASSERT_EQ(m_ui.fileCalls().size(), 1u);
        EXPECT_EQ(m_ui.fileCalls()[0].request.defaultExtension, "rat");
        EXPECT_EQ(m_ui.fileCalls()[0].request.filter,
                  tr(100214) + " (*.rat)|*.rat|" + tr(100217) + " (*.*)|*.*");
        EXPECT_EQ(nomFichier(), chemin);
        EXPECT_TRUE(fs::exists(chemin));
        EXPECT_FALSE(modifie());
        EXPECT_EQ(w.windowTitle().toStdString(), "Velantix - Nouveau.rat");
        // Saving puts the path at the head of the reopen list in the settings file.
        EXPECT_EQ(reouvrir(1), chemin);
        EXPECT_TRUE(w.Action("acClasseurEnregistrer")->isEnabled());

        // Nothing changed: nothing asked, nothing written.
        const auto octets = vx::fs::readFile(chemin);
        // An unmodified workbook saves without a dialog and without rewriting its bytes.
        EXPECT_TRUE(w.SaveClasseur());
        EXPECT_EQ(m_ui.fileCalls().size(), 1u);
        EXPECT_EQ(vx::fs::readFile(chemin), octets);
        w.show();
        w.Action("acQuitter")->trigger();
        EXPECT_FALSE(w.isVisible());
    }
    m_ui.clear();
    TFmPrincipale w({});
    // A fresh window built from the same settings lists the saved path first in the reopen
    // submenu, with the path as the action's data.
    QMenu* sousMenu = w.SousMenu("MenuReouvrirClasseur");
    ASSERT_FALSE(sousMenu->actions().isEmpty());
    EXPECT_EQ(sousMenu->actions()[0]->data().toString().toStdString(), chemin);
    sousMenu->actions()[0]->trigger();
    ASSERT_TRUE(ouvert());
    EXPECT_EQ(libelle(), std::string(30, 'A'));
    // Reading it again while open asks first.
    modifier();
    // Reopening the open, modified workbook asks first. Yes reloads it from disk, dropping
    // "Changed", so the label is back to thirty A's and the workbook is unmodified.
    m_ui.queueAnswer(vx::ui::ResultYes);
    sousMenu->actions()[0]->trigger();
    ASSERT_EQ(m_ui.messages().size(), 1u);
    EXPECT_EQ(m_ui.messages()[0].text, tr(100052));
    EXPECT_EQ(libelle(), std::string(30, 'A'));
    EXPECT_FALSE(modifie());
}

TEST_F(WorkbookCommands, NewWorkbookThroughTheDialog)
{
    TFmPrincipale w({});
    libelleSaisi(w, std::string("Lot 1"));
    vxtest::whenModal([](QWidget* m) {
        auto* d = qobject_cast<TFmNouvelleRation*>(m);
        ASSERT_NE(d, nullptr);
        // The dairy cow, among the dairy productions.
        QTreeWidget* arbre = d->ArbreCourant();
        // Tree items carry their production type in UserRole; the matching top-level item is made
        // current before Create.
        for (int i = 0; i < arbre->topLevelItemCount(); ++i)
            if (arbre->topLevelItem(i)->data(0, Qt::UserRole).toInt() == 10020)
                arbre->setCurrentItem(arbre->topLevelItem(i));
        d->btCreer->click();
    });
    w.acClasseurNouveauExecute();
    ASSERT_TRUE(ouvert());
    EXPECT_EQ(libelle(), "Lot 1");
    EXPECT_EQ(RatApp->TypeRation, 10020);
    // Closed with Cancel: nothing open.
    m_ui.queueAnswer(vx::ui::ResultNo);
    ASSERT_TRUE(w.acClasseurFermerExecute());
    m_ui.clear();
    // Closing the dialog with its close button creates nothing.
    vxtest::whenModal([](QWidget* m) { m->findChild<QPushButton*>("btFermer")->click(); });
    w.acClasseurNouveauExecute();
    EXPECT_FALSE(ouvert());
}

TEST_F(WorkbookCommands, SaveAsAlwaysWritesAndTheOlderFormatReadsBack)
{
    TFmPrincipale w({});
    vache(w);
    libelleSaisi(w, std::string("Lot"));
    w.acClasseurNouveauExecute();
    ASSERT_TRUE(ouvert());
    m_ui.queueSaveFile(m_root + "Premier.rat");
    ASSERT_TRUE(w.SaveClasseur());
    // The workbook is unmodified here, yet Save As below still writes the copy.
    ASSERT_FALSE(modifie());
    m_ui.queueSaveFile(m_root + "Copie.rat");
    EXPECT_TRUE(w.acClasseurEnregistrerSousExecute());
    EXPECT_TRUE(fs::exists(m_root + "Copie.rat"));
    EXPECT_EQ(nomFichier(), m_root + "Copie.rat");
    EXPECT_EQ(w.windowTitle().toStdString(), "Velantix - Copie.rat");
    EXPECT_EQ(reouvrir(1), m_root + "Copie.rat");
    EXPECT_EQ(reouvrir(2), m_root + "Premier.rat");
    // Cancelled: nothing written, the name stays.
    m_ui.queueSaveFile(std::nullopt);
    EXPECT_FALSE(w.acClasseurEnregistrerSousExecute());
    EXPECT_EQ(nomFichier(), m_root + "Copie.rat");

    modifier();
    m_ui.queueSaveFile(m_root + "Ancien.rat");
    // The older-format save uses the SauverAncienFormat flag, which is cleared afterwards. The
    // file reads back with the same single ration, label and type.
    w.Action("acClasseurEnregistrerSousOld")->trigger();
    EXPECT_TRUE(m_ui.messages().empty());
    EXPECT_FALSE(DmRation->SauverAncienFormat);
    EXPECT_FALSE(modifie());
    EXPECT_EQ(nomFichier(), m_root + "Ancien.rat");
    ASSERT_TRUE(w.acClasseurFermerExecute());
    w.OpenClasseur(m_root + "Ancien.rat");
    ASSERT_TRUE(ouvert());
    EXPECT_EQ(rations(), 1);
    EXPECT_EQ(libelle(), "Changed");
    EXPECT_EQ(DmRation->RatFichierRation->fieldByName("RAT_TYPERAT").asInteger(), 10020);
    EXPECT_TRUE(m_ui.messages().empty());

    // The flag is cleared after a refused save too.
    write("Protege.rat", "x");
    lectureSeule(m_root + "Protege.rat");
    m_ui.queueSaveFile(m_root + "Protege.rat");
    w.acClasseurEnregistrerSousOldExecute();
    EXPECT_FALSE(DmRation->SauverAncienFormat);
    EXPECT_EQ(nomFichier(), m_root + "Ancien.rat");
}

TEST_F(WorkbookCommands, ReadOnlyTargetsAreRefusedAndNothingIsLost)
{
    const std::string chemin = workbook();
    const std::string protege = workbook("Protege.rat");
    lectureSeule(protege);
    TFmPrincipale w({});
    w.OpenClasseur(chemin);
    modifier();
    // The current head of the reopen list, kept to show a refused target is not added in front of
    // it.
    const std::string tete = reouvrir(1);

    // Save as onto a read-only file: refused, the workbook keeps its name and
    // the refused file is not offered for reopening.
    m_ui.queueSaveFile(protege);
    EXPECT_FALSE(w.acClasseurEnregistrerSousExecute());
    ASSERT_EQ(m_ui.messages().size(), 1u);
    EXPECT_EQ(m_ui.messages()[0].text, tr(100076) + protege);
    EXPECT_EQ(nomFichier(), chemin);
    EXPECT_EQ(reouvrir(1), tete);
    EXPECT_TRUE(modifie());
    EXPECT_EQ(w.windowTitle().toStdString(), "Velantix - Dix.rat");

    // Save onto its own file turned read-only: refused, modified, the button usable again.
    lectureSeule(chemin);
    m_ui.clear();
    EXPECT_FALSE(w.SaveClasseur());
    ASSERT_EQ(m_ui.messages().size(), 1u);
    EXPECT_EQ(m_ui.messages()[0].text, tr(100076) + chemin);
    EXPECT_TRUE(modifie());
    EXPECT_TRUE(w.Action("acClasseurEnregistrer")->isEnabled());

    // Close -> Yes: refused too, and the workbook stays open and modified.
    m_ui.clear();
    // Yes makes the close try to save: the question and then the refusal give two messages, and
    // the workbook stays open.
    m_ui.queueAnswer(vx::ui::ResultYes);
    EXPECT_FALSE(w.acClasseurFermerExecute());
    ASSERT_EQ(m_ui.messages().size(), 2u);
    EXPECT_EQ(m_ui.messages()[1].text, tr(100076) + chemin);
    EXPECT_TRUE(ouvert());
    EXPECT_TRUE(modifie());

    // Save as model onto a read-only model.
    lectureSeule(workbook("Modeles/Lecture.ram"));
    m_ui.clear();
    m_ui.queueSaveFile(m_root + "Modeles/Lecture.ram");
    w.acClasseurEnregistrerCommeModeleExecute();
    ASSERT_EQ(m_ui.messages().size(), 1u);
    EXPECT_EQ(m_ui.messages()[0].text, tr(100076) + m_root + "Modeles/Lecture.ram");
    // No discards the changes so the test ends with the workbook closed.
    m_ui.queueAnswer(vx::ui::ResultNo);
    EXPECT_TRUE(w.acClasseurFermerExecute());
}

TEST_F(WorkbookCommands, CloseAsksAboutChanges)
{
    struct Cas {
        const char* nom;
        int reponse;
        bool ferme, ecrit;
    };
    // Each answer gives whether the close succeeds and whether "Changed" reaches the disk.
    for (const Cas& c : {Cas{"yes", vx::ui::ResultYes, true, true}, Cas{"no", vx::ui::ResultNo, true, false},
                         Cas{"cancel", vx::ui::ResultCancel, false, false}}) {
        SCOPED_TRACE(c.nom);
        const std::string chemin = workbook();
        TFmPrincipale w({});
        w.OpenClasseur(chemin);
        modifier();
        m_ui.queueAnswer(c.reponse);
        EXPECT_EQ(w.acClasseurFermerExecute(), c.ferme);
        ASSERT_EQ(m_ui.messages().size(), 1u);
        EXPECT_EQ(m_ui.messages()[0].text, tr(100033));
        // The question offers exactly Yes, No and Cancel.
        EXPECT_EQ(m_ui.messages()[0].buttons, vx::ui::ButtonYes | vx::ui::ButtonNo | vx::ui::ButtonCancel);
        EXPECT_EQ(ouvert(), !c.ferme);
        EXPECT_EQ(nomFichier(), c.ferme ? "" : chemin);
        if (c.ferme)
            EXPECT_EQ(reouvrir(1), chemin);
        // Cancel left the workbook open, so it is closed with No before the file is reopened.
        if (!c.ferme) {
            m_ui.queueAnswer(vx::ui::ResultNo);
            w.acClasseurFermerExecute();
        }
        m_ui.clear();
        w.OpenClasseur(chemin);
        // The reopened file holds "Changed" only when Yes saved it.
        EXPECT_EQ(libelle() == "Changed", c.ecrit);
        w.acClasseurFermerExecute();
        m_ui.clear();
    }
}

TEST_F(WorkbookCommands, WorkbooksThatCannotBeReadLeaveTheOpenOneAsItWas)
{
    const std::string chemin = workbook();
    write("Casse.rat", "not a workbook");
    {
        // Cut in the middle; written by a later version.
        const auto octets = vx::fs::readFile(workbook("Entier.rat"));
        ASSERT_TRUE(octets);
        // Keeps only the first half of a valid workbook's bytes.
        write("Coupe.rat", octets->substr(0, octets->size() / 2));
        std::string binaire, entree;
        // The workbook file is a zip whose first entry holds the binary record. "4.0" is written
        // into its leading short string, and the raw record is saved without the zip.
        ASSERT_TRUE(vx::zip::readFirstEntry(*octets, binaire, &entree));
        vx::bin::RecordWriter(binaire).shortString(0, 20, "4.0");
        write("Futur.rat", binaire);
    }
    write("Protege.rat", "not a workbook either");
    lectureSeule(m_root + "Protege.rat");
    TFmPrincipale w({});
    w.OpenClasseur(chemin);
    modifier();
    struct Cas {
        const char* fichier;
        int texte;
    };
    // Each unreadable file gives its own message: translated text plus path as the last message.
    // The open, modified workbook must stay exactly as it was.
    for (const Cas& c : {Cas{"Casse.rat", 100040}, Cas{"Coupe.rat", 100040}, Cas{"Futur.rat", 100040},
                         Cas{"Protege.rat", 100076}, Cas{"Absent.rat", 100039}}) {
        SCOPED_TRACE(c.fichier);
        m_ui.clear();
        w.OpenClasseur(m_root + c.fichier);
        ASSERT_FALSE(m_ui.messages().empty());
        EXPECT_EQ(m_ui.messages().back().text, tr(c.texte) + m_root + c.fichier);
        EXPECT_TRUE(ouvert());
        EXPECT_TRUE(modifie());
        EXPECT_EQ(libelle(), "Changed");
        EXPECT_EQ(nomFichier(), chemin);
        EXPECT_EQ(w.windowTitle().toStdString(), "Velantix - Dix.rat");
        // For the later-version file, the reader's own message comes first, before the path
        // message.
        if (std::string(c.fichier) == "Futur.rat") // the reader says why first
            EXPECT_EQ(m_ui.messages()[0].text.rfind(tr(100053), 0), 0u);
    }
    EXPECT_TRUE(w.isEnabled());
    m_ui.queueAnswer(vx::ui::ResultNo);
    EXPECT_TRUE(w.acClasseurFermerExecute());
}

TEST_F(WorkbookCommands, SaveStoppedAfterItsTemporaryFileKeepsThePreviousFile)
{
    const std::string chemin = workbook();
    TFmPrincipale w({});
    w.OpenClasseur(chemin);
    modifier();
    const auto avant = vx::fs::readFile(chemin);
    // The previous file cannot be kept as ".bak": the save stops after writing its temporary file.
    fs::create_directory(chemin + ".bak");
    EXPECT_FALSE(w.SaveClasseur());
    ASSERT_EQ(m_ui.messages().size(), 1u);
    // Said in the program's language, without the system's English words.
    EXPECT_EQ(m_ui.messages()[0].text, tr(109120) + " " + chemin + "\n" + tr(109123));
    // The previous file is unchanged and still readable, and the workbook stays modified.
    EXPECT_EQ(vx::fs::readFile(chemin), avant);
    EXPECT_TRUE(modifie());
    EXPECT_TRUE(DmRation->ClasseurLisible(chemin));
    // No temporary file may be left behind in the root.
    for (const auto& e : fs::directory_iterator(m_root))
        EXPECT_EQ(e.path().string().find(".tmp"), std::string::npos) << e.path();
    // The close stops as well, and says why.
    m_ui.clear();
    m_ui.queueAnswer(vx::ui::ResultYes);
    EXPECT_FALSE(w.acClasseurFermerExecute());
    EXPECT_TRUE(ouvert());
    // With the directory gone, the save succeeds and keeps the previous file as ".bak".
    fs::remove(chemin + ".bak");
    EXPECT_TRUE(w.SaveClasseur());
    EXPECT_FALSE(modifie());
    EXPECT_TRUE(fs::exists(chemin + ".bak"));
}

TEST_F(WorkbookCommands, SaveAsModelAndUseItForANewWorkbook)
{
    const std::string chemin = workbook();
    TFmPrincipale w({});
    w.OpenClasseur(chemin);
    modifier();
    const int n = rations();
    m_ui.queueSaveFile(m_root + "Modeles/Vaches.ram");
    w.Action("acClasseurEnregistrerCommeModele")->trigger();
    ASSERT_EQ(m_ui.fileCalls().size(), 1u);
    EXPECT_EQ(m_ui.fileCalls()[0].request.defaultExtension, "ram");
    // The model dialog starts in the models folder from the settings, with the model extension and
    // filter.
    EXPECT_EQ(m_ui.fileCalls()[0].request.initialDirectory, m_root + "Modeles");
    EXPECT_EQ(m_ui.fileCalls()[0].request.filter, tr(100216) + " (*.ram)|*.ram|" + tr(100217) + " (*.*)|*.*");
    EXPECT_TRUE(fs::exists(m_root + "Modeles/Vaches.ram"));
    // The workbook's own file was not written: its changes are still to save.
    EXPECT_EQ(nomFichier(), chemin);
    EXPECT_TRUE(modifie());
    m_ui.queueAnswer(vx::ui::ResultNo);
    ASSERT_TRUE(w.acClasseurFermerExecute());

    // The whole model workbook becomes the new workbook.
    m_ui.clear();
    libelleSaisi(w, std::string("Depuis le modele"));
    vxtest::whenModal([](QWidget* m) {
        auto* d = qobject_cast<TFmNouvelleRation*>(m);
        ASSERT_NE(d, nullptr);
        // The dialog lists exactly the one model just saved; using it copies every ration into a
        // new untitled workbook and records the model path in RatApp.
        ASSERT_EQ(d->lvModeles->topLevelItemCount(), 1);
        d->lvModeles->topLevelItem(0)->setSelected(true);
        d->btUtiliserCreer->click();
    });
    w.acClasseurNouveauExecute();
    ASSERT_TRUE(ouvert());
    EXPECT_EQ(rations(), n);
    EXPECT_EQ(RatApp->FichierModele, m_root + "Modeles/Vaches.ram");
    EXPECT_EQ(nomFichier(), sansTitre());
    EXPECT_TRUE(m_ui.messages().empty());
}

} // namespace

namespace {

// A model that breaks between the dialog and the creation still gives a workbook of one empty ration.
TEST_F(WorkbookCommands, ModelThatCannotBeReadGivesOneEmptyRation)
{
    write("Modeles/Casse.ram", "not a workbook");
    TFmPrincipale w({});
    // The scripted choice names the broken model file directly, bypassing the dialog.
    w.ChoisirNouvelleRation = [this] {
        RatApp->TypeRation = 10;
        RatApp->LibelleProduction = "Casse";
        RatApp->NoRationModele = -1;
        RatApp->FichierModele = m_root + "Modeles/Casse.ram";
        return true;
    };
    libelleSaisi(w, std::string("Lot"));
    w.acClasseurNouveauExecute();
    ASSERT_TRUE(ouvert());
    // The unreadable model still gives one ration with the typed label, plus the unreadable-file
    // message with the model's path.
    EXPECT_EQ(rations(), 1);
    EXPECT_EQ(libelle(), "Lot");
    ASSERT_FALSE(m_ui.messages().empty());
    EXPECT_EQ(m_ui.messages()[0].text, tr(100040) + m_root + "Modeles/Casse.ram");
}

} // namespace
