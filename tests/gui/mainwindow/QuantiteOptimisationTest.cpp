// The optimisation view of the quantities screen, driven through the main
// window's F9, the screen's keys, clicks and grids, on a workbook whose ration
// holds every line kind, bounds and constraints: the cells that refuse typing,
// the texts shown, the arrows between the stacked grids, the state colours,
// the flag toggles, F8 on a choice list, the custom-feed entry, and the
// constraints typed in the view kept through a save.
#include "core/RatApplication.h"
#include "core/Traductor.h"
#include "core/ZephraUser.h"
#include "mainwindow/forms/FmPrincipale.h"
#include "mainwindow/forms/FmQuantite.h"
#include "mainwindow/forms/FmQuantiteTextes.h"
#include "optim/ServicesOptimisation.h"
#include "platform/qt/DatasetTableModel.h"
#include "platform/qt/DbGrid.h"
#include "ration/DmRation.h"
#include "ration/RatFichierCumulRation.h"
#include "ration/RatFichierDetailRation.h"
#include "ration/RatFichierRation.h"

#include "ProgrammeFixture.h"
#include "GuiTestMain.h"

#include <QAction>
#include <QApplication>
#include <QCoreApplication>
#include <QMenu>
#include <QImage>
#include <QTest>
#include <QToolButton>

#include <fstream>
#include <map>

namespace {

using vx::qt::DbGrid;
using vx::qt::DbGridCellPaint;

// The optimisation subsystem's dialogs as the view calls them.
struct FauxOptimisation : IServicesOptimisation {
    // Does nothing, so an optimisation started by the view leaves the ration as the fixture wrote
    // it.
    void OptimiserRation(double, double, double) override {}
    // Counts calls: F7 on a line takes it from 0 to 1, and the ellipsis button on the order-40
    // alternative takes it to 2.
    void ProposerListeAliments() override { ++listes; }
    // Counts each request for a feed file and returns whatever the test stored in reponse, so one
    // test can play an empty path, a missing file and an existing one.
    ChoixAlimentCarte ChoisirFichierAliCarte() override
    {
        ++choix;
        return reponse;
    }
    void CreateCarte(const std::string& f, const std::string& type, const std::string& tarif, double facteur) override
    {
        // Records each creation as "file|type|tariff|factor"; std::to_string writes six decimals,
        // so 1.25 becomes "1.250000" and 0 becomes "0.000000", the strings the F10 checks compare
        // against.
        cartes.push_back(f + "|" + type + "|" + tarif + "|" + std::to_string(facteur));
    }
    int listes = 0, choix = 0;
    ChoixAlimentCarte reponse;
    std::vector<std::string> cartes;
};

// One detail row the fixture writes. A zero feed number and the negative bounds or values leave
// that field null rather than setting it.
struct Ligne {
    int ordre, type, type2;
    int noali; // 0: none
    const char* nom;
    bool lectureSeule;
    double uel;      // < 0: empty
    double min, max; // < 0: empty
    const char* unite;
    // Written to DRA_OPTICALC, the flag the optimisation view toggles when the user clicks it.
    bool optiCalc;
};

// One ration with every line kind the view tells apart.
const Ligne kLignes[] = {
    {10, 1, 0, 101, "Foin", false, 1.0, 2, -1, "Kg", true},
    {20, 1, 0, 202, "Blé", true, -1, -1, 3, "KG", false},
    {30, 1, 0, 0, "", false, -1, -1, -1, "Kg", false},
    {40, 2, 0, 301, "Orge", false, -1, 10, -1, "%", true},
    {40, 2, 1, 302, "Maïs", false, -1, -1, -1, "", true},
    {40, 2, 2, 303, "Avoine", false, -1, -1, -1, "", true},
    {50, 4, 0, 0, "Aliment expert", false, -1, -1, -1, "kg", true},
    {50, 3, 0, 101, "Foin", false, 1.0, -1, -1, "", false},
    {60, 5, 0, 0, "Mélange", false, -1, -1, -1, "", false},
};

// Each test opens the workbook built by workbook(). ouvrir() plugs m_optim in as the optimisation
// services, and TearDown unplugs it before the fixture, and with it m_optim, is destroyed.
class QuantiteOptimisation : public ProgrammeFixture {
protected:
    // Grants the administrator every user right, so cells that depend on a right (such as a
    // custom-feed head's values under DroitDetailAdjuvant) show their values unless a test clears
    // that right.
    void SetUp() override
    {
        ProgrammeFixture::SetUp();
        administrateur();
        RatApp->Utilisateur->DroitsUtilisateur.fill(true);
    }
    void TearDown() override
    {
        // The window closes first, while the fake services are still in place for anything it
        // calls on the way out.
        fermer();
        // Cleared only if it still points at this fixture's fake. A test may have set it to null,
        // and a pointer left at m_optim would outlive the object.
        if (ServicesOptimisation == &m_optim)
            ServicesOptimisation = nullptr;
        ProgrammeFixture::TearDown();
    }
    // The fixture workbook: one dairy-cow ration with the lines above, a
    // minimum, a maximum and the states of a past optimisation.
    std::string workbook()
    {
        // uneVache copies a dairy-cow workbook under this name, lets the lambda rewrite its
        // datasets, and the path it returns is what ouvrir opens.
        return uneVache("Optim.rat", [](TDmRation& dm) {
            auto& rat = *dm.RatFichierRation;
            // The first ration record is the one whose lines, bounds and states are replaced
            // below.
            rat.first();
            {
                // The guard is held until the closing brace, so deleting the old lines and writing
                // the new ones all happen under it.
                auto occupe = dm.Occuper();
                auto& l = *dm.RatFichierDetailRation;
                // Switched on for the rewrite and off again once the rows are written, the same
                // pairing lignesOrdre uses in the F8 test.
                dm.AfficherLignes(true);
                while (!l.isEmpty()) {
                    // Back to the first row on each pass: remove() moves the cursor, and the loop
                    // stops only when no row is left.
                    l.first();
                    EXPECT_TRUE(l.remove());
                }
                // Rows are written in array order. The three rows sharing order 40 differ only by
                // DRA_TYPE2LIGNE 0, 1 and 2, which makes them one choice list; order 50 pairs a
                // custom-feed head (kind 4) with one component (kind 3).
                for (const Ligne& d : kLignes) {
                    EXPECT_TRUE(l.append());
                    l.fieldByName("DRA_ORDRE").setAsInteger(d.ordre);
                    l.fieldByName("DRA_TYPE1LIGNE").setAsInteger(d.type);
                    l.fieldByName("DRA_TYPE2LIGNE").setAsInteger(d.type2);
                    if (d.noali)
                        l.fieldByName("DRA_NOALI").setAsInteger(d.noali);
                    l.fieldByName("DRA_NOM").setAsString(d.nom);
                    l.fieldByName("DRA_READONLY").setAsBoolean(d.lectureSeule);
                    if (d.uel >= 0)
                        l.fieldByName("DRA_UEL").setAsFloat(d.uel);
                    if (d.min >= 0)
                        l.fieldByName("DRA_OPTIQTEMIN").setAsFloat(d.min);
                    if (d.max >= 0)
                        l.fieldByName("DRA_OPTIQTEMAX").setAsFloat(d.max);
                    l.fieldByName("DRA_OPTIUNITE").setAsString(d.unite);
                    l.fieldByName("DRA_OPTICALC").setAsBoolean(d.optiCalc);
                    // The classic calculation flag starts false on every line; the classic-view
                    // click test reads the value before each click anyway.
                    l.fieldByName("DRA_CALC").setAsBoolean(false);
                    l.fieldByName("DRA_UFL").setAsFloat(0.9);
                    l.fieldByName("DRA_PDIN").setAsFloat(100);
                    l.fieldByName("DRA_COUT1").setAsFloat(150);
                    l.fieldByName("DRA_KGMS").setAsFloat(2);
                    EXPECT_TRUE(l.post());
                }
                dm.AfficherLignes(false);
            }
            // Puts a one-record dataset into editing: appends a record when it is empty, otherwise
            // edits the existing one, and returns the dataset so a field can be set on the result.
            auto ligneUnique = [](vx::Dataset& t) -> vx::Dataset& {
                if (t.isEmpty())
                    EXPECT_TRUE(t.append());
                else
                    EXPECT_TRUE(t.edit());
                return t;
            };
            // Only the fixture's bounds: none left from the source workbook that a
            // typed one would cross.
            for (vx::Dataset* t : {static_cast<vx::Dataset*>(dm.RatMin.get()), static_cast<vx::Dataset*>(dm.RatMax.get())}) {
                auto occupe = dm.Occuper();
                ligneUnique(*t);
                for (int i = 0; i < t->fieldCount(); ++i) {
                    vx::Field& f = t->field(i);
                    // Only fields of kind Data are cleared; other field kinds are left alone.
                    if (f.kind() == vx::FieldKind::Data && f.isNumeric() && f.name() != "CRA_NORAT" && f.name() != "CRA_ORDRE")
                        f.clear();
                }
                EXPECT_TRUE(t->post());
            }
            // Minimum UFL 20 and maximum PDIN 3000: the grid test reads them back, and the save
            // test checks they survive next to the typed ones.
            ligneUnique(*dm.RatMin).fieldByName("CRA_UFL").setAsFloat(20);
            EXPECT_TRUE(dm.RatMin->post());
            ligneUnique(*dm.RatMax).fieldByName("CRA_PDIN").setAsFloat(3000);
            EXPECT_TRUE(dm.RatMax->post());
            // The state codes drive the colour test: UFL 2 colours the minimum cell, PDIN 1 the
            // maximum cell, PDIE 3 neither, and KGMS 1 the side maximum grid; PDIA stays empty.
            vx::Dataset& etat = ligneUnique(*dm.RatState);
            etat.fieldByName("CRA_UFL").setAsFloat(2);
            etat.fieldByName("CRA_PDIN").setAsFloat(1);
            etat.fieldByName("CRA_PDIE").setAsFloat(3);
            etat.fieldByName("CRA_KGMS").setAsFloat(1);
            EXPECT_TRUE(dm.RatState->post());
            // The results and cost datasets get one empty record if they have none, so their grids
            // have a row 0 for the read-only checks.
            for (vx::Dataset* t : {dm.RatRes.get(), dm.RatCout.get()})
                if (t->isEmpty()) {
                    EXPECT_TRUE(t->append());
                    EXPECT_TRUE(t->post());
                }
        });
    }
    void ouvrir()
    {
        // Fatal failures inside ouvrirFenetre stop this helper here, before the services are
        // swapped.
        ASSERT_NO_FATAL_FAILURE(ouvrirFenetre(workbook()));
        // In place of the window's own, until the window goes.
        ServicesOptimisation = &m_optim;
        FmQuantite->activateWindow();
    }
    // F9 on the main window, as the user switches views.
    void vueOptimisation()
    {
        ASSERT_TRUE(m_w->Action("acRationModeOptimisation")->isEnabled());
        if (!FmQuantite->pnOptimize->isVisible())
            QTest::keyClick(m_w.get(), Qt::Key_F9);
        QCoreApplication::processEvents();
        ASSERT_TRUE(FmQuantite->pnOptimize->isVisible());
    }
    // locate stops on the first matching row in the dataset's order. For orders 40 and 50, which
    // span several rows, that is one of the rows sharing the order.
    static void aller(int ordre) { ASSERT_TRUE(t().locate("DRA_ORDRE", vx::Variant(std::int32_t(ordre)))); }
    // The view row of a line by its order (first alternative of a list).
    static int rang(DbGrid* g, int ordre)
    {
        // Walks the grid's model rows and returns the first whose DRA_ORDRE is a number equal to
        // ordre, or -1 when none is.
        for (int r = 0; r < g->gridModel().rowCount(); ++r)
            if (g->gridModel().value(r, "DRA_ORDRE").isNumber() && int(g->gridModel().value(r, "DRA_ORDRE").number()) == ordre)
                return r;
        return -1;
    }
    static std::string texteCellule(DbGrid* g, int ordre, const std::string& champ)
    {
        // Compares the displayed text, not the stored value, so translated units and markers such
        // as ">>>>" are what tests see.
        return g->gridModel().displayText(rang(g, ordre), g->columnOfField(champ)).toStdString();
    }
    static void cliquer(DbGrid* g, int ordre, const std::string& champ)
    {
        const QModelIndex i = g->gridModel().index(rang(g, ordre), g->columnOfField(champ));
        ASSERT_TRUE(i.isValid());
        // The cell is scrolled into view first; otherwise its visualRect could lie outside the
        // viewport and the click would miss it.
        g->scrollTo(i);
        QTest::mouseClick(g->viewport(), Qt::LeftButton, {}, g->visualRect(i).center());
        // Lets the click's queued handling run before the caller reads the dataset.
        QCoreApplication::processEvents();
    }

    // Kept for the fixture's whole life: ServicesOptimisation points here from ouvrir until
    // TearDown.
    FauxOptimisation m_optim;
};

TEST_F(QuantiteOptimisation, F9AndTheButtonSwitchTheViewAndItsCommands)
{
    ouvrir();
    TFmQuantite& q = *FmQuantite;
    EXPECT_TRUE(q.pnClassic->isVisible());
    EXPECT_FALSE(q.pnOptimize->isVisible());
    EXPECT_FALSE(q.MenuListeChoixAliments->menuAction()->isVisible());
    EXPECT_FALSE(q.acDetailProposerUneListe->isEnabled());

    // F9 is sent to the main window, not the screen. It must swap both panels and the main
    // window's view state, which the calculate command reads.
    QTest::keyClick(m_w.get(), Qt::Key_F9);
    EXPECT_TRUE(q.pnOptimize->isVisible());
    EXPECT_FALSE(q.pnClassic->isVisible());
    EXPECT_TRUE(m_w->VueOptimisation()) << "the calculate command reads the view";
    EXPECT_TRUE(m_w->Bouton("spGoToOptimize")->isChecked());
    EXPECT_TRUE(q.MenuListeChoixAliments->menuAction()->isVisible());
    EXPECT_TRUE(q.MenuAlimentCarte->menuAction()->isVisible());
    EXPECT_TRUE(q.MenuCreerAlimentCarte->isEnabled());
    EXPECT_TRUE(q.acDetailProposerUneListe->isEnabled());
    EXPECT_FALSE(q.Item("MenuDetailConfigurerGrille")->isVisible());
    // Exporting and printing wait for a custom-feed head with values; F8 for an alternative.
    aller(50);
    EXPECT_TRUE(q.MenuImprimeAlimentCarte->isEnabled());
    EXPECT_TRUE(q.MenuExportAlimentCarte->menuAction()->isEnabled());
    EXPECT_FALSE(q.acDetailValiderChoixAliment->isEnabled());
    // On a choice-list alternative F8 becomes available and printing a custom feed does not.
    aller(40);
    EXPECT_TRUE(q.acDetailValiderChoixAliment->isEnabled());
    EXPECT_FALSE(q.MenuImprimeAlimentCarte->isEnabled());

    // A click on the button goes back to the classic view.
    m_w->Bouton("spGoToOptimize")->click();
    EXPECT_FALSE(q.pnOptimize->isVisible());
    EXPECT_TRUE(q.pnClassic->isVisible());
    EXPECT_FALSE(m_w->VueOptimisation());
    EXPECT_FALSE(q.MenuAlimentCarte->menuAction()->isVisible());
    // Back in the classic view F8 stays off even though the current line is still an alternative.
    EXPECT_FALSE(q.acDetailValiderChoixAliment->isEnabled()) << "the alternative is still current";
    EXPECT_FALSE(q.MenuCreerAlimentCarte->isEnabled());
}

TEST_F(QuantiteOptimisation, GridsShowTheBoundsAndTheConstraintsInTheirColumns)
{
    ouvrir();
    vueOptimisation();
    TFmQuantite& q = *FmQuantite;
    // The title grid holds exactly these eleven fields in this order; DRA_KGMS at index 4 is why
    // the title-column checks select column 5 before it.
    const std::vector<std::string> titres = {"DRA_NOALI", "DRA_NOM", "DRA_READONLY", "DRA_OPTICALC",
                                             "DRA_KGMS", "DRA_KGMB", "DRA_OPTIQTEMIN", "DRA_OPTIQTEMAX",
                                             "DRA_OPTIUNITE", "DRA_OPTICOUTCONT", "DRA_OPTICOUTINT"};
    ASSERT_EQ(q.dbgAlimOptim->columnCount(), int(titres.size()));
    for (int i = 0; i < int(titres.size()); ++i)
        EXPECT_EQ(q.dbgAlimOptim->column(i).fieldName, titres[std::size_t(i)]);
    // 83 columns in each nutrient grid, the line's calcium and phosphorus under the totals per kg.
    for (DbGrid* g : {q.dbgNutriAlimOptim, q.dbgRes, q.dbgMin, q.dbgMax, q.dbgCout})
        ASSERT_EQ(g->columnCount(), 83) << g->objectName().toStdString();
    const struct {
        int colonne;
        const char* ligne;
        const char* contrainte;
    } places[] = {{0, "DRA_COUT1", "CRA_COUT1"}, {2, "DRA_UFL", "CRA_UFL"},     {10, "DRA_CATOT", "CRA_CAKG"},
                  {12, "DRA_PTOT", "CRA_PKG"},   {67, "DRA_PT", "CRA_PT"},       {68, "DRA_VAL1", "CRA_VAL1"},
                  {82, "DRA_VAL15", "CRA_VAL15"}};
    for (const auto& p : places) {
        EXPECT_EQ(q.dbgNutriAlimOptim->column(p.colonne).fieldName, p.ligne);
        for (DbGrid* g : {q.dbgRes, q.dbgMin, q.dbgMax, q.dbgCout})
            EXPECT_EQ(g->column(p.colonne).fieldName, p.contrainte);
    }
    // No title heads two columns: the calcium and phosphorus above the per-kg totals
    // take the per-kg titles.
    for (DbGrid* g : {q.dbgNutriAlimOptim, q.dbgRes}) {
        // Maps each non-blank title to the first column that uses it. emplace returns false on a
        // second use, and the message names both columns.
        std::map<QString, int> titresVus;
        for (int i = 0; i < g->columnCount(); ++i) {
            const QString t = g->column(i).title;
            if (t.trimmed().isEmpty())
                continue;
            const auto [vu, nouveau] = titresVus.emplace(t, i);
            EXPECT_TRUE(nouveau) << g->objectName().toStdString() << ": \"" << t.toStdString()
                                 << "\" heads columns " << vu->second << " and " << i;
        }
    }
    // Columns 10 and 12 take the per-kg titles, which keeps the duplicate check above passing.
    EXPECT_EQ(q.dbgNutriAlimOptim->column(10).title, quantite::titre(304096));
    EXPECT_EQ(q.dbgNutriAlimOptim->column(12).title, quantite::titre(304097));
    // The four-column side stacks have dry-matter quantity and PDINE at columns 2 and 3.
    for (DbGrid* g : {q.XDBGridRes, q.XDBGridMin, q.XDBGridMax, q.XDBGridCout}) {
        ASSERT_EQ(g->columnCount(), 4);
        EXPECT_EQ(g->column(2).fieldName, "CRA_KGCC");
        EXPECT_EQ(g->column(3).fieldName, "CRA_PDINE");
    }
    // The fixture's constraints in their grids; results and costs read-only.
    const int ufl = q.dbgMin->columnOfField("CRA_UFL");
    // Row 0 of the minimum grid shows the fixture's UFL 20 and can be edited.
    EXPECT_EQ(q.dbgMin->gridModel().value(0, "CRA_UFL").number(), 20.0);
    EXPECT_FALSE(q.dbgMin->gridModel().displayText(0, ufl).isEmpty());
    EXPECT_EQ(q.dbgMax->gridModel().value(0, "CRA_PDIN").number(), 3000.0);
    EXPECT_TRUE(q.dbgMin->gridModel().flags(q.dbgMin->gridModel().index(0, ufl)) & Qt::ItemIsEditable);
    // Column 1 of the results and cost grids, main and side, refuses editing.
    for (DbGrid* g : {q.dbgRes, q.dbgCout, q.XDBGridRes, q.XDBGridCout})
        EXPECT_FALSE(g->gridModel().flags(g->gridModel().index(0, 1)) & Qt::ItemIsEditable)
            << g->objectName().toStdString();
    // The constraint columns stand under the line columns, hidden with them.
    for (int i = 0; i < 83; ++i)
        EXPECT_EQ(q.dbgMin->column(i).visible, q.dbgNutriAlimOptim->column(i).visible) << i;
    // The cost rows come and go with the display option, both stacks together.
    for (bool afficher : {true, false}) {
        RatApp->AfficherCoutContrainte = afficher;
        // The option takes effect only through ApplyOptimColumnOptions. The side maximum grid must
        // keep the main one's height in both states so the two stacks stay aligned.
        q.ApplyOptimColumnOptions();
        EXPECT_EQ(q.dbgCout->isVisible(), afficher);
        EXPECT_EQ(q.XDBGridCout->isVisible(), afficher);
        EXPECT_EQ(q.XDBGridMax->height(), q.dbgMax->height());
    }
}

TEST_F(QuantiteOptimisation, ReadOnlyCellsFollowTheLineAndTheColumn)
{
    ouvrir();
    vueOptimisation();
    TFmQuantite& q = *FmQuantite;
    struct Cas {
        int ordre;
        const char* champ;
        bool saisie;
    };
    // Line 20 is marked read-only: only the prices and the mix columns stay open there.
    const Cas cas[] = {
        {10, "DRA_UFL", true},          {10, "DRA_COUT1", true},       {10, "DRA_AGINSATURES", false},
        {10, "DRA_AMIDSUCRE", false},   {10, "DRA_AMIDTOT", false},    {20, "DRA_UFL", false},
        {20, "DRA_PDIN", false},        {20, "DRA_COUT1", true},       {20, "DRA_AMIDTOT", false},
        {20, "DRA_NOMEL", true},        {20, "DRA_PCTMEL", true},      {20, "DRA_COUT2", true},
        {10, "DRA_PDIN", true},
    };
    int verifies = 0;
    // The cases run first on the optimisation nutrient grid, then, after F9, on the classic grid;
    // fields that are not columns of a grid are skipped.
    for (DbGrid* g : {q.dbgNutriAlimOptim, q.dbgAlimentsRation}) {
        const bool classique = g == q.dbgAlimentsRation;
        if (classique) {
            QTest::keyClick(m_w.get(), Qt::Key_F9);
            ASSERT_TRUE(q.pnClassic->isVisible());
        }
        for (const Cas& c : cas) {
            const int col = g->columnOfField(c.champ);
            if (col < 0)
                continue; // not a column of this grid
            // Shown as the column chooser would.
            if (!g->column(col).visible)
                g->setColumnVisible(col, true);
            ++verifies;
            focaliser(g);
            aller(c.ordre);
            // From another column, so that entering this one runs the rule.
            g->setSelectedColumn(col == 0 ? 1 : 0);
            g->setSelectedColumn(col);
            EXPECT_EQ(g->editing(), c.saisie) << g->objectName().toStdString() << " line " << c.ordre << " " << c.champ;
        }
    }
    // Thirteen cases on two grids give at most 26 checks; requiring 20 fails the test when a grid
    // loses most of these columns instead of passing on skipped cases.
    EXPECT_GE(verifies, 20);
    // Moving to another line applies its mark at once to the grid that has the focus.
    QTest::keyClick(m_w.get(), Qt::Key_F9);
    DbGrid* n = q.dbgNutriAlimOptim;
    focaliser(n, "DRA_UFL");
    aller(10);
    EXPECT_TRUE(n->editing());
    aller(20);
    EXPECT_FALSE(n->editing());
    EXPECT_TRUE(q.dbgAlimOptim->column(1).readOnly) << "the name of a read-only line";
    EXPECT_TRUE(q.dbgDetailTitre->column(1).readOnly);
    // A key typed there changes nothing.
    const double avant = t().fieldByName("DRA_UFL").asFloat();
    // The keys go to the grid and Return to whatever has the focus, so an editor opened anyway
    // would post "7".
    QTest::keyClicks(n, "7");
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    EXPECT_DOUBLE_EQ(t().fieldByName("DRA_UFL").asFloat(), avant);
    aller(10);
    EXPECT_FALSE(q.dbgAlimOptim->column(1).readOnly);
    QTest::keyClicks(n, "7");
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QCoreApplication::processEvents();
    EXPECT_DOUBLE_EQ(t().fieldByName("DRA_UFL").asFloat(), 7.0);

    // The title columns: every one takes typing but the read-only mark's.
    for (const char* champ : {"DRA_READONLY", "DRA_KGMS", "DRA_OPTIQTEMIN", "DRA_NOALI"}) {
        focaliser(q.dbgAlimOptim);
        // Column 4, or column 5 when the field itself is at column 4, is selected first, so
        // entering the field runs the rule; only the read-only mark refuses typing.
        q.dbgAlimOptim->setSelectedColumn(q.dbgAlimOptim->columnOfField(champ) == 4 ? 5 : 4);
        q.dbgAlimOptim->setSelectedColumn(q.dbgAlimOptim->columnOfField(champ));
        EXPECT_EQ(q.dbgAlimOptim->editing(), std::string(champ) != "DRA_READONLY") << champ;
    }
}

TEST_F(QuantiteOptimisation, TextsOfTheNumberUnitAndValueCells)
{
    ouvrir();
    vueOptimisation();
    TFmQuantite& q = *FmQuantite;
    // The translated choice text replaces an alternative's feed number in the optimisation grid,
    // and the two unit texts name the basis of a kilogram bound.
    const std::string choix = Traductor->Traduire(100177);
    const std::string ms = Traductor->Traduire(100178), brut = Traductor->Traduire(100179);
    ASSERT_FALSE(choix.empty());
    struct Cas {
        int ordre;
        std::string optim, classique, unite;
    };
    const Cas cas[] = {
        {10, "101", "101", ms},   // "Kg": a forage bounded in dry matter, the kilogram named once
        {20, "202", "202", brut}, // any case of "kg"; as fed
        {30, "", "", ""},                 // "Kg" but no bound: empty
        {40, choix, "301", "%"},          // an alternative; "%" as it is
        {50, ">>>>", ">>>>", ""},         // custom-feed head
        {60, "<<>>", "<<>>", ""},         // mix head
    };
    for (const Cas& c : cas) {
        EXPECT_EQ(texteCellule(q.dbgAlimOptim, c.ordre, "DRA_NOALI"), c.optim) << c.ordre;
        EXPECT_EQ(texteCellule(q.dbgDetailTitre, c.ordre, "DRA_NOALI"), c.classique) << c.ordre;
        EXPECT_EQ(texteCellule(q.dbgAlimOptim, c.ordre, "DRA_OPTIUNITE"), c.unite) << c.ordre;
    }
    // A custom-feed head's values stay hidden from a user without the right, its price apart.
    for (bool droit : {true, false}) {
        // SetUp granted every right, so the first pass runs with the right and the second without
        // it.
        RatApp->Utilisateur->DroitsUtilisateur[DroitDetailAdjuvant] = droit;
        for (DbGrid* g : {q.dbgNutriAlimOptim, q.dbgAlimentsRation}) {
            if (g->columnOfField("DRA_UFL") < 0)
                continue;
            EXPECT_EQ(texteCellule(g, 50, "DRA_UFL").empty(), !droit) << g->objectName().toStdString();
            EXPECT_FALSE(texteCellule(g, 10, "DRA_UFL").empty());
            if (g->columnOfField("DRA_COUT1") >= 0) {
                EXPECT_FALSE(texteCellule(g, 50, "DRA_COUT1").empty());
            }
        }
    }
}

TEST_F(QuantiteOptimisation, ArrowsMoveBetweenTheStackedGrids)
{
    ouvrir();
    vueOptimisation();
    TFmQuantite& q = *FmQuantite;
    struct Cas {
        DbGrid* de;
        Qt::Key touche;
        bool couts;
        DbGrid* vers; // where the focus ends
    };
    const Cas cas[] = {
        {q.dbgRes, Qt::Key_Down, true, q.dbgMin},       {q.dbgMin, Qt::Key_Up, true, q.dbgRes},
        {q.dbgMin, Qt::Key_Down, true, q.dbgMax},       {q.dbgMax, Qt::Key_Up, true, q.dbgMin},
        {q.dbgMax, Qt::Key_Down, true, q.dbgCout},      {q.dbgMax, Qt::Key_Down, false, q.dbgMax},
        {q.dbgCout, Qt::Key_Up, true, q.dbgMax},        {q.dbgRes, Qt::Key_Up, true, q.dbgRes},
        {q.XDBGridRes, Qt::Key_Down, true, q.XDBGridMin}, {q.XDBGridMin, Qt::Key_Up, true, q.XDBGridRes},
        {q.XDBGridMin, Qt::Key_Down, true, q.XDBGridMax}, {q.XDBGridMax, Qt::Key_Up, true, q.XDBGridMin},
        {q.XDBGridMax, Qt::Key_Down, true, q.XDBGridCout}, {q.XDBGridMax, Qt::Key_Down, false, q.XDBGridMax},
        {q.XDBGridCout, Qt::Key_Up, true, q.XDBGridMax},
    };
    for (const Cas& c : cas) {
        RatApp->AfficherCoutContrainte = c.couts;
        q.ApplyOptimColumnOptions();
        // Main grids use the PDIN column; the four-column side grids use column 2.
        const int col = c.de->columnCount() > 4 ? q.dbgRes->columnOfField("CRA_PDIN") : 2;
        focaliser(c.de);
        c.de->setSelectedColumn(col);
        // Down from the maximum grid with costs hidden, and up from the results grid, leave the
        // focus where it was.
        QTest::keyClick(c.de, c.touche);
        QCoreApplication::processEvents();
        EXPECT_EQ(QApplication::focusWidget(), c.vers)
            << c.de->objectName().toStdString() << (c.touche == Qt::Key_Up ? " up" : " down");
        // Whichever grid is reached, the selected column must be the same index as in the grid
        // left.
        EXPECT_EQ(c.vers->selectedColumn(), col) << "the same column in the grid reached";
    }
}

TEST_F(QuantiteOptimisation, StateColoursMarkTheBoundReached)
{
    ouvrir();
    vueOptimisation();
    TFmQuantite& q = *FmQuantite;
    const QColor jaune(251, 253, 151), blanc(Qt::white);
    // RatState: CRA_UFL 2 (minimum reached), CRA_PDIN 1 (maximum), CRA_PDIE 3, CRA_PDIA empty, CRA_KGMS 1.
    struct Cas {
        DbGrid* grille;
        const char* champ;
        QColor fond;
    };
    const Cas cas[] = {
        {q.dbgMin, "CRA_UFL", jaune},  {q.dbgMax, "CRA_UFL", blanc},   {q.dbgCout, "CRA_UFL", blanc},
        {q.dbgMax, "CRA_PDIN", jaune}, {q.dbgMin, "CRA_PDIN", blanc},  {q.dbgMin, "CRA_PDIE", blanc},
        {q.dbgMax, "CRA_PDIE", blanc}, {q.dbgMax, "CRA_PDIA", blanc},  {q.XDBGridMax, "CRA_KGMS", jaune},
        {q.XDBGridMin, "CRA_KGMS", blanc}, {q.XDBGridCout, "CRA_KGMS", blanc},
    };
    for (const Cas& c : cas) {
        // The paint handler must be installed; it is called directly with a grey background and
        // black text, so any other resulting colour comes from the state.
        ASSERT_TRUE(c.grille->onPaintCell);
        DbGridCellPaint p;
        p.row = 0;
        p.column = c.grille->columnOfField(c.champ);
        p.background = Qt::gray;
        p.foreground = Qt::black;
        c.grille->onPaintCell(*c.grille, p);
        EXPECT_EQ(p.background, c.fond) << c.grille->objectName().toStdString() << " " << c.champ;
        // These calls are not for the current cell, so none is bold.
        EXPECT_FALSE(p.bold);
    }
    // As drawn: the current cell keeps its state's colour under the grid's selection.
    for (const char* champ : {"CRA_UFL", "CRA_PDIN"}) {
        focaliser(q.dbgMin, champ);
        const QModelIndex i = q.dbgMin->gridModel().index(0, q.dbgMin->columnOfField(champ));
        ASSERT_TRUE(q.dbgMin->selectionModel()->isSelected(i));
        // A pixel three points inside the cell's left edge, at its vertical centre, must show the
        // state colour even though the cell is selected.
        const QImage image = q.dbgMin->viewport()->grab().toImage();
        const QRect r = q.dbgMin->visualRect(i);
        EXPECT_EQ(QColor(image.pixel(r.left() + 3, r.center().y())),
                  std::string(champ) == "CRA_UFL" ? jaune : blanc) << champ;
    }
    // The current cell of the grid that has the focus in bold red, on its state's background;
    // the current cells of the other grids as the rest.
    focaliser(q.dbgMax, "CRA_PDIN");
    for (DbGrid* g : {q.dbgMax, q.dbgMin}) {
        DbGridCellPaint courant;
        courant.row = 0;
        courant.column = g->columnOfField("CRA_PDIN");
        courant.selected = true;
        courant.foreground = Qt::black;
        g->onPaintCell(*g, courant);
        EXPECT_EQ(courant.bold, g == q.dbgMax);
        EXPECT_EQ(courant.foreground, g == q.dbgMax ? QColor(Qt::red) : QColor(Qt::black));
        EXPECT_EQ(courant.background, g == q.dbgMax ? jaune : blanc);
        EXPECT_FALSE(courant.selected);
    }
}

TEST_F(QuantiteOptimisation, ClicksToggleTheCalculationFlagsByLineKind)
{
    ouvrir();
    vueOptimisation();
    TFmQuantite& q = *FmQuantite;
    struct Cas {
        int ordre;
        bool bascule;
    };
    // Optimisation view: a line with a feed or a mix head; the edit stays open.
    for (const Cas& c : {Cas{10, true}, Cas{30, false}, Cas{50, false}, Cas{60, true}, Cas{40, true}}) {
        focaliser(q.dbgAlimOptim);
        aller(c.ordre);
        // A toggle left pending by the previous case is posted first, so avant holds the stored
        // value.
        if (t().isEditing()) {
            ASSERT_TRUE(t().post());
        }
        const vx::Variant avant = t().fieldByName("DRA_OPTICALC").value();
        cliquer(q.dbgAlimOptim, c.ordre, "DRA_OPTICALC");
        ASSERT_EQ(t().fieldByName("DRA_ORDRE").asInteger(), c.ordre);
        if (c.bascule) {
            EXPECT_EQ(t().fieldByName("DRA_OPTICALC").asBoolean(), !avant.boolean()) << c.ordre;
            EXPECT_TRUE(t().isEditing()) << "posted when the user leaves the line";
        } else {
            EXPECT_EQ(t().fieldByName("DRA_OPTICALC").value(), avant) << c.ordre;
        }
    }
    // The last toggle is posted so the next checks start from a stored record.
    if (t().isEditing()) {
        ASSERT_TRUE(t().post());
    }
    // A click elsewhere toggles nothing.
    aller(10);
    const bool optiCalc = t().fieldByName("DRA_OPTICALC").asBoolean();
    cliquer(q.dbgAlimOptim, 10, "DRA_KGMS");
    EXPECT_EQ(t().fieldByName("DRA_OPTICALC").asBoolean(), optiCalc);

    // Classic view: a custom-feed head too, posted at once.
    QTest::keyClick(m_w.get(), Qt::Key_F9);
    ASSERT_TRUE(q.pnClassic->isVisible());
    // There the head at order 50 toggles DRA_CALC too, and each change is posted at once.
    for (const Cas& c : {Cas{50, true}, Cas{30, false}, Cas{10, true}, Cas{60, true}}) {
        focaliser(q.dbgDetailTitre);
        // The comma operator moves to the line before its value is read.
        const vx::Variant avant = (aller(c.ordre), t().fieldByName("DRA_CALC").value());
        cliquer(q.dbgDetailTitre, c.ordre, "DRA_CALC");
        aller(c.ordre);
        EXPECT_FALSE(t().isEditing());
        if (c.bascule)
            EXPECT_EQ(t().fieldByName("DRA_CALC").asBoolean(), !avant.boolean()) << c.ordre;
        else
            EXPECT_EQ(t().fieldByName("DRA_CALC").value(), avant) << c.ordre;
    }
}

TEST_F(QuantiteOptimisation, F8KeepsOneAlternativeOfAChoiceList)
{
    ouvrir();
    vueOptimisation();
    TFmQuantite& q = *FmQuantite;
    // Collects (kind, feed) for every row of one order, with all lines shown during the scan and
    // the display put back after it.
    auto lignesOrdre = [](int ordre) {
        std::vector<std::pair<int, int>> v; // (kind, feed)
        DmRation->AfficherLignes(true);
        for (t().first(); !t().eof(); t().next())
            if (t().fieldByName("DRA_ORDRE").asInteger() == ordre)
                v.emplace_back(t().fieldByName("DRA_TYPE1LIGNE").asInteger(), t().fieldByName("DRA_NOALI").asInteger());
        DmRation->AfficherLignes(false);
        return v;
    };
    // Order 40 starts as three alternatives.
    ASSERT_EQ(lignesOrdre(40).size(), 3u);
    // On a plain line F8 does nothing.
    focaliser(q.dbgAlimOptim, "DRA_NOM");
    aller(10);
    QTest::keyClick(q.dbgAlimOptim, Qt::Key_F8);
    EXPECT_EQ(lignesOrdre(40).size(), 3u);

    focaliser(q.dbgAlimOptim, "DRA_NOM");
    aller(40);
    ASSERT_TRUE(q.acDetailValiderChoixAliment->isEnabled());
    QTest::keyClick(q.dbgAlimOptim, Qt::Key_F8);
    // F8 on order 40 leaves one plain line (kind 1) with feed 301, the first alternative. That
    // line keeps its minimum of 10 and its number in the feed cell, and the lines display and busy
    // state are put back.
    EXPECT_EQ(lignesOrdre(40), (std::vector<std::pair<int, int>>{{1, 301}}));
    aller(40);
    EXPECT_DOUBLE_EQ(t().fieldByName("DRA_OPTIQTEMIN").asFloat(), 10.0) << "the kept line keeps its bounds";
    EXPECT_EQ(texteCellule(q.dbgAlimOptim, 40, "DRA_NOALI"), "301");
    EXPECT_FALSE(q.acDetailValiderChoixAliment->isEnabled());
    EXPECT_FALSE(DmRation->AfficherToutesLignes);
    EXPECT_FALSE(DmRation->EstOccupe());
    // The other lines are untouched.
    EXPECT_EQ(lignesOrdre(50).size(), 2u);
}

TEST_F(QuantiteOptimisation, ChoiceListAndCustomFeedOpenTheOptimisationDialogs)
{
    ouvrir();
    vueOptimisation();
    TFmQuantite& q = *FmQuantite;
    // F7 proposes a list for the current line, then the rows selected are let go.
    focaliser(q.dbgAlimOptim, "DRA_NOM");
    aller(10);
    // A second row is selected before F7; after the list dialog the grid has no selected rows.
    q.dbgAlimOptim->selectRow(rang(q.dbgAlimOptim, 20));
    QTest::keyClick(q.dbgAlimOptim, Qt::Key_F7);
    EXPECT_EQ(m_optim.listes, 1);
    EXPECT_TRUE(q.dbgAlimOptim->selectedRows().empty());

    // F10 on a plain line: a type and tariff first; nothing without an existing feed file.
    const std::string fichier = m_root + "Fabricant.ali";
    // The file gets content so it exists on disk for the third case.
    std::ofstream(fichier) << "x";
    struct Cas {
        std::string chemin;
        bool ouvert;
    };
    // An empty path and a missing file both create no card; only the existing file does. The
    // choice dialog is asked in every case.
    for (const Cas& c : {Cas{"", false}, Cas{m_root + "Absent.ali", false}, Cas{fichier, true}}) {
        m_optim.cartes.clear();
        m_optim.reponse = {c.chemin, "Tarif B", "Vaches", 1.25};
        focaliser(q.dbgAlimOptim, "DRA_NOM");
        aller(10);
        const int choix = m_optim.choix;
        QTest::keyClick(q.dbgAlimOptim, Qt::Key_F10);
        EXPECT_EQ(m_optim.choix, choix + 1);
        if (c.ouvert)
            EXPECT_EQ(m_optim.cartes, (std::vector<std::string>{fichier + "|Vaches|Tarif B|1.250000"}));
        else
            EXPECT_TRUE(m_optim.cartes.empty()) << c.chemin;
    }
    // On a custom-feed head its components are edited, without the type choice.
    m_optim.cartes.clear();
    const int choix = m_optim.choix;
    aller(50);
    QTest::keyClick(q.dbgAlimOptim, Qt::Key_F10);
    // On the head no choice is asked, and one card is created with an empty file, type and tariff
    // and a factor of 0.
    EXPECT_EQ(m_optim.choix, choix);
    EXPECT_EQ(m_optim.cartes, (std::vector<std::string>{"|||0.000000"}));
    // The feed-number cell's button opens the editor of an alternative's list or of a custom feed.
    ASSERT_TRUE(q.dbgAlimOptim->onEllipsisClick);
    m_optim.cartes.clear();
    aller(40);
    // The ellipsis handler is called directly for column 0. On the alternative it opens the list
    // dialog, taking listes to 2; on the head it creates one card.
    q.dbgAlimOptim->onEllipsisClick(*q.dbgAlimOptim, 0);
    EXPECT_EQ(m_optim.listes, 2);
    aller(50);
    q.dbgAlimOptim->onEllipsisClick(*q.dbgAlimOptim, 0);
    EXPECT_EQ(m_optim.cartes.size(), 1u);
    // Without the optimisation subsystem nothing opens and nothing fails.
    ServicesOptimisation = nullptr;
    aller(10);
    QTest::keyClick(q.dbgAlimOptim, Qt::Key_F10);
    QTest::keyClick(q.dbgAlimOptim, Qt::Key_F7);
    ServicesOptimisation = &m_optim;
    EXPECT_EQ(m_optim.listes, 2);
}

TEST_F(QuantiteOptimisation, ConstraintsTypedInTheViewAreSavedAndReadBack)
{
    ouvrir();
    vueOptimisation();
    TFmQuantite& q = *FmQuantite;
    const std::string classeur = m_root + "Optim.rat";
    // The flag is cleared so that only the typed constraints can set it again.
    DmRation->RatFichierRation->ModifiedFlag = false;
    auto taper = [](DbGrid* g, const char* champ, const std::string& texte) {
        focaliser(g, champ);
        // The first key opens the cell's editor, which takes the others.
        QTest::keyClick(g, texte[0]);
        QTest::keyClicks(QApplication::focusWidget(), QString::fromStdString(texte.substr(1)));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QCoreApplication::processEvents();
    };
    taper(q.dbgMin, "CRA_PDIE", "1500");
    taper(q.dbgMax, "CRA_UFL", "24.5");
    taper(q.XDBGridMax, "CRA_KGMS", "22");
    EXPECT_DOUBLE_EQ(DmRation->RatMin->fieldByName("CRA_PDIE").asFloat(), 1500.0);
    EXPECT_DOUBLE_EQ(DmRation->RatMax->fieldByName("CRA_UFL").asFloat(), 24.5);
    EXPECT_DOUBLE_EQ(DmRation->RatMax->fieldByName("CRA_KGMS").asFloat(), 22.0);
    // Return posted the side maximum grid's edit.
    EXPECT_FALSE(DmRation->RatMax->isEditing());
    EXPECT_TRUE(DmRation->RatFichierRation->ModifiedFlag) << "a constraint marks the workbook modified";
    // The result grid takes no typing.
    const vx::Variant resultat = DmRation->RatRes->fieldByName("CRA_UFL").value();
    taper(q.dbgRes, "CRA_UFL", "9");
    EXPECT_EQ(DmRation->RatRes->fieldByName("CRA_UFL").value(), resultat);

    // Saving clears the modified flag.
    m_w->Action("acClasseurEnregistrer")->trigger();
    EXPECT_FALSE(DmRation->RatFichierRation->ModifiedFlag);
    m_w->close();
    // The window is closed and destroyed before a separate TDmRation reads the same file.
    m_w.reset();

    TDmRation dm;
    dm.FichierRation().NomFichier = classeur;
    ASSERT_TRUE(dm.OuvrirClasseur());
    // The bounds are read on the first ration record, the one the fixture rewrote.
    dm.RatFichierRation->first();
    EXPECT_DOUBLE_EQ(dm.RatMin->fieldByName("CRA_PDIE").asFloat(), 1500.0);
    // The fixture's minimum UFL 20 and maximum PDIN 3000 survive next to the typed values.
    EXPECT_DOUBLE_EQ(dm.RatMin->fieldByName("CRA_UFL").asFloat(), 20.0) << "the fixture's minimum kept";
    EXPECT_DOUBLE_EQ(dm.RatMax->fieldByName("CRA_UFL").asFloat(), 24.5);
    EXPECT_DOUBLE_EQ(dm.RatMax->fieldByName("CRA_PDIN").asFloat(), 3000.0);
    EXPECT_DOUBLE_EQ(dm.RatMax->fieldByName("CRA_KGMS").asFloat(), 22.0);
    dm.FermerTables();
}

} // namespace

namespace {

TEST_F(QuantiteOptimisation, AutomaticActivationOpensTheScreenInTheOptimisationView)
{
    // Set before ouvrir, so the screen opens in the optimisation view with no F9 press.
    RatApp->ActivationAutoOptim = true;
    ouvrir();
    TFmQuantite& q = *FmQuantite;
    // Opening the screen leaves the setting on.
    ASSERT_TRUE(RatApp->ActivationAutoOptim);
    EXPECT_TRUE(q.pnOptimize->isVisible());
    EXPECT_FALSE(q.pnClassic->isVisible());
    EXPECT_TRUE(m_w->Action("acRationModeOptimisation")->isChecked());
    EXPECT_TRUE(q.MenuAlimentCarte->menuAction()->isVisible());
    EXPECT_FALSE(q.Item("MenuDetailConfigurerGrille")->isVisible());
    // F9 goes back to the classic view.
    QTest::keyClick(m_w.get(), Qt::Key_F9);
    EXPECT_TRUE(q.pnClassic->isVisible());
    EXPECT_FALSE(m_w->Action("acRationModeOptimisation")->isChecked());
}

} // namespace
