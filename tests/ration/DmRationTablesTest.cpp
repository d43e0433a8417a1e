// The ration data module's tables: current ration, numbering, line filter,
// renumbering, mixes, calculated columns and the rows of a new ration.
#include "DmRationFixture.h"

#include "platform/text/NumberFormat.h"
#include "ration/ParametresCache.h"
#include "ration/RatParametres.h"

#include <algorithm>
#include <filesystem>
#include <fstream>

namespace {

// Counts the rows visible through the table's current filter by walking them, leaving the cursor
// at the end.
int compter(vx::Dataset& t)
{
    int n = 0;
    for (t.first(); !t.eof(); t.next())
        ++n;
    return n;
}

} // namespace

TEST_F(DmRationTest, NewRationsAreNumberedByTenAndStamped)
{
    // Numbers go up by 10 from 10, and each new ration becomes current in the application and in
    // the cumul and parameter tables.
    EXPECT_EQ(ajouterRation(), 10);
    EXPECT_EQ(ajouterRation(), 20);
    auto& r = *dm->RatFichierRation;
    EXPECT_EQ(r.fieldByName("RAT_ESPECE").asInteger(), 10);
    EXPECT_EQ(r.fieldByName("RAT_TYPERAT").asInteger(), 10020);
    EXPECT_EQ(r.fieldByName("RAT_CREATEUR").asString(), "DUPONT");
    EXPECT_EQ(r.fieldByName("RAT_MODIF").asString(), "DUPONT");
    // 36 characters is the hyphenated text form of a GUID.
    EXPECT_EQ(r.fieldByName("RAT_GUID").asString().size(), 36u);
    EXPECT_EQ(r.fieldByName("RAT_GROUPNUMBER").asInteger(), 0);
    // No group labels: the default label text.
    EXPECT_EQ(r.fieldByName("RAT_GROUPLIBELLE").asString(), "Undefined ID : 100134");
    EXPECT_EQ(app->NoRation, 20);
    EXPECT_EQ(dm->RatFichierCumulRation->NoRation, 20);
    EXPECT_EQ(dm->RatFichierParamRation->NoRation, 20);
}

TEST_F(DmRationTest, NumberingTakesTheHighestPlusTen)
{
    // Three rations give 10, 20 and 30; counting them would make 40 next, so the 50 expected below
    // shows that the highest number is used.
    ajouterRation();
    ajouterRation();
    ajouterRation();
    // Ration 30 becomes 40: the next one is 50.
    dm->DefinirOccupe(true);
    ASSERT_TRUE(allerRation(30));
    ASSERT_TRUE(dm->RatFichierRation->edit());
    dm->RatFichierRation->fieldByName("RAT_NORAT").setAsInteger(40);
    ASSERT_TRUE(dm->RatFichierRation->post());
    dm->DefinirOccupe(false);
    EXPECT_EQ(ajouterRation(), 50);
    // With one group label set, the new ration's label is that label instead of the default text.
    app->LibellesGroupes = {"Lot A"};
    EXPECT_EQ(ajouterRation(), 60);
    EXPECT_EQ(dm->RatFichierRation->fieldByName("RAT_GROUPLIBELLE").asString(), "Lot A");
}

TEST_F(DmRationTest, EveryTableFollowsTheCurrentRation)
{
    // Two type-80 parameters give two cumul rows per ration; of the two type-50 ones, only R1,
    // with PAR_POS 0, gives a result row.
    parametre(*courants, "TOT1", 80, 0, "1", 1);
    parametre(*courants, "TOT2", 80, 0, "2", 2);
    parametre(*courants, "R1", 50, 1, "7", 0);
    parametre(*courants, "R2", 50, 1, "8", -1);
    ajouterRation();
    ligne(10);
    ligne(20);
    ajouterRation();
    ligne(10);
    // Counters are reset so that only the change of ration below is measured.
    calcul.noRations.clear();
    fenetre.menus = 0;

    // Making ration 10 current calculates it once, refreshes the menus once and refilters every
    // table to its rows: two lines, two cumul rows, one result and one row for 10 in each
    // optimisation table.
    ASSERT_TRUE(allerRation(10));
    EXPECT_EQ(app->NoRation, 10);
    EXPECT_EQ(calcul.noRations, std::vector<int>{10});
    EXPECT_EQ(fenetre.menus, 1);
    EXPECT_EQ(compter(*dm->RatFichierDetailRation), 2);
    EXPECT_EQ(compter(*dm->RatFichierCumulRation), 2);
    EXPECT_EQ(compter(*dm->RatFichierResultatRation), 1); // PAR_POS < 0 gives no row
    for (auto* t : dm->TablesDuClasseur().Optimisation()) {
        EXPECT_EQ(compter(*t), 1) << t->name();
        EXPECT_EQ(t->fieldByName("CRA_NORAT").asInteger(), 10);
    }
    ASSERT_TRUE(allerRation(20));
    EXPECT_EQ(compter(*dm->RatFichierDetailRation), 1);
    EXPECT_EQ(dm->RatFichierDetailRation->fieldByName("DRA_NORAT").asInteger(), 20);
    // Status text and cursor come back after the change.
    ASSERT_FALSE(ui.statusTexts().empty());
    EXPECT_EQ(ui.statusTexts().back().text, "");
    EXPECT_FALSE(ui.busy());
}

TEST_F(DmRationTest, WhileBusyAChangeOnlyMovesTheNumbers)
{
    ajouterRation();
    ligne(10);
    ajouterRation();
    calcul.noRations.clear();
    fenetre.quantite = true;
    fenetre.refresh = 0;
    // Going to a ration while busy still sets NoRation to 10, but runs no calculation and no
    // refresh or layout of the window.
    dm->DefinirOccupe(true);
    ASSERT_TRUE(allerRation(10));
    dm->DefinirOccupe(false);
    EXPECT_EQ(app->NoRation, 10);
    EXPECT_TRUE(calcul.noRations.empty());
    EXPECT_EQ(fenetre.refresh, 0);
    EXPECT_EQ(fenetre.layout, 0);
    // The line filter reads the number at navigation time.
    EXPECT_EQ(compter(*dm->RatFichierDetailRation), 1);
}

TEST_F(DmRationTest, RationZeroBecomesCurrentWithoutRefiltering)
{
    // A blank ration is appended while busy, then numbered 0 outside the busy period.
    dm->DefinirOccupe(true);
    ASSERT_TRUE(dm->RatFichierRation->append());
    ASSERT_TRUE(dm->RatFichierRation->post());
    dm->DefinirOccupe(false);
    ASSERT_TRUE(dm->RatFichierRation->edit());
    dm->RatFichierRation->fieldByName("RAT_NORAT").setAsInteger(0);
    ASSERT_TRUE(dm->RatFichierRation->post());
    calcul.noRations.clear();
    // Reaching ration 0 makes it current without calculating it.
    dm->RatFichierRation->first();
    EXPECT_EQ(app->NoRation, 0);
    EXPECT_TRUE(calcul.noRations.empty());
    // The waiting cursor of the change does not stay.
    EXPECT_FALSE(ui.busy());
    EXPECT_EQ(ui.statusTexts().back().text, "");
}

TEST_F(DmRationTest, AFailingRationChangeStillRestoresTheScreens)
{
    ajouterRation();
    ajouterRation();
    fenetre.quantite = true;
    // The window's refresh throws during the change. NoRation is still set, and the module clears
    // busy, re-enables every table's controls and restores the cursor and status text.
    fenetre.echouerRefresh = true;
    EXPECT_THROW(allerRation(10), std::runtime_error);
    fenetre.echouerRefresh = false;
    EXPECT_EQ(app->NoRation, 10);
    EXPECT_FALSE(dm->EstOccupe());
    for (auto* t : tables())
        EXPECT_FALSE(t->controlsDisabled()) << t->name();
    EXPECT_FALSE(ui.busy());
    EXPECT_EQ(ui.statusTexts().back().text, "");
}

TEST_F(DmRationTest, LineFilterByKind)
{
    ajouterRation();
    // Nine lines: kinds 1 to 7, two alternatives at order 20 and one line at order 0.
    ligne(10, 1);
    ligne(20, 2, 0);
    ligne(20, 2, 1);
    ligne(30, 4);
    ligne(30, 3);
    ligne(40, 5);
    ligne(40, 6);
    ligne(40, 7);
    ligne(0, 1);
    // The normal view keeps one line per order, the four pairs listed; with all lines shown eight
    // of the nine appear, and switching back gives the same four.
    const std::vector<std::pair<int, int>> normal = {{10, 1}, {20, 2}, {30, 4}, {40, 5}};
    EXPECT_EQ(lignesVisibles(), normal);
    dm->AfficherToutesLignes = true;
    EXPECT_EQ(lignesVisibles().size(), 8u);
    dm->AfficherToutesLignes = false;
    EXPECT_EQ(lignesVisibles(), normal);
}

TEST_F(DmRationTest, NewLineDefaults)
{
    ajouterRation();
    ligne(10);
    auto& l = *dm->RatFichierDetailRation;
    EXPECT_EQ(l.fieldByName("DRA_NORAT").asInteger(), 10);
    EXPECT_TRUE(l.fieldByName("DRA_NOALI").isNull());
    EXPECT_FALSE(l.fieldByName("DRA_CALC").asBoolean());
    EXPECT_TRUE(l.fieldByName("DRA_OPTIPROTTAN").asBoolean());
    EXPECT_EQ(l.fieldByName("DRA_OPTIVERSION").asString(), "0");
    EXPECT_EQ(l.fieldByName("DRA_TYPE1LIGNE").asInteger(), 1);
}

TEST_F(DmRationTest, DeletionRenumbersKeepingSharedNumbers)
{
    ajouterRation();
    ligne(10);
    ligne(20);
    // Order 30 holds three alternatives that share one number.
    ligne(30, 2, 0);
    ligne(30, 2, 1);
    ligne(30, 2, 2);
    auto& l = *dm->RatFichierDetailRation;
    ASSERT_TRUE(l.locate("DRA_ORDRE", vx::Variant(std::int32_t(20))));
    ASSERT_TRUE(l.remove());
    EXPECT_EQ(lignesVisibles(), (std::vector<std::pair<int, int>>{{10, 1}, {20, 2}}));
    dm->AfficherToutesLignes = true;
    EXPECT_EQ(lignesVisibles(), (std::vector<std::pair<int, int>>{{10, 1}, {20, 2}, {20, 2}, {20, 2}}));
    dm->AfficherToutesLignes = false;
    EXPECT_FALSE(dm->EstOccupe());
}

TEST_F(DmRationTest, CancelledInsertRenumbers)
{
    ajouterRation();
    ligne(10);
    ligne(30);
    ligne(40, 2, 0);
    ligne(40, 2, 1);
    auto& l = *dm->RatFichierDetailRation;
    // An insert at 20, between 10 and 30, is started and then cancelled.
    ASSERT_TRUE(l.append());
    l.fieldByName("DRA_ORDRE").setAsInteger(20);
    ASSERT_TRUE(l.cancel());
    // Cancelling sets AnnulationInsertionLigne and closes the gap by tens: 30 becomes 20 and the
    // pair at 40 becomes 30.
    EXPECT_TRUE(app->AnnulationInsertionLigne);
    EXPECT_EQ(lignesVisibles(), (std::vector<std::pair<int, int>>{{10, 1}, {20, 1}, {30, 2}}));
    // The hidden alternative follows its head.
    dm->AfficherToutesLignes = true;
    EXPECT_EQ(lignesVisibles().back(), (std::pair<int, int>{30, 2}));
    dm->AfficherToutesLignes = false;
}

TEST_F(DmRationTest, MixQuantityPropagatesAfterPost)
{
    ajouterRation();
    struct L { int ordre; double pct; double pms; };
    // Three lines of mix 1 with shares 50, 30 and 20 and DRA_PMS 20, 50 and 100.
    for (L x : {L{10, 50, 20}, L{20, 30, 50}, L{30, 20, 100}}) {
        ligne(x.ordre, 1, 0, 100 + x.ordre);
        auto& l = *dm->RatFichierDetailRation;
        dm->DefinirOccupe(true);
        ASSERT_TRUE(l.edit());
        l.fieldByName("DRA_NOMEL").setAsInteger(1);
        l.fieldByName("DRA_PCTMEL").setAsFloat(x.pct);
        l.fieldByName("DRA_PMS").setAsFloat(x.pms);
        l.fieldByName("DRA_CALC").setAsBoolean(true);
        ASSERT_TRUE(l.post());
        dm->DefinirOccupe(false);
    }
    auto& l = *dm->RatFichierDetailRation;
    ASSERT_TRUE(l.locate("DRA_ORDRE", vx::Variant(std::int32_t(10))));
    ASSERT_TRUE(l.edit());
    l.fieldByName("DRA_KGMB").setAsFloat(10);
    ASSERT_TRUE(l.post());
    struct E { int ordre; double kgmb; double kgms; bool calc; };
    // A typed quantity clears DRA_CALC on every line of the mix, not only on the line edited.
    for (E e : {E{10, 10, 2, false}, E{20, 6, 3, false}, E{30, 4, 4, false}}) {
        ASSERT_TRUE(l.locate("DRA_ORDRE", vx::Variant(std::int32_t(e.ordre))));
        EXPECT_DOUBLE_EQ(l.fieldByName("DRA_KGMB").asFloat(), e.kgmb) << e.ordre;
        EXPECT_DOUBLE_EQ(l.fieldByName("DRA_KGMS").asFloat(), e.kgms) << e.ordre;
        EXPECT_EQ(l.fieldByName("DRA_CALC").asBoolean(), e.calc) << e.ordre;
    }
    // The three mix flags are all back to false once the post is done.
    EXPECT_FALSE(dm->MelangeAPropager);
    EXPECT_FALSE(dm->PropagationMelange);
    EXPECT_FALSE(dm->DecocherCalcul);
    // The edit's pending recompute ran once the post was done.
    EXPECT_FALSE(dm->RecalculDemande());
    EXPECT_EQ(calcul.distributions, 1);
}

TEST_F(DmRationTest, MixShareThatNoLongerTotalsAHundred)
{
    // Shares 50, 30, 20 with as-fed 10, 6, 4; the first line's share is retyped.
    struct Cas { double pct; double kgmb20, kgmb30; } cas[] = {
        {40, 7.5, 5},  // the others follow this line's quantity per share point
        {0, 6, 4},     // no share: nothing to scale from
        {-10, 6, 4},
    };
    for (const auto& c : cas) {
        SCOPED_TRACE(c.pct);
        // TearDown then SetUp gives each case a fresh module and fixture.
        TearDown();
        SetUp();
        ajouterRation();
        struct L { int ordre; double pct; double pms; double kgmb; };
        auto& l = *dm->RatFichierDetailRation;
        for (L x : {L{10, 50, 20, 10}, L{20, 30, 50, 6}, L{30, 20, 100, 4}}) {
            ligne(x.ordre, 1, 0, 100 + x.ordre);
            dm->DefinirOccupe(true);
            ASSERT_TRUE(l.edit());
            l.fieldByName("DRA_NOMEL").setAsInteger(1);
            l.fieldByName("DRA_PCTMEL").setAsFloat(x.pct);
            l.fieldByName("DRA_PMS").setAsFloat(x.pms);
            l.fieldByName("DRA_KGMB").setAsFloat(x.kgmb);
            l.fieldByName("DRA_KGMS").setAsFloat(x.pms * x.kgmb / 100);
            l.fieldByName("DRA_CALC").setAsBoolean(true);
            ASSERT_TRUE(l.post());
            dm->DefinirOccupe(false);
        }
        ASSERT_TRUE(l.locate("DRA_ORDRE", vx::Variant(std::int32_t(10))));
        ASSERT_TRUE(l.edit());
        l.fieldByName("DRA_PCTMEL").setAsFloat(c.pct);
        ASSERT_TRUE(l.post());
        struct E { int ordre; double kgmb; double pms; } attendu[] = {{10, 10, 20}, {20, c.kgmb20, 50}, {30, c.kgmb30, 100}};
        for (E e : attendu) {
            ASSERT_TRUE(l.locate("DRA_ORDRE", vx::Variant(std::int32_t(e.ordre))));
            EXPECT_DOUBLE_EQ(l.fieldByName("DRA_KGMB").asFloat(), e.kgmb) << e.ordre;
            EXPECT_DOUBLE_EQ(l.fieldByName("DRA_KGMS").asFloat(), e.pms * e.kgmb / 100) << e.ordre;
            // A share is not a typed quantity: the mix stays calculated.
            EXPECT_TRUE(l.fieldByName("DRA_CALC").asBoolean()) << e.ordre;
        }
        EXPECT_FALSE(dm->MelangeAPropager);
        EXPECT_FALSE(dm->PropagationMelange);
        EXPECT_FALSE(dm->DecocherCalcul);
        EXPECT_FALSE(dm->EstOccupe());
    }
}

TEST_F(DmRationTest, CalculatedColumnsOfALine)
{
    ajouterRation();
    ligne(10, 1, 0, 5);
    auto& l = *dm->RatFichierDetailRation;
    // DRA_BIOPH is null on a fresh line and gets its value only once the edit below is posted.
    EXPECT_TRUE(l.fieldByName("DRA_BIOPH").isNull());
    // The edit starts before the busy period and is posted after it; the calculated columns are
    // checked after that post.
    ASSERT_TRUE(l.edit());
    dm->DefinirOccupe(true);
    l.fieldByName("DRA_S").setAsFloat(0.2);
    l.fieldByName("DRA_AGMONO").setAsFloat(3);
    l.fieldByName("DRA_AGPOLY").setAsFloat(2);
    l.fieldByName("DRA_AG").setAsFloat(10);
    l.fieldByName("DRA_MATGRALIBRE").setAsFloat(50);
    l.fieldByName("DRA_AMIDSOLUBLE").setAsFloat(0);
    dm->DefinirOccupe(false);
    ASSERT_TRUE(l.post());
    EXPECT_DOUBLE_EQ(l.fieldByName("DRA_BIOPH").asFloat(), -12.5);
    EXPECT_DOUBLE_EQ(l.fieldByName("DRA_AGINSATURES").asFloat(), 5);
    EXPECT_DOUBLE_EQ(l.fieldByName("DRA_AGLIBRE").asFloat(), 50);
    EXPECT_DOUBLE_EQ(l.fieldByName("DRA_AGPIL").asFloat(), 10);
    EXPECT_DOUBLE_EQ(l.fieldByName("DRA_AGMIL").asFloat(), 15);
    EXPECT_TRUE(l.fieldByName("DRA_AMIDSUCRE").isNull()); // sugar empty
}

TEST_F(DmRationTest, CurrencyFormats)
{
    // Each case gives the currency's decimals, the format with that many places, and the format
    // with two more: 0 gives "0" and "0.00", 3 gives "0.000" and "0.00000".
    struct Case { int decimales; const char* a; const char* b; } cases[] = {{0, "0", "0.00"}, {3, "0.000", "0.00000"}};
    for (const auto& c : cases) {
        app->Monnaie1.NbDecimales = c.decimales;
        dm->AppliquerFormatsMonnaie();
        EXPECT_EQ(dm->RatFichierDetailRation->fieldByName("DRA_OPTICOUTINT").displayFormat(), c.a);
        EXPECT_EQ(dm->RatFichierDetailRation->fieldByName("DRA_OPTICOUTCONT").displayFormat(), c.b);
        EXPECT_EQ(dm->RatCout->field(4).displayFormat(), c.b);
    }
}

TEST_F(DmRationTest, PostingALineStampsTheRationAndRecomputesDistributionOnce)
{
    ajouterRation();
    ligne(10, 1, 0, 5);
    auto& l = *dm->RatFichierDetailRation;
    auto& r = *dm->RatFichierRation;
    // RAT_MODIF is first set to another name so that the restamp on the line's post can be seen.
    ASSERT_TRUE(r.edit());
    r.fieldByName("RAT_MODIF").setAsString("AUTRE");
    ASSERT_TRUE(r.post());
    const int actions = fenetre.actions;
    ASSERT_TRUE(l.edit());
    l.fieldByName("DRA_PMS").setAsFloat(25);
    l.fieldByName("DRA_KGMS").setAsFloat(5);
    // The post restamps the ration with the current user, updates the window's actions and runs
    // one distribution, leaving no recompute pending.
    ASSERT_TRUE(l.post());
    EXPECT_EQ(r.fieldByName("RAT_MODIF").asString(), "DUPONT");
    EXPECT_GT(fenetre.actions, actions);
    EXPECT_EQ(calcul.distributions, 1);
    EXPECT_FALSE(dm->RecalculDemande());
    EXPECT_FALSE(dm->EnMiseAJourDistribution());
}

TEST_F(DmRationTest, LignesIdentiquesComparesFeedData)
{
    ajouterRation();
    ligne(10, 1, 0, 7);
    ligne(20, 1, 0, 7);
    ligne(30, 1, 0, 8);
    // Lines with matching data compare equal, others do not, and an order with no line (90) gives
    // false.
    EXPECT_TRUE(dm->LignesIdentiques(10, 10, 10, 20));
    EXPECT_FALSE(dm->LignesIdentiques(10, 10, 10, 30));
    EXPECT_FALSE(dm->LignesIdentiques(10, 10, 10, 90));
}

// The program ends only when no production at all can be read; a production
// that fails after another one was read is reported and retried.
TEST_F(DmRationTest, EndsTheProgramOnlyWhenNoProductionCanBeRead)
{
    struct Case {
        const char* name;
        std::vector<int> readable;  // productions whose files open
        std::vector<int> rations;   // production of each ration, made current in turn
        int endings;
    };
    // The program ends, once, only when neither production can be read; one readable first
    // production avoids it, even though 20470 then fails.
    const Case cases[] = {
        {"nothing readable", {}, {10020, 20470}, 1},
        {"the first one readable", {10020}, {10020, 20470}, 0},
        {"all readable", {10020, 20470}, {10020, 20470}, 0},
    };
    for (const Case& c : cases) {
        // The files of the readable productions lie in the data folder.
        std::filesystem::remove_all(dossier + "Data");
        std::filesystem::create_directories(dossier + "Data");
        for (int type : c.readable)
            for (const char* ext : {".par", ".syr"})
                std::ofstream(dossier + "Data/RA" + std::to_string(type) + ext) << "x";
        FakeFenetre f;
        // The loader gives nullptr for any production not listed as readable, and an open, empty
        // set of that type otherwise.
        TParametresCache cache(dossier + "Data/", [&c](int type) -> std::unique_ptr<TRatParametres> {
            if (std::find(c.readable.begin(), c.readable.end(), type) == c.readable.end())
                return nullptr;
            auto t = std::make_unique<TRatParametres>();
            t->TypeRation = type;
            t->open();
            return t;
        });
        // A fresh module for each case, with its own window, so f.fin counts only this case's
        // endings.
        TDmRation module(&calcul, &f, &cache);
        // Opens whichever of these tables is not active yet, so the changes of ration can filter
        // them.
        for (vx::Dataset* t : std::initializer_list<vx::Dataset*>{
                 module.RatFichierDetailRation.get(), module.RatFichierCumulRation.get(),
                 module.RatFichierResultatRation.get(), module.RatFichierParamRation.get()})
            if (!t->active())
                t->open();
        auto& r = *module.RatFichierRation;
        for (int type : c.rations) {
            ASSERT_TRUE(r.append()) << c.name;
            if (!r.isEditing()) // the new ration is posted by its own handler
                ASSERT_TRUE(r.edit()) << c.name;
            r.fieldByName("RAT_TYPERAT").setAsInteger(type);
            ASSERT_TRUE(r.post()) << c.name;
            // Going first and then last forces a change of current ration even when the ration
            // just posted is already the last one.
            r.first();
            r.last(); // the change of current ration picks the production
        }
        EXPECT_EQ(f.fin, c.endings) << c.name;
    }
}

// Adding a ration walks the ration table for the next number; the walk is no
// change of ration, so the new ration gets the production asked for, with that
// production's total rows, whatever the rations before it.
TEST_F(DmRationTest, ANewRationTakesTheProductionAskedForNotTheLastOnes)
{
    // Both productions' files exist, so the loader is reached for each of them.
    for (int type : {10020, 20470})
        for (const char* ext : {".par", ".syr"})
            std::ofstream(dossier + "Data/RA" + std::to_string(type) + ext) << "x";
    // Each production's one total row carries its number as code.
    TParametresCache cache(dossier + "Data/", [this](int type) -> std::unique_ptr<TRatParametres> {
        auto t = std::make_unique<TRatParametres>();
        t->TypeRation = type;
        t->open();
        parametre(*t, "Objectifs", 10, 1, type == 10020 ? "1" : "3");
        parametre(*t, "CUMUL", 80, 0, std::to_string(type), 1);
        return t;
    });
    TDmRation module(&calcul, &fenetre, &cache);
    for (vx::Dataset* t : std::initializer_list<vx::Dataset*>{
             module.RatFichierDetailRation.get(), module.RatFichierCumulRation.get(), module.RatRes.get(),
             module.RatState.get(), module.RatMin.get(), module.RatMax.get(), module.RatCout.get(),
             module.RatFichierResultatRation.get(), module.RatFichierParamRation.get()})
        if (!t->active())
            t->open();
    // Alternating productions: a ration that took the production of the one before it would show
    // the other type's cumul row.
    const int types[] = {10020, 20470, 10020, 20470};
    for (int type : types) {
        app->TypeRation = type;
        module.AjouterRation();
    }
    auto& r = *module.RatFichierRation;
    auto& c = *module.RatFichierCumulRation;
    // Unfiltered so that every ration's cumul rows are seen; the filter is put back at the end.
    c.setFiltered(false);
    int i = 0;
    // Each ration, in order, must carry the type asked for and exactly one cumul row named after
    // it, for example "20470" for the second.
    for (r.first(); !r.eof(); r.next(), ++i) {
        ASSERT_LT(i, 4);
        const int no = r.fieldByName("RAT_NORAT").asInteger();
        EXPECT_EQ(r.fieldByName("RAT_TYPERAT").asInteger(), types[i]) << no;
        std::vector<std::string> codes;
        for (c.first(); !c.eof(); c.next())
            if (c.fieldByName("CRA_NORAT").asInteger() == no)
                codes.push_back(c.fieldByName("CRA_NOMCUMUL").asString());
        EXPECT_EQ(codes, std::vector<std::string>{std::to_string(types[i])}) << no;
    }
    EXPECT_EQ(i, 4);
    c.setFiltered(true);
}

// The empty lines of a new ration follow the setting: 15 when it is not a
// whole number, never fewer than 5 nor more than 50.
TEST_F(DmRationTest, ANewRationHasTheSettingsNumberOfLines)
{
    std::filesystem::create_directories(dossier + "Data");
    app->RepertoireData = dossier + "Data/";
    const struct {
        const char* reglage;
        int lignes;
    } cas[] = {{nullptr, 15}, {"7", 7}, {"abc", 15}, {"12.5", 15}, {"2", 5}, {"80", 50}};
    for (const auto& c : cas) {
        SCOPED_TRACE(c.reglage ? c.reglage : "absent");
        {
            // The file is truncated for each case and left empty when the setting is absent; the
            // inner block closes it before the ration is added.
            std::ofstream ini(dossier + "Data/Velantix.ini", std::ios::binary | std::ios::trunc);
            if (c.reglage)
                ini << "[PARAMETRES]\r\nNBLIGNESPARRATION=" << c.reglage << "\r\n";
        }
        dm->AjouterRation();
        const int no = dm->RatFichierRation->fieldByName("RAT_NORAT").asInteger();
        auto& l = *dm->RatFichierDetailRation;
        const bool filtre = l.filtered();
        // The filter is turned off so that the new ration's lines are counted whatever the view
        // shows.
        l.setFiltered(false);
        int n = 0, dernier = 0;
        for (l.first(); !l.eof(); l.next())
            if (l.fieldByName("DRA_NORAT").asInteger() == no) {
                ++n;
                dernier = std::max(dernier, l.fieldByName("DRA_ORDRE").asInteger());
            }
        l.setFiltered(filtre);
        EXPECT_EQ(n, c.lignes);
        // Lines are ordered by tens, so 7 lines end at 70 and 50 lines at 500.
        EXPECT_EQ(dernier, c.lignes * 10);
    }
}
