// The new-ration dialog: the species tree from the data folder, the models of
// the model folder, deleting a model ration and restoring user parameters.
#include "platform/fs/Files.h"
#include "platform/ini/IniFile.h"
#include "ration/DmRation.h"
#include "ration/RatFichierRation.h"
#include "ration/forms/FmNouvelleRation.h"

#include "ProgrammeFixture.h"

#include <QAction>
#include <QLabel>
#include <QPushButton>
#include <QTreeWidget>

#include <filesystem>
#include <fstream>

namespace {

namespace fs = std::filesystem;

// The production of that code in a group's tree.
QTreeWidgetItem* production(QTreeWidget* arbre, int code)
{
    // Looks only at top-level items and returns the first whose UserRole data equals the code, or
    // nullptr; a production under a heading is not found.
    for (int i = 0; i < arbre->topLevelItemCount(); ++i)
        if (arbre->topLevelItem(i)->data(0, Qt::UserRole).toInt() == code)
            return arbre->topLevelItem(i);
    return nullptr;
}

// Each test gets a Modeles folder set as the default model folder in the ini file, with the
// rations' type reset to 0 and no copied ration pending.
class NewRationDialog : public ProgrammeFixture {
protected:
    void SetUp() override
    {
        ProgrammeFixture::SetUp();
        fs::create_directories(m_root + "Modeles");
        vx::IniFile ini;
        ini.writeString("ALIMENT", "REPERTOIRE MODELE DEFAUT", m_root + "Modeles");
        ASSERT_TRUE(ini.save(m_root + "Data/Velantix.ini"));
        RatApp->TypeRation = 0;
        RatApp->RationCopiee = false;
    }
    // A model workbook: the fixture's rations, all dairy cows, labelled R1, R2, ...
    std::string modele(const std::string& nom)
    {
        // The counter restarts and the callback numbers the rations R1, R2, ... in write order, so
        // m_rations ends as the number of model rations the tests expect listed.
        m_rations = 0;
        const std::string chemin = classeurDix("Modeles/" + nom, -1, [this](vx::Dataset& rat, int) {
            rat.fieldByName("RAT_LIBELLE").setAsString("R" + std::to_string(++m_rations));
        });
        RatApp->TypeRation = 0; // the read moved it to the rations' type
        return chemin;
    }
    static QTreeWidgetItem* noeud(QTreeWidget* arbre, const std::string& texte)
    {
        // Exact text match anywhere in the tree; the first match, or nullptr.
        const auto items = arbre->findItems(QString::fromStdString(texte), Qt::MatchExactly | Qt::MatchRecursive);
        return items.isEmpty() ? nullptr : items.front();
    }
    static std::vector<std::string> liste(const TFmNouvelleRation& d)
    {
        std::vector<std::string> r;
        // Only top-level items, column 0.
        for (int i = 0; i < d.lvModeles->topLevelItemCount(); ++i)
            r.push_back(d.lvModeles->topLevelItem(i)->text(0).toStdString());
        return r;
    }
    static std::string tr(int id) { return Traductor->Traduire(id); }
    // A species tree with a heading over a production, which the default tree no longer
    // has: the young bull, whose parameter files the data folder keeps, under heading 200002.
    void especesAvecRubrique()
    {
        // Truncating replaces whatever species file the data folder already holds.
        std::ofstream f(m_root + "Data/Species.dat", std::ios::binary | std::ios::trunc);
        f << "0;10;100025;\r\n1;10020;210020;\r\n1;10040;210040;\r\n0;20;100027;\r\n1;20010;220010;\r\n"
             "1;20020;220020;\r\n1;2;200002;\r\n2;20470;220470;\r\n0;30;100026;\r\n1;30010;230010;\r\n"
             "1;30020;230020;\r\n";
    }
    int m_rations = 0;
};

// TypeRation 20470 puts the dialog on the second group's tree, open and bold, with the other two
// hidden and nothing selected yet.
TEST_F(NewRationDialog, TreeOpensOnTheCurrentRationsGroup)
{
    especesAvecRubrique();
    RatApp->TypeRation = 20470;
    TFmNouvelleRation d;
    // The dialog lives on the stack, so deleting itself on close would delete a stack object; each
    // test turns that off.
    d.setAttribute(Qt::WA_DeleteOnClose, false);
    EXPECT_EQ(d.windowTitle().toStdString(), tr(3000));
    EXPECT_EQ(d.btCreer->text().toStdString(), tr(3002));
    EXPECT_EQ(d.btFermer->text().toStdString(), tr(100127));
    ASSERT_EQ(d.NombreGroupes(), 3);
    EXPECT_EQ(d.BoutonGroupe(1)->text().toStdString(), Traductor->TraduireTexte("100025"));
    EXPECT_EQ(d.ArbreCourant(), d.ArbreGroupe(2));
    d.show();
    // Gives a group button's top in dialog coordinates, read after show so the layout is placed;
    // the buttons stack in group order.
    const auto y = [&](int k) { return d.BoutonGroupe(k)->mapTo(&d, QPoint()).y(); };
    EXPECT_LT(y(1), y(2));
    EXPECT_LT(y(2), y(3));
    EXPECT_TRUE(d.ArbreGroupe(2)->isVisible());
    EXPECT_FALSE(d.ArbreGroupe(1)->isVisible());
    EXPECT_FALSE(d.ArbreGroupe(3)->isVisible());
    EXPECT_TRUE(d.BoutonGroupe(2)->font().bold());
    EXPECT_FALSE(d.btCreer->isEnabled());
    EXPECT_FALSE(d.btUtiliserCreer->isEnabled());

    // A heading cannot be created from; its production can.
    QTreeWidgetItem* titre = noeud(d.ArbreGroupe(2), Traductor->TraduireTexte("200002"));
    ASSERT_NE(titre, nullptr);
    d.ArbreGroupe(2)->setCurrentItem(titre);
    EXPECT_FALSE(d.btCreer->isEnabled());
    // Creating from a heading leaves the result at 0, not accepted.
    d.btCreerClick();
    EXPECT_EQ(d.result(), 0);
    d.ArbreGroupe(2)->setCurrentItem(titre->child(0));
    EXPECT_TRUE(d.btCreer->isEnabled());
    EXPECT_FALSE(d.MenuParamUser->isVisible()); // only for a new workbook

    // The header of another group expands it; its tree has no selection yet.
    d.BoutonGroupe(1)->click();
    EXPECT_EQ(d.ArbreCourant(), d.ArbreGroupe(1));
    EXPECT_TRUE(d.ArbreGroupe(1)->isVisible());
    EXPECT_FALSE(d.ArbreGroupe(2)->isVisible());
    EXPECT_FALSE(d.btCreer->isEnabled());
    d.ArbreGroupe(1)->setCurrentItem(production(d.ArbreGroupe(1), 10020));
    d.btCreerClick();
    // Accepting a production writes its type and label to RatApp and clears any model:
    // NoRationModele -1 and no model file.
    EXPECT_EQ(d.result(), QDialog::Accepted);
    EXPECT_EQ(RatApp->TypeRation, 10020);
    EXPECT_EQ(RatApp->LibelleProduction, Traductor->TraduireTexte("210020"));
    EXPECT_EQ(RatApp->NoRationModele, -1);
    EXPECT_EQ(RatApp->FichierModele, "");
}

TEST_F(NewRationDialog, ProductionsWithoutParameterFilesAreNotOffered)
{
    // Every dairy production loses a file; of the beef group only the young bull,
    // which sits under a heading.
    especesAvecRubrique();
    fs::remove(m_root + "Data/RA10020.par");
    fs::remove(m_root + "Data/RA10040.syr");
    fs::remove(m_root + "Data/RA20470.syr");
    TFmNouvelleRation d;
    d.setAttribute(Qt::WA_DeleteOnClose, false);
    // With TypeRation 0 the first group is current even though its tree is now empty.
    EXPECT_EQ(d.ArbreCourant(), d.ArbreGroupe(1));
    EXPECT_EQ(d.ArbreGroupe(1)->topLevelItemCount(), 0);
    // The two suckler cows, and the heading that stays, empty.
    ASSERT_EQ(d.ArbreGroupe(2)->topLevelItemCount(), 3);
    // The heading stays with no child once its only production loses a file.
    EXPECT_EQ(d.ArbreGroupe(2)->topLevelItem(2)->childCount(), 0);

    // No species file at all: an empty dialog that can only be closed.
    fs::remove(m_root + "Data/Species.dat");
    TFmNouvelleRation vide;
    vide.setAttribute(Qt::WA_DeleteOnClose, false);
    EXPECT_EQ(vide.NombreGroupes(), 0);
    // With no groups there is no current tree, and creating leaves the result at 0.
    EXPECT_EQ(vide.ArbreCourant(), nullptr);
    vide.btCreerClick();
    EXPECT_EQ(vide.result(), 0);
}

TEST_F(NewRationDialog, ModelsOfTheFolderAreOfferedAndUsed)
{
    const std::string chemin = modele("Troupeau.ram");
    // A file that is not a workbook is left off the list.
    write("Modeles/Casse.ram", "not a workbook");
    TFmNouvelleRation d;
    d.setAttribute(Qt::WA_DeleteOnClose, false);
    // A new workbook: the model workbooks of the expanded species.
    EXPECT_EQ(d.lbDispo->text().toStdString(), tr(3007));
    // Workbooks are listed by name without their extension.
    ASSERT_EQ(liste(d), std::vector<std::string>{"Troupeau"});

    // A production: the model rations of its type.
    d.ArbreGroupe(1)->setCurrentItem(production(d.ArbreGroupe(1), 10020));
    EXPECT_EQ(d.lbDispo->text().toStdString(), tr(3006));
    EXPECT_TRUE(d.MenuParamUser->isVisible());
    ASSERT_EQ(int(liste(d).size()), m_rations);
    // Model rations are shown as "[workbook].label".
    EXPECT_EQ(liste(d)[0], "[Troupeau].R1");
    EXPECT_FALSE(d.btUtiliserCreer->isEnabled());
    // Selecting a model enables both using it and deleting it.
    d.lvModeles->topLevelItem(1)->setSelected(true);
    EXPECT_TRUE(d.btUtiliserCreer->isEnabled());
    EXPECT_TRUE(d.MenuSupprimer->isEnabled());
    const std::string choisie = d.lvModeles->topLevelItem(1)->text(0).toStdString();
    d.btUtiliserCreerClick();
    EXPECT_EQ(d.result(), QDialog::Accepted);
    EXPECT_EQ(RatApp->FichierModele, chemin);
    EXPECT_EQ(RatApp->TypeRation, 10020);
    // The label stored is the listed text without its "[Troupeau]." prefix.
    EXPECT_EQ("[Troupeau]." + RatApp->LibelleProduction, choisie);
    EXPECT_GT(RatApp->NoRationModele, 0);

    // The whole model workbook.
    RatApp->TypeRation = 0;
    // With type 0 again, this dialog lists whole workbooks.
    TFmNouvelleRation e;
    e.setAttribute(Qt::WA_DeleteOnClose, false);
    e.lvModeles->topLevelItem(0)->setSelected(true);
    e.btUtiliserCreerClick();
    EXPECT_EQ(e.result(), QDialog::Accepted);
    EXPECT_EQ(RatApp->FichierModele, chemin);
    // Using the whole workbook sets TypeRation 10, takes the workbook name as label and keeps
    // NoRationModele at -1.
    EXPECT_EQ(RatApp->TypeRation, 10);
    EXPECT_EQ(RatApp->LibelleProduction, "Troupeau");
    EXPECT_EQ(RatApp->NoRationModele, -1);
}

TEST_F(NewRationDialog, DeletingAModelRationKeepsTheOtherRationsOfItsFile)
{
    const std::string chemin = modele("Troupeau.ram");
    TFmNouvelleRation d;
    d.setAttribute(Qt::WA_DeleteOnClose, false);
    d.ArbreGroupe(1)->setCurrentItem(production(d.ArbreGroupe(1), 10020));
    ASSERT_EQ(int(liste(d).size()), m_rations);
    d.lvModeles->topLevelItem(0)->setSelected(true);
    // A No answer deletes nothing; a Yes removes only the selected ration, and the workbook file
    // stays with m_rations - 1 rations listed, R1 no longer among them.
    m_ui.queueAnswer(vx::ui::ResultNo);
    d.MenuSupprimerClick();
    EXPECT_EQ(int(liste(d).size()), m_rations);
    m_ui.queueAnswer(vx::ui::ResultYes);
    d.MenuSupprimerClick();
    ASSERT_EQ(m_ui.messages().size(), 2u);
    EXPECT_EQ(m_ui.messages()[1].text, tr(100058));
    EXPECT_TRUE(fs::exists(chemin));
    const auto reste = liste(d);
    ASSERT_EQ(int(reste.size()), m_rations - 1);
    EXPECT_EQ(std::count(reste.begin(), reste.end(), "[Troupeau].R1"), 0);

    // A model workbook goes as a whole.
    RatApp->TypeRation = 0;
    TFmNouvelleRation e;
    e.setAttribute(Qt::WA_DeleteOnClose, false);
    // The model workbook is the one entry listed; deleting it with Yes removes the file and
    // empties the list.
    ASSERT_EQ(liste(e).size(), 1u);
    e.lvModeles->topLevelItem(0)->setSelected(true);
    m_ui.queueAnswer(vx::ui::ResultYes);
    e.MenuSupprimerClick();
    EXPECT_FALSE(fs::exists(chemin));
    EXPECT_TRUE(liste(e).empty());
}

TEST_F(NewRationDialog, CopyIntoANewRationShowsOnlyTheTrees)
{
    modele("Troupeau.ram");
    // In copy mode the dialog narrows to 350, hides the model panel and its button and disables
    // the model list, which stays empty even for a production.
    RatApp->RationCopiee = true;
    RatApp->TypeRation = 10020;
    TFmNouvelleRation d;
    d.setAttribute(Qt::WA_DeleteOnClose, false);
    EXPECT_EQ(d.width(), 350);
    EXPECT_TRUE(d.btUtiliserCreer->isHidden());
    EXPECT_TRUE(d.pnModeles->isHidden());
    EXPECT_FALSE(d.lvModeles->isEnabled());
    d.ArbreGroupe(1)->setCurrentItem(production(d.ArbreGroupe(1), 10020));
    EXPECT_TRUE(liste(d).empty());
    EXPECT_TRUE(d.btCreer->isEnabled());
}

TEST_F(NewRationDialog, RestoringUserParametersCopiesTheBackupAfterFreeingTheCache)
{
    // Restoring calls LibererParametres once before copying the backup over the user's
    // RA10020.par, then shows one message naming the production.
    fs::create_directories(m_root + "Data/Backup");
    write("Data/Backup/RA10020.par", "backup");
    TFmNouvelleRation d;
    d.setAttribute(Qt::WA_DeleteOnClose, false);
    int liberations = 0;
    // The hook only counts calls, so the test sees how many times the cache is freed.
    d.LibererParametres = [&] { ++liberations; };
    d.ArbreGroupe(1)->setCurrentItem(production(d.ArbreGroupe(1), 10020));
    d.MenuParamUserClick();
    EXPECT_EQ(liberations, 1);
    EXPECT_EQ(vx::fs::readFile(m_root + "Data/RA10020.par"), std::optional<std::string>("backup"));
    ASSERT_EQ(m_ui.messages().size(), 1u);
    EXPECT_EQ(m_ui.messages()[0].title, tr(100007));
    EXPECT_EQ(m_ui.messages()[0].text, tr(3008) + "\n" + Traductor->TraduireTexte("210020"));

    // No backup: the user's file stays, nothing is said.
    fs::remove(m_root + "Data/Backup/RA10020.par");
    write("Data/RA10020.par", "mine");
    m_ui.clear();
    d.MenuParamUserClick();
    EXPECT_EQ(vx::fs::readFile(m_root + "Data/RA10020.par"), std::optional<std::string>("mine"));
    EXPECT_TRUE(m_ui.messages().empty());
}

} // namespace
