#include "FeedFixtures.h"

#include "feeds/FeedFields.h"
#include "feeds/FeedFileCodec.h"
#include "feeds/FeedLayouts.h"
#include "feeds/FeedRecordCodec.h"
#include "platform/binary/RecordCodec.h"

#include <gtest/gtest.h>

#include <cstring>
#include <set>

namespace {

int widthOf(const FeedLayoutCell& c)
{
    switch (feedField(c.field).type) {
    case FeedFieldType::Integer: return 4;
    case FeedFieldType::Float: return 8;
    case FeedFieldType::Boolean: return 1;
    case FeedFieldType::Text: return c.capacity + 1;
    }
    return 0;
}

bool placed(const FeedLayoutCell& c)
{
    return c.kind == FeedCellKind::Stored || c.kind == FeedCellKind::Ignored
        || c.kind == FeedCellKind::MinIncAbsolute;
}

TEST(FeedFields, NamedIndexesMatchTheTable)
{
    EXPECT_EQ(feedFieldIndex("ALI_NO"), feedfield::NO);
    EXPECT_EQ(feedFieldIndex("ALI_PMS"), feedfield::PMS);
    EXPECT_EQ(feedFieldIndex("ALI_AMIDTOT"), feedfield::AMIDTOT);
    EXPECT_EQ(feedFieldIndex("ALI_BIOPH"), feedfield::BIOPH);
    EXPECT_EQ(feedFieldIndex("ALI_OPTIMININC"), feedfield::OPTIMININC);
    EXPECT_EQ(feedFieldIndex("ALI_OPTIUNITE"), feedfield::OPTIUNITE);
    EXPECT_EQ(feedFieldIndex("ALI_OPTIDEFSELECT"), feedfield::OPTIDEFSELECT);
    EXPECT_EQ(feedFieldIndex("ALI_SELECTED"), feedfield::SELECTED);
    EXPECT_EQ(feedFieldIndex("ALI_COUT2"), feedfield::COUT2);
    EXPECT_EQ(feedFieldIndex("ALI_NOPE"), -1);
}

// Every layout places its fields inside the record without overlap, floats on
// multiples of 8, and names every stored field once.
TEST(FeedLayouts, FieldsFitTheirRecordWithoutOverlap)
{
    ASSERT_EQ(feedLayouts().size(), 12u);
    for (const FeedLayout& l : feedLayouts()) {
        SCOPED_TRACE(l.version);
        EXPECT_EQ(l.cells.size(), 121u);
        std::vector<int> owner(std::size_t(l.recordSize), -1);
        std::set<int> fields;
        for (const FeedLayoutCell& c : l.cells) {
            EXPECT_TRUE(fields.insert(c.field).second) << feedField(c.field).name;
            if (!placed(c))
                continue;
            const int w = widthOf(c);
            ASSERT_LE(c.offset + w, l.recordSize) << feedField(c.field).name;
            if (feedField(c.field).type == FeedFieldType::Float)
                EXPECT_EQ(c.offset % 8, 0) << feedField(c.field).name;
            for (int b = c.offset; b < c.offset + w; ++b) {
                EXPECT_EQ(owner[std::size_t(b)], -1) << feedField(c.field).name << " overlaps at " << b;
                owner[std::size_t(b)] = c.field;
            }
        }
    }
    EXPECT_EQ(findFeedLayout("3.00"), nullptr);
    EXPECT_EQ(findFeedLayout("3"), nullptr);
    EXPECT_EQ(currentFeedLayout().recordSize, 1856);
    EXPECT_EQ(oldFeedLayout().recordSize, 1264);
}

// Bytes of a "3.0" record checked by hand against the layout table.
TEST(FeedRecordCodec, CurrentRecordGoldenBytes)
{
    FeedRow r = fixtures::emptyFeed(258);
    r.set(feedfield::NOM, std::string("Blé"));
    r.set(feedFieldIndex("ALI_READONLY"), true);
    r.set(feedFieldIndex("ALI_CALCAUTOAGE"), true);
    r.set(feedfield::COUT1, 1.5);
    r.set(feedFieldIndex("ALI_OPTIADJUV"), std::string("ABC"));
    const std::string rec = encodeFeedRecord(currentFeedLayout(), r);
    ASSERT_EQ(rec.size(), 1856u);
    const auto at = [&](std::size_t off, std::string_view expected) {
        EXPECT_EQ(rec.substr(off, expected.size()), expected) << "offset " << off;
    };
    at(0, std::string("\x02\x01\x00\x00", 4));       // ALI_NO 258
    at(4, std::string("\x03" "Bl\xE9", 4));          // ALI_NOM, Windows-1252
    at(720, std::string("\x01\x00\x00\x00\x01", 5)); // READONLY .. CALCAUTOAGE
    at(728, std::string("\x00\x00\x00\x00\x00\x00\xF8\x3F", 8)); // ALI_COUT1 1.5
    at(752, std::string("\x00\x00\xC0\xFF\xFF\xFF\xDF\x41", 8)); // ALI_PMS empty: 2147483647.0
    at(1830, std::string("\x03" "ABC", 4));          // ALI_OPTIADJUV
    at(1851, std::string("\x00\x00", 2));            // empty Booleans are 0
}

TEST(FeedRecordCodec, OldestRecordGoldenBytes)
{
    FeedRow r = fixtures::emptyFeed(1);
    r.set(feedfield::NOM, std::string(40, 'x')); // capacity 30 in "1.0"
    r.set(feedfield::COUT1, 2.0);
    const std::string rec = encodeFeedRecord(*findFeedLayout("1.0"), r);
    ASSERT_EQ(rec.size(), 1016u);
    EXPECT_EQ(rec[4], '\x1E');
    EXPECT_EQ(rec.substr(5, 30), std::string(30, 'x'));
    EXPECT_EQ(rec.substr(384, 8), std::string("\x00\x00\x00\x00\x00\x00\x00\x40", 8));
}

struct Conversion {
    const char* version;
    const char* field;
    FeedValue stored;   // written at the field's offset when the layout holds it
    const char* check;  // field read back
    FeedValue expected;
};

// Values the older readers put in place of what their records lack.
TEST(FeedRecordCodec, ConversionsOfOlderVersions)
{
    const Conversion cases[] = {
        {"1.0", "ALI_CALCAUTOPA", true, "ALI_CALCAUTOPA", false},
        {"1.0", "ALI_OPTIPROTTAN", false, "ALI_OPTIPROTTAN", true},
        {"1.7", "ALI_OPTIPROTTAN", false, "ALI_OPTIPROTTAN", true},
        {"1.8", "ALI_OPTIPROTTAN", false, "ALI_OPTIPROTTAN", false},
        {"1.1", "ALI_READONLY", true, "ALI_READONLY", false},
        {"1.2", "ALI_READONLY", true, "ALI_READONLY", true},
        {"1.4", "ALI_PTM", 5.0, "ALI_PTM", 0.0},
        {"1.8", "ALI_CALCAUTOIT3", true, "ALI_CALCAUTOIT3", false},
        {"1.9", "ALI_CALCAUTOIT3", true, "ALI_CALCAUTOIT3", true},
        {"2.0", "ALI_CALCAUTOAGE", true, "ALI_CALCAUTOAGE", false},
        {"2.0", "ALI_AGE", 3.0, "ALI_AGE", {}},
        {"1.0", "ALI_C182", 3.0, "ALI_C182", {}},
        {"1.1", "ALI_C182", 3.0, "ALI_C182", 3.0},
        {"1.7", "ALI_AMIDTOT", 99.0, "ALI_AMIDTOT", 99.0},
        {"3.0", "ALI_AMIDTOT", 99.0, "ALI_AMIDTOT", 99.0},
        {"3.0", "ALI_SELECTED", true, "ALI_SELECTED", false},
    };
    for (const Conversion& c : cases) {
        SCOPED_TRACE(std::string(c.version) + " " + c.field);
        const FeedLayout& l = *findFeedLayout(c.version);
        FeedRow in = fixtures::emptyFeed(1);
        in.set(feedFieldIndex(c.field), c.stored);
        FeedRow out;
        ASSERT_TRUE(decodeFeedRecord(l, encodeFeedRecord(l, in), out));
        const int f = feedFieldIndex(c.check);
        EXPECT_TRUE(out.assigned.test(std::size_t(f)));
        EXPECT_EQ(out.values[std::size_t(f)], c.expected);
    }
}

TEST(FeedRecordCodec, FieldsAVersionLacksAreLeftOrCleared)
{
    FeedRow out;
    const FeedLayout& l12 = *findFeedLayout("1.2");
    ASSERT_TRUE(decodeFeedRecord(l12, std::string(1056, '\0'), out));
    EXPECT_FALSE(out.assigned.test(feedFieldIndex("ALI_MATGRA")));      // 1.2 leaves it
    EXPECT_FALSE(out.assigned.test(feedFieldIndex("ALI_CALCAUTOIT3"))); // 1.2 leaves it
    EXPECT_FALSE(out.assigned.test(feedfield::OPTIUNITE));
    const FeedLayout& l13 = *findFeedLayout("1.3");
    ASSERT_TRUE(decodeFeedRecord(l13, std::string(1112, '\0'), out));
    EXPECT_TRUE(out.assigned.test(feedFieldIndex("ALI_MATGRA")));
    EXPECT_TRUE(out.isNull(feedFieldIndex("ALI_MATGRA")));
    EXPECT_FALSE(out.assigned.test(feedFieldIndex("ALI_PTM")));          // 1.3 leaves it
    EXPECT_FALSE(decodeFeedRecord(l13, std::string(1111, '\0'), out));   // short record
}

TEST(FeedRecordCodec, StarchTotalOfOldVersionsIsTheSumOfItsParts)
{
    FeedRow in = fixtures::emptyFeed(1);
    in.set(feedfield::AMIDRUMEN, 10.0);
    in.set(feedfield::AMIDSOLUBLE, 5.0);
    for (const char* v : {"1.0", "1.6"}) {
        FeedRow out;
        const FeedLayout& l = *findFeedLayout(v);
        ASSERT_TRUE(decodeFeedRecord(l, encodeFeedRecord(l, in), out));
        EXPECT_EQ(out.number(feedfield::AMIDTOT), 15.0) << v;
        EXPECT_TRUE(out.isNull(feedfield::AMIDINTES)) << v;
    }
}

TEST(FeedRecordCodec, Version15MinimumInclusionCarriesTheDefaultSelection)
{
    const FeedLayout& l = *findFeedLayout("1.5");
    struct Case {
        double stored;
        double inclusion;
        bool selected;
    } cases[] = {{-20.0, 20.0, false}, {20.0, 20.0, true}, {0.0, 0.0, true}};
    for (const Case& c : cases) {
        std::string rec(1264, '\0');
        vx::bin::RecordWriter(rec).f64(1192, c.stored);
        FeedRow out;
        ASSERT_TRUE(decodeFeedRecord(l, rec, out));
        EXPECT_EQ(out.number(feedfield::OPTIMININC), c.inclusion) << c.stored;
        EXPECT_EQ(out.boolean(feedfield::OPTIDEFSELECT), c.selected) << c.stored;
    }
    std::string rec(1264, '\0');
    vx::bin::RecordWriter(rec).f64(1192, kEmptyFloat);
    FeedRow out;
    ASSERT_TRUE(decodeFeedRecord(l, rec, out));
    EXPECT_TRUE(out.isNull(feedfield::OPTIMININC));
    EXPECT_TRUE(out.boolean(feedfield::OPTIDEFSELECT));
}

TEST(FeedRecordCodec, EmptyValuesAndBadBytes)
{
    const FeedLayout& l = currentFeedLayout();
    std::string rec(1856, '\0');
    vx::bin::RecordWriter w(rec);
    w.i32(0, -2147483647);
    w.f64(752, 2147483647.0000005);
    w.f64(760, 2147483646.0);
    rec[4] = char(200); // length byte above the capacity of 50
    std::memset(rec.data() + 5, 'a', 50);
    rec[720] = 7;       // any non-zero byte is true
    FeedRow out;
    ASSERT_TRUE(decodeFeedRecord(l, rec, out));
    EXPECT_TRUE(out.isNull(feedfield::NO));
    EXPECT_TRUE(out.isNull(feedfield::PMS));
    EXPECT_EQ(out.number(feedFieldIndex("ALI_UEL")), 2147483646.0);
    EXPECT_EQ(out.text(feedfield::NOM), std::string(50, 'a'));
    EXPECT_TRUE(out.boolean(feedFieldIndex("ALI_READONLY")));
    // The category slot holds 50 characters, the table's field only 20.
    vx::bin::RecordWriter(rec).shortString(55, 50, std::string(50, 'c'));
    ASSERT_TRUE(decodeFeedRecord(l, rec, out));
    EXPECT_EQ(out.text(feedfield::CAT), std::string(20, 'c'));
}

TEST(FeedRecordCodec, EveryVersionKeepsTheValuesItStores)
{
    const FeedRow in = fixtures::sampleFeed(12, "Foin");
    for (const FeedLayout& l : feedLayouts()) {
        SCOPED_TRACE(l.version);
        FeedRow out;
        ASSERT_TRUE(decodeFeedRecord(l, encodeFeedRecord(l, in), out));
        for (const FeedLayoutCell& c : l.cells) {
            if (c.kind != FeedCellKind::Stored)
                continue;
            FeedValue expected = in.values[std::size_t(c.field)];
            if (auto s = std::get_if<std::string>(&expected))
                *s = s->substr(0, std::min<std::size_t>(c.capacity, std::size_t(feedField(c.field).size)));
            EXPECT_EQ(out.values[std::size_t(c.field)], expected) << feedField(c.field).name;
        }
    }
}

// Records numbered 5, 5, 7, 1500, 7: a number equal to the previous record's is skipped.
TEST(FeedFileCodec, PartsAndRepeatedNumbers)
{
    std::vector<FeedRow> rows;
    for (int n : {5, 5, 7, 1500, 7})
        rows.push_back(fixtures::sampleFeed(n, "x"));
    const std::string file = fixtures::feedFile("3.0", rows);
    const auto numbers = [&](int part) {
        std::vector<FeedRow> got;
        EXPECT_EQ(readFeedRecords(file, currentFeedLayout(), 5, part, true, got), FeedReadStatus::Ok);
        std::vector<int> n;
        for (const FeedRow& r : got)
            n.push_back(r.integer(feedfield::NO));
        return n;
    };
    EXPECT_EQ(numbers(0), (std::vector<int>{5, 7, 7}));
    EXPECT_EQ(numbers(1), (std::vector<int>{1500}));
    EXPECT_EQ(numbers(3), (std::vector<int>{5, 7, 1500, 7}));
}

TEST(FeedFileCodec, CountsAreCheckedAgainstTheFile)
{
    const std::string file = fixtures::feedFile("3.0", fixtures::standardFeeds());
    std::vector<FeedRow> rows(1);
    const FeedLayout& l = currentFeedLayout();
    EXPECT_EQ(readFeedRecords(file, l, 4, 0, true, rows), FeedReadStatus::Truncated);
    EXPECT_EQ(readFeedRecords(file, l, 2147483647, 0, true, rows), FeedReadStatus::Truncated);
    EXPECT_EQ(readFeedRecords(file, l, -1, 0, true, rows), FeedReadStatus::BadCount);
    EXPECT_EQ(readFeedRecords(file.substr(0, 100), l, 1, 0, true, rows), FeedReadStatus::Truncated);
    EXPECT_EQ(rows.size(), 1u); // nothing appended by a failed read
    EXPECT_EQ(readFeedRecords(file, l, 0, 0, true, rows), FeedReadStatus::Ok);
    EXPECT_EQ(rows.size(), 1u);
}

TEST(FeedFileCodec, ExpertFeedsAreRefusedUnlessAllowed)
{
    FeedRow expert = fixtures::sampleFeed(5, "x");
    expert.set(feedfield::OPTIUNITE, std::string("kg"));
    const std::string file = fixtures::feedFile("3.0", {expert});
    std::vector<FeedRow> rows;
    EXPECT_EQ(readFeedRecords(file, currentFeedLayout(), 1, 0, false, rows), FeedReadStatus::ExpertFeed);
    EXPECT_TRUE(rows.empty());
    EXPECT_EQ(readFeedRecords(file, currentFeedLayout(), 1, 0, true, rows), FeedReadStatus::Ok);
    EXPECT_EQ(rows.size(), 1u);
}

TEST(EnteteAliment, HeaderAndBlockBytes)
{
    EnteteAliment h;
    h.bytes.fill(0xEE);
    h.setVersion("3.0");
    EXPECT_EQ(h.bytes[0], 3);
    EXPECT_EQ(h.bytes[4], 0xEE); // the rest of the version slot stays as it was
    h.setDescription("Mes aliments velANTIX");
    EXPECT_TRUE(h.namesProduct());
    h.setDescription("Mes aliments");
    EXPECT_FALSE(h.namesProduct());
    h.setDate("5/3/2011");
    EXPECT_EQ(h.bytes[143], 8);
    EXPECT_EQ(h.date(), "5/3/2011");
    h.setPassword(std::string(30, 'p'));
    EXPECT_EQ(h.password(), std::string(20, 'p'));

    BlocAliment b;
    b.bytes.fill(0x11);
    b.setRecordCount(3);
    const auto w = b.toWrite();
    EXPECT_EQ(w[0], 0x06);
    EXPECT_EQ(w[1], 0x04); // 1030
    EXPECT_EQ(w[2], 0x11); // the second word as read
    EXPECT_EQ(w[4], 3);
    for (std::size_t i = 8; i < w.size(); ++i)
        ASSERT_EQ(w[i], 0) << i;
}

} // namespace
