#include "platform/dataset/Dataset.h"
#include "platform/text/Dates.h"
#include "platform/text/NumberFormat.h"

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

using namespace vx;

namespace {

const FieldDef kFields[] = {
    {"ID", FieldType::Integer},
    {"NAME", FieldType::String, 5, "Name"},
    {"QTY", FieldType::Float, 0, "", FieldKind::Data, 0, "#,##0.00;- #,##0.00;0.00"},
    {"FLAG", FieldType::Boolean},
    {"DT", FieldType::DateTime},
    {"TWICE", FieldType::Float, 0, "", FieldKind::Calculated},
};

class DatasetTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        FormatSettings::setDecimalSeparator('.');
        FormatSettings::setThousandSeparator(',');
        t.setName("T");
        t.setFieldDefs(kFields);
        t.onCalcFields = [](Dataset& ds) {
            if (!ds.fieldByName("QTY").isNull())
                ds.fieldByName("TWICE").setAsFloat(ds.fieldByName("QTY").asFloat() * 2);
        };
        ASSERT_TRUE(t.open());
    }
    void add(int id, const std::string& name, double qty = 0)
    {
        ASSERT_TRUE(t.append());
        t.fieldByName("ID").setAsInteger(id);
        t.fieldByName("NAME").setAsString(name);
        t.fieldByName("QTY").setAsFloat(qty);
        ASSERT_TRUE(t.post());
    }
    std::vector<int> ids()
    {
        std::vector<int> out;
        for (t.first(); !t.eof(); t.next())
            out.push_back(t.fieldByName("ID").asInteger());
        return out;
    }
    Dataset t;
};

TEST_F(DatasetTest, ValuesAreConvertedToTheFieldType)
{
    FormatSettings::setDecimalSeparator(',');
    FormatSettings::setThousandSeparator('.');
    ASSERT_TRUE(t.append());
    Field& id = t.fieldByName("ID");
    Field& name = t.fieldByName("NAME");
    Field& qty = t.fieldByName("QTY");
    struct Case { double in; int out; };
    for (Case c : {Case{2.5, 2}, {3.5, 4}, {-2.5, -2}, {0.5, 0}, {1.4999, 1}, {-7.6, -8}}) {
        id.setAsFloat(c.in);
        EXPECT_EQ(id.asInteger(), c.out) << c.in;
    }
    EXPECT_THROW(id.setAsFloat(3e9), DatasetError);
    name.setAsString("abcdefgh");
    EXPECT_EQ(name.asString(), "abcde");
    name.setAsString("ééééééé");
    EXPECT_EQ(name.asString(), "ééééé");
    qty.setAsString("1234,5");
    EXPECT_DOUBLE_EQ(qty.asFloat(), 1234.5);
    EXPECT_EQ(qty.displayText(), "1.234,50");
    EXPECT_THROW(qty.setAsString("1234.5"), ConversionError);
    EXPECT_DOUBLE_EQ(qty.asFloat(), 1234.5);
    qty.setAsString("");
    EXPECT_TRUE(qty.isNull());
    EXPECT_EQ(qty.displayText(), "");
    EXPECT_EQ(qty.asFloat(), 0);
    qty.setAsFloat(-3);
    EXPECT_EQ(qty.displayText(), "- 3,00");
    id.setAsString(" 42 ");
    EXPECT_EQ(id.asInteger(), 42);
    EXPECT_THROW(id.setAsString("4x"), ConversionError);
    t.fieldByName("FLAG").setAsString("True");
    EXPECT_TRUE(t.fieldByName("FLAG").asBoolean());
    EXPECT_EQ(t.fieldByName("FLAG").asString(), "True");
    EXPECT_EQ(name.displayLabel(), "Name");
    EXPECT_EQ(id.displayLabel(), "ID");
}

TEST_F(DatasetTest, DateTextIsReadBackAsItIsWritten)
{
    ASSERT_TRUE(t.append());
    Field& dt = t.fieldByName("DT");
    const double day = encodeDate(2024, 3, 5);
    struct Case { const char* text; double value; bool ok; };
    const Case cases[] = {
        {"5/3/2024", day, true},
        {" 05/03/2024 ", day, true},
        {"5/3/2024 6:00", day + 0.25, true},
        {"5/3/2024 18:00:36", day + 0.75 + 36 / 86400.0, true},
        {"30/12/1899", 0, true},
        {"45000.5", 45000.5, true}, // a day count
        {"31/2/2024", 0, false},
        {"5/3/2024 24:00", 0, false},
        {"5/3", 0, false},
        {"5/3/2024x", 0, false},
        {"mardi", 0, false},
    };
    for (const auto& c : cases) {
        dt.setAsFloat(1);
        if (c.ok) {
            EXPECT_TRUE(dt.setAsString(c.text)) << c.text;
            EXPECT_DOUBLE_EQ(dt.asFloat(), c.value) << c.text;
        } else {
            EXPECT_THROW(dt.setAsString(c.text), ConversionError) << c.text;
            EXPECT_EQ(dt.asFloat(), 1) << c.text;
        }
    }
    dt.setAsFloat(day);
    std::string text = dt.asString();
    EXPECT_EQ(text, "5/3/2024");
    dt.clear();
    dt.setAsString(text);
    EXPECT_EQ(dt.asFloat(), day);
    dt.setAsString("");
    EXPECT_TRUE(dt.isNull());
}

TEST_F(DatasetTest, MisuseThrowsClearErrors)
{
    EXPECT_THROW(t.fieldByName("NOPE"), DatasetError);
    EXPECT_EQ(t.findField("NOPE"), nullptr);
    EXPECT_THROW(t.field(99), DatasetError);
    EXPECT_THROW(t.fieldByName("ID").setAsInteger(1), DatasetError); // browse state
    EXPECT_THROW(t.remove(), DatasetError);                          // empty view
    EXPECT_THROW(t.setFieldDefs(kFields), DatasetError);             // open table
    EXPECT_EQ(t.fieldCount(), 6);
    EXPECT_EQ(t.fieldByName("ID").asInteger(), 0); // no record: reads as null
    EXPECT_THROW(t.locate("ID;NAME", Variant(1)), DatasetError);
}

TEST_F(DatasetTest, EditOnAnEmptyViewInsertsAndMovingPostsFirst)
{
    ASSERT_TRUE(t.edit());
    EXPECT_EQ(t.state(), DatasetState::Insert);
    t.fieldByName("ID").setAsInteger(1);
    ASSERT_TRUE(t.post());
    add(2, "b");
    ASSERT_TRUE(t.first());
    ASSERT_TRUE(t.edit());
    t.fieldByName("NAME").setAsString("x");
    ASSERT_TRUE(t.next()); // posts first
    EXPECT_EQ(t.state(), DatasetState::Browse);
    t.first();
    EXPECT_EQ(t.fieldByName("NAME").asString(), "x");
    EXPECT_EQ(t.recordCount(), 2);
}

TEST_F(DatasetTest, EofBofAndDeleteMovesToTheNextRecord)
{
    EXPECT_TRUE(t.eof() && t.bof());
    add(1, "a");
    add(2, "b");
    add(3, "c");
    t.first();
    EXPECT_TRUE(t.bof());
    EXPECT_FALSE(t.eof());
    t.last();
    EXPECT_TRUE(t.eof());
    t.next();
    EXPECT_EQ(t.fieldByName("ID").asInteger(), 3);
    t.first();
    t.next();
    ASSERT_TRUE(t.remove());
    EXPECT_EQ(t.fieldByName("ID").asInteger(), 3);
    ASSERT_TRUE(t.remove());
    EXPECT_EQ(t.fieldByName("ID").asInteger(), 1);
    while (!t.isEmpty())
        t.remove();
    EXPECT_EQ(t.recordCount(), 0);
    EXPECT_TRUE(t.eof() && t.bof());
}

TEST_F(DatasetTest, InsertGoesBeforeTheCurrentRecordWhileUnsorted)
{
    add(1, "a");
    add(3, "c");
    ASSERT_TRUE(t.locate("ID", Variant(3)));
    ASSERT_TRUE(t.insert());
    t.fieldByName("ID").setAsInteger(2);
    ASSERT_TRUE(t.post());
    EXPECT_EQ(t.fieldByName("ID").asInteger(), 2);
    EXPECT_EQ(ids(), (std::vector<int>{1, 2, 3}));
    ASSERT_TRUE(t.append());
    t.fieldByName("ID").setAsInteger(9);
    ASSERT_TRUE(t.cancel());
    EXPECT_EQ(ids(), (std::vector<int>{1, 2, 3}));
}

TEST_F(DatasetTest, EventsRunInThePlatformOrder)
{
    std::vector<std::string> log;
    auto rec = [&](const char* n) { return [&log, n](Dataset&) { log.push_back(n); }; };
    t.beforeInsert = rec("beforeInsert");
    t.afterInsert = rec("afterInsert");
    t.beforeEdit = rec("beforeEdit");
    t.afterEdit = rec("afterEdit");
    t.beforePost = rec("beforePost");
    t.afterPost = rec("afterPost");
    t.beforeCancel = rec("beforeCancel");
    t.afterCancel = rec("afterCancel");
    t.beforeDelete = rec("beforeDelete");
    t.afterDelete = rec("afterDelete");
    t.beforeScroll = rec("beforeScroll");
    t.afterScroll = rec("afterScroll");
    t.onNewRecord = rec("newRecord");
    t.beforeClose = rec("beforeClose");
    t.afterClose = rec("afterClose");
    t.beforeOpen = rec("beforeOpen");
    t.afterOpen = rec("afterOpen");
    t.onCalcFields = rec("calc");

    struct Case {
        const char* name;
        std::function<void()> op;
        std::vector<std::string> expected;
    };
    std::vector<Case> cases = {
        {"append", [&] { t.append(); },
         {"beforeInsert", "beforeScroll", "newRecord", "calc", "afterInsert", "afterScroll"}},
        {"post", [&] { t.post(); }, {"beforePost", "calc", "afterPost"}},
        {"edit", [&] { t.edit(); }, {"beforeEdit", "calc", "afterEdit"}},
        {"cancel", [&] { t.cancel(); }, {"beforeCancel", "calc", "afterCancel"}},
        {"edit then first posts", [&] { t.edit(); log.clear(); t.first(); },
         {"beforePost", "calc", "afterPost", "beforeScroll", "calc", "afterScroll"}},
        {"next at eof", [&] { t.next(); t.next(); }, {"beforeScroll", "afterScroll", "beforeScroll"}},
        {"locate missing", [&] { t.locate("ID", Variant(77)); }, {"beforeScroll"}},
        {"delete", [&] { t.remove(); }, {"beforeDelete", "beforeScroll", "afterDelete", "afterScroll"}},
        {"close", [&] { t.close(); }, {"beforeClose", "afterClose"}},
        {"open", [&] { t.open(); }, {"beforeOpen", "afterOpen"}},
    };
    for (auto& c : cases) {
        log.clear();
        c.op();
        EXPECT_EQ(log, c.expected) << c.name;
    }
}

TEST_F(DatasetTest, SilentAbortLeavesTheTableAsItWas)
{
    add(1, "a");
    t.beforePost = [](Dataset&) { throw AbortOperation(); };
    ASSERT_TRUE(t.edit());
    t.fieldByName("NAME").setAsString("b");
    EXPECT_FALSE(t.post());
    EXPECT_EQ(t.state(), DatasetState::Edit);
    EXPECT_EQ(t.fieldByName("NAME").asString(), "b");
    EXPECT_FALSE(t.next()); // the pending post is refused, so is the move
    t.cancel();
    EXPECT_EQ(t.fieldByName("NAME").asString(), "a");

    t.beforePost = nullptr;
    t.beforeInsert = [](Dataset&) { throw AbortOperation(); };
    EXPECT_FALSE(t.append());
    EXPECT_EQ(t.state(), DatasetState::Browse);
    t.beforeInsert = nullptr;
    t.onNewRecord = [](Dataset&) { throw AbortOperation(); };
    EXPECT_FALSE(t.append());
    EXPECT_EQ(t.state(), DatasetState::Browse);
    EXPECT_EQ(t.recordCount(), 1);
    t.beforeDelete = [](Dataset&) { throw AbortOperation(); };
    EXPECT_FALSE(t.remove());
    EXPECT_EQ(t.recordCount(), 1);
}

TEST_F(DatasetTest, ValidatorSeesTheNewValueAndMayRefuseIt)
{
    add(1, "a", 5);
    Field& qty = t.fieldByName("QTY");
    std::vector<double> seen;
    qty.setOnValidate([&](Field& f) {
        seen.push_back(f.asFloat());
        seen.push_back(f.dataset().fieldByName("ID").asFloat());
        if (f.asFloat() < 0)
            throw AbortOperation();
    });
    int changes = 0;
    qty.setOnChange([&](Field&) { ++changes; });
    t.edit();
    EXPECT_TRUE(qty.setAsFloat(7));
    EXPECT_FALSE(qty.setAsFloat(-1));
    EXPECT_EQ(seen, (std::vector<double>{7, 1, -1, 1}));
    EXPECT_DOUBLE_EQ(qty.asFloat(), 7);
    EXPECT_EQ(changes, 1);
    EXPECT_DOUBLE_EQ(t.fieldByName("TWICE").asFloat(), 14); // calc follows the edit
    // An abort deeper in a cascade refuses the outer write too.
    Field& id = t.fieldByName("ID");
    id.setOnValidate([&](Field&) { qty.setAsFloat(-5); });
    EXPECT_FALSE(id.setAsInteger(9));
    EXPECT_EQ(id.asInteger(), 1);
    // Detached, the handler no longer runs.
    id.setOnValidate(nullptr);
    EXPECT_TRUE(id.setAsInteger(9));
}

// A handler that takes itself off while it runs (so that its own writes do not call
// it again) and puts itself back at its end; its captures must outlive the detach.
TEST_F(DatasetTest, HandlersMayDetachThemselvesWhileTheyRun)
{
    add(1, "a");
    add(2, "b");
    std::vector<std::string> log;
    const std::string label(64, 'x'); // too large to sit inside the handler object
    t.afterScroll = [&, label](Dataset& ds) {
        auto self = std::exchange(ds.afterScroll, nullptr);
        ds.first(); // no second call from here
        log.push_back("scroll " + label.substr(0, 2));
        ds.afterScroll = std::move(self);
    };
    Field& name = t.fieldByName("NAME");
    name.setOnValidate([&, label](Field& f) {
        auto self = f.onValidate();
        f.setOnValidate(nullptr);
        f.dataset().fieldByName("QTY").setAsFloat(2);
        log.push_back("validate " + label.substr(0, 2));
        f.setOnValidate(self);
    });
    t.last();
    ASSERT_TRUE(t.edit());
    EXPECT_TRUE(name.setAsString("c"));
    EXPECT_TRUE(name.setAsString("d"));
    EXPECT_EQ(log, (std::vector<std::string>{"scroll xx", "validate xx", "validate xx"}));
    EXPECT_TRUE(t.afterScroll && name.onValidate());
}

TEST_F(DatasetTest, FilterSeesProgramStateAtNavigationTime)
{
    for (int i = 1; i <= 6; ++i)
        add(i, i % 2 ? "odd" : "even");
    int wanted = 0; // program state read by the filter
    t.onFilterRecord = [&](Dataset& ds, bool& accept) { accept = ds.fieldByName("ID").asInteger() % 3 == wanted; };
    t.setFiltered(true);
    EXPECT_EQ(ids(), (std::vector<int>{3, 6}));
    wanted = 1; // no refilter: the next walk sees it
    EXPECT_EQ(t.recordCount(), 2);
    EXPECT_EQ(ids(), (std::vector<int>{1, 4}));
    EXPECT_FALSE(t.locate("ID", Variant(3)));
    EXPECT_TRUE(t.locate("ID", Variant(4)));
    t.setFiltered(false);
    EXPECT_EQ(t.recordCount(), 6);
    // A replaced handler takes over for good.
    t.onFilterRecord = [](Dataset& ds, bool& accept) { accept = ds.fieldByName("NAME").asString() == "even"; };
    t.setFiltered(true);
    EXPECT_EQ(ids(), (std::vector<int>{2, 4, 6}));
    // Editing on an empty view inserts.
    t.onFilterRecord = [](Dataset&, bool& accept) { accept = false; };
    t.first();
    ASSERT_TRUE(t.edit());
    EXPECT_EQ(t.state(), DatasetState::Insert);
}

TEST_F(DatasetTest, FilterIndexGivesTheSameViewAsTheFullScan)
{
    for (int i = 0; i < 30; ++i)
        add(i % 4, std::to_string(i));
    int wanted = 2;
    t.onFilterRecord = [&](Dataset& ds, bool& accept) {
        accept = ds.fieldByName("ID").asInteger() == wanted && ds.fieldByName("NAME").asString() != "6";
    };
    t.sortOn("NAME", true);
    t.setFiltered(true);
    std::vector<std::vector<std::string>> plain, indexed;
    auto walk = [&](std::vector<std::vector<std::string>>& out) {
        for (wanted = 0; wanted < 5; ++wanted) {
            std::vector<std::string> names;
            for (t.first(); !t.eof(); t.next())
                names.push_back(t.fieldByName("NAME").asString());
            for (t.last(); !t.bof(); t.prior())
                names.push_back(t.fieldByName("NAME").asString());
            names.push_back(std::to_string(t.recordCount()));
            names.push_back(t.locate("ID;NAME", std::vector<Variant>{wanted, "10"}) ? "found" : "none");
            out.push_back(names);
        }
    };
    walk(plain);
    t.setFilterIndex("ID", [&] { return wanted; });
    walk(indexed);
    EXPECT_EQ(plain, indexed);
    EXPECT_EQ(plain[2][0], "26");

    // Posts that keep or change the indexed value, inserts and deletes keep it right
    // (each step works in the filtered view, so the index is in use between them).
    auto edit = [&](int id, const char* name, const char* field, Variant v) {
        wanted = id;
        ASSERT_TRUE(t.locate("NAME", Variant(name)));
        ASSERT_TRUE(t.edit());
        t.fieldByName(field).setValue(v);
        ASSERT_TRUE(t.post());
    };
    add(2, "zz");
    wanted = 2;
    ASSERT_TRUE(t.locate("NAME", Variant("22")));
    ASSERT_TRUE(t.remove());
    edit(2, "10", "NAME", "x"); // moves in the sort, ID 2 stays
    edit(2, "14", "QTY", 5.0);  // ID 2 stays
    edit(1, "13", "ID", 2);     // from 1 to 2
    edit(2, "18", "ID", 7);     // from 2 to a new value
    indexed.clear();
    walk(indexed);
    t.clearFilterIndex();
    plain.clear();
    walk(plain);
    EXPECT_EQ(plain, indexed);
}

TEST_F(DatasetTest, SortFollowsPostsAndCanBeRemoved)
{
    add(3, "c", 1);
    add(1, "a", 2);
    add(2, "b", 1);
    add(1, "d", 1);
    t.sortOn("QTY;ID");
    EXPECT_EQ(ids(), (std::vector<int>{1, 2, 3, 1}));
    t.sortOn("ID DESC;NAME");
    EXPECT_EQ(ids(), (std::vector<int>{3, 2, 1, 1}));
    t.sortOn("ID;NAME", true);
    EXPECT_EQ(ids(), (std::vector<int>{3, 2, 1, 1}));
    // The record whose key changes moves and the cursor stays on it.
    t.sortOn("ID");
    ASSERT_TRUE(t.locate("NAME", Variant("c")));
    t.edit();
    t.fieldByName("ID").setAsInteger(0);
    t.post();
    EXPECT_EQ(t.fieldByName("NAME").asString(), "c");
    EXPECT_TRUE(t.prior());
    EXPECT_TRUE(t.bof());
    EXPECT_EQ(t.fieldByName("NAME").asString(), "c");
    t.next();
    EXPECT_EQ(t.fieldByName("NAME").asString(), "a");
    t.removeSort();
    EXPECT_EQ(ids(), (std::vector<int>{0, 1, 2, 1}));
    EXPECT_THROW(t.sortOn("NOPE"), DatasetError);
}

TEST_F(DatasetTest, LocateOnTwoFieldsIsExactAndCaseSensitive)
{
    add(1, "a", 1);
    add(2, "A", 1);
    add(2, "a", 2);
    add(2, "a", 3);
    EXPECT_TRUE(t.locate("ID;NAME", std::vector<Variant>{2, "a"}));
    EXPECT_DOUBLE_EQ(t.fieldByName("QTY").asFloat(), 2);
    EXPECT_TRUE(t.locate("NAME;ID", std::vector<Variant>{"A", 2.0}));
    EXPECT_DOUBLE_EQ(t.fieldByName("QTY").asFloat(), 1);
    EXPECT_FALSE(t.locate("ID;NAME", std::vector<Variant>{3, "a"}));
    EXPECT_EQ(t.fieldByName("NAME").asString(), "A"); // not moved
    EXPECT_FALSE(t.locate("ID", Variant(2.5)));
    EXPECT_FALSE(t.locate("NAME", Variant("a  ")));
    t.sortOn("QTY", true);
    EXPECT_TRUE(t.locate("ID;NAME", std::vector<Variant>{2, "a"}));
    EXPECT_DOUBLE_EQ(t.fieldByName("QTY").asFloat(), 3);
    EXPECT_TRUE(t.locate("DT", Variant()));
}

TEST_F(DatasetTest, BookmarksSurviveFilteringAndFailCleanlyWhenDeleted)
{
    add(1, "a");
    add(2, "b");
    add(3, "c");
    t.locate("ID", Variant(2));
    Bookmark b2 = t.bookmark();
    t.locate("ID", Variant(3));
    Bookmark b3 = t.bookmark();
    t.onFilterRecord = [](Dataset& ds, bool& accept) { accept = ds.fieldByName("ID").asInteger() != 2; };
    t.setFiltered(true);
    EXPECT_FALSE(t.gotoBookmark(b2)); // outside the view
    t.setFiltered(false);
    EXPECT_TRUE(t.gotoBookmark(b2));
    EXPECT_EQ(t.fieldByName("ID").asInteger(), 2);
    t.locate("ID", Variant(3));
    t.remove();
    EXPECT_FALSE(t.bookmarkValid(b3));
    EXPECT_FALSE(t.gotoBookmark(b3));
    EXPECT_FALSE(t.gotoBookmark(Bookmark{}));
    EXPECT_EQ(t.fieldByName("ID").asInteger(), 2);
}

struct Recorder : DatasetObserver {
    std::vector<std::string> log;
    void dataChanged(Dataset&, DataChange c, const Field* f) override
    {
        static const char* names[] = {"dataset", "scroll", "record", "field"};
        log.push_back(std::string(names[int(c)]) + (f ? ":" + f->name() : ""));
    }
    void stateChanged(Dataset&) override { log.push_back("state"); }
    void updateData(Dataset&) override { log.push_back("update"); }
};

TEST_F(DatasetTest, ObserversAreBatchedWhileControlsAreDisabled)
{
    Recorder r;
    t.addObserver(&r);
    t.append();
    t.fieldByName("ID").setAsInteger(1);
    t.post();
    EXPECT_EQ(r.log, (std::vector<std::string>{"state", "dataset", "field:ID", "update", "state", "dataset"}));
    r.log.clear();
    t.disableControls();
    t.disableControls();
    EXPECT_TRUE(t.controlsDisabled());
    add(2, "b");
    t.first();
    t.enableControls();
    EXPECT_TRUE(r.log.empty());
    t.enableControls();
    EXPECT_FALSE(t.controlsDisabled());
    EXPECT_EQ(r.log, (std::vector<std::string>{"state", "dataset"}));
    t.enableControls(); // unbalanced: ignored
    EXPECT_FALSE(t.controlsDisabled());
    t.removeObserver(&r);
}

// A window that closes another one while hearing of a change.
TEST_F(DatasetTest, AnObserverRemovedDuringANotificationIsNotCalled)
{
    struct Closer : DatasetObserver {
        std::unique_ptr<Recorder> other;
        void dataChanged(Dataset& ds, DataChange, const Field*) override
        {
            if (other) {
                ds.removeObserver(other.get());
                other.reset();
            }
        }
    } closer;
    closer.other = std::make_unique<Recorder>();
    t.addObserver(&closer);
    t.addObserver(closer.other.get());
    add(1, "a"); // the first notification closes the recorder
    EXPECT_EQ(closer.other, nullptr);
    t.removeObserver(&closer);
}

TEST_F(DatasetTest, GridReadsRowsWithoutMovingTheCursor)
{
    add(1, "a", 1.5);
    add(2, "b", 2);
    add(3, "c", 3);
    t.first();
    int scrolls = 0;
    t.afterScroll = [&](Dataset&) { ++scrolls; };
    EXPECT_EQ(t.viewRowCount(), 3);
    EXPECT_EQ(t.viewValue(2, t.fieldIndex("NAME")), Variant("c"));
    EXPECT_EQ(t.viewValue(1, t.fieldIndex("TWICE")), Variant(4.0));
    EXPECT_EQ(t.viewDisplayText(0, t.fieldIndex("QTY")), "1.50");
    EXPECT_TRUE(t.viewValue(9, 0).isNull());
    EXPECT_EQ(t.viewRowOfCurrent(), 0);
    EXPECT_EQ(scrolls, 0);
    EXPECT_EQ(t.fieldByName("ID").asInteger(), 1);
    EXPECT_DOUBLE_EQ(t.fieldByName("TWICE").asFloat(), 3);
    EXPECT_TRUE(t.gotoViewRow(2));
    EXPECT_EQ(t.fieldByName("ID").asInteger(), 3);
    EXPECT_EQ(scrolls, 1);
}

TEST_F(DatasetTest, GridShowsTheRecordBeingInsertedAsARowOfItsOwn)
{
    struct Case {
        const char* name;
        bool sorted;
        bool atEnd;
        std::vector<int> rows; // ID column of the grid while inserting 9 on record 2
        int currentRow;
    };
    const Case cases[] = {
        {"insert", false, false, {1, 9, 2, 3}, 1},
        {"append", false, true, {1, 2, 3, 9}, 3},
        {"insert while sorted", true, false, {1, 9, 2, 3}, 1},
    };
    for (const auto& c : cases) {
        t.close();
        t.open();
        add(1, "a");
        add(2, "b");
        add(3, "c");
        c.sorted ? t.sortOn("ID") : t.removeSort();
        ASSERT_TRUE(t.locate("ID", Variant(2)));
        ASSERT_TRUE(c.atEnd ? t.append() : t.insert());
        t.fieldByName("ID").setAsInteger(9);
        t.fieldByName("QTY").setAsFloat(1);
        std::vector<int> rows;
        for (int r = 0; r < t.viewRowCount(); ++r)
            rows.push_back(t.viewValue(r, 0).integer());
        EXPECT_EQ(rows, c.rows) << c.name;
        EXPECT_EQ(t.viewRowOfCurrent(), c.currentRow) << c.name;
        EXPECT_EQ(t.viewValue(c.currentRow, t.fieldIndex("TWICE")), Variant(2.0)) << c.name;
        EXPECT_TRUE(t.gotoViewRow(c.currentRow)) << c.name; // stays on the new record
        EXPECT_EQ(t.state(), DatasetState::Insert) << c.name;
        ASSERT_TRUE(t.cancel());
        EXPECT_EQ(t.viewRowCount(), 3) << c.name;
        EXPECT_EQ(t.viewValue(1, 0), Variant(2)) << c.name;
        EXPECT_EQ(t.viewRowOfCurrent(), 1) << c.name;
    }
    // Posted into a sorted table, it takes its place.
    ASSERT_TRUE(t.insert());
    t.fieldByName("ID").setAsInteger(0);
    ASSERT_TRUE(t.post());
    EXPECT_EQ(t.viewValue(0, 0), Variant(0));
    EXPECT_EQ(t.viewRowOfCurrent(), 0);
}

TEST_F(DatasetTest, ValidatorWritingItsOwnFieldIsOverwrittenByTheValueEntered)
{
    add(1, "a", 5);
    Field& qty = t.fieldByName("QTY");
    bool inside = false;
    qty.setOnValidate([&](Field& f) {
        if (inside)
            return;
        inside = true;
        f.setAsFloat(99);
        inside = false;
    });
    t.edit();
    EXPECT_TRUE(qty.setAsFloat(7));
    EXPECT_DOUBLE_EQ(qty.asFloat(), 7);
    EXPECT_TRUE(t.post());
    EXPECT_DOUBLE_EQ(qty.asFloat(), 7);
}

TEST_F(DatasetTest, FailingNewRecordHandlerLeavesNoInsertBehind)
{
    add(1, "a");
    t.onNewRecord = [](Dataset&) { throw std::runtime_error("no number left"); };
    EXPECT_THROW(t.append(), std::runtime_error);
    EXPECT_EQ(t.state(), DatasetState::Browse);
    EXPECT_EQ(t.recordCount(), 1);
    EXPECT_EQ(t.fieldByName("ID").asInteger(), 1);
    t.onNewRecord = nullptr;
    EXPECT_TRUE(t.append());
    EXPECT_EQ(t.viewRowCount(), 2);
}

TEST_F(DatasetTest, CloseDropsRecordsAndNameAndTagStay)
{
    t.setTag(1);
    add(1, "a");
    t.close();
    EXPECT_FALSE(t.active());
    EXPECT_FALSE(t.first());
    t.open();
    EXPECT_EQ(t.recordCount(), 0);
    EXPECT_EQ(t.name(), "T");
    EXPECT_EQ(t.tag(), 1);
}

} // namespace
