#include "FeedFixtures.h"

#include "feeds/FeedFileCodec.h"
#include "feeds/FeedLayouts.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <zip.h>

namespace fixtures {

FeedRow sampleFeed(int no, const std::string& name)
{
    FeedRow r;
    for (std::size_t i = 0; i < kFeedFieldCount; ++i) {
        const FeedFieldInfo& f = feedField(i);
        switch (f.type) {
        case FeedFieldType::Integer: r.set(int(i), std::int32_t(no)); break;
        case FeedFieldType::Float: r.set(int(i), no + double(i) / 8.0); break;
        case FeedFieldType::Boolean: r.set(int(i), (i + no) % 2 == 0); break;
        case FeedFieldType::Text:
            r.set(int(i), (std::string(f.name + 4) + " " + std::to_string(no)).substr(0, std::size_t(f.size)));
            break;
        }
    }
    r.set(feedfield::NOM, name);
    r.set(feedfield::TYPE, std::string("33000"));
    r.set(feedfield::TYPSPE, std::string("34005"));
    r.set(feedfield::OPTIUNITE, std::string());
    return r;
}

FeedRow emptyFeed(int no)
{
    FeedRow r;
    for (std::size_t i = 0; i < kFeedFieldCount; ++i)
        r.set(int(i), {});
    r.set(feedfield::NO, std::int32_t(no));
    return r;
}

EnteteAliment header(const std::string& version, const std::string& description, const std::string& password)
{
    EnteteAliment h;
    h.setVersion(version);
    h.setProductVersion("1.0.0 b0");
    h.setDescription(description);
    h.setDate("5/3/2011");
    h.setFreeText("free text");
    h.setPassword(password);
    return h;
}

std::string feedFile(const FeedLayout& layout, const std::vector<FeedRow>& rows, const EnteteAliment& h)
{
    std::vector<const FeedRow*> refs;
    for (const FeedRow& r : rows)
        refs.push_back(&r);
    return buildFeedFile(h, BlocAliment{}, layout, refs);
}

std::string feedFile(const std::string& version, const std::vector<FeedRow>& rows)
{
    const FeedLayout* l = findFeedLayout(version);
    if (!l)
        throw std::invalid_argument("no layout " + version);
    return feedFile(*l, rows, header(version));
}

std::vector<FeedRow> standardFeeds()
{
    FeedRow a = sampleFeed(5, "Maïs ensilage");
    FeedRow b = sampleFeed(7, "Blé tendre");
    b.set(feedfield::PMS, {});
    b.set(feedfield::COUT1, {});
    FeedRow c = sampleFeed(1500, "Tourteau de colza");
    return {a, b, c};
}

std::string readFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        throw std::runtime_error("cannot read " + path);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void writeFile(const std::string& path, const std::string& bytes)
{
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), std::streamsize(bytes.size()));
    if (!out)
        throw std::runtime_error("cannot write " + path);
}

void writeZip(const std::string& path, const std::string& entryName, const std::string& bytes)
{
    int err = 0;
    zip_t* za = zip_open(path.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &err);
    if (!za)
        throw std::runtime_error("cannot create " + path);
    // libzip copies the buffer only at close, so it must outlive the archive.
    static thread_local std::string keep;
    keep = bytes;
    zip_source_t* src = zip_source_buffer(za, keep.data(), keep.size(), 0);
    if (zip_file_add(za, entryName.c_str(), src, ZIP_FL_ENC_RAW) < 0 || zip_close(za) != 0) {
        zip_discard(za);
        throw std::runtime_error("cannot write " + path);
    }
}

std::string dataDir() { return std::string(VELANTIX_TEST_DATA) + "/feeds"; }

} // namespace fixtures
