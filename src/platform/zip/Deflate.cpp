#include "platform/zip/Deflate.h"

#include <algorithm>
#include <atomic>
#include <exception>
#include <new>
#include <system_error>
#include <thread>
#include <vector>
#include <zlib.h>

namespace vx::zip {
namespace {

constexpr std::size_t kWindow = 32768;
// Level 9 costs about 50 ms a megabyte here: a few threads bring a feed file
// under the time of a save, more would only crowd a shared machine.
constexpr unsigned kMaxThreads = 4;

struct Block {
    std::string out;
    std::uint32_t crc = 0;
};

void deflateBlock(std::string_view data, std::size_t start, std::size_t length, bool last, int level, Block& b)
{
    z_stream z{};
    if (deflateInit2(&z, level, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY) != Z_OK)
        throw std::bad_alloc();
    struct End {
        z_stream& z;
        ~End() { deflateEnd(&z); }
    } end{z};
    if (start > 0) {
        // Matches may reach back into the block before, as in one long stream.
        const std::size_t dict = std::min(start, kWindow);
        deflateSetDictionary(&z, reinterpret_cast<const Bytef*>(data.data() + start - dict), uInt(dict));
    }
    b.out.resize(deflateBound(&z, uLong(length)) + 64);
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data() + start));
    z.avail_in = uInt(length);
    std::size_t produced = 0;
    for (;;) {
        z.next_out = reinterpret_cast<Bytef*>(b.out.data() + produced);
        z.avail_out = uInt(b.out.size() - produced);
        // Inner blocks end on a byte boundary with an empty stored block, so the
        // pieces join into one stream; only the last block carries the final flag.
        const int rc = deflate(&z, last ? Z_FINISH : Z_SYNC_FLUSH);
        produced = b.out.size() - z.avail_out;
        if (rc == Z_STREAM_END || (!last && rc == Z_OK && z.avail_in == 0 && z.avail_out > 0))
            break;
        if (rc != Z_OK && rc != Z_BUF_ERROR)
            throw std::bad_alloc(); // cannot happen with a valid state and a growing buffer
        b.out.resize(b.out.size() * 2);
    }
    b.out.resize(std::min(produced, b.out.size()));
    b.crc = std::uint32_t(crc32_z(0, reinterpret_cast<const Bytef*>(data.data() + start), length));
}

} // namespace

Deflated deflateRaw(std::string_view data, int level)
{
    const std::size_t count = std::max<std::size_t>(1, (data.size() + kDeflateBlock - 1) / kDeflateBlock);
    std::vector<Block> blocks(count);
    std::atomic<std::size_t> next{0};
    std::exception_ptr failure;
    std::atomic<bool> failed{false};
    auto work = [&] {
        for (std::size_t i; (i = next.fetch_add(1)) < count && !failed;) {
            const std::size_t start = i * kDeflateBlock;
            const std::size_t length = std::min(kDeflateBlock, data.size() - std::min(start, data.size()));
            try {
                deflateBlock(data, start, length, i + 1 == count, level, blocks[i]);
            } catch (...) {
                if (!failed.exchange(true))
                    failure = std::current_exception();
            }
        }
    };
    const unsigned hw = std::max(1u, std::thread::hardware_concurrency());
    const std::size_t threads = std::min<std::size_t>({count, hw, kMaxThreads});
    std::vector<std::thread> pool;
    for (std::size_t t = 1; t < threads; ++t) {
        try {
            pool.emplace_back(work);
        } catch (const std::system_error&) {
            break; // no thread to spare: this one does the rest
        }
    }
    work();
    for (auto& t : pool)
        t.join();
    if (failure)
        std::rethrow_exception(failure);

    Deflated d;
    std::size_t total = 0;
    for (const Block& b : blocks)
        total += b.out.size();
    d.data.reserve(total);
    std::size_t start = 0;
    for (const Block& b : blocks) {
        d.data += b.out;
        const std::size_t length = std::min(kDeflateBlock, data.size() - start);
        d.crc32 = start == 0 ? b.crc : std::uint32_t(crc32_combine(d.crc32, b.crc, z_off_t(length)));
        start += length;
    }
    return d;
}

} // namespace vx::zip
