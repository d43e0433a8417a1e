// The files under tests/data/feeds are generated here from the layout tables;
// VELANTIX_WRITE_FIXTURES=1 rewrites them, otherwise the committed ones must match.
#include "FeedFixtures.h"

#include "feeds/FeedLayouts.h"
#include "feeds/FeedRecordCodec.h"
#include "platform/binary/RecordCodec.h"
#include "platform/zip/ZipArchive.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <random>

namespace {

struct Fixture {
    std::string name; // under tests/data/feeds
    std::string bytes;
    bool zipped = false;
    std::string entryName; // of an archive; the file's own name when empty
};

std::vector<FeedRow> oldLabelledFeeds()
{
    std::vector<FeedRow> rows = fixtures::standardFeeds();
    rows[0].set(feedfield::TYPE, std::string("Fourrages"));
    rows[0].set(feedfield::TYPSPE, std::string("Ensilage de maïs"));
    rows[1].set(feedfield::TYPE, std::string("Concentrés"));
    return rows;
}

std::vector<Fixture> allFixtures()
{
    std::vector<Fixture> out;
    for (const FeedLayout& l : feedLayouts()) {
        const bool old = std::string(l.version) <= "1.6";
        out.push_back({std::string("ok/v") + l.version + ".ali",
                       fixtures::feedFile(l, old ? oldLabelledFeeds() : fixtures::standardFeeds(),
                                          fixtures::header(l.version))});
    }
    const std::string current = fixtures::feedFile("3.0", fixtures::standardFeeds());
    out.push_back({"ok/v3.0-zip.ali", current, true});
    FeedRow expert = fixtures::sampleFeed(3, "Correcteur azoté");
    expert.set(feedfield::OPTIUNITE, std::string("kg"));
    out.push_back({"ok/usine-v1.5.ali", fixtures::feedFile("1.5", {expert, fixtures::sampleFeed(2000, "Minéral")})});

    out.push_back({"broken/short-header.ali", current.substr(0, 200)});
    out.push_back({"broken/short-block.ali", current.substr(0, 600)});
    out.push_back({"broken/not-product.ali",
                   fixtures::feedFile(currentFeedLayout(), fixtures::standardFeeds(),
                                      fixtures::header("3.0", "Aliments"))});
    out.push_back({"broken/unknown-version.ali",
                   fixtures::feedFile(currentFeedLayout(), fixtures::standardFeeds(), fixtures::header("3.00"))});
    std::string tooMany = current;
    vx::bin::RecordWriter(tooMany).i32(280, 4);
    out.push_back({"broken/count-too-large.ali", tooMany});
    std::string negative = current;
    vx::bin::RecordWriter(negative).i32(280, -3);
    out.push_back({"broken/count-negative.ali", negative});
    std::string longName = current;
    longName[1308 + 4] = char(255); // length byte above the capacity of 50
    out.push_back({"broken/length-byte.ali", longName});
    EnteteAliment build7 = fixtures::header("3.0");
    build7.setProductVersion("1.0.0 (Build 7)");
    out.push_back({"broken/build7.ali", fixtures::feedFile(currentFeedLayout(), fixtures::standardFeeds(), build7)});
    std::mt19937 rng(1234);
    std::string noise(3000, '\0');
    for (char& c : noise)
        c = char(rng() & 0xFF);
    out.push_back({"broken/random.ali", noise});
    out.push_back({"broken/zip-truncated.ali", std::string("PK\x03\x04", 4) + noise.substr(0, 100)});
    out.push_back({"broken/zip-dotdot.ali", current, true, "../x"});
    out.push_back({"broken/zip-absolute.ali", current, true, "/etc/x"});
    out.push_back({"broken/zip-empty.ali", std::string("PK\x05\x06", 4) + std::string(18, '\0')});
    return out;
}

// Archives hold a time stamp, so they are compared by their entry.
void writeOrCompare(const Fixture& f)
{
    const std::string path = fixtures::dataDir() + "/" + f.name;
    if (std::getenv("VELANTIX_WRITE_FIXTURES")) {
        if (f.zipped)
            fixtures::writeZip(path, f.entryName.empty() ? std::filesystem::path(f.name).filename().string()
                                                         : f.entryName, f.bytes);
        else
            fixtures::writeFile(path, f.bytes);
    }
    const std::string stored = fixtures::readFile(path);
    if (f.zipped) {
        std::string content;
        ASSERT_TRUE(vx::zip::readFirstEntry(stored, content)) << f.name;
        EXPECT_TRUE(content == f.bytes) << f.name;
    } else {
        EXPECT_TRUE(stored == f.bytes) << f.name << " differs from what the layout tables give";
    }
}

TEST(FeedFixtureFiles, CommittedFilesMatchTheLayoutTables)
{
    for (const Fixture& f : allFixtures())
        writeOrCompare(f);
}

// A few bytes of the committed files, read by hand from the layout tables.
TEST(FeedFixtureFiles, GoldenBytes)
{
    const std::string v30 = fixtures::readFile(fixtures::dataDir() + "/ok/v3.0.ali");
    ASSERT_EQ(v30.size(), 276u + 1032u + 3u * 1856u);
    EXPECT_EQ(v30.substr(0, 4), std::string("\x03" "3.0"));
    EXPECT_EQ(v30.substr(276, 8), std::string("\x06\x04\x00\x00\x03\x00\x00\x00", 8));
    const std::size_t second = 276 + 1032 + 1856; // feed 7, empty dry matter
    EXPECT_EQ(v30.substr(second, 4), std::string("\x07\x00\x00\x00", 4));
    EXPECT_EQ(v30.substr(second + 752, 8), std::string("\x00\x00\xC0\xFF\xFF\xFF\xDF\x41", 8));

    const std::string v10 = fixtures::readFile(fixtures::dataDir() + "/ok/v1.0.ali");
    ASSERT_EQ(v10.size(), 276u + 1032u + 3u * 1016u);
    const std::size_t rec = 276 + 1032;
    EXPECT_EQ(v10.substr(rec, 4), std::string("\x05\x00\x00\x00", 4));
    EXPECT_EQ(v10.substr(rec + 4, 14), std::string("\x0D" "Ma\xEFs ensilage"));
    // ALI_COUT1 of feed 5: 5 + 7/8 = 5.875 at offset 384.
    EXPECT_EQ(v10.substr(rec + 384, 8), std::string("\x00\x00\x00\x00\x00\x80\x17\x40", 8));
    // ALI_MAT of feed 5 (field 46): 5 + 46/8 = 10.75 at offset 584.
    EXPECT_EQ(v10.substr(rec + 584, 8), std::string("\x00\x00\x00\x00\x00\x80\x25\x40", 8));
}

} // namespace
