// The calculate command and its undo driven through the main window's own
// actions on the calculation fixture workbook (a dairy cow with calculated
// forage and concentrates first), and the synthesis window they refresh.
#include "calc/CalculRation.h"
#include "core/RatApplication.h"
#include "core/Routines.h"
#include "core/Traductor.h"
#include "core/forms/Fenetres.h"
#include "core/forms/FenetresAnalyse.h"
#include "core/forms/MvrPanelAutoAlign.h"
#include "core/forms/MvrPanelResultat.h"
#include "mainwindow/forms/FmPrincipale.h"
#include "mainwindow/forms/FmQuantite.h"
#include "mainwindow/forms/FmResultat.h"
#include "optim/ServicesOptimisation.h"
#include "platform/qt/DatasetTableModel.h"
#include "platform/qt/DbGrid.h"
#include "platform/qt/WindowTitle.h"
#include "platform/text/NumberFormat.h"
#include "ration/DmRation.h"
#include "ration/RatFichierCumulRation.h"
#include "ration/RatFichierDetailRation.h"
#include "ration/RatFichierRation.h"
#include "ration/RatFichierResultatRation.h"

#include "ProgrammeFixture.h"

#include <QAction>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QScreen>
#include <QTabBar>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <set>
#include <tuple>

namespace {

class CalculCommand : public ProgrammeFixture {
protected:
    void SetUp() override
    {
        ProgrammeFixture::SetUp();
        // Each test works on its own copy of the fixture workbook under m_root, so saving never
        // changes the shared test data; copy_file without options throws if a Calcul.rat is
        // already at that path.
        m_classeur = m_root + "Calcul.rat";
        std::filesystem::copy_file(std::string(VELANTIX_TEST_DATA) + "/workbooks/Calcul.rat", m_classeur);
    }
    // Both overloads open a workbook through the fixture's window; the one without an argument
    // always uses this test's copy.
    void ouvrir() { ouvrir(m_classeur); }
    void ouvrir(const std::string& classeur) { ouvrirFenetre(classeur); }
    // The window closed, then the deletions it queued run.
    void fermer()
    {
        // Returns early when no window was opened, so a test that failed before ouvrir, or whose
        // window is already gone, can still reach TearDown.
        if (!m_w)
            return;
        ProgrammeFixture::fermer();
        QCoreApplication::processEvents();
    }
    void TearDown() override
    {
        fermer();
        ProgrammeFixture::TearDown();
    }
    // The named action must exist in the main window: the result of Action is used without a
    // check.
    bool actif(const char* action) const { return m_w->Action(action)->isEnabled(); }
    // The quantities as fed of the current ration's calculated lines, by order, as the line grid shows them.
    static std::map<int, std::string> quantitesCalculees()
    {
        // Keyed by DRA_ORDRE, so two lines of the same order keep only the last one read; a null
        // DRA_KGMB becomes "" so an uncalculated line differs from 0.000.
        std::map<int, std::string> q;
        auto& l = *DmRation->RatFichierDetailRation;
        // Walking the shared detail dataset moves its current record and leaves it at eof; callers
        // read nothing from the current row afterwards.
        for (l.first(); !l.eof(); l.next())
            if (l.fieldByName("DRA_CALC").asBoolean() && !l.fieldByName("DRA_NOALI").isNull())
                q[l.fieldByName("DRA_ORDRE").asInteger()] =
                    l.fieldByName("DRA_KGMB").isNull() ? "" : vx::formatFloat("0.000", l.fieldByName("DRA_KGMB").asFloat());
        return q;
    }
    // Codes of the current ration's total rows that hold an energy value.
    static std::set<std::string> cumulsAvecValeurs()
    {
        // A row counts if either UFL or UFV is set; the set keeps each total code once, whatever
        // the number of rows.
        std::set<std::string> s;
        auto& c = *DmRation->RatFichierCumulRation;
        for (c.first(); !c.eof(); c.next())
            if (!c.fieldByName("CRA_UFL").isNull() || !c.fieldByName("CRA_UFV").isNull())
                s.insert(c.fieldByName("CRA_NOMCUMUL").asString());
        return s;
    }
    void allerRation(int onglet)
    {
        // The tab index picks the ration, and processEvents lets any queued handling of the change
        // run before the test reads DmRation.
        FmQuantite->tsClasseur->setCurrentIndex(onglet);
        QCoreApplication::processEvents();
    }
    // The position file that the results window reads at opening and writes at closing, under the
    // test's root.
    std::string pos() const { return m_root + "Data/Velantix.pos"; }

    std::string m_classeur;
};

TEST_F(CalculCommand, CalculatesUndoesAndKeepsTheValuesThroughSaveAndReopen)
{
    ouvrir();
    allerRation(0);
    EXPECT_TRUE(actif("acRationCalculer"));
    EXPECT_FALSE(actif("acRationDefaireCalcul")) << "nothing to undo before a calculation";
    EXPECT_TRUE(actif("acRationModeOptimisation")) << "F9 switches the quantities screen's view";
    // The fixture's first ration has three calculated feed lines; sizes are checked before the
    // maps are compared.
    const std::map<int, std::string> avant = quantitesCalculees();
    ASSERT_EQ(avant.size(), 3u);

    declencher("acRationCalculer");
    // Status panel 2 stays empty on success; on failure it holds the text that the refusal test
    // reads.
    EXPECT_TRUE(m_w->Panel(2).isEmpty()) << m_w->Panel(2).toStdString();
    EXPECT_TRUE(actif("acRationCalculer"));
    EXPECT_TRUE(actif("acRationDefaireCalcul"));
    EXPECT_TRUE(DmRation->RatFichierRation->ModifiedFlag);
    const std::map<int, std::string> apres = quantitesCalculees();
    ASSERT_EQ(apres.size(), 3u);
    // The maps must differ, which shows the calculation changed at least one quantity rather than
    // just filling the same values back in.
    EXPECT_NE(apres, avant);
    for (const auto& [ordre, kg] : apres)
        EXPECT_FALSE(kg.empty()) << ordre;
    // Total rows "0" to "6" must all carry an energy value after the calculation; after the undo
    // none may.
    for (const char* code : {"0", "1", "2", "3", "4", "5", "6"})
        EXPECT_TRUE(cumulsAvecValeurs().count(code)) << code;
    // The line grid shows the quantities found, in line order.
    auto& grille = FmQuantite->dbgAlimentsRation->gridModel();
    ASSERT_GE(grille.rowCount(), 3);
    // Row 0 of the grid is matched with the smallest order in apres, which holds only while the
    // detail table is sorted by ration then order, as checked next.
    EXPECT_EQ(vx::formatFloat("0.000", grille.value(0, "DRA_KGMB").number()), apres.begin()->second);
    EXPECT_EQ(DmRation->RatFichierDetailRation->sortFields(), "DRA_NORAT;DRA_ORDRE");

    declencher("acRationDefaireCalcul");
    // The lines put back are still calculated ones, and nothing waits to recalculate them.
    EXPECT_FALSE(DmRation->RecalculDemande());
    EXPECT_EQ(quantitesCalculees(), avant);
    EXPECT_TRUE(cumulsAvecValeurs().empty());
    EXPECT_FALSE(actif("acRationDefaireCalcul"));

    // A second calculation from the restored lines must give the same quantities, so the saved
    // values can be compared with the first result.
    declencher("acRationCalculer");
    const std::map<int, std::string> calculees = quantitesCalculees();
    EXPECT_EQ(calculees, apres);
    // Saving must clear the modified flag set by the calculation; the reopen below reads the
    // values back from disk.
    declencher("acClasseurEnregistrer");
    EXPECT_FALSE(DmRation->RatFichierRation->ModifiedFlag);
    fermer();

    ouvrir();
    allerRation(0);
    EXPECT_EQ(quantitesCalculees(), calculees);
    for (const char* code : {"0", "1", "2", "3", "4", "5", "6"})
        EXPECT_TRUE(cumulsAvecValeurs().count(code)) << code;
    EXPECT_FALSE(actif("acRationDefaireCalcul")) << "a reopened workbook has nothing to undo";
}

// A refused ration leaves the lines as they were and offers no undo; the
// engine's own failure message is not shown a second time.
TEST_F(CalculCommand, ARefusedRationOffersNoUndo)
{
    ouvrir();
    const int onglets[] = {2, 4, 5}; // no feed line, a calculated line without values, weight 0
    for (int onglet : onglets) {
        SCOPED_TRACE(onglet);
        // A successful calculation first, so that an undo would be on offer.
        allerRation(0);
        declencher("acRationCalculer");
        ASSERT_TRUE(actif("acRationDefaireCalcul"));
        allerRation(onglet);
        // Changing the current ration must withdraw the undo offered for ration 0 before the
        // refused calculation is even tried.
        EXPECT_FALSE(actif("acRationDefaireCalcul")) << "the current ration changed";

        const std::map<int, std::string> avant = quantitesCalculees();
        // Clears the recorded dialogs so that only messages raised by this calculation are
        // counted.
        m_ui.clear();
        declencher("acRationCalculer");
        const std::string statut = m_w->Panel(2).toStdString();
        // Either refusal text is accepted in the status panel, because the three rations fail in
        // different ways.
        EXPECT_TRUE(statut == texte(100086) || statut == texte(100085)) << statut;
        EXPECT_FALSE(actif("acRationDefaireCalcul"));
        EXPECT_TRUE(actif("acRationCalculer"));
        EXPECT_EQ(quantitesCalculees(), avant);
        // At most one message with the engine's failure text may appear; a second copy would show
        // the same failure twice.
        int echecs = 0;
        for (const auto& m : m_ui.messages())
            echecs += m.text == texte(100085);
        EXPECT_LE(echecs, 1);
    }
}

// The generation item follows the one rule, ration-type exclusions included,
// whoever refreshes the menus.
TEST_F(CalculCommand, SpeciesMenusUseTheGenerationRule)
{
    ouvrir();
    struct Cas {
        int typeCalcul, typeRation;
        bool generation, deperditions, plans;
    };
    const Cas cas[] = {
        {3, 20470, true, true, false}, {3, 20305, false, true, false}, {15, 10051, false, true, false},
        {15, 30000, true, true, false}, {1, 10020, false, true, true}, {2, 10020, false, false, true},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(std::to_string(c.typeCalcul) + "/" + std::to_string(c.typeRation));
        // The two application fields are set directly and the menus refreshed by hand, so the rule
        // is tested apart from any workbook loading. For example, {3, 20305} differs from {3,
        // 20470} only by ration type, and expects the generation item hidden.
        RatApp->TypeCalcul = c.typeCalcul;
        RatApp->TypeRation = c.typeRation;
        m_w->UpdateSpeciesMenus();
        EXPECT_EQ(m_w->MenuItem("MenuGenererDesRations")->isVisible(), c.generation);
        EXPECT_EQ(m_w->MenuItem("MenuDeperditions")->isVisible(), c.deperditions);
        EXPECT_EQ(m_w->MenuItem("MenuPlanDistribution")->isVisible(), c.plans);
    }
}

// Stand-ins for the analysis and environment windows: they count the refreshes asked of them.
class FenetreAnalyseComptee : public QWidget, public IFenetreAnalyse {
public:
    // The object name is what the main window matches against the form names in the test cases
    // below.
    explicit FenetreAnalyseComptee(const char* nom) { setObjectName(QString::fromLatin1(nom)); }
    void ActualiserJauges() override { ++jauges; }
    void Actualiser() override { ++contenu; }
    // Counters for the two refresh kinds, read after the calculation and the ration change.
    int jauges = 0, contenu = 0;
};

class FenetreEnvironnementComptee : public QWidget, public IFenetreEnvironnement {
public:
    FenetreEnvironnementComptee() { setObjectName(QStringLiteral("FmEnvironnement")); }
    void ChargerEnvironnement() override { ++chargements; }
    int chargements = 0;
};

// After a calculation and after a change of ration, each open window is
// refreshed as its form name says, once.
TEST_F(CalculCommand, RefreshesTheOpenAnalysisWindowsByTheirName)
{
    ouvrir();
    allerRation(0);
    struct Cas {
        const char* nom;
        // Counts per refresh. The test causes two refreshes, a calculation and then a change of
        // ration, so FmMinerauxMajeurs expects 2 gauge refreshes and 2 content refreshes, and
        // FmConsommation expects 2 and 0.
        int jauges, contenu; // per refresh
    };
    const Cas cas[] = {
        {"FmAnalyseGlobale", 0, 1},   {"FmAnalyseEconomique", 0, 1}, {"FmIndicateursPerf", 0, 1},
        {"FmMinerauxMajeurs", 1, 1},  {"FmOligoVitamines", 1, 1},    {"FmAnalyseVelantix", 1, 1},
        {"FmConsommation", 1, 0},
    };
    std::vector<FenetreAnalyseComptee*> fenetres;
    for (const Cas& c : cas) {
        auto* f = new FenetreAnalyseComptee(c.nom);
        ZoneMDI()->addSubWindow(f)->setAttribute(Qt::WA_DeleteOnClose);
        f->show();
        fenetres.push_back(f);
    }
    auto* environnement = new FenetreEnvironnementComptee;
    ZoneMDI()->addSubWindow(environnement)->setAttribute(Qt::WA_DeleteOnClose);
    environnement->show();
    QCoreApplication::processEvents();
    FmQuantite->parentWidget()->raise();

    declencher("acRationCalculer");
    allerRation(1);
    for (std::size_t i = 0; i < fenetres.size(); ++i) {
        SCOPED_TRACE(cas[i].nom);
        EXPECT_EQ(fenetres[i]->jauges, 2 * cas[i].jauges);
        EXPECT_EQ(fenetres[i]->contenu, 2 * cas[i].contenu);
    }
    // The environment window is reloaded once per refresh, two in all.
    EXPECT_EQ(environnement->chargements, 2);
}

// An optimiser that writes nothing and reports what it was given.
class OptimiseurFactice : public IServicesOptimisation {
public:
    // The flag decides what SolutionTrouvee reports after each call, so one class covers both a
    // found and a missing solution.
    explicit OptimiseurFactice(bool reussit) : m_reussit(reussit) {}
    void OptimiserRation(double PoidsCaDig, double PoidsPDig, double PoidsMgDig) override
    {
        ++appels;
        // Records the sum of the three weights; starting poids at -1 lets EXPECT_GE(poids, 0)
        // prove that a call arrived with no negative total.
        poids = PoidsCaDig + PoidsPDig + PoidsMgDig;
        SolutionTrouvee = m_reussit;
    }
    void ProposerListeAliments() override {}
    ChoixAlimentCarte ChoisirFichierAliCarte() override { return {}; }
    void CreateCarte(const std::string&, const std::string&, const std::string&, double) override {}
    int appels = 0;
    double poids = -1;

private:
    bool m_reussit;
};

// In the optimisation view the optimiser runs first and the engine calculates
// the lines as it left them; there is nothing to undo afterwards.
TEST_F(CalculCommand, TheOptimisationViewOptimisesFirstAndOffersNoUndo)
{
    for (bool reussit : {true, false}) {
        SCOPED_TRACE(reussit);
        // A new optimiser for each pass, so appels counts only the calculation made in that pass.
        OptimiseurFactice optimiseur(reussit);
        ouvrir();
        // In place of the window's own.
        ServicesOptimisation = &optimiseur;
        struct Retrait {
            // Retrait is declared after optimiseur and is destroyed first, so the global pointer
            // is cleared before the object it points to goes away, even when an ASSERT leaves the
            // pass early.
            ~Retrait() { ServicesOptimisation = nullptr; }
        } retrait;
        allerRation(0);
        // Swapping the two panels by hand puts the quantities screen in its optimisation view; the
        // ASSERT confirms the window sees it that way.
        FmQuantite->pnClassic->setVisible(false);
        FmQuantite->pnOptimize->setVisible(true);
        ASSERT_TRUE(m_w->VueOptimisation());
        m_ui.clear();
        declencher("acRationCalculer");
        EXPECT_EQ(optimiseur.appels, 1);
        EXPECT_GE(optimiseur.poids, 0);
        EXPECT_FALSE(actif("acRationDefaireCalcul"));
        EXPECT_TRUE(actif("acRationCalculer"));
        // The status panel is empty only when the optimiser reports a solution.
        EXPECT_EQ(m_w->Panel(2).isEmpty(), reussit) << m_w->Panel(2).toStdString();
        int echecs = 0;
        for (const auto& m : m_ui.messages())
            echecs += m.text == texte(100085);
        // A failed optimisation shows the failure message exactly once; a successful one shows
        // none.
        EXPECT_EQ(echecs, reussit ? 0 : 1);
        if (reussit) {
            // Only total rows "0", "1" and "3" are checked after an optimised calculation.
            for (const char* code : {"0", "1", "3"})
                EXPECT_TRUE(cumulsAvecValeurs().count(code)) << code;
        }
        fermer();
    }
}

class Synthese : public CalculCommand {
protected:
    // The shown result rows of the current ration: label and formatted value, in order.
    static std::vector<std::pair<std::string, std::string>> attendus()
    {
        // Each tuple holds order, label code and formatted value; rows with order 0 are skipped,
        // as are labels whose atoi is below 1 (text that is not a number gives 0).
        std::vector<std::tuple<int, int, std::string>> lignes;
        auto& res = *DmRation->RatFichierResultatRation;
        for (res.first(); !res.eof(); res.next()) {
            const int ordre = res.fieldByName("RES_ORDRE").asInteger();
            const int code = std::atoi(res.fieldByName("RES_LIBELLE").asString().c_str());
            if (ordre == 0 || code < 1)
                continue;
            const auto& v = res.fieldByName("RES_VALEUR");
            lignes.emplace_back(ordre, code,
                                v.isNull() ? "" : vx::formatFloat(TCalculRation::ResultFormats[code], v.asFloat()));
        }
        // The stable sort orders rows by RES_ORDRE and keeps table order between rows of equal
        // order, so the result is the same on every run.
        std::stable_sort(lignes.begin(), lignes.end(),
                         [](const auto& a, const auto& b) { return std::get<0>(a) < std::get<0>(b); });
        std::vector<std::pair<std::string, std::string>> r;
        for (const auto& [ordre, code, valeur] : lignes)
            r.emplace_back(texte(311000 + code), valeur);
        return r;
    }
    static std::vector<std::pair<std::string, std::string>> affiches()
    {
        std::vector<std::pair<std::string, std::string>> r;
        // The label and value of each panel, in the order Panneaux returns them; compared as a
        // whole with attendus.
        for (TMvrPanelResultat* p : FmResultat->Panneaux())
            r.emplace_back(p->CritereResultat().toStdString(), p->CritereValeur().toStdString());
        return r;
    }
};

TEST_F(Synthese, ShowsTheResultsFormattedAndFollowsTheCalculation)
{
    ouvrir();
    allerRation(0);
    declencher("acRationAfficherResultat");
    ASSERT_NE(FmResultat, nullptr);
    EXPECT_TRUE(FmResultat->isVisible());
    // Floating, the results window stays above the main window.
    EXPECT_TRUE(FmResultat->windowFlags() & Qt::WindowStaysOnTopHint);
    EXPECT_TRUE(m_w->Action("acRationAfficherResultat")->isChecked());
    EXPECT_EQ(FmResultat->windowTitle().toStdString(), texte(1032));

    declencher("acRationCalculer");
    const auto voulus = attendus();
    ASSERT_GT(voulus.size(), 3u);
    EXPECT_EQ(affiches(), voulus);
    int avecValeur = 0;
    for (const auto& [libelle, valeur] : voulus)
        avecValeur += !valeur.empty();
    EXPECT_GT(avecValeur, 3);
    // Long criterion names are shown whole, in panels of one width.
    for (TMvrPanelResultat* p : FmResultat->Panneaux()) {
        EXPECT_LE(p->LibelleCritere()->width(), p->width()) << p->CritereResultat().toStdString();
        EXPECT_GE(p->LibelleCritere()->x(), 0) << p->CritereResultat().toStdString();
        EXPECT_EQ(p->width(), FmResultat->Panneaux().front()->width());
    }
    // The height is exactly what the auto-aligning panel reports as useful, with no extra margin.
    EXPECT_EQ(FmResultat->height(), FmResultat->MvrPanelAutoAlign->HauteurUtile());
    // As wide as the panels, and the caption shown whole above them.
    EXPECT_EQ(FmResultat->width(), std::max(FmResultat->MvrPanelAutoAlign->LargeurUtile(),
                                            vx::qt::widthForTitle(FmResultat->windowTitle())));

    // Another ration: the panels follow it.
    allerRation(3);
    EXPECT_EQ(affiches(), attendus());
    // A second trigger of the same action closes the window, which sets FmResultat to null and
    // unchecks the action.
    declencher("acRationAfficherResultat");
    EXPECT_EQ(FmResultat, nullptr);
    EXPECT_FALSE(m_w->Action("acRationAfficherResultat")->isChecked());
    // Closing it by the command records that it was not open and that it floated: an empty Dock,
    // with a width kept.
    EXPECT_EQ(LireIni(pos(), "Synthese", "AvecQuantite"), "Non");
    EXPECT_EQ(LireIni(pos(), "Synthese", "Dock"), "");
    EXPECT_FALSE(LireIni(pos(), "Synthese", "Width").empty());
}

TEST_F(Synthese, DocksAsThePositionFileSaysAndCollapsesTheDockOnClose)
{
    struct Cas {
        const char* dock;
        bool bas;
    };
    for (const Cas& c : {Cas{"Bas", true}, Cas{"Droite", false}}) {
        SCOPED_TRACE(c.dock);
        // Written before ouvrir, because the dock side is read from the position file when the
        // window opens.
        EcrireIni(pos(), "Synthese", "Dock", c.dock);
        ouvrir();
        declencher("acRationAfficherResultat");
        ASSERT_NE(FmResultat, nullptr);
        EXPECT_FALSE(FmResultat->isWindow());
        EXPECT_EQ(FmResultat->parentWidget(), c.bas ? FmQuantite->pnDockBottom : FmQuantite->pnDockRight);
        EXPECT_EQ(FmResultat->DockSide.toStdString(), c.dock);
        QWidget* dock = c.bas ? FmQuantite->pnDockBottom : FmQuantite->pnDockRight;
        // While the results window is docked, its dock panel must have room along the docked axis.
        EXPECT_GT(c.bas ? dock->height() : dock->width(), 0);
        // Closed by the command, it gives its dock panel's room back.
        declencher("acRationAfficherResultat");
        EXPECT_EQ(FmResultat, nullptr);
        EXPECT_EQ(c.bas ? dock->height() : dock->width(), 0);
        EXPECT_EQ(LireIni(pos(), "Synthese", "AvecQuantite"), "Non");
        declencher("acRationAfficherResultat");
        ASSERT_NE(FmResultat, nullptr);
        // Closing the workbook's windows closes it and remembers it was open.
        fermer();
        EXPECT_EQ(FmResultat, nullptr);
        EXPECT_EQ(LireIni(pos(), "Synthese", "Dock"), c.dock);
        EXPECT_EQ(LireIni(pos(), "Synthese", "AvecQuantite"), "Oui");
        // The next workbook opens with it, in the same dock.
        const std::string autre = m_root + "Autre.rat";
        // overwrite_existing is needed because the second pass of the loop copies onto the
        // Autre.rat left by the first.
        std::filesystem::copy_file(m_classeur, autre, std::filesystem::copy_options::overwrite_existing);
        ouvrir(autre);
        ASSERT_NE(FmResultat, nullptr);
        EXPECT_EQ(FmResultat->parentWidget(), c.bas ? FmQuantite->pnDockBottom : FmQuantite->pnDockRight);
        EXPECT_TRUE(m_w->Action("acRationAfficherResultat")->isChecked());
        declencher("acRationAfficherResultat");
        fermer();
        // Closing it by the command before fermer leaves AvecQuantite at "Non", so the next pass
        // starts with it closed.
        EXPECT_EQ(LireIni(pos(), "Synthese", "AvecQuantite"), "Non");
    }
}

TEST_F(Synthese, AFloatingPlaceOffTheScreenReopensCentred)
{
    const QRect e = QGuiApplication::primaryScreen()->geometry();
    EcrireIni(pos(), "Synthese", "Dock", "");
    EcrireIni(pos(), "Synthese", "Width", "200");
    // Left is 500 pixels past the primary screen's width, a position that cannot be seen.
    EcrireIni(pos(), "Synthese", "Left", std::to_string(e.width() + 500));
    EcrireIni(pos(), "Synthese", "Top", "10");
    ouvrir();
    declencher("acRationAfficherResultat");
    ASSERT_NE(FmResultat, nullptr);
    EXPECT_TRUE(FmResultat->isWindow());
    // The window must come back within the screen's horizontal range instead of at the stored
    // position.
    EXPECT_LT(FmResultat->x(), e.width());
    EXPECT_GE(FmResultat->x(), 0);
}

} // namespace
