// The custom-feed type list as a tree: types, their feed files and tariffs edited
// through the buttons and prompts, written to Expert.ini and read back.
#include "core/Edition.h"
#include "core/FichierExpert.h"
#include "core/RatApplication.h"
#include "core/Scrambler.h"
#include "core/Traductor.h"
#include "core/ZephraUser.h"
#include "feeds/DmAliments.h"
#include "feeds/ESFichierAliment.h"
#include "feeds/RatFichierAliment.h"
#include "feeds/forms/FmListeAlimentsExpert.h"
#include "platform/fs/Files.h"
#include "settings/forms/FrArbreExpert.h"

#include "Capture.h"
#include "GuiFixture.h"
#include "GuiTestMain.h"

#include <QApplication>
#include <QGuiApplication>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QTreeWidget>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>

namespace {

using vx::ui::ScriptedUi;

// Each test gets a fresh tree and two small .ali files under m_root. The refusal cases show that a
// missing file is refused, so these files let file choices pass. Only the file names matter here,
// since the contents are a single "x".
class ArbreExpert : public GuiFixture {
protected:
    void SetUp() override
    {
        GuiFixture::SetUp();
        for (const char* nom : {"Usine.ali", "Autre.ali"})
            write(nom, "x");
        arbre = std::make_unique<TFrArbreExpert>();
        // This fixed size gives the screen captures a fixed frame.
        arbre->resize(700, 400);
    }
    void TearDown() override
    {
        // The tree is destroyed before the base teardown runs, while the fixture's state still
        // exists.
        arbre.reset();
        GuiFixture::TearDown();
    }

    std::string fichier(const char* nom) const { return m_root + nom; }
    QTreeWidget& tv() const { return *arbre->tvFichiers; }
    // A top-level item is a type. Its child 0 is its feed file, and the children after it are its
    // tariffs.
    QTreeWidgetItem* type(int i) const { return tv().topLevelItem(i); }
    void choisir(QTreeWidgetItem* n) const { tv().setCurrentItem(n); }

    // The texts of the tree, a type's children indented by two blanks.
    static std::vector<std::string> textes(const TFrArbreExpert& a)
    {
        // For one type with one tariff this yields {"Vaches", "  <root>Usine.ali", "  Base :
        // 1,5"}.
        std::vector<std::string> t;
        for (int i = 0; i < a.tvFichiers->topLevelItemCount(); ++i) {
            const QTreeWidgetItem* type = a.tvFichiers->topLevelItem(i);
            t.push_back(type->text(0).toStdString());
            for (int j = 0; j < type->childCount(); ++j)
                t.push_back("  " + type->child(j)->text(0).toStdString());
        }
        return t;
    }
    std::vector<std::string> textes() const { return textes(*arbre); }
    // The buttons shown, in the order of the panel.
    std::string visibles() const
    {
        // isHidden is used instead of isVisible because the frame is never shown. The result reads
        // like "btNouveauFichier btSetFichier".
        std::string v;
        for (QPushButton* b : {arbre->btNouveauFichier, arbre->btSetFichier, arbre->btNouvelleMarge,
                               arbre->btSetTarif, arbre->btRenommer, arbre->btSupprimer, arbre->btUp,
                               arbre->btDown})
            if (!b->isHidden())
                v += (v.empty() ? "" : " ") + b->objectName().toStdString();
        return v;
    }
    std::string plainText() const
    {
        // The file is expected to be one scrambled line ending in CRLF. The ending is checked and
        // the last two characters are stripped before unscrambling, and the optional from readFile
        // is dereferenced, so the file must exist.
        std::string ligne = *vx::fs::readFile(arbre->FichierExpert);
        EXPECT_EQ(ligne.substr(ligne.size() - 2), "\r\n");
        return UnscrambleText(ligne.substr(0, ligne.size() - 2));
    }
    // A new type through its prompts and the file dialog.
    void nouveauType(const std::string& nom, const std::string& chemin)
    {
        // The scripted answers are taken in order, first the name prompt and then the file dialog,
        // so they must be queued before the click.
        m_ui.queueText(nom);
        m_ui.queueOpenFile(chemin);
        arbre->btNouveauFichier->click();
    }
    void nouveauTarif(const std::string& nom, const std::string& montant)
    {
        // The first answer goes to the tariff's name prompt and the second to its amount prompt.
        m_ui.queueText(nom);
        m_ui.queueText(montant);
        arbre->btNouvelleMarge->click();
    }

    // Declared before arbre, so it is constructed before the tree and destroyed after it.
    EditionAlternativeForcee m_edition;
    std::unique_ptr<TFrArbreExpert> arbre;
};

TEST_F(ArbreExpert, TypesAndTariffsEditedThroughTheButtons)
{
    EXPECT_EQ(arbre->FichierExpert, RatApp->RepertoireData + "Expert.ini");
    // With no Expert.ini the tree loads empty, and only the new-type button is offered.
    arbre->ChargerArbreExpert();
    EXPECT_EQ(tv().topLevelItemCount(), 0);
    EXPECT_EQ(visibles(), "btNouveauFichier");
    EXPECT_EQ(arbre->btNouveauFichier->text().toStdString(), Texte(18063));
    EXPECT_EQ(arbre->btRenommer->text(), "Renommer");
    EXPECT_EQ(tv().indentation(), 25);

    nouveauType("Vaches", fichier("Usine.ali"));
    ASSERT_EQ(m_ui.textCalls().size(), 1u);
    EXPECT_EQ(m_ui.textCalls()[0].request.title, Texte(18068));
    EXPECT_EQ(m_ui.textCalls()[0].request.label, Texte(18069));
    EXPECT_EQ(m_ui.textCalls()[0].request.text, Texte(18067));
    ASSERT_EQ(m_ui.fileCalls().size(), 1u);
    // The filter has the form "label (*.ali)|*.ali", with the label taken from the translation
    // table.
    EXPECT_EQ(m_ui.fileCalls()[0].request.filter, Texte(100218) + " (*.ali)|*.ali");
    // Tag 1 marks unsaved changes; a successful save sets it back to 0.
    EXPECT_EQ(arbre->Tag, 1);
    EXPECT_EQ(tv().currentItem(), type(0));
    EXPECT_EQ(textes(), (std::vector<std::string>{"Vaches", "  " + fichier("Usine.ali")}));
    EXPECT_EQ(visibles(), "btNouveauFichier btNouvelleMarge btRenommer btSupprimer");
    EXPECT_EQ(TFrArbreExpert::ImageNoeud(type(0)), TFrArbreExpert::ImageType);
    EXPECT_EQ(TFrArbreExpert::ImageNoeud(type(0)->child(0)), TFrArbreExpert::ImageFichier);
    EXPECT_FALSE(type(0)->icon(0).isNull());

    m_ui.clear();
    // The amount "1,5" is accepted with a decimal comma and kept as typed. The amount prompt
    // starts on "0".
    nouveauTarif("Base", "1,5");
    ASSERT_EQ(m_ui.textCalls().size(), 2u);
    EXPECT_EQ(m_ui.textCalls()[0].request.title, Texte(18071));
    EXPECT_EQ(m_ui.textCalls()[0].request.text, Texte(18070));
    EXPECT_EQ(m_ui.textCalls()[1].request.title, Texte(18072));
    EXPECT_EQ(m_ui.textCalls()[1].request.text, "0");
    EXPECT_EQ(TFrArbreExpert::ImageNoeud(tv().currentItem()), TFrArbreExpert::ImageTarif);
    // The first tariff cannot go above the file.
    EXPECT_EQ(visibles(), "btNouveauFichier btSetTarif btRenommer btSupprimer");
    choisir(type(0));
    nouveauTarif("Remise", "2");
    // With two tariffs the second can move up, since it would land on child 1 and not above the
    // file at child 0.
    EXPECT_EQ(visibles(), "btNouveauFichier btSetTarif btRenommer btSupprimer btUp");

    // Up puts the second tariff before the first, never before the file; down puts it back.
    arbre->btUp->click();
    // After Up the children read file, Remise, Base, and the selection stays on the moved node.
    EXPECT_EQ(textes(), (std::vector<std::string>{"Vaches", "  " + fichier("Usine.ali"), "  Remise : 2",
                                                  "  Base : 1,5"}));
    EXPECT_EQ(visibles(), "btNouveauFichier btSetTarif btRenommer btSupprimer btDown");
    arbre->btDown->click();
    EXPECT_EQ(type(0)->child(1)->text(0), "Base : 1,5");
    // Down puts Remise back at child 2 and the selection follows it.
    EXPECT_EQ(tv().currentItem(), type(0)->child(2));

    // Rename and change the tariff: each prompt starts on the part it changes.
    m_ui.clear();
    m_ui.queueText("Prix : hiver");
    arbre->btRenommer->click();
    EXPECT_EQ(m_ui.textCalls()[0].request.title, Texte(100154));
    EXPECT_EQ(m_ui.textCalls()[0].request.label, Texte(100101));
    // The rename prompt offers only the name "Remise", without the amount. A new name containing "
    // : " is kept whole, and the amount stays after it.
    EXPECT_EQ(m_ui.textCalls()[0].request.text, "Remise");
    m_ui.queueText("2.5");
    arbre->btSetTarif->click();
    EXPECT_EQ(m_ui.textCalls()[1].request.title, Texte(18072));
    EXPECT_EQ(m_ui.textCalls()[1].request.label, Texte(18073));
    EXPECT_EQ(m_ui.textCalls()[1].request.text, "2");
    EXPECT_EQ(type(0)->child(2)->text(0), "Prix : hiver : 2.5");
    // A double click on a tariff changes it too.
    m_ui.queueText("3");
    // The handler is called directly, and the queued "3" answers the amount prompt it opens.
    arbre->tvFichiersDblClick(type(0)->child(1));
    EXPECT_EQ(type(0)->child(1)->text(0), "Base : 3");

    // A second type, moved above the first, renamed; the file changed.
    nouveauType("Taurillons", fichier("Autre.ali"));
    EXPECT_EQ(visibles(), "btNouveauFichier btNouvelleMarge btRenommer btSupprimer btUp");
    arbre->btUp->click();
    EXPECT_EQ(type(0)->text(0), "Taurillons");
    // The moved type stays expanded.
    EXPECT_TRUE(type(0)->isExpanded());
    EXPECT_EQ(visibles(), "btNouveauFichier btNouvelleMarge btRenommer btSupprimer btDown");
    m_ui.clear();
    m_ui.queueText("Jeunes bovins");
    arbre->btRenommer->click();
    EXPECT_EQ(m_ui.textCalls()[0].request.text, "Taurillons");
    choisir(type(0)->child(0));
    // On a file node only the new-type and change-file buttons are offered.
    EXPECT_EQ(visibles(), "btNouveauFichier btSetFichier");
    m_ui.queueOpenFile(fichier("Usine.ali"));
    arbre->btSetFichier->click();
    // The file dialog opens on the node's current path.
    EXPECT_EQ(m_ui.fileCalls().back().request.fileName, fichier("Autre.ali"));
    EXPECT_EQ(type(0)->child(0)->text(0).toStdString(), fichier("Usine.ali"));
    // The selection is set before each capture, so the panel shows the buttons for a tariff and
    // then for a type.
    choisir(type(1)->child(2));
    capturerEcran(arbre.get(), "arbre-expert.png");
    choisir(type(1));
    capturerEcran(arbre.get(), "arbre-expert-type.png");

    // Written, then read back into a new tree.
    ASSERT_TRUE(arbre->EnregistrerArbreExpert());
    EXPECT_EQ(arbre->Tag, 0);
    // Layout traced: the type count "2", then for each type "@name|file", followed by
    // "|name|amount" for each tariff. "Jeunes bovins" has no tariff, so its block ends at the next
    // "@".
    EXPECT_EQ(plainText(), "2@Jeunes bovins|" + fichier("Usine.ali") + "@Vaches|" + fichier("Usine.ali")
                               + "|Base|3|Prix : hiver|2.5");
    const std::vector<std::string> avant = textes();
    // A new frame reads the same default Expert.ini, rebuilds the same tree and starts unmarked.
    TFrArbreExpert relu;
    relu.ChargerArbreExpert();
    EXPECT_EQ(textes(relu), avant);
    EXPECT_EQ(relu.Tag, 0);

    // Deleting a tariff selects the first node; deleting every type empties the tree.
    TFrArbreExpert& a = relu;
    // Type 1 is Vaches, and its child 2 is its second tariff. After that tariff is deleted, the
    // selection moves to the first type, so the next clicks delete types.
    a.tvFichiers->setCurrentItem(a.tvFichiers->topLevelItem(1)->child(2));
    a.btSupprimer->click();
    EXPECT_EQ(a.tvFichiers->topLevelItem(1)->childCount(), 2);
    EXPECT_EQ(a.tvFichiers->currentItem(), a.tvFichiers->topLevelItem(0));
    EXPECT_EQ(a.Tag, 1);
    a.btSupprimer->click();
    EXPECT_EQ(a.tvFichiers->topLevelItemCount(), 1);
    EXPECT_EQ(a.tvFichiers->topLevelItem(0)->text(0), "Vaches");
    a.btSupprimer->click();
    EXPECT_EQ(a.tvFichiers->topLevelItemCount(), 0);
    for (QPushButton* b : {a.btSupprimer, a.btRenommer, a.btNouvelleMarge, a.btUp, a.btDown, a.btSetTarif})
        EXPECT_TRUE(b->isHidden()) << b->objectName().toStdString();
    ASSERT_TRUE(a.EnregistrerArbreExpert());
    // An empty tree is written as the count "0" alone.
    EXPECT_EQ(UnscrambleText(vx::fs::readTextLines(*vx::fs::readFile(a.FichierExpert)).at(0)), "0");
}

TEST_F(ArbreExpert, FilesReadBackAsWritten)
{
    const std::string chemin = RatApp->RepertoireData + "Expert.ini";
    // Twelve types, one without tariff, a tariff named with " : ", a relative path.
    std::vector<TypeExpert> douze;
    for (int i = 1; i <= 12; ++i)
        douze.push_back({"T" + std::to_string(i), fichier("Usine.ali"), {{"Base", std::to_string(i) + ",5"}}});
    // Index 3 is T4, left with no tariff. Index 5 is T6, which gets a second tariff whose name
    // contains " : ".
    douze[3].Tarifs.clear();
    douze[5].Tarifs.push_back({"Prix : été", "0"});
    // The list is written directly, without a frame, and then loaded into one.
    ASSERT_TRUE(EcrireFichierExpert(chemin, douze));
    arbre->ChargerArbreExpert();
    ASSERT_EQ(tv().topLevelItemCount(), 12);
    EXPECT_EQ(type(3)->childCount(), 1);
    EXPECT_EQ(type(5)->child(2)->text(0), "Prix : été : 0");
    ASSERT_TRUE(arbre->EnregistrerArbreExpert());
    // rfind(..., 0) == 0 tests that the text starts with this: the count 12, then the first type.
    EXPECT_EQ(plainText().rfind("12@T1|", 0), 0u);
    // T4's block must be followed directly by T5's "@", with no tariff fields between them.
    EXPECT_EQ(plainText().find("@T4|" + fichier("Usine.ali") + "@T5|"), plainText().find("@T4|"));
    // m_root is passed as the folder that relative paths are resolved against.
    const auto relus = LireFichierExpert(chemin, m_root);
    ASSERT_EQ(relus.size(), 12u);
    EXPECT_TRUE(relus[3].Tarifs.empty());
    ASSERT_EQ(relus[5].Tarifs.size(), 2u);
    EXPECT_EQ(relus[5].Tarifs[1].Nom, "Prix : été");

    // The shipped file's relative path is shown from the program folder.
    std::ofstream(chemin, std::ios::binary) << ScrambleText("1@Usine|Usine.ali|Base|1") + "\r\n";
    arbre->ChargerArbreExpert();
    ASSERT_EQ(tv().topLevelItemCount(), 1);
    EXPECT_EQ(type(0)->child(0)->text(0).toStdString(), fichier("Usine.ali"));
}

TEST_F(ArbreExpert, RefusedAndCancelledInputsChangeNothing)
{
    nouveauType("Vaches", fichier("Usine.ali"));
    nouveauTarif("Base", "1");
    // Tag is cleared after setup, so every case can check that no change was marked.
    arbre->Tag = 0;
    const std::vector<std::string> avant = textes();
    struct Cas {
        const char* nom;
        int noeud; // 0 the type, 1 its file, 2 its tariff
        // The pointer to member selects which button the case clicks.
        QPushButton* TFrArbreExpert::*bouton;
        // A std::nullopt entry queues a cancelled prompt, as the case names show.
        std::vector<std::optional<std::string>> textes;
        std::optional<std::string> fichier; // a file dialog's answer, when one is expected
        bool message;                       // the "@"/"|" refusal
    };
    const std::string absent = fichier("Absent.ali");
    const std::string avecBarre = fichier("a|b.ali");
    // The file with "|" in its name exists, so that refusal comes from the character and not from
    // a missing file.
    write("a|b.ali", "x");
    const Cas cas[] = {
        {"new type cancelled", 0, &TFrArbreExpert::btNouveauFichier, {std::nullopt}, {}, false},
        {"new type without name", 0, &TFrArbreExpert::btNouveauFichier, {""}, {}, false},
        {"new type named with @", 0, &TFrArbreExpert::btNouveauFichier, {"A@B"}, {}, true},
        {"new type named with |", 0, &TFrArbreExpert::btNouveauFichier, {"A|B"}, {}, true},
        {"new type, file dialog cancelled", 0, &TFrArbreExpert::btNouveauFichier, {"B"}, std::nullopt, false},
        {"new type, missing file", 0, &TFrArbreExpert::btNouveauFichier, {"B"}, absent, false},
        {"new type, path with |", 0, &TFrArbreExpert::btNouveauFichier, {"B"}, avecBarre, true},
        {"file: missing", 1, &TFrArbreExpert::btSetFichier, {}, absent, false},
        {"file: path with |", 1, &TFrArbreExpert::btSetFichier, {}, avecBarre, true},
        {"tariff cancelled", 0, &TFrArbreExpert::btNouvelleMarge, {std::nullopt}, {}, false},
        {"tariff named with |", 0, &TFrArbreExpert::btNouvelleMarge, {"T|1"}, {}, true},
        {"tariff amount not a number", 0, &TFrArbreExpert::btNouvelleMarge, {"T", "abc"}, {}, false},
        {"tariff amount cancelled", 0, &TFrArbreExpert::btNouvelleMarge, {"T", std::nullopt}, {}, false},
        {"change tariff to a text", 2, &TFrArbreExpert::btSetTarif, {"1 000"}, {}, false},
        {"rename type with @", 0, &TFrArbreExpert::btRenommer, {"V@"}, {}, true},
        {"rename type empty", 0, &TFrArbreExpert::btRenommer, {""}, {}, false},
        {"rename tariff with |", 2, &TFrArbreExpert::btRenommer, {"B|"}, {}, true},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.nom);
        m_ui.clear();
        // Node 1 selects the file at child 0, and node 2 selects the tariff at child 1.
        choisir(c.noeud == 0 ? type(0) : type(0)->child(c.noeud - 1));
        for (const auto& t : c.textes)
            m_ui.queueText(t);
        // Cases named "cancelled" also queue an empty file answer. Any answer left unused is
        // dropped by clear() at the next case.
        if (c.fichier || std::string(c.nom).find("cancelled") != std::string::npos)
            m_ui.queueOpenFile(c.fichier);
        (arbre.get()->*c.bouton)->click();
        EXPECT_EQ(textes(), avant);
        EXPECT_EQ(arbre->Tag, 0);
        // Only the "@" and "|" refusals show a message, and it is an error starting with
        // Texte(100270). The other refusals stay silent.
        ASSERT_EQ(m_ui.messages().size(), c.message ? 1u : 0u);
        if (c.message) {
            EXPECT_EQ(m_ui.messages()[0].text.rfind(Texte(100270), 0), 0u);
            EXPECT_EQ(m_ui.messages()[0].type, vx::ui::Error);
        }
    }

    // A file that cannot be written is reported and the mark stays.
    arbre->Tag = 1;
    // The folder does not exist, so the write fails.
    arbre->FichierExpert = m_root + "Absent/Expert.ini";
    m_ui.clear();
    EXPECT_FALSE(arbre->EnregistrerArbreExpert());
    ASSERT_EQ(m_ui.messages().size(), 1u);
    EXPECT_EQ(m_ui.messages()[0].text, Texte(100271) + " " + arbre->FichierExpert);
    // The failed save keeps the changes marked as unsaved.
    EXPECT_EQ(arbre->Tag, 1);
}

TEST_F(ArbreExpert, FileNodeOpensTheExpertListWithTheRight)
{
    const std::string usine = m_root + "Aliments.ali";
    // A real feed file is copied in, so this one loads; the "x" file added as the second type is
    // expected to fail.
    std::filesystem::copy_file(std::string(VELANTIX_DATA_DIR) + "/Aliments/Aliments.ali", usine);
    RatApp->FichierAliment = std::make_shared<TESFichierAliment>();
    TDmAliments dm;
    // The global points to this local data module and is set back to nullptr at the end, before dm
    // goes out of scope.
    DmAliments = &dm;
    RatApp->Utilisateur = std::make_shared<TZephraUser>();
    RatApp->Utilisateur->UserName = "MARIE";
    nouveauType("Vaches", usine);
    nouveauType("Illisible", fichier("Usine.ali"));

    // Without the right: the information box, nothing loaded.
    RatApp->Utilisateur->DroitsUtilisateur[DroitFichiersExpert] = false;
    m_ui.clear();
    arbre->tvFichiersDblClick(type(0)->child(0));
    ASSERT_EQ(m_ui.messages().size(), 1u);
    EXPECT_EQ(m_ui.messages()[0].text, Texte(18074));
    EXPECT_EQ(m_ui.messages()[0].type, vx::ui::Information);
    EXPECT_EQ(m_ui.messages()[0].title, Texte(100007));
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);

    // With it: the file loaded as the manufacturer file, its list shown with the path as caption.
    RatApp->Utilisateur->DroitsUtilisateur[DroitFichiersExpert] = true;
    m_ui.clear();
    QString titre;
    // Each modal window is closed. The title is recorded only when the window is the expert list.
    vxtest::whenModal([&titre](QWidget* w) {
        if (auto* liste = qobject_cast<TFmListeAlimentsExpert*>(w))
            titre = liste->windowTitle();
        w->close();
    });
    // A type node's double click does nothing.
    arbre->tvFichiersDblClick(type(0));
    arbre->tvFichiersDblClick(type(0)->child(0));
    EXPECT_EQ(titre.toStdString(), usine);
    EXPECT_TRUE(m_ui.messages().empty());
    // The file was loaded into the manufacturer dataset and recorded as the manufacturer file
    // name.
    EXPECT_GT(dm.RatFichierAlimentsUsine->recordCount(), 0);
    EXPECT_EQ(RatApp->FichierAliment->NomFichierUsine, usine);

    // A file that does not load is reported by the loader, and no window opens.
    m_ui.clear();
    arbre->tvFichiersDblClick(type(1)->child(0));
    ASSERT_EQ(m_ui.messages().size(), 1u);
    // This message comes from the loader, not from the tree, and the list window never opens.
    EXPECT_EQ(m_ui.messages()[0].text, Texte(100054));
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    DmAliments = nullptr;
}

} // namespace
