#include "FeedFixtures.h"

#include "platform/zip/Deflate.h"
#include "platform/zip/ZipArchive.h"
#include "TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <random>
#include <zip.h>
#include <zlib.h>

namespace fs = std::filesystem;

namespace {

// Record-like content: a number and a name in zero padding, like the files.
std::string recordBytes(std::size_t size)
{
    std::string content(size, '\0');
    for (std::size_t at = 0, n = 0; at < size; at += 1856, ++n) {
        const std::string text = std::to_string(n) + " Aliment " + std::to_string(n * 37 % 1000);
        content.replace(at, std::min(text.size(), size - at), text.substr(0, size - at));
    }
    return content;
}

std::string randomBytes(std::size_t size)
{
    std::mt19937 gen(7);
    std::string content(size, '\0');
    for (char& c : content)
        c = char(gen() & 0xFF);
    return content;
}

// What zlib itself makes of a raw stream: the inflated bytes, or nothing when
// the stream is not one whole valid stream.
std::optional<std::string> inflateRaw(const std::string& stream)
{
    z_stream z{};
    if (inflateInit2(&z, -MAX_WBITS) != Z_OK)
        return std::nullopt;
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(stream.data()));
    z.avail_in = uInt(stream.size());
    std::string out;
    char buf[65536];
    int rc;
    do {
        z.next_out = reinterpret_cast<Bytef*>(buf);
        z.avail_out = sizeof buf;
        rc = inflate(&z, Z_NO_FLUSH);
        out.append(buf, sizeof buf - z.avail_out);
    } while (rc == Z_OK);
    const bool whole = rc == Z_STREAM_END && z.avail_in == 0;
    inflateEnd(&z);
    return whole ? std::optional<std::string>(out) : std::nullopt;
}

class ZipContainer : public ::testing::Test {
protected:
    void SetUp() override
    {
        fs::create_directories(root / "Tmp");
    }
    std::string path(const std::string& name) const { return (root / name).string(); }
    TempDir tmp{TempDir::Empty};
    const fs::path root = tmp.path();
};

TEST_F(ZipContainer, OneEntryDeflatedAtLevelNineRoundTrips)
{
    const std::string content(20000, 'a');
    fixtures::writeFile(path("src.bin"), content);
    ASSERT_TRUE(vx::zip::createSingleEntryArchive(path("out.ali"), path("src.bin"), "/some/dir/Feeds.ali"));
    const std::string archive = fixtures::readFile(path("out.ali"));
    EXPECT_TRUE(vx::zip::hasZipSignature(archive));
    EXPECT_LT(archive.size(), content.size() / 10);

    int err = 0;
    zip_t* za = zip_open(path("out.ali").c_str(), ZIP_RDONLY, &err);
    ASSERT_NE(za, nullptr);
    EXPECT_EQ(zip_get_num_entries(za, 0), 1);
    zip_stat_t st;
    ASSERT_EQ(zip_stat_index(za, 0, 0, &st), 0);
    EXPECT_STREQ(st.name, "Feeds.ali");
    EXPECT_EQ(st.comp_method, ZIP_CM_DEFLATE);
    zip_discard(za);

    std::string extracted;
    ASSERT_TRUE(vx::zip::extractFirstEntry(path("out.ali"), path("Tmp"), extracted));
    EXPECT_EQ(extracted, path("Tmp/Feeds.ali"));
    EXPECT_EQ(fixtures::readFile(extracted), content);
}

// Large entries are deflated in blocks on several threads and joined into one
// stream: whatever the size around the block boundaries, the entry reads back
// whole with its CRC checked, and the stream is the same however the threads ran.
TEST_F(ZipContainer, EntriesOfEverySizeAroundTheDeflateBlocksRoundTrip)
{
    constexpr std::size_t block = vx::zip::kDeflateBlock;
    for (std::size_t size : {std::size_t(0), std::size_t(1), block - 1, block, block + 1, 3 * block + 777}) {
        const std::string content = recordBytes(size);
        ASSERT_TRUE(vx::zip::createSingleEntryArchiveFromMemory(path("m.ali"), content, "m.ali")) << size;
        const std::string archive = fixtures::readFile(path("m.ali"));
        std::string back, name, why;
        ASSERT_TRUE(vx::zip::readFirstEntry(archive, back, &name, &why)) << size << " " << why;
        EXPECT_EQ(name, "m.ali");
        EXPECT_TRUE(back == content) << size;

        // The entry holds its sizes and CRC as zip tools check them.
        int err = 0;
        zip_t* za = zip_open(path("m.ali").c_str(), ZIP_RDONLY | ZIP_CHECKCONS, &err);
        ASSERT_NE(za, nullptr) << size;
        zip_stat_t st;
        ASSERT_EQ(zip_stat_index(za, 0, 0, &st), 0);
        EXPECT_EQ(st.size, size);
        EXPECT_EQ(st.comp_method, ZIP_CM_DEFLATE);
        zip_discard(za);

    }
}

// Blocks are compressed apart and joined bit by bit: whatever the content
// (compressible or not, so with every kind of deflate block), the size and the
// pieces it is written in, the joined stream is one valid stream of the whole
// input with its CRC, the same as from the whole buffer.
TEST(DeflateWriter, PiecesJoinIntoOneStreamOfTheWholeInput)
{
    constexpr std::size_t block = vx::zip::kDeflateBlock;
    const struct {
        const char* kind;
        std::string (*make)(std::size_t);
    } kinds[] = {{"records", &recordBytes}, {"random", &randomBytes}, {"zeros", [](std::size_t n) {
                                                                          return std::string(n, '\0');
                                                                      }}};
    for (const auto& k : kinds) {
        for (std::size_t size : {std::size_t(0), std::size_t(5), block, block + 3, 2 * block + 4097}) {
            const std::string content = k.make(size);
            const vx::zip::Deflated whole = vx::zip::deflateRaw(content, 9);
            vx::zip::DeflateWriter w(9);
            for (std::size_t at = 0, piece = 1; at < size; at += piece, piece = piece * 7 % 300007 + 1)
                w.write(std::string_view(content).substr(at, piece));
            EXPECT_EQ(w.size(), size);
            const vx::zip::Deflated pieces = w.finish();
            EXPECT_TRUE(pieces.data == whole.data) << k.kind << " " << size;
            EXPECT_EQ(pieces.size, size);
            EXPECT_EQ(pieces.crc32, std::uint32_t(crc32_z(0, reinterpret_cast<const Bytef*>(content.data()), size)))
                << k.kind << " " << size;
            const std::optional<std::string> back = inflateRaw(pieces.data);
            ASSERT_TRUE(back) << k.kind << " " << size;
            EXPECT_TRUE(*back == content) << k.kind << " " << size;
        }
    }
}

// An archive built in memory is a standard one, and its entry can be read in
// pieces of any size up to what is left, with nothing consumed by a refusal.
TEST(EntryReader, ReadsAnArchiveBuiltInMemoryPieceByPiece)
{
    const std::string content = recordBytes(vx::zip::kDeflateBlock + 70001);
    std::string archive;
    ASSERT_TRUE(vx::zip::buildSingleEntryArchive(vx::zip::deflateRaw(content, 9), "/a/b/Essai.rat", archive));
    std::string back, name;
    ASSERT_TRUE(vx::zip::readFirstEntry(archive, back, &name));
    EXPECT_EQ(name, "Essai.rat");
    EXPECT_TRUE(back == content);

    vx::zip::EntryReader r;
    ASSERT_TRUE(r.open(archive, &name));
    EXPECT_EQ(name, "Essai.rat");
    EXPECT_EQ(r.size(), content.size());
    std::size_t at = 0;
    std::string_view piece;
    // Small pieces, one far over the read-ahead window, then pieces up to the end.
    for (std::size_t n : {std::size_t(276), std::size_t(1026), std::size_t(20), std::size_t(700000), std::size_t(2864)}) {
        ASSERT_TRUE(r.read(n, piece)) << n;
        EXPECT_TRUE(piece == std::string_view(content).substr(at, n)) << at;
        at += n;
    }
    EXPECT_FALSE(r.read(content.size() - at + 1, piece));
    EXPECT_EQ(r.remaining(), content.size() - at);
    while (r.remaining() > 0) {
        const std::size_t n = std::min<std::size_t>(r.remaining(), 896);
        ASSERT_TRUE(r.read(n, piece));
        EXPECT_TRUE(piece == std::string_view(content).substr(at, n)) << at;
        at += n;
    }
    EXPECT_EQ(at, content.size());
    EXPECT_FALSE(r.read(1, piece));

    // An entry stored without compression reads the same way.
    zip_error_t ze;
    zip_error_init(&ze);
    zip_source_t* mem = zip_source_buffer_create(nullptr, 0, 0, &ze);
    zip_t* za = zip_open_from_source(mem, ZIP_TRUNCATE, &ze);
    ASSERT_NE(za, nullptr);
    zip_source_keep(mem);
    const zip_int64_t idx = zip_file_add(za, "s.rat", zip_source_buffer(za, content.data(), 5000, 0), 0);
    ASSERT_EQ(zip_set_file_compression(za, zip_uint64_t(idx), ZIP_CM_STORE, 0), 0);
    ASSERT_EQ(zip_close(za), 0);
    zip_stat_t st;
    ASSERT_EQ(zip_source_stat(mem, &st), 0);
    std::string stored(std::size_t(st.size), '\0');
    ASSERT_EQ(zip_source_open(mem), 0);
    ASSERT_EQ(zip_source_read(mem, stored.data(), st.size), zip_int64_t(st.size));
    zip_source_close(mem);
    zip_source_free(mem);
    zip_error_fini(&ze);
    ASSERT_TRUE(r.open(stored, &name));
    EXPECT_EQ(name, "s.rat");
    ASSERT_TRUE(r.read(4000, piece));
    EXPECT_TRUE(piece == std::string_view(content).substr(0, 4000));
    ASSERT_TRUE(r.read(1000, piece));
    EXPECT_TRUE(piece == std::string_view(content).substr(4000, 1000));
    EXPECT_EQ(r.remaining(), 0u);
}

// Whatever name the archive gives its entry, it lands in the folder asked for.
TEST_F(ZipContainer, EntryNamesNeverLeaveTheFolder)
{
    const struct {
        const char* entry;
        const char* landsAs;
    } cases[] = {{"../x", "x"}, {"/etc/x", "x"}, {"..\\..\\y", "y"}, {"C:evil", "evil"}, {"a/b/c.ali", "c.ali"}};
    for (const auto& c : cases) {
        fixtures::writeZip(path("a.zip"), c.entry, "payload");
        std::string extracted;
        ASSERT_TRUE(vx::zip::extractFirstEntry(path("a.zip"), path("Tmp"), extracted)) << c.entry;
        EXPECT_EQ(extracted, path(std::string("Tmp/") + c.landsAs)) << c.entry;
        EXPECT_EQ(fixtures::readFile(extracted), "payload");
        fs::remove(extracted);
    }
    EXPECT_FALSE(fs::exists(root / "x"));
    for (const char* bad : {"..", "dir/", "."}) {
        fixtures::writeZip(path("a.zip"), bad, "payload");
        std::string extracted, why;
        EXPECT_FALSE(vx::zip::extractFirstEntry(path("a.zip"), path("Tmp"), extracted, &why)) << bad;
        EXPECT_FALSE(why.empty());
    }
    EXPECT_TRUE(fs::is_empty(root / "Tmp"));
}

TEST_F(ZipContainer, OnlyTheFirstEntryIsTaken)
{
    int err = 0;
    zip_t* za = zip_open(path("two.zip").c_str(), ZIP_CREATE | ZIP_TRUNCATE, &err);
    ASSERT_NE(za, nullptr);
    static const char first[] = "first", second[] = "second";
    zip_file_add(za, "one.ali", zip_source_buffer(za, first, 5, 0), 0);
    zip_file_add(za, "two.ali", zip_source_buffer(za, second, 6, 0), 0);
    ASSERT_EQ(zip_close(za), 0);
    std::string extracted;
    ASSERT_TRUE(vx::zip::extractFirstEntry(path("two.zip"), path("Tmp"), extracted));
    EXPECT_EQ(fixtures::readFile(extracted), "first");
    EXPECT_FALSE(fs::exists(root / "Tmp" / "two.ali"));

    std::string content, name;
    ASSERT_TRUE(vx::zip::readFirstEntry(fixtures::readFile(path("two.zip")), content, &name));
    EXPECT_EQ(content, "first");
    EXPECT_EQ(name, "one.ali");
}

TEST_F(ZipContainer, BrokenArchivesAreRefused)
{
    fixtures::writeZip(path("good.zip"), "f.ali", std::string(5000, 'z'));
    const std::string good = fixtures::readFile(path("good.zip"));
    const std::string cases[] = {
        "PK",                                    // just the signature
        "PK\x03\x04 random bytes follow here",   // a local header and nothing sane
        good.substr(0, good.size() / 2),         // cut in the middle
        std::string("PK\x05\x06", 4) + std::string(18, '\0'), // an empty archive
    };
    for (const std::string& bytes : cases) {
        fixtures::writeFile(path("bad.zip"), bytes);
        std::string extracted, content, why;
        EXPECT_FALSE(vx::zip::extractFirstEntry(path("bad.zip"), path("Tmp"), extracted, &why)) << bytes.size();
        EXPECT_FALSE(why.empty());
        EXPECT_FALSE(vx::zip::readFirstEntry(bytes, content));
        vx::zip::EntryReader r;
        EXPECT_FALSE(r.open(bytes, nullptr, &why)) << bytes.size();
        EXPECT_FALSE(why.empty());
    }
    std::string corrupt = good;
    corrupt[corrupt.size() / 3] ^= 0x55; // inside the deflated data
    fixtures::writeFile(path("bad.zip"), corrupt);
    std::string extracted, content;
    EXPECT_FALSE(vx::zip::extractFirstEntry(path("bad.zip"), path("Tmp"), extracted));
    // Refused when opened, before the caller takes any byte.
    vx::zip::EntryReader r;
    EXPECT_FALSE(r.open(corrupt));
    EXPECT_EQ(r.remaining(), 0u);
    // Sound deflated data under a CRC of other data, in both headers.
    std::string wrongCrc = good;
    for (const std::string& header : {std::string("PK\x03\x04", 4), std::string("PK\x01\x02", 4)}) {
        const std::size_t at = wrongCrc.find(header);
        ASSERT_NE(at, std::string::npos);
        wrongCrc[at + (header[2] == '\x03' ? 14 : 16)] ^= 0x01;
    }
    EXPECT_FALSE(vx::zip::readFirstEntry(wrongCrc, content));
    EXPECT_FALSE(r.open(wrongCrc));
    EXPECT_TRUE(fs::is_empty(root / "Tmp")); // the partial copy is removed
    EXPECT_FALSE(vx::zip::extractFirstEntry(path("missing.zip"), path("Tmp"), extracted));
}

} // namespace
