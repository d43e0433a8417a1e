/*
 * Checks TMvrRatMemTable, a record table built from a TFieldStruct column list. It covers how
 * InitialiseFields sets each field's name, label, tag and display and edit formats by type, and
 * the order in which the Mem-prefixed event members run relative to the base table's own work. It
 * also covers ModifiedFlag and MarkLoaded bookkeeping and the optional PrimaryKey that refuses
 * duplicates. TTestTable loads the columns in its constructor, the fixture opens it, and add
 * appends and posts one record. Tests set the public event members and then check logs, counters
 * and KeyList.
 */
#include "feeds/MvrRatMemTable.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

using vx::FieldKind;
using vx::FieldType;

namespace {

constexpr TFieldStruct kColumns[] = {
    {"TST_NO", 0, FieldType::Integer, "", FieldKind::Data, 1, "#,##0.00"},
    {"TST_NOM", 10, FieldType::String, "Nom", FieldKind::Data, 0, ""},
    {"TST_QTE", 0, FieldType::Float, "Quantité", FieldKind::Data, 0, "#,###,##0.00;- #,###,##0.00;0.00"},
    {"TST_OK", 0, FieldType::Boolean, "", FieldKind::Data, 0, "0.00"},
    {"TST_CALC", 0, FieldType::Float, "", FieldKind::Calculated, 0, "- 0,0"},
};

class TTestTable : public TMvrRatMemTable {
public:
    TTestTable() { InitialiseFields(kColumns, 4); }
};

class MvrRatMemTableTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(t.open()); }
    void add(int no, const std::string& nom)
    {
        ASSERT_TRUE(t.append());
        t.fieldByName("TST_NO").setAsInteger(no);
        t.fieldByName("TST_NOM").setAsString(nom);
        ASSERT_TRUE(t.post());
    }
    TTestTable t;
};

TEST_F(MvrRatMemTableTest, InitialiseFieldsBuildsTheColumnsFromTheList)
{
    ASSERT_EQ(t.fieldCount(), 5);
    EXPECT_EQ(t.field(0).name(), "TST_NO");
    EXPECT_EQ(t.field(0).displayLabel(), "TST_NO"); // empty label keeps the name
    EXPECT_EQ(t.field(0).tag(), 1);
    EXPECT_EQ(t.field(0).displayFormat(), ""); // integer: the format has no effect
    EXPECT_EQ(t.field(3).displayFormat(), ""); // Boolean: neither
    EXPECT_EQ(t.field(1).displayLabel(), "Nom");
    EXPECT_EQ(t.field(1).size(), 10);
    EXPECT_EQ(t.field(2).displayFormat(), "#,###,##0.00;- #,###,##0.00;0.00");
    // The edit format drops the grouping commas and the space after the minus sign: "#,###,##0.00"
    // becomes "######0.00" and "- #,###,##0.00" becomes "-######0.00".
    EXPECT_EQ(t.field(2).editFormat(), "######0.00;-######0.00;0.00");
    EXPECT_EQ(t.field(4).kind(), FieldKind::Calculated);
    EXPECT_EQ(t.field(4).editFormat(), "-00");
    // On an open table: the error, and the columns stay.
    const TFieldStruct other[] = {{"X", 0, FieldType::Integer, "", FieldKind::Data, 0, ""}};
    EXPECT_THROW(t.InitialiseFields(other, 0), vx::DatasetError);
    EXPECT_EQ(t.fieldCount(), 5);
    t.close();
    // Once the table is closed, the column list can be replaced.
    t.InitialiseFields(other);
    EXPECT_EQ(t.fieldCount(), 1);
}

TEST_F(MvrRatMemTableTest, RepublishedEventsRunAfterTheBaseWork)
{
    std::vector<std::string> log;
    // rec makes a handler that logs its own name; the post, delete and filter handlers log
    // ModifiedFlag or accept instead, to show that value at the moment they run.
    auto rec = [&](const char* n) { return [&log, n](vx::Dataset&) { log.push_back(n); }; };
    t.MemBeforeInsert = rec("MemBeforeInsert");
    t.MemBeforeScroll = rec("MemBeforeScroll");
    t.MemOnNewRecord = rec("MemOnNewRecord");
    t.MemAfterScroll = rec("MemAfterScroll");
    t.MemBeforePost = [&](vx::Dataset&) { log.push_back(t.ModifiedFlag ? "MemBeforePost:1" : "MemBeforePost:0"); };
    t.MemAfterPost = [&](vx::Dataset&) { log.push_back(t.ModifiedFlag ? "MemAfterPost:1" : "MemAfterPost:0"); };
    t.MemBeforeEdit = rec("MemBeforeEdit");
    t.MemBeforeCancel = rec("MemBeforeCancel");
    t.MemAfterCancel = rec("MemAfterCancel");
    t.MemBeforeDelete = rec("MemBeforeDelete");
    t.MemAfterDelete = [&](vx::Dataset&) { log.push_back(t.ModifiedFlag ? "MemAfterDelete:1" : "MemAfterDelete:0"); };
    t.MemOnCalcFields = rec("MemOnCalcFields");
    t.MemOnFilterRecord = [&](vx::Dataset&, bool& accept) {
        log.push_back(accept ? "MemOnFilterRecord:true" : "MemOnFilterRecord:false");
    };
    t.MemBeforeClose = rec("MemBeforeClose");
    t.MemBeforeOpen = rec("MemBeforeOpen");
    t.MemAfterOpen = rec("MemAfterOpen");
    t.MemAfterSaveToFile = rec("MemAfterSaveToFile");

    struct Case {
        const char* name;
        std::function<void()> op;
        std::vector<std::string> expected;
    };
    // Each expected log is the exact order of events. After-post still logs flag 0, so post marks
    // the table only after its after-post event. By the delete case the earlier post has already
    // set the flag.
    std::vector<Case> cases = {
        {"append", [&] { t.append(); },
         {"MemBeforeInsert", "MemBeforeScroll", "MemOnNewRecord", "MemOnCalcFields", "MemAfterScroll"}},
        {"post", [&] { t.post(); }, {"MemBeforePost:0", "MemOnCalcFields", "MemAfterPost:0"}},
        {"edit and cancel", [&] { t.edit(); t.cancel(); },
         {"MemBeforeEdit", "MemOnCalcFields", "MemBeforeCancel", "MemOnCalcFields", "MemAfterCancel"}},
        {"filter", [&] { t.setFiltered(true); },
         {"MemBeforeScroll", "MemOnFilterRecord:true", "MemOnCalcFields", "MemAfterScroll"}},
        {"delete", [&] { t.setFiltered(false); log.clear(); t.remove(); },
         {"MemBeforeDelete", "MemBeforeScroll", "MemAfterDelete:1", "MemAfterScroll"}},
        {"close and open", [&] { t.close(); t.open(); }, {"MemBeforeClose", "MemBeforeOpen", "MemAfterOpen"}},
    };
    for (auto& c : cases) {
        log.clear();
        c.op();
        EXPECT_EQ(log, c.expected) << c.name;
    }
}

TEST_F(MvrRatMemTableTest, AnEventMayDetachItselfWhileItRuns)
{
    add(1, "a");
    int calls = 0;
    const std::string label(64, 'c');
    t.MemOnCalcFields = [&, label](vx::Dataset& ds) {
        // The member is copied, cleared and put back while the handler runs; calls stays 1 and the
        // member ends non-empty, so replacing it mid-call causes no second run and no loss.
        auto self = t.MemOnCalcFields; // kept, then taken off
        t.MemOnCalcFields = nullptr;
        ds.fieldByName("TST_CALC").setAsFloat(double(label.size()));
        ++calls;
        t.MemOnCalcFields = self;
    };
    t.first();
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(t.fieldByName("TST_CALC").asFloat(), 64);
    EXPECT_TRUE(bool(t.MemOnCalcFields));
}

TEST_F(MvrRatMemTableTest, ModifiedFlagAndMarkLoaded)
{
    EXPECT_FALSE(t.ModifiedFlag);
    EXPECT_FALSE(t.ModifiedSinceLastSave());
    t.append();
    EXPECT_FALSE(t.ModifiedFlag);
    // ModifiedSinceLastSave is true while a record is in insert or edit, or once a post or delete
    // has set the flag; MarkLoaded resets it.
    EXPECT_TRUE(t.ModifiedSinceLastSave()); // insert state counts
    t.post();
    EXPECT_TRUE(t.ModifiedFlag);
    EXPECT_TRUE(t.ModifiedSinceLastSave());
    t.MarkLoaded();
    EXPECT_FALSE(t.ModifiedSinceLastSave());
    t.edit();
    EXPECT_TRUE(t.ModifiedSinceLastSave());
    t.cancel();
    EXPECT_FALSE(t.ModifiedSinceLastSave()); // a cancel changes nothing

    // MarkLoaded fires its event first: a post made there leaves the flag cleared.
    bool flagSeen = false;
    // The handler's post sets ModifiedFlag (flagSeen), yet MarkLoaded clears it after the event,
    // so an edit made during loading does not count as a change.
    t.MemAfterLoadFromFile = [&](vx::Dataset& ds) {
        ds.edit();
        ds.fieldByName("TST_NOM").setAsString("loaded");
        ds.post();
        flagSeen = t.ModifiedFlag;
    };
    t.MarkLoaded();
    EXPECT_TRUE(flagSeen);
    EXPECT_FALSE(t.ModifiedFlag);
    EXPECT_EQ(t.fieldByName("TST_NOM").asString(), "loaded");
    // A refused post does not mark the table.
    t.MemBeforePost = [](vx::Dataset&) { throw vx::AbortOperation(); };
    t.edit();
    EXPECT_FALSE(t.post());
    t.cancel();
    EXPECT_FALSE(t.ModifiedFlag);
    t.MemBeforePost = nullptr;
    t.remove();
    EXPECT_TRUE(t.ModifiedFlag);
    // A failing after-post or after-delete event still marks the table: the change is made.
    t.MemAfterPost = [](vx::Dataset&) { throw vx::AbortOperation(); };
    t.MemAfterDelete = t.MemAfterPost;
    // MarkLoaded clears the flag first, so the check shows this very call set it; the call returns
    // false, yet the record count has already changed.
    for (bool remove : {false, true}) {
        t.MarkLoaded();
        int before = t.recordCount();
        if (remove) {
            EXPECT_FALSE(t.remove());
            EXPECT_EQ(t.recordCount(), before - 1);
        } else {
            t.append();
            EXPECT_FALSE(t.post());
            EXPECT_EQ(t.recordCount(), before + 1);
        }
        EXPECT_TRUE(t.ModifiedFlag) << (remove ? "delete" : "post");
    }
}

TEST_F(MvrRatMemTableTest, WithoutAPrimaryKeyDuplicatesPost)
{
    add(1, "a1");
    add(1, "a1");
    EXPECT_EQ(t.recordCount(), 2);
    // With no PrimaryKey there is no duplicate check, and KeyList stays empty.
    EXPECT_TRUE(t.KeyList.empty());
}

TEST_F(MvrRatMemTableTest, PrimaryKeyRefusesDuplicatesSilently)
{
    // PrimaryKey names the column whose values must be unique, compared case-sensitively as "A1"
    // and "a1" show.
    t.PrimaryKey = "TST_NOM";
    int violations = 0, beforePosts = 0;
    t.MemOnKeyViolation = [&](vx::Dataset&) { ++violations; };
    t.MemBeforePost = [&](vx::Dataset&) { ++beforePosts; };
    // The base's work comes before each event: the key list is rebuilt before
    // after-post, the key kept before before-edit, the list emptied before before-open.
    std::vector<std::size_t> keysAfterPost;
    t.MemAfterPost = [&](vx::Dataset&) { keysAfterPost.push_back(t.KeyList.size()); };
    std::string keptAtEdit = "-";
    t.MemBeforeEdit = [&](vx::Dataset&) { keptAtEdit = t.EditKeyValue; };
    add(1, "A1");
    add(2, "a1"); // case-sensitive: another key
    EXPECT_EQ(t.KeyList, (std::vector<std::string>{"A1", "a1"}));
    EXPECT_EQ(keysAfterPost, (std::vector<std::size_t>{1, 2}));
    EXPECT_EQ(beforePosts, 2);
    ASSERT_TRUE(t.append());
    t.fieldByName("TST_NOM").setAsString("A1");
    // A duplicate key makes post return false and runs MemOnKeyViolation but not MemBeforePost;
    // the table stays in Insert with the entered value, so the caller can correct or cancel it.
    EXPECT_FALSE(t.post());
    EXPECT_EQ(violations, 1);
    EXPECT_EQ(beforePosts, 2); // refused before the data module's check
    EXPECT_EQ(t.state(), vx::DatasetState::Insert);
    EXPECT_EQ(t.fieldByName("TST_NOM").asString(), "A1");
    t.cancel();
    // An edited record that keeps its key posts.
    ASSERT_TRUE(t.locate("TST_NOM", vx::Variant("A1")));
    t.edit();
    t.fieldByName("TST_NO").setAsInteger(5);
    EXPECT_TRUE(t.post());
    EXPECT_EQ(t.fieldByName("TST_NO").asInteger(), 5); // the key walk came back to it
    // ... and one that takes another's key does not.
    t.edit();
    t.fieldByName("TST_NOM").setAsString("a1");
    EXPECT_FALSE(t.post());
    EXPECT_EQ(violations, 2);
    t.cancel();
    EXPECT_EQ(keptAtEdit, "A1");
    // Removing the current A1 record also drops its key from KeyList.
    t.remove();
    EXPECT_EQ(t.KeyList, (std::vector<std::string>{"a1"}));
    std::size_t keysAtOpen = 99;
    t.MemBeforeOpen = [&](vx::Dataset&) { keysAtOpen = t.KeyList.size(); };
    t.close();
    t.open();
    // KeyList is emptied before MemBeforeOpen runs.
    EXPECT_EQ(keysAtOpen, 0u);
}

} // namespace
