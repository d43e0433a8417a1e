// Whole-ration edits: deleting with renumbering, moving, swapping, clearing,
// the second-currency costs, and the busy flag on failures.
#include "DmRationFixture.h"

#include <functional>
#include <map>
#include <stdexcept>

namespace {

using Paires = std::vector<std::pair<int, int>>;

// (ration number, mark) of every row of a table, whatever its filter shows;
// read through the grid rows, so the header cursor stays where it is.
Paires paires(vx::Dataset& t, const char* no, const char* marque)
{
    // The filter is lifted so that every ration's rows are read, then put back as it was. Reading
    // through viewValue leaves the table cursor where it is.
    const bool f = t.filtered();
    if (f)
        t.setFiltered(false);
    // Marks are stored either as numbers or as strings (RAT_LIBELLE, PAR_VALEUR); any other value,
    // such as a cleared field, reads as 0.
    auto entier = [](const vx::Variant& v) {
        return v.isNumber() ? int(v.number()) : v.isString() ? std::atoi(v.string().c_str()) : 0;
    };
    Paires v;
    for (int i = 0, n = t.viewRowCount(); i < n; ++i)
        v.emplace_back(entier(t.viewValue(i, t.fieldIndex(no))), entier(t.viewValue(i, t.fieldIndex(marque))));
    if (f)
        t.setFiltered(true);
    // Sorted so the comparison ignores row order.
    std::sort(v.begin(), v.end());
    return v;
}

} // namespace

class DmRationEditionTest : public DmRationTest {
protected:
    // Two parameter records of the current production, posted before any test adds a ration.
    void SetUp() override
    {
        DmRationTest::SetUp();
        parametre(*courants, "TOT1", 80, 0, "1", 1);
        parametre(*courants, "R1", 50, 1, "7", 0);
    }

    // Rations 10, 20 ... each of whose rows in the ten tables carries its number as a mark.
    void rations(int nombre)
    {
        for (int i = 0; i < nombre; ++i) {
            const int no = ajouterRation();
            // One plain line whose feed number is the ration's number.
            ligne(10, 1, 0, no);
            // Busy around the direct edits, as in ligne(), so the marks are written as given; it
            // is set back to idle before the next ration.
            dm->DefinirOccupe(true);
            auto& r = *dm->RatFichierRation;
            ASSERT_TRUE(r.edit());
            r.fieldByName("RAT_LIBELLE").setAsString(std::to_string(no));
            ASSERT_TRUE(r.post());
            for (vx::Dataset* t : std::vector<vx::Dataset*>{dm->RatFichierCumulRation.get(), dm->RatRes.get(),
                                                            dm->RatMin.get(), dm->RatMax.get(), dm->RatState.get(),
                                                            dm->RatCout.get()}) {
                // ajouterRation must already have made a row in each of these six tables; that
                // row's CRA_KGMS becomes the mark.
                ASSERT_FALSE(t->isEmpty()) << t->name();
                ASSERT_TRUE(t->edit());
                t->fieldByName("CRA_KGMS").setAsFloat(no);
                ASSERT_TRUE(t->post());
            }
            auto& res = *dm->RatFichierResultatRation;
            ASSERT_FALSE(res.isEmpty());
            ASSERT_TRUE(res.edit());
            res.fieldByName("RES_VALEUR").setAsFloat(no);
            ASSERT_TRUE(res.post());
            // The ration's parameter record carries the mark as its value.
            dm->RatFichierParamRation->SetParamValue("MARQUE", std::to_string(no), 110);
            dm->DefinirOccupe(false);
        }
    }

    // For every table, the rows' (number, mark) pairs expected from a map of
    // new number -> original ration.
    void verifier(const std::map<int, int>& attendu)
    {
        // The map iterates by ascending new number and paires() sorts too, so each table must hold
        // exactly one row per ration with the given mark. Deleting 20 of four rations expects
        // {10,10}, {20,30}, {30,40}: ration 30 is now numbered 20.
        Paires p;
        for (auto [no, origine] : attendu)
            p.emplace_back(no, origine);
        struct T { vx::Dataset* t; const char* no; const char* marque; };
        const T tables[] = {
            {dm->RatFichierRation.get(), "RAT_NORAT", "RAT_LIBELLE"},
            {dm->RatFichierDetailRation.get(), "DRA_NORAT", "DRA_NOALI"},
            {dm->RatFichierCumulRation.get(), "CRA_NORAT", "CRA_KGMS"},
            {dm->RatRes.get(), "CRA_NORAT", "CRA_KGMS"},
            {dm->RatMin.get(), "CRA_NORAT", "CRA_KGMS"},
            {dm->RatMax.get(), "CRA_NORAT", "CRA_KGMS"},
            {dm->RatState.get(), "CRA_NORAT", "CRA_KGMS"},
            {dm->RatCout.get(), "CRA_NORAT", "CRA_KGMS"},
            {dm->RatFichierResultatRation.get(), "RES_NORAT", "RES_VALEUR"},
            {dm->RatFichierParamRation.get(), "PAR_NORAT", "PAR_VALEUR"},
        };
        for (const auto& e : tables)
            EXPECT_EQ(paires(*e.t, e.no, e.marque), p) << e.t->name();
    }

    // The module ends every operation idle, every display live, the ration
    // tables filtered on the current ration.
    void verifierRepos()
    {
        EXPECT_FALSE(dm->EstOccupe());
        EXPECT_FALSE(dm->AfficherToutesLignes);
        // Controls must be enabled on every workbook table; filtering is checked only on the eight
        // per-ration tables below, not on the header or parameter tables.
        for (auto* t : tables())
            EXPECT_FALSE(t->controlsDisabled()) << t->name();
        for (vx::Dataset* t : std::vector<vx::Dataset*>{dm->RatFichierDetailRation.get(), dm->RatFichierCumulRation.get(),
                                                        dm->RatFichierResultatRation.get(), dm->RatRes.get(),
                                                        dm->RatMin.get(), dm->RatMax.get(), dm->RatState.get(),
                                                        dm->RatCout.get()})
            EXPECT_TRUE(t->filtered()) << t->name();
    }

    // The original ration the header cursor is on.
    int origineCourante() { return std::atoi(dm->RatFichierRation->fieldByName("RAT_LIBELLE").asString().c_str()); }
};

TEST_F(DmRationEditionTest, DeletingARationRenumbersEveryTable)
{
    struct Cas {
        int no, noApres;
        std::map<int, int> attendu; // new number -> original ration
        int courantOrigine;         // the ration current afterwards
    };
    // Numbers after the deleted one drop by 10, and noApres is a number from before the deletion.
    // Deleting 20 with noApres 30 leaves original 30 current, now numbered 20; deleting 40 leaves
    // 10 to 30 unchanged; noApres 0 falls back to the first header.
    const Cas cas[] = {
        {20, 30, {{10, 10}, {20, 30}, {30, 40}}, 30},
        {10, 20, {{10, 20}, {20, 30}, {30, 40}}, 20},
        {40, 30, {{10, 10}, {20, 20}, {30, 30}}, 30},
        {30, 0, {{10, 10}, {20, 20}, {30, 40}}, 10}, // nothing to show: the first header
    };
    for (const auto& c : cas) {
        SCOPED_TRACE(c.no);
        TearDown();
        SetUp();
        rations(4);
        ASSERT_TRUE(dm->SupprimerRation(c.no, c.noApres));
        verifier(c.attendu);
        EXPECT_EQ(origineCourante(), c.courantOrigine);
        EXPECT_EQ(app->NoRation, dm->RatFichierRation->fieldByName("RAT_NORAT").asInteger());
        // The detail table shows only the current ration's single line, whose feed is that
        // ration's original number.
        EXPECT_EQ(lignesVisibles().size(), 1u);
        EXPECT_EQ(dm->RatFichierDetailRation->fieldByName("DRA_NOALI").asInteger(), c.courantOrigine);
        verifierRepos();
    }
}

TEST_F(DmRationEditionTest, DeletingAnUnknownNumberChangesNothing)
{
    rations(3);
    ASSERT_TRUE(allerRation(20));
    const int modifs = int(dm->RatFichierRation->ModifiedFlag);
    // 25 and 0 match no ration, so both calls return false and leave every table, the current
    // ration and the modified flag as they were.
    EXPECT_FALSE(dm->SupprimerRation(25, 10));
    EXPECT_FALSE(dm->SupprimerRation(0, 10));
    verifier({{10, 10}, {20, 20}, {30, 30}});
    EXPECT_EQ(app->NoRation, 20);
    EXPECT_EQ(int(dm->RatFichierRation->ModifiedFlag), modifs);
    verifierRepos();
}

TEST_F(DmRationEditionTest, DeletingTheOnlyRationLeavesAnEmptyWorkbook)
{
    rations(1);
    // With nothing left, the workbook is empty and NoRation is 0; filters are not checked here.
    ASSERT_TRUE(dm->SupprimerRation(10, 0));
    verifier({});
    EXPECT_TRUE(dm->RatFichierRation->isEmpty());
    EXPECT_EQ(app->NoRation, 0);
    EXPECT_FALSE(dm->EstOccupe());
    for (auto* t : tables())
        EXPECT_FALSE(t->controlsDisabled()) << t->name();
}

TEST_F(DmRationEditionTest, DeletingAGroupDeletesItsRationsAndGoesToTheFirst)
{
    rations(4);
    ASSERT_TRUE(allerRation(40));
    // Group numbers are strings. 55 matches no ration, 20 and 30 are deleted, and 40 moves down to
    // 20; the current ration 40 is gone, so the first one becomes current.
    app->NumerosRationsGroupe = {"20", "30", "55"};
    dm->SupprimerGroupe();
    verifier({{10, 10}, {20, 40}});
    EXPECT_EQ(origineCourante(), 10);
    EXPECT_EQ(app->NoRation, 10);
    verifierRepos();
}

TEST_F(DmRationEditionTest, RenumberingMovesOneRationAndShiftsTheOthers)
{
    struct Cas {
        int de, vers;
        bool resultat;
        std::map<int, int> attendu;
    };
    // Moving 20 to 40 shifts 30 and 40 down to 20 and 30, and moving 40 to 20 shifts 20 and 30 up.
    // Moving a ration to its own number returns true and changes nothing; 35 is no ration, so that
    // move returns false.
    const Cas cas[] = {
        {20, 40, true, {{10, 10}, {40, 20}, {20, 30}, {30, 40}, {50, 50}}},
        {40, 20, true, {{10, 10}, {20, 40}, {30, 20}, {40, 30}, {50, 50}}},
        {10, 50, true, {{50, 10}, {10, 20}, {20, 30}, {30, 40}, {40, 50}}},
        {30, 30, true, {{10, 10}, {20, 20}, {30, 30}, {40, 40}, {50, 50}}},
        {35, 10, false, {{10, 10}, {20, 20}, {30, 30}, {40, 40}, {50, 50}}},
    };
    for (const auto& c : cas) {
        SCOPED_TRACE(std::to_string(c.de) + " -> " + std::to_string(c.vers));
        TearDown();
        SetUp();
        rations(5);
        ASSERT_TRUE(allerRation(20));
        EXPECT_EQ(dm->RenumeroterRation(c.de, c.vers), c.resultat);
        verifier(c.attendu);
        // The same ration stays current, under its new number; the tables keep their order.
        EXPECT_EQ(origineCourante(), 20);
        EXPECT_EQ(app->NoRation, dm->RatFichierRation->fieldByName("RAT_NORAT").asInteger());
        // The parameter table's sort is checked only when a ration actually moved.
        if (c.de != c.vers && c.resultat)
            EXPECT_EQ(dm->RatFichierParamRation->sortFields(), "PAR_NORAT;PAR_CODETYPE");
        EXPECT_EQ(dm->RatFichierDetailRation->sortFields(), "DRA_NORAT;DRA_ORDRE");
        auto& r = *dm->RatFichierRation;
        std::vector<int> ordre;
        // After any renumbering, iterating the header table yields 10 to 50 in order.
        for (r.first(); !r.eof(); r.next())
            ordre.push_back(r.fieldByName("RAT_NORAT").asInteger());
        EXPECT_EQ(ordre, (std::vector<int>{10, 20, 30, 40, 50}));
        verifierRepos();
    }
}

TEST_F(DmRationEditionTest, SwappingTwoRationsKeepsTheMovedOneCurrent)
{
    rations(4);
    ASSERT_TRUE(allerRation(30));
    // Ration 30 moves to 40 and ration 40 to 30; ration 30 stays current under its new number 40,
    // with its own line.
    ASSERT_TRUE(dm->PermuterRations(30, 40));
    verifier({{10, 10}, {20, 20}, {30, 40}, {40, 30}});
    EXPECT_EQ(app->NoRation, 40);
    EXPECT_EQ(origineCourante(), 30);
    EXPECT_EQ(dm->RatFichierDetailRation->fieldByName("DRA_NOALI").asInteger(), 30);
    verifierRepos();

    // Nothing to swap with: nothing changes.
    EXPECT_FALSE(dm->PermuterRations(40, 45));
    EXPECT_FALSE(dm->PermuterRations(40, 40));
    verifier({{10, 10}, {20, 20}, {30, 40}, {40, 30}});
    verifierRepos();
}

TEST_F(DmRationEditionTest, AFailureStillLeavesTheModuleIdleWithACurrentRation)
{
    // Where it fails: a table refusing rows, the grid layout store, or the
    // quantities screen's refresh among the closing ration-change steps.
    enum Panne { Table, Grille, Ecran };
    struct Cas {
        const char* nom;
        std::function<void(TDmRation&)> operation;
        Panne panne;
        int courant; // the ration current afterwards; -1 when not checked
    };
    // With the grid layout store failing, nothing has changed yet and ration 10 stays current; the
    // other failures still settle on the ration given here.
    const Cas cas[] = {
        {"delete", [](TDmRation& d) { d.SupprimerRation(20, 30); }, Table, 30},
        {"group", [](TDmRation& d) { d.SupprimerGroupe(); }, Table, 10},
        {"swap", [](TDmRation& d) { d.PermuterRations(20, 30); }, Table, 30},
        {"renumber", [](TDmRation& d) { d.RenumeroterRation(30, 10); }, Table, -1},
        {"delete, grid layout", [](TDmRation& d) { d.SupprimerRation(20, 30); }, Grille, 10},
        {"group, grid layout", [](TDmRation& d) { d.SupprimerGroupe(); }, Grille, 10},
        {"swap, grid layout", [](TDmRation& d) { d.PermuterRations(20, 30); }, Grille, 10},
        {"delete, screen refresh", [](TDmRation& d) { d.SupprimerRation(20, 30); }, Ecran, 20},
        {"swap, screen refresh", [](TDmRation& d) { d.PermuterRations(20, 30); }, Ecran, 30},
    };
    for (const auto& c : cas) {
        SCOPED_TRACE(c.nom);
        TearDown();
        SetUp();
        rations(3);
        ASSERT_TRUE(allerRation(10));
        // Only ration 20 is in the group for the group cases.
        app->NumerosRationsGroupe = {"20"};
        if (c.panne == Table) {
            // The ration costs table throws on any delete or post.
            dm->RatCout->MemBeforeDelete = [](vx::Dataset&) { throw std::runtime_error("disque"); };
            dm->RatCout->MemBeforePost = [](vx::Dataset&) { throw std::runtime_error("disque"); };
        }
        // The quantities screen counts as open only for the layout and refresh cases, so
        // RefreshQuantite is reached there.
        fenetre.quantite = c.panne != Table;
        fenetre.echouerLayout = c.panne == Grille;
        fenetre.echouerRefresh = c.panne == Ecran;
        // Every operation must let the runtime_error through, yet leave the module idle, every
        // table's controls enabled and the user interface not busy.
        EXPECT_THROW(c.operation(*dm), std::runtime_error);
        EXPECT_FALSE(dm->EstOccupe());
        for (auto* t : tables())
            EXPECT_FALSE(t->controlsDisabled()) << t->name();
        if (c.panne == Grille) // nothing was changed yet
            verifier({{10, 10}, {20, 20}, {30, 30}});
        // -1 skips the current-ration and idle-state checks, as in the renumber case.
        if (c.courant > 0) {
            EXPECT_EQ(app->NoRation, c.courant);
            verifierRepos();
        }
        EXPECT_FALSE(ui.busy());
        // fenetre is a fixture member that TearDown and SetUp do not rebuild, so its failure flags
        // are reset here before the next case.
        fenetre = FakeFenetre{};
    }
}

TEST_F(DmRationEditionTest, ClearingARationEmptiesItsPartsAndKeepsItsIdentity)
{
    rations(2);
    ASSERT_TRUE(allerRation(20));
    auto& r = *dm->RatFichierRation;
    ASSERT_TRUE(r.edit());
    r.fieldByName("RAT_GMQ").setAsInteger(900);
    r.fieldByName("RAT_DUREE").setAsInteger(100);
    r.fieldByName("RAT_PDSVIF").setAsFloat(500);
    r.fieldByName("RAT_COMMENT").setAsString("note");
    ASSERT_TRUE(r.post());
    ASSERT_FALSE(r.fieldByName("RAT_PDSDEB").isNull());
    // A hidden total row (order 0) and a second line with sub-lines.
    auto& cra = *dm->RatFichierCumulRation;
    ASSERT_TRUE(cra.append());
    cra.fieldByName("CRA_ORDRE").setAsInteger(0);
    cra.fieldByName("CRA_KGMS").setAsFloat(3);
    cra.fieldByName("CRA_NOMCUMUL").setAsString("cache");
    ASSERT_TRUE(cra.post());
    ligne(20, 4, 0, 99);
    dm->AfficherLignes(true);
    ligne(20, 3, 1, 98);
    dm->AfficherLignes(false);

    // The header keeps its number, label and type, while every field from RAT_GROUPNUMBER onward
    // must become null.
    dm->EffacerEnTeteRation();
    EXPECT_EQ(r.fieldByName("RAT_NORAT").asInteger(), 20);
    EXPECT_EQ(r.fieldByName("RAT_LIBELLE").asString(), "20");
    // 10020 is the ration type the fixture gives both the application and the current parameters.
    EXPECT_EQ(r.fieldByName("RAT_TYPERAT").asInteger(), 10020);
    for (int i = r.fieldIndex("RAT_GROUPNUMBER"); i < r.fieldCount(); ++i)
        EXPECT_TRUE(r.field(i).isNull()) << r.field(i).name();
    dm->EffacerLignesRation();
    dm->EffacerCumulsRation();
    dm->EffacerOptimisationRation();
    dm->EffacerResultatsRation();
    dm->AfficherLignes(true);
    // Both lines remain, each as an empty plain line; the component at 20 is gone.
    EXPECT_EQ(lignesVisibles(), (std::vector<std::pair<int, int>>{{10, 1}, {20, 1}}));
    dm->AfficherLignes(false);
    // After clearing, ration 20's cumul rows read 0, while ration 10's still carry their mark 10.
    for (auto& [no, ration] : paires(cra, "CRA_NORAT", "CRA_KGMS"))
        EXPECT_EQ(ration, no == 20 ? 0 : 10);
    cra.setFiltered(false);
    // The hidden order-0 total row survives the clearing and stays attached to ration 20.
    EXPECT_TRUE(cra.locate("CRA_NOMCUMUL", vx::Variant("cache")));
    EXPECT_EQ(cra.fieldByName("CRA_NORAT").asInteger(), 20);
    cra.setFiltered(true);
    // Each optimisation table keeps exactly one row for ration 20, with CRA_KGMS null.
    for (auto* t : dm->TablesDuClasseur().Optimisation()) {
        EXPECT_EQ(t->recordCount(), 1) << t->name();
        EXPECT_TRUE(t->fieldByName("CRA_KGMS").isNull()) << t->name();
        EXPECT_EQ(t->fieldByName("CRA_NORAT").asInteger(), 20);
    }
    EXPECT_TRUE(dm->RatFichierResultatRation->fieldByName("RES_VALEUR").isNull());
    // Ration 10 is untouched.
    ASSERT_TRUE(allerRation(10));
    EXPECT_EQ(dm->RatFichierDetailRation->fieldByName("DRA_NOALI").asInteger(), 10);
    EXPECT_EQ(dm->RatCout->fieldByName("CRA_KGMS").asInteger(), 10);
    EXPECT_EQ(dm->RatFichierResultatRation->fieldByName("RES_VALEUR").asInteger(), 10);
}

TEST_F(DmRationEditionTest, EmptyingAMissingOptimisationRowInsertsIt)
{
    rations(2);
    ASSERT_TRUE(allerRation(20));
    auto& cout = *dm->RatCout;
    // Ration 20's costs row is removed, so the filtered view is empty.
    ASSERT_TRUE(cout.remove());
    ASSERT_TRUE(cout.isEmpty());
    // On an empty view this inserts one row bound to the current ration, with every field from
    // index 2 on null.
    dm->ViderEnregistrement(cout);
    ASSERT_EQ(cout.recordCount(), 1);
    EXPECT_EQ(cout.fieldByName("CRA_NORAT").asInteger(), 20);
    for (int i = 2; i < cout.fieldCount(); ++i)
        EXPECT_TRUE(cout.field(i).isNull()) << cout.field(i).name();
}

TEST_F(DmRationEditionTest, SecondCurrencyCostsFollowTheRate)
{
    // Rate 1.5 from the first currency to the second.
    app->CoeffM1VersM2 = 1.5;
    rations(2);
    auto& l = *dm->RatFichierDetailRation;
    dm->DefinirOccupe(true);
    ASSERT_TRUE(l.edit());
    l.fieldByName("DRA_COUT1").setAsFloat(200);
    l.fieldByName("DRA_COUT2").setAsFloat(1);
    ASSERT_TRUE(l.post());
    dm->DefinirOccupe(false);
    ligne(20);
    dm->DefinirOccupe(true);
    ASSERT_TRUE(l.edit());
    l.fieldByName("DRA_COUT2").setAsFloat(7);
    ASSERT_TRUE(l.post());
    auto& cra = *dm->RatFichierCumulRation;
    ASSERT_TRUE(cra.edit());
    // A cumul cost of 10 at rate 1.5 gives the expected second-currency cost of 15.
    cra.fieldByName("CRA_COUT1").setAsFloat(10);
    ASSERT_TRUE(cra.post());
    dm->DefinirOccupe(false);
    ASSERT_TRUE(allerRation(10));
    ASSERT_TRUE(allerRation(20));

    dm->RecalculerCouts2();
    ASSERT_TRUE(l.locate("DRA_ORDRE", vx::Variant(std::int32_t(10))));
    EXPECT_DOUBLE_EQ(l.fieldByName("DRA_COUT2").asFloat(), CoutMonnaie1VersMonnaie2(200));
    ASSERT_TRUE(l.locate("DRA_ORDRE", vx::Variant(std::int32_t(20))));
    EXPECT_TRUE(l.fieldByName("DRA_COUT2").isNull());
    EXPECT_DOUBLE_EQ(cra.fieldByName("CRA_COUT2").asFloat(), 15);
    EXPECT_TRUE(l.filtered());
    EXPECT_TRUE(cra.filtered());
    // The detached events are back.
    EXPECT_TRUE(bool(l.MemBeforePost));
    EXPECT_TRUE(bool(l.fieldByName("DRA_COUT1").onValidate()));
}
