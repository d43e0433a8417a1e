// The calculate command while the solver runs: the solver lets window events run
// at its checkpoints, and what the user does then (Enregistrer, Fermer le classeur,
// Ouvrir, Quitter, the window's close button) must not free or write the workbook
// under it. A fake pending-events hook of the solver plays the user's commands.
#include "calc/solver/LpModel.h"
#include "core/RatApplication.h"
#include "mainwindow/forms/FmPrincipale.h"
#include "mainwindow/forms/FmQuantite.h"
#include "optim/ServicesOptimisation.h"
#include "platform/text/NumberFormat.h"
#include "ration/DmRation.h"
#include "ration/RatFichierDetailRation.h"
#include "ration/RatFichierRation.h"

#include "ProgrammeFixture.h"
#include "GuiTestMain.h"

#include <QAction>
#include <QCoreApplication>
#include <QTest>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>

namespace {

// The solver's pending-events hook: the first call plays the user's commands.
class HoteUtilisateur final : public TLpHost {
public:
    std::function<void()> Pendant;
    int Appels = 0;
    bool message(const std::string&) override { return true; }
    void processEvents() override
    {
        if (++Appels == 1 && Pendant)
            Pendant();
        QCoreApplication::processEvents();
    }
};

std::string contenu(const std::string& chemin)
{
    std::ifstream in(chemin, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The computed quantities of the first ration's lines, by order, from a workbook file.
std::map<int, double> quantitesDuFichier(const std::string& chemin)
{
    TDmRation dm;
    dm.FichierRation().NomFichier = chemin;
    EXPECT_TRUE(dm.OuvrirClasseur());
    dm.RatFichierRation->first();
    std::map<int, double> q;
    auto& l = *dm.RatFichierDetailRation;
    for (l.first(); !l.eof(); l.next())
        if (!l.fieldByName("DRA_NOALI").isNull())
            q[l.fieldByName("DRA_ORDRE").asInteger()] = l.fieldByName("DRA_KGMS").asFloat();
    dm.FermerTables();
    return q;
}

class CalculEnCours : public ProgrammeFixture {
protected:
    void SetUp() override
    {
        ProgrammeFixture::SetUp();
        administrateur();
        RatApp->Utilisateur->DroitsUtilisateur.fill(true);
        vx::FormatSettings::setDecimalSeparator('.');
        LpSetDefaultHost(&hote);
    }
    void TearDown() override
    {
        LpSetDefaultHost(nullptr);
        fermer();
        QCoreApplication::processEvents();
        ProgrammeFixture::TearDown();
    }
    void ouvrirOptimisation()
    {
        fichier = m_root + "Optimisation.rat";
        std::filesystem::copy_file(std::string(VELANTIX_TEST_DATA) + "/workbooks/Optimisation.rat", fichier,
                                   std::filesystem::copy_options::overwrite_existing);
        ASSERT_NO_FATAL_FAILURE(ouvrirFenetre(fichier));
        FmQuantite->activateWindow();
        QTest::keyClick(m_w.get(), Qt::Key_F9);
        QCoreApplication::processEvents();
        ASSERT_TRUE(m_w->VueOptimisation());
        m_ui.clear();
    }
    void calculer()
    {
        focaliser(FmQuantite->dbgAlimOptim);
        QTest::keyClick(m_w.get(), Qt::Key_F3);
    }
    static std::map<int, double> quantites()
    {
        std::map<int, double> q;
        auto& l = t();
        for (l.first(); !l.eof(); l.next())
            if (!l.fieldByName("DRA_NOALI").isNull())
                q[l.fieldByName("DRA_ORDRE").asInteger()] = l.fieldByName("DRA_KGMS").asFloat();
        return q;
    }
    static void attendreProche(const std::map<int, double>& a, const std::map<int, double>& b)
    {
        ASSERT_EQ(a.size(), b.size());
        for (const auto& [ordre, kg] : a)
            EXPECT_NEAR(b.at(ordre), kg, 1e-6) << ordre;
    }

    HoteUtilisateur hote;
    std::string fichier;
    const std::vector<const char*> commandes = {"acClasseurEnregistrer", "acClasseurEnregistrerSous",
                                                "acClasseurFermer",      "acClasseurOuvrir",
                                                "acClasseurNouveau",     "acQuitter"};
};

// Enregistrer, Enregistrer sous, Fermer le classeur, Ouvrir, Nouveau and Quitter are
// unavailable while the solver runs: triggered, they do nothing, the file is not written
// with half-computed lines and the workbook stays open. Afterwards they are back, and
// Enregistrer writes the optimised quantities.
TEST_F(CalculEnCours, WorkbookCommandsAreUnavailableWhileTheSolverRuns)
{
    ASSERT_NO_FATAL_FAILURE(ouvrirOptimisation());
    const std::string avant = contenu(fichier);
    std::map<std::string, bool> actifsPendant, actifsAvant;
    for (const char* nom : commandes)
        actifsAvant[nom] = m_w->Action(nom)->isEnabled();
    bool enCours = false;
    hote.Pendant = [&] {
        enCours = m_w->CalculEnCours();
        for (const char* nom : commandes) {
            actifsPendant[nom] = m_w->Action(nom)->isEnabled();
            m_w->Action(nom)->trigger();
        }
        m_w->OpenClasseur(std::string(VELANTIX_TEST_DATA) + "/workbooks/Calcul.rat");
        QCoreApplication::processEvents();
    };
    calculer();
    ASSERT_GE(hote.Appels, 1) << "the solver never let events run";
    EXPECT_TRUE(enCours);
    for (const char* nom : commandes)
        EXPECT_FALSE(actifsPendant[nom]) << nom;
    EXPECT_TRUE(m_ui.fileCalls().empty());
    EXPECT_TRUE(m_ui.messages().empty()) << m_ui.lastMessage();
    // The run ended as one without the commands; the workbook is the one opened, unsaved.
    ASSERT_NE(ServicesOptimisation, nullptr);
    EXPECT_TRUE(ServicesOptimisation->SolutionTrouvee);
    ASSERT_NE(DmRation, nullptr);
    EXPECT_TRUE(DmRation->RatFichierRation->active());
    EXPECT_EQ(DmRation->FichierRation().NomFichier, fichier);
    EXPECT_EQ(contenu(fichier), avant);
    EXPECT_FALSE(m_w->CalculEnCours());
    for (const char* nom : commandes)
        EXPECT_EQ(m_w->Action(nom)->isEnabled(), actifsAvant[nom]) << nom;
    EXPECT_TRUE(m_w->Action("acRationCalculer")->isEnabled());

    const auto optimisees = quantites();
    declencher("acClasseurEnregistrer");
    attendreProche(optimisees, quantitesDuFichier(fichier));
}

// The window's close button and Quitter while the solver runs: the close waits for the
// end of the calculation, then asks about the workbook as always; answered Yes, the file
// holds the optimised quantities and the program ends without a fault.
TEST_F(CalculEnCours, ClosingWhileTheSolverRunsWaitsThenSavesTheWorkbook)
{
    ASSERT_NO_FATAL_FAILURE(ouvrirOptimisation());
    bool ferme = true;
    hote.Pendant = [&] {
        m_w->Action("acQuitter")->trigger();
        m_w->close();
        QCoreApplication::processEvents();
        ferme = !m_w->isVisible();
    };
    m_ui.queueAnswer(vx::ui::ResultYes); // "save the workbook?"
    calculer();
    ASSERT_GE(hote.Appels, 1) << "the solver never let events run";
    EXPECT_FALSE(ferme);
    ASSERT_NE(ServicesOptimisation, nullptr);
    EXPECT_TRUE(ServicesOptimisation->SolutionTrouvee);
    const auto optimisees = quantites();
    EXPECT_TRUE(m_w->isVisible());
    // The close asked for goes ahead once the command has returned.
    for (int i = 0; i < 5 && m_w->isVisible(); ++i)
        QCoreApplication::processEvents();
    EXPECT_FALSE(m_w->isVisible());
    ASSERT_EQ(m_ui.messages().size(), 1u);
    EXPECT_EQ(m_ui.messages()[0].text, texte(100033));
    EXPECT_EQ(DmRation, nullptr);
    attendreProche(optimisees, quantitesDuFichier(fichier));
}

} // namespace
