// Lines with their sub-lines: copy, cut and paste through the clipboard,
// clearing and deleting a line of each kind.
#include "DmRationFixture.h"

#include <tuple>

namespace {

// (order, kind, rank, feed) of a line.
using Ligne = std::tuple<int, int, int, int>;

// Grid selection handed to CopierLignes and CollerLignes. The test pushes bookmarks of the detail
// table into choix, NombreSelectionnees reports how many there are, AllerSelectionnee moves the
// table to one of them, and ViderSelection empties the list and counts the call.
class GrilleFactice : public TDmRation::IGrilleLignes {
public:
    explicit GrilleFactice(vx::Dataset& t) : m_t(t) {}
    // Kept in the order the test pushes them; the {40, 50, 10} copy case expects the clipboard in
    // that same order, not sorted by order.
    std::vector<vx::Bookmark> choix;
    // Tests expect one clearing per copy or paste: 1 after a copy and 2 after a copy then a paste,
    // even when nothing was selected.
    int vidages = 0;
    int NombreSelectionnees() override { return int(choix.size()); }
    // i must lie in [0, NombreSelectionnees()); the result is whether the dataset could go to that
    // bookmark.
    bool AllerSelectionnee(int i) override { return m_t.gotoBookmark(choix[std::size_t(i)]); }
    void ViderSelection() override
    {
        choix.clear();
        ++vidages;
    }
private:
    // Held by reference, so the grid must not outlive the detail table it was built on.
    vx::Dataset& m_t;
};

// Reads the current row as (order, kind, rank, feed). std::tuple compares these left to right, so
// std::sort on Ligne vectors orders by order, then kind, rank and feed, which the expected lists
// rely on.
Ligne lire(vx::Dataset& t)
{
    return {t.fieldByName("DRA_ORDRE").asInteger(), t.fieldByName("DRA_TYPE1LIGNE").asInteger(),
            t.fieldByName("DRA_TYPE2LIGNE").asInteger(), t.fieldByName("DRA_NOALI").asInteger()};
}

} // namespace

class DmRationLignesTest : public DmRationTest {
protected:
    // Appends the lines, sub-lines included, to the current ration.
    void lignes(const std::vector<Ligne>& v)
    {
        // Sub-lines are appended with every line shown; switching back off leaves
        // AfficherToutesLignes false, as attendreRepos requires.
        dm->AfficherLignes(true);
        for (const auto& [o, t1, t2, ali] : v)
            ligne(o, t1, t2, ali);
        dm->AfficherLignes(false);
    }

    // Every line of the current ration, sub-lines included, in the clipboard sort.
    std::vector<Ligne> toutes()
    {
        auto& l = *dm->RatFichierDetailRation;
        // The current sort is saved and put back on the way out, so reading every line leaves the
        // table sorted as the module left it.
        const std::string tri = l.sortFields();
        // Sorts by ration, then order, kind and rank. For order 30 of Ration this gives (30,3,1),
        // (30,3,2), (30,3,3) and then the head (30,4,0), because kind 3 sorts before kind 4; the
        // copy expectations list the rows the same way.
        l.sortOn("DRA_NORAT;DRA_ORDRE;DRA_TYPE1LIGNE;DRA_TYPE2LIGNE");
        dm->AfficherLignes(true);
        std::vector<Ligne> v;
        for (l.first(); !l.eof(); l.next())
            v.push_back(lire(l));
        dm->AfficherLignes(false);
        l.sortOn(tri);
        return v;
    }

    // Reads the clipboard rows in the clipboard's own order, unsorted. An inactive clipboard reads
    // as empty, as it does after copying an empty line.
    std::vector<Ligne> pressePapiers()
    {
        auto& c = *dm->ClipBoardRation;
        std::vector<Ligne> v;
        if (!c.active())
            return v;
        for (c.first(); !c.eof(); c.next())
            v.push_back(lire(c));
        return v;
    }

    // Moves the detail table to a row of the given order in its current view; false when no such
    // row is visible.
    bool aller(int ordre)
    {
        return dm->RatFichierDetailRation->locate("DRA_ORDRE", vx::Variant(std::int32_t(ordre)));
    }

    // EXPECT rather than ASSERT: a missing order records a failure but still returns a bookmark of
    // wherever the cursor is.
    vx::Bookmark signet(int ordre)
    {
        EXPECT_TRUE(aller(ordre));
        return dm->RatFichierDetailRation->bookmark();
    }

    // Every edit must end with the module idle, the all-lines view off, the detail table's
    // controls enabled and the user interface no longer busy.
    void attendreRepos()
    {
        EXPECT_FALSE(dm->EstOccupe());
        EXPECT_FALSE(dm->AfficherToutesLignes);
        EXPECT_FALSE(dm->RatFichierDetailRation->controlsDisabled());
        EXPECT_FALSE(ui.busy());
    }
};

// A plain feed, a three-alternative choice list, a custom feed with three
// components, a mix with two parts and a further component, an empty line.
const std::vector<Ligne> Ration = {
    {10, 1, 0, 101},
    {20, 2, 0, 201}, {20, 2, 1, 202}, {20, 2, 2, 203},
    {30, 4, 0, 0}, {30, 3, 1, 301}, {30, 3, 2, 302}, {30, 3, 3, 303},
    {40, 5, 0, 0}, {40, 6, 0, 401}, {40, 6, 1, 402}, {40, 7, 0, 403},
    {50, 1, 0, 0},
};

TEST_F(DmRationLignesTest, CopyTakesEachLineWithItsSubLines)
{
    struct Cas {
        std::vector<int> selection; // orders selected in the grid; one means the current line
        std::vector<Ligne> attendu;
    };
    // Order 50 is an empty line (feed 0), so copying it leaves the clipboard empty; a choice list,
    // custom feed or mix comes with every one of its sub-lines.
    const Cas cas[] = {
        {{50}, {}},
        {{10}, {{10, 1, 0, 101}}},
        {{30}, {{30, 3, 1, 301}, {30, 3, 2, 302}, {30, 3, 3, 303}, {30, 4, 0, 0}}},
        {{20}, {{20, 2, 0, 201}, {20, 2, 1, 202}, {20, 2, 2, 203}}},
        {{40}, {{40, 5, 0, 0}, {40, 6, 0, 401}, {40, 6, 1, 402}, {40, 7, 0, 403}}},
        // Selection order, empty lines skipped.
        {{40, 50, 10}, {{40, 5, 0, 0}, {40, 6, 0, 401}, {40, 6, 1, 402}, {40, 7, 0, 403}, {10, 1, 0, 101}}},
    };
    ajouterRation();
    lignes(Ration);
    // Snapshot taken to show that copying never alters the lines.
    const auto avant = toutes();
    for (const auto& c : cas) {
        SCOPED_TRACE(c.selection.front());
        GrilleFactice g(*dm->RatFichierDetailRation);
        // A single selected order leaves choix empty, so NombreSelectionnees is 0 and CopierLignes
        // takes the current line instead.
        if (c.selection.size() > 1)
            for (int o : c.selection)
                g.choix.push_back(signet(o));
        // The cursor starts on the first selected order, and the check below expects it back there
        // after the copy.
        ASSERT_TRUE(aller(c.selection.front()));
        dm->CopierLignes(&g);
        EXPECT_EQ(std::get<0>(lire(*dm->RatFichierDetailRation)), c.selection.front()); // back on the line
        EXPECT_EQ(pressePapiers(), c.attendu);
        EXPECT_EQ(toutes(), avant);
        EXPECT_EQ(g.vidages, 1);
        attendreRepos();
    }
}

TEST_F(DmRationLignesTest, CutLeavesAnEmptyPlainLineAtTheOrder)
{
    struct Cas {
        int ordre;
        std::vector<Ligne> pressePapiers;
    };
    const Cas cas[] = {
        {10, {{10, 1, 0, 101}}},
        {20, {{20, 2, 0, 201}, {20, 2, 1, 202}, {20, 2, 2, 203}}},
        {30, {{30, 4, 0, 0}, {30, 3, 1, 301}, {30, 3, 2, 302}, {30, 3, 3, 303}}},
        {40, {{40, 5, 0, 0}, {40, 6, 0, 401}, {40, 6, 1, 402}, {40, 7, 0, 403}}},
    };
    for (const auto& c : cas) {
        SCOPED_TRACE(c.ordre);
        // A fresh fixture for each case, so every cut starts from the full Ration in a new ration.
        TearDown();
        SetUp();
        ajouterRation();
        lignes(Ration);
        std::vector<Ligne> attendu;
        // Every other order is kept. The cut order keeps one empty plain line for each row that is
        // a plain line, or a rank-0 row of a kind other than 6 and 7. Tracing order 40: (40,5,0,0)
        // qualifies, while (40,6,0,401), (40,6,1,402) and (40,7,0,403) do not, so exactly one
        // {40,1,0,0} remains. Order 30 keeps one, for (30,4,0,0).
        for (const auto& l : toutes())
            if (std::get<0>(l) != c.ordre)
                attendu.push_back(l);
            else if (std::get<1>(l) == 1 || (std::get<2>(l) == 0 && std::get<1>(l) != 6 && std::get<1>(l) != 7))
                attendu.push_back({c.ordre, 1, 0, 0}); // the head, emptied
        // Sorted because the result is compared with toutes(), whose sort matches the tuple order
        // within one ration.
        std::sort(attendu.begin(), attendu.end());
        ASSERT_TRUE(aller(c.ordre));
        // No grid: only the current line is cut.
        dm->CouperLignes(nullptr);
        EXPECT_EQ(pressePapiers(), c.pressePapiers);
        EXPECT_EQ(toutes(), attendu);
        attendreRepos();
    }
}

TEST_F(DmRationLignesTest, CutRemovesComponentsWhateverTheirNumber)
{
    ajouterRation();
    // The components have rank 0 here rather than 1 to 3 as in Ration. The cut must still take
    // both of them, so the clipboard holds the head and the two components.
    lignes({{10, 4, 0, 0}, {10, 3, 0, 301}, {10, 3, 0, 302}});
    ASSERT_TRUE(aller(10));
    dm->CouperLignes(nullptr);
    EXPECT_EQ(toutes(), (std::vector<Ligne>{{10, 1, 0, 0}}));
    EXPECT_EQ(pressePapiers().size(), 3u);
}

TEST_F(DmRationLignesTest, PasteFillsTheFollowingLinesAndAppendsPastTheEnd)
{
    ajouterRation();
    std::vector<Ligne> quinze;
    for (int i = 1; i <= 15; ++i)
        quinze.push_back({i * 10, 1, 0, i == 3 || i == 7 ? 100 + i : 0});
    lignes(quinze);
    GrilleFactice g(*dm->RatFichierDetailRation);
    g.choix = {signet(30), signet(70)};
    dm->CopierLignes(&g);
    ASSERT_TRUE(aller(150));
    dm->CollerLignes(&g);
    const auto v = toutes();
    ASSERT_EQ(v.size(), 16u);
    EXPECT_EQ(v[14], (Ligne{150, 1, 0, 103}));
    EXPECT_EQ(v[15], (Ligne{160, 1, 0, 107}));
    EXPECT_EQ(g.vidages, 2);
    // The clipboard stays for another paste.
    EXPECT_EQ(pressePapiers().size(), 2u);
    attendreRepos();
}

TEST_F(DmRationLignesTest, PasteEmptiesEveryTargetHeadFirst)
{
    struct Cas {
        const char* nom;
        int copie;      // order copied from the source ration
        std::vector<Ligne> cible;
        int colle;      // order pasted on
        std::vector<Ligne> attendu;
    };
    // The target line's sub-lines go before the clipboard is written: the mix head at 10 loses its
    // parts 6 and 7, and the choice list loses its alternative. A single copied head leaves the
    // following line untouched.
    const Cas cas[] = {
        {"plain onto a mix head", 10, {{10, 5, 0, 0}, {10, 6, 0, 61}, {10, 7, 0, 71}, {20, 1, 0, 0}}, 10,
         {{10, 1, 0, 101}, {20, 1, 0, 0}}},
        {"plain onto a choice list", 10, {{10, 2, 0, 21}, {10, 2, 1, 22}}, 10, {{10, 1, 0, 101}}},
        {"custom feed onto an empty line", 30, {{10, 1, 0, 0}, {20, 1, 0, 9}}, 10,
         {{10, 3, 1, 301}, {10, 3, 2, 302}, {10, 3, 3, 303}, {10, 4, 0, 0}, {20, 1, 0, 9}}},
        {"mix onto the last line", 40, {{10, 1, 0, 9}}, 10,
         {{10, 5, 0, 0}, {10, 6, 0, 401}, {10, 6, 1, 402}, {10, 7, 0, 403}}},
    };
    for (const auto& c : cas) {
        SCOPED_TRACE(c.nom);
        TearDown();
        SetUp();
        ajouterRation();
        lignes(Ration);
        ASSERT_TRUE(aller(c.copie));
        // Copied in a first ration; the clipboard survives the next ajouterRation, which makes a
        // second ration current for the paste.
        dm->CopierLignes(nullptr);
        ajouterRation();
        lignes(c.cible);
        ASSERT_TRUE(aller(c.colle));
        dm->CollerLignes(nullptr);
        EXPECT_EQ(toutes(), c.attendu);
        // Pasted sub-lines take the target head's order, so every order stays a multiple of 10.
        for (const auto& l : toutes())
            EXPECT_EQ(std::get<0>(l) % 10, 0);
        attendreRepos();
    }
}

TEST_F(DmRationLignesTest, PastedHeadsOtherThanTheFirstLoseTheirSubLines)
{
    ajouterRation();
    lignes({{10, 1, 0, 11}, {20, 1, 0, 12}});
    GrilleFactice g(*dm->RatFichierDetailRation);
    g.choix = {signet(10), signet(20)};
    dm->CopierLignes(&g);
    ajouterRation();
    // Order 20 of the target is a custom feed with two components. The second pasted head replaces
    // it and the components are gone, while order 30 is untouched.
    lignes({{10, 1, 0, 0}, {20, 4, 0, 0}, {20, 3, 1, 31}, {20, 3, 2, 32}, {30, 1, 0, 5}});
    ASSERT_TRUE(aller(10));
    dm->CollerLignes(nullptr);
    EXPECT_EQ(toutes(), (std::vector<Ligne>{{10, 1, 0, 11}, {20, 1, 0, 12}, {30, 1, 0, 5}}));
}

TEST_F(DmRationLignesTest, PasteWithAnEmptyClipboardDoesNothing)
{
    ajouterRation();
    lignes({{10, 1, 0, 11}});
    ASSERT_TRUE(aller(10));
    // Before any copy the clipboard is empty, and this paste must change nothing.
    dm->CollerLignes(nullptr);
    dm->CopierLignes(nullptr);
    ajouterRation();
    ligne(10);
    ASSERT_TRUE(aller(10));
    dm->CopierLignes(nullptr); // an empty line: the clipboard is emptied, nothing copied
    dm->CollerLignes(nullptr);
    EXPECT_EQ(toutes(), (std::vector<Ligne>{{10, 1, 0, 0}}));
    attendreRepos();
}

TEST_F(DmRationLignesTest, ClearingALineOfEachKind)
{
    for (int ordre : {10, 20, 30, 40}) {
        SCOPED_TRACE(ordre);
        TearDown();
        SetUp();
        ajouterRation();
        lignes(Ration);
        std::vector<Ligne> attendu;
        for (const auto& l : toutes())
            if (std::get<0>(l) != ordre)
                attendu.push_back(l);
        // Clearing leaves one empty plain line at the order, in place of the head and all its
        // sub-lines.
        attendu.push_back({ordre, 1, 0, 0});
        std::sort(attendu.begin(), attendu.end());
        ASSERT_TRUE(aller(ordre));
        dm->EffacerLigne();
        EXPECT_EQ(toutes(), attendu);
        ASSERT_TRUE(aller(ordre));
        auto& l = *dm->RatFichierDetailRation;
        // The cleared line also gets these two option fields set, read after going back to it.
        EXPECT_TRUE(l.fieldByName("DRA_OPTIPROTTAN").asBoolean());
        EXPECT_EQ(l.fieldByName("DRA_OPTIVERSION").asString(), "0");
        attendreRepos();
    }
}

TEST_F(DmRationLignesTest, DeletingALineOfEachKindRenumbersTheRest)
{
    struct Cas {
        int ordre;
        std::vector<Ligne> attendu;
    };
    // Choice lists at both 20 and 30, so deleting 20 shows the next list keeping its alternatives
    // when it is renumbered.
    const std::vector<Ligne> ration = {
        {10, 1, 0, 101},
        {20, 2, 0, 201}, {20, 2, 1, 202},
        {30, 2, 0, 211}, {30, 2, 1, 212},
        {40, 4, 0, 0}, {40, 3, 1, 301},
        {50, 5, 0, 0}, {50, 6, 0, 401}, {50, 7, 0, 403},
    };
    // Lines after the deleted order move down by 10: deleting 40 turns the mix at 50 into 40, with
    // its parts.
    const Cas cas[] = {
        {10, {{10, 2, 0, 201}, {10, 2, 1, 202}, {20, 2, 0, 211}, {20, 2, 1, 212}, {30, 4, 0, 0}, {30, 3, 1, 301},
              {40, 5, 0, 0}, {40, 6, 0, 401}, {40, 7, 0, 403}}},
        // The next choice list keeps its alternatives.
        {20, {{10, 1, 0, 101}, {20, 2, 0, 211}, {20, 2, 1, 212}, {30, 4, 0, 0}, {30, 3, 1, 301}, {40, 5, 0, 0},
              {40, 6, 0, 401}, {40, 7, 0, 403}}},
        {40, {{10, 1, 0, 101}, {20, 2, 0, 201}, {20, 2, 1, 202}, {30, 2, 0, 211}, {30, 2, 1, 212}, {40, 5, 0, 0},
              {40, 6, 0, 401}, {40, 7, 0, 403}}},
        {50, {{10, 1, 0, 101}, {20, 2, 0, 201}, {20, 2, 1, 202}, {30, 2, 0, 211}, {30, 2, 1, 212}, {40, 4, 0, 0},
              {40, 3, 1, 301}}},
    };
    for (const auto& c : cas) {
        SCOPED_TRACE(c.ordre);
        TearDown();
        SetUp();
        ajouterRation();
        lignes(ration);
        ASSERT_TRUE(aller(c.ordre));
        dm->SupprimerLigne();
        // The cases list heads before components, for example (40,4,0,0) before (40,3,1,301) in
        // the first case; sorting puts them in the order toutes() returns.
        auto attendu = c.attendu;
        std::sort(attendu.begin(), attendu.end());
        EXPECT_EQ(toutes(), attendu);
        attendreRepos();
    }
}
