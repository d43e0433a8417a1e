#include "feeds/FeedFileCodec.h"

#include "feeds/FeedLayouts.h"
#include "feeds/FeedRecordCodec.h"
#include "platform/binary/RecordCodec.h"

#include <algorithm>
#include <cstring>

bool readFeedHeader(std::string_view file, EnteteAliment& header)
{
    if (file.size() < EnteteAliment::kSize)
        return false;
    std::memcpy(header.bytes.data(), file.data(), EnteteAliment::kSize);
    return true;
}

bool readFeedBlock(std::string_view file, BlocAliment& block)
{
    if (file.size() < kFeedHeaderAndBlock)
        return false;
    std::memcpy(block.bytes.data(), file.data() + EnteteAliment::kSize, BlocAliment::kSize);
    return true;
}

bool feedBelongsToPart(const FeedLayout& layout, int part, std::int32_t n)
{
    if (part == 3 && layout.knowsAllParts)
        return true;
    if (part == 0)
        return n < 1000;
    return n > 999;
}

FeedReadStatus readFeedRecords(std::string_view file, const FeedLayout& layout, std::int32_t count,
                               int part, bool allowExpert, std::vector<FeedRow>& rows)
{
    if (count < 0)
        return FeedReadStatus::BadCount;
    const std::size_t size = static_cast<std::size_t>(layout.recordSize);
    const std::size_t available = file.size() > kFeedHeaderAndBlock ? file.size() - kFeedHeaderAndBlock : 0;
    if (static_cast<std::size_t>(count) > available / size)
        return FeedReadStatus::Truncated;

    std::vector<FeedRow> read;
    read.reserve(std::min<std::size_t>(static_cast<std::size_t>(count), 100000));
    std::int64_t previous = -1;
    for (std::int32_t i = 0; i < count; ++i) {
        const std::string_view rec = file.substr(kFeedHeaderAndBlock + static_cast<std::size_t>(i) * size, size);
        vx::bin::RecordReader r(rec);
        const std::int32_t n = r.i32(0);
        if (n == previous)
            continue;
        previous = n;
        if (!feedBelongsToPart(layout, part, n))
            continue;
        // Decoded in place: a row is large, a move per row would show.
        FeedRow& row = read.emplace_back();
        if (!decodeFeedRecord(layout, rec, row))
            return FeedReadStatus::Truncated;
        if (layout.hasOptimisation && !allowExpert && !row.textView(feedfield::OPTIUNITE).empty())
            return FeedReadStatus::ExpertFeed;
    }
    if (rows.empty())
        rows.swap(read);
    else
        rows.insert(rows.end(), std::make_move_iterator(read.begin()), std::make_move_iterator(read.end()));
    return FeedReadStatus::Ok;
}

std::string buildFeedFile(const EnteteAliment& header, const BlocAliment& block, const FeedLayout& layout,
                          const std::vector<const FeedRow*>& rows)
{
    std::string out;
    out.reserve(kFeedHeaderAndBlock + rows.size() * static_cast<std::size_t>(layout.recordSize));
    out.append(reinterpret_cast<const char*>(header.bytes.data()), header.bytes.size());
    BlocAliment b = block;
    b.setRecordCount(static_cast<std::int32_t>(rows.size()));
    const auto written = b.toWrite();
    out.append(reinterpret_cast<const char*>(written.data()), written.size());
    // The records are encoded in place, the buffer zero-filled once.
    const std::size_t size = static_cast<std::size_t>(layout.recordSize);
    std::size_t at = out.size();
    out.resize(at + rows.size() * size, '\0');
    for (const FeedRow* row : rows) {
        encodeFeedRecordInto(layout, *row, reinterpret_cast<unsigned char*>(out.data() + at));
        at += size;
    }
    return out;
}
