// Feeds into ration lines and back, and the comparison of a line with its feed.
#include "DmRationFixture.h"

#include "feeds/RatFichierAliment.h"

// SetUp opens a feed table with feeds 12 (Foin) and 13 (Orge), points RatFichierAliment at it and
// adds a ration, so each test can type a feed number into a ration line and check what is copied
// between line and feed.
class DmRationTransfert : public DmRationTest {
protected:
    void SetUp() override
    {
        DmRationTest::SetUp();
        aliments.open();
        aliment(12, "Foin", 150, 85);
        aliment(13, "Orge", 180, 87);
        // Only the table's address is stored, so the member table must stay open while the tests
        // type feed numbers. Both feeds are appended before this, so a lookup finds either.
        dm->RatFichierAliment = &aliments;
        ajouterRation();
    }

    // Appends and posts one feed. ASSERT_TRUE here only leaves this helper, so a failed append or
    // post is reported but the caller goes on.
    void aliment(int no, const char* nom, double cout1, double pms)
    {
        ASSERT_TRUE(aliments.append());
        aliments.fieldByName("ALI_NO").setAsInteger(no);
        aliments.fieldByName("ALI_NOM").setAsString(nom);
        aliments.fieldByName("ALI_COUT1").setAsFloat(cout1);
        // The second cost is a tenth of the first: Foin's 150 gives 15. A line reading DRA_COUT2
        // 15 has therefore copied it rather than converted it from DRA_COUT1.
        aliments.fieldByName("ALI_COUT2").setAsFloat(cout1 / 10);
        aliments.fieldByName("ALI_PMS").setAsFloat(pms);
        aliments.fieldByName("ALI_UEL").setAsFloat(1.1);
        // VAL3 is written as 0 while UFL is never set, so tests can tell a zero from an empty
        // field.
        aliments.fieldByName("ALI_VAL3").setAsFloat(0);
        aliments.fieldByName("ALI_OPTIMININC").setAsFloat(2);
        ASSERT_TRUE(aliments.post());
    }

    // Types a feed number into a new line and posts it.
    void saisir(int ordre, int noAli)
    {
        ligne(ordre);
        auto& l = *dm->RatFichierDetailRation;
        ASSERT_TRUE(l.edit());
        l.fieldByName("DRA_NOALI").setAsInteger(noAli);
        // Posting is what makes the feed number take effect, so the caller reads the line after
        // the post's handlers have run.
        ASSERT_TRUE(l.post());
    }

    // Feed table owned by the test; RatFichierAliment points at it from SetUp on.
    TRatFichierAliment aliments;
};

TEST_F(DmRationTransfert, TypedFeedNumberFillsTheLine)
{
    // Feed 12 is Foin with cost 150 and content 85. Its name, content, COUT2 and OPTIMININC reach
    // the line, and UFL stays null because the feed left it empty.
    saisir(10, 12);
    auto& l = *dm->RatFichierDetailRation;
    EXPECT_EQ(l.fieldByName("DRA_NOALI").asInteger(), 12);
    EXPECT_EQ(l.fieldByName("DRA_NOM").asString(), "Foin");
    EXPECT_DOUBLE_EQ(l.fieldByName("DRA_PMS").asFloat(), 85);
    EXPECT_DOUBLE_EQ(l.fieldByName("DRA_COUT2").asFloat(), 15); // copied, not converted
    EXPECT_DOUBLE_EQ(l.fieldByName("DRA_OPTIMININC").asFloat(), 2);
    EXPECT_TRUE(l.fieldByName("DRA_UFL").isNull()); // empty stays empty
    // Once a feed is typed, dry matter is filled and as-fed reads 0.
    EXPECT_FALSE(l.fieldByName("DRA_KGMS").isNull());
    EXPECT_DOUBLE_EQ(l.fieldByName("DRA_KGMB").asFloat(), 0);
    EXPECT_TRUE(l.fieldByName("DRA_CALC").asBoolean());
    EXPECT_TRUE(l.fieldByName("DRA_OPTICALC").asBoolean());
    EXPECT_EQ(l.fieldByName("DRA_TYPE1LIGNE").asInteger(), 1);
    EXPECT_TRUE(dm->LigneEgaleAliment());
}

TEST_F(DmRationTransfert, FeedHiddenByAScreenFilterStillFillsTheLine)
{
    // The filter hides feed 12 and the cursor rests on 13. Typing 12 must still find the feed, and
    // leave both the filter and the cursor as they were.
    aliments.onFilterRecord = [this](vx::Dataset&, bool& a) { a = aliments.fieldByName("ALI_NO").asInteger() != 12; };
    aliments.setFiltered(true);
    ASSERT_TRUE(aliments.locate("ALI_NO", vx::Variant(std::int32_t(13))));
    saisir(10, 12);
    EXPECT_EQ(dm->RatFichierDetailRation->fieldByName("DRA_NOM").asString(), "Foin");
    EXPECT_TRUE(aliments.filtered());
    EXPECT_EQ(aliments.fieldByName("ALI_NO").asInteger(), 13);
}

TEST_F(DmRationTransfert, UnknownFeedNumberEmptiesTheLineAndItsAlternatives)
{
    saisir(10, 12);
    auto& l = *dm->RatFichierDetailRation;
    // Make it a choice list with two alternatives.
    dm->DefinirOccupe(true);
    // The line becomes a choice head (kind 2) with the busy flag on. It then gets two alternatives
    // at the same order, and a plain line at 20 that must survive.
    ASSERT_TRUE(l.edit());
    l.fieldByName("DRA_TYPE1LIGNE").setAsInteger(2);
    ASSERT_TRUE(l.post());
    dm->DefinirOccupe(false);
    ligne(10, 2, 1, 13);
    ligne(10, 2, 2, 13);
    ligne(20, 1, 0, 13);
    ASSERT_TRUE(l.locate("DRA_ORDRE", vx::Variant(std::int32_t(10))));
    ASSERT_TRUE(l.edit());
    // 999 is neither 12 nor 13, the only feeds in the table.
    l.fieldByName("DRA_NOALI").setAsInteger(999);
    ASSERT_TRUE(l.post());
    // The line is found again by its order before reading, rather than relying on where the post
    // left the cursor.
    ASSERT_TRUE(l.locate("DRA_ORDRE", vx::Variant(std::int32_t(10))));
    EXPECT_TRUE(l.fieldByName("DRA_NOALI").isNull());
    EXPECT_TRUE(l.fieldByName("DRA_NOM").isNull());
    EXPECT_FALSE(l.fieldByName("DRA_CALC").asBoolean());
    // The head went back to a plain line with no feed and no calculation, and both alternatives at
    // 10 were removed: only (10,1) and (20,1) are listed.
    EXPECT_EQ(l.fieldByName("DRA_TYPE1LIGNE").asInteger(), 1);
    // The show-all flag is on only around the listing and then put back.
    dm->AfficherToutesLignes = true;
    EXPECT_EQ(lignesVisibles(), (std::vector<std::pair<int, int>>{{10, 1}, {20, 1}}));
    dm->AfficherToutesLignes = false;
    EXPECT_FALSE(dm->EstOccupe());
}

// A number no feed file holds, typed on an empty line or on a fed one: the line
// ends empty, number included, and the user is told once; an empty number, or
// a known one, says nothing.
TEST_F(DmRationTransfert, UnknownFeedNumberIsToldAndLeavesAnEmptyLine)
{
    // Per case: a trace name, the line's feed before, the value typed, the feed expected after,
    // and the number of messages.
    struct Cas {
        const char* nom;
        int aliment; // the line's feed before the typing, 0 for none
        vx::Variant saisie;
        int attendu;  // the line's feed after the post, 0 for none
        std::size_t messages;
    } cas[] = {
        {"unknown number on an empty line", 0, vx::Variant(std::int32_t(700)), 0, 1},
        {"unknown number on a fed line", 12, vx::Variant(std::int32_t(700)), 0, 1},
        {"known number", 0, vx::Variant(std::int32_t(13)), 13, 0},
        {"number cleared", 12, vx::Variant(), 0, 0},
    };
    // Orders run 20, 30, 40, 50, so each case works on a line no earlier case touched.
    int ordre = 10;
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.nom);
        ordre += 10;
        if (c.aliment)
            saisir(ordre, c.aliment);
        else
            ligne(ordre);
        // Messages are cleared so the count below holds only what this typed value caused.
        ui.clear();
        auto& l = *dm->RatFichierDetailRation;
        ASSERT_TRUE(l.edit());
        l.fieldByName("DRA_NOALI").setValue(c.saisie);
        ASSERT_TRUE(l.post());
        ASSERT_TRUE(l.locate("DRA_ORDRE", vx::Variant(std::int32_t(ordre))));
        // A null number reads as 0, which is why 0 in attendu means no feed; the null checks that
        // follow make the difference.
        EXPECT_EQ(l.fieldByName("DRA_NOALI").asInteger(), c.attendu);
        EXPECT_EQ(l.fieldByName("DRA_NOALI").isNull(), c.attendu == 0);
        EXPECT_EQ(l.fieldByName("DRA_NOM").isNull(), c.attendu == 0);
        EXPECT_EQ(l.fieldByName("DRA_TYPE1LIGNE").asInteger(), 1);
        // ASSERT, so entry 0 is never read when no message was recorded.
        ASSERT_EQ(ui.messages().size(), c.messages);
        if (c.messages)
            EXPECT_EQ(ui.messages()[0].type, vx::ui::Error);
        EXPECT_FALSE(dm->EstOccupe());
    }
}

TEST_F(DmRationTransfert, FeedTypedOnAHeadTakesItsSubLinesAway)
{
    // (kind of the head at 20, kinds of its sub-lines); a plain line at 10 and 30 each.
    struct Cas { int tete; std::vector<std::pair<int, int>> sousLignes; } cas[] = {
        {2, {{2, 1}, {2, 2}}},
        {4, {{3, 0}, {3, 1}}},
        {5, {{6, 0}, {6, 1}, {7, 0}}},
    };
    for (const auto& c : cas) {
        SCOPED_TRACE(c.tete);
        // Each case rebuilds the setup, so no line from the previous case remains.
        TearDown();
        SetUp();
        ligne(10, 1, 0, 13);
        // Only the kind-2 head carries a feed (13) before the typing; the other heads have none.
        ligne(20, c.tete, 0, c.tete == 2 ? 13 : 0);
        for (auto [type1, type2] : c.sousLignes)
            ligne(20, type1, type2, 13);
        ligne(30, 1, 0, 13);
        auto& l = *dm->RatFichierDetailRation;
        ASSERT_TRUE(l.locate("DRA_ORDRE", vx::Variant(std::int32_t(20))));
        ASSERT_TRUE(l.edit());
        // Typing feed 12 on the head, whatever its kind, removes its sub-lines and leaves a plain
        // line. Every case therefore ends with three kind-1 lines at 10, 20 and 30.
        l.fieldByName("DRA_NOALI").setAsInteger(12);
        ASSERT_TRUE(l.post());
        dm->AfficherToutesLignes = true;
        EXPECT_EQ(lignesVisibles(), (std::vector<std::pair<int, int>>{{10, 1}, {20, 1}, {30, 1}}));
        dm->AfficherToutesLignes = false;
        ASSERT_TRUE(l.locate("DRA_ORDRE", vx::Variant(std::int32_t(20))));
        EXPECT_EQ(l.fieldByName("DRA_NOM").asString(), "Foin");
        EXPECT_FALSE(dm->EstOccupe());
    }
}

TEST_F(DmRationTransfert, AbandonedUnknownFeedNumberKeepsTheChoiceList)
{
    // A choice list at 10 with one alternative, a plain line at 20.
    ligne(10, 2, 0, 12);
    ligne(10, 2, 1, 13);
    ligne(20, 1, 0, 13);
    auto& l = *dm->RatFichierDetailRation;
    // The unknown number is abandoned. The next post then happens either in the same ration, or in
    // a new one from ajouterRation that holds its own choice list.
    struct Cas { const char* nom; bool autreRation; } cas[] = {{"next post in the ration", false},
                                                             {"next post in another ration", true}};
    for (const auto& c : cas) {
        SCOPED_TRACE(c.nom);
        ASSERT_TRUE(l.locate("DRA_ORDRE", vx::Variant(std::int32_t(10))));
        ASSERT_TRUE(l.edit());
        l.fieldByName("DRA_NOALI").setAsInteger(999);
        ASSERT_TRUE(l.cancel());
        if (c.autreRation) {
            ajouterRation();
            ligne(10, 2, 0, 12);
            ligne(10, 2, 1, 13);
        }
        // Any later post leaves the list and its alternative alone.
        ASSERT_TRUE(l.locate("DRA_ORDRE", vx::Variant(std::int32_t(c.autreRation ? 10 : 20))));
        ASSERT_TRUE(l.edit());
        // Any field edit will do; 3 kg only causes a post.
        l.fieldByName("DRA_KGMB").setAsFloat(3);
        ASSERT_TRUE(l.post());
        dm->AfficherToutesLignes = true;
        // The head and alternative at 10 are still listed, plus the line at 20 in the first case,
        // so the abandoned number left no removal pending.
        EXPECT_EQ(lignesVisibles(), (c.autreRation ? std::vector<std::pair<int, int>>{{10, 2}, {10, 2}}
                                                   : std::vector<std::pair<int, int>>{{10, 2}, {10, 2}, {20, 1}}));
        dm->AfficherToutesLignes = false;
    }
}

TEST_F(DmRationTransfert, LineWrittenBackToItsFeed)
{
    saisir(10, 12);
    auto& l = *dm->RatFichierDetailRation;
    ASSERT_TRUE(l.edit());
    // The busy flag is on while these four fields are written, so no handler derives other values
    // from them.
    dm->DefinirOccupe(true);
    l.fieldByName("DRA_UFL").setAsFloat(0.7);
    l.fieldByName("DRA_NOM").setAsString("Foin du lot");
    l.fieldByName("DRA_COUT2").setAsFloat(99);
    l.fieldByName("DRA_OPTIMININC").setAsFloat(5);
    dm->DefinirOccupe(false);
    ASSERT_TRUE(l.post());
    EXPECT_FALSE(dm->LigneEgaleAliment());

    ASSERT_TRUE(aliments.locate("ALI_NO", vx::Variant(std::int32_t(12))));
    // Copying into a feed record that is not being edited throws DatasetError.
    EXPECT_THROW(dm->CopierLigneVersAliment(aliments, l), vx::DatasetError);
    ASSERT_TRUE(aliments.edit());
    dm->CopierLigneVersAliment(aliments, l);
    ASSERT_TRUE(aliments.post());
    EXPECT_DOUBLE_EQ(aliments.fieldByName("ALI_UFL").asFloat(), 0.7);
    EXPECT_EQ(aliments.fieldByName("ALI_NOM").asString(), "Foin du lot");
    // COUT2 keeps 15 and OPTIMININC keeps 2, so these are not copied back from the line, unlike
    // UFL and the name.
    EXPECT_DOUBLE_EQ(aliments.fieldByName("ALI_COUT2").asFloat(), 15);
    EXPECT_DOUBLE_EQ(aliments.fieldByName("ALI_OPTIMININC").asFloat(), 2);
}

TEST_F(DmRationTransfert, LineEqualsFeed)
{
    // Comparison is exact: 150.0000001 differs from 150, empty differs from 0, and case counts.
    // The flags, linked file and minimum increment are skipped. An absent number (777) is unequal,
    // while no number or kind 2 stays equal.
    struct Cas {
        const char* nom;
        const char* champ;
        vx::Variant valeur;
        bool egal;
    } cas[] = {
        {"unchanged", "DRA_NOM", "Foin", true},
        {"cost off by a hair", "DRA_COUT1", 150.0000001, false},
        {"empty against 0", "DRA_VAL3", vx::Variant(), false},
        {"case counts", "DRA_NOM", "foin", false},
        {"read-only flag ignored", "DRA_READONLY", true, true},
        {"auto-update flag ignored", "DRA_AUTOUPDATE", true, true},
        {"linked file ignored", "DRA_LINKEDFILE", "x.ali", true},
        {"tannin flag ignored", "DRA_OPTIPROTTAN", false, true},
        {"minimum increment ignored", "DRA_OPTIMININC", 9.0, true},
        {"feed number absent", "DRA_NOALI", vx::Variant(std::int32_t(777)), false},
        {"no feed number", "DRA_NOALI", vx::Variant(), true},
        {"choice alternative", "DRA_TYPE1LIGNE", vx::Variant(std::int32_t(2)), true},
    };
    saisir(10, 12);
    auto& l = *dm->RatFichierDetailRation;
    for (const auto& c : cas) {
        SCOPED_TRACE(c.nom);
        ASSERT_TRUE(l.edit());
        dm->DefinirOccupe(true);
        l.fieldByName(c.champ).setValue(c.valeur);
        EXPECT_EQ(TDmRation::LigneEgaleAliment(l, aliments), c.egal);
        dm->DefinirOccupe(false);
        // Cancel restores the line as filled from feed 12 before the next case.
        l.cancel();
    }
    // Both empty is equal.
    ASSERT_TRUE(aliments.locate("ALI_NO", vx::Variant(std::int32_t(12))));
    ASSERT_TRUE(aliments.edit());
    aliments.fieldByName("ALI_VAL3").clear();
    ASSERT_TRUE(aliments.post());
    ASSERT_TRUE(l.edit());
    dm->DefinirOccupe(true);
    l.fieldByName("DRA_VAL3").clear();
    dm->DefinirOccupe(false);
    EXPECT_TRUE(TDmRation::LigneEgaleAliment(l, aliments));
    l.cancel();
}

TEST_F(DmRationTransfert, FillNeedsAnEditedLine)
{
    saisir(10, 12);
    // saisir posted the line, so it is not being edited and the fill throws DatasetError.
    EXPECT_THROW(dm->RemplirLigneDepuisAliment(aliments, *dm->RatFichierDetailRation), vx::DatasetError);
}
