#include "platform/zip/Deflate.h"

#include <libdeflate.h>
#include <zlib.h>

#include <algorithm>
#include <condition_variable>
#include <deque>
#include <exception>
#include <mutex>
#include <new>
#include <stdexcept>
#include <system_error>
#include <thread>
#include <vector>

namespace vx::zip {
namespace {

// Level 9 costs about 25 ms a megabyte: the blocks of a large file are spread
// over the cores, no more than eight.
constexpr unsigned kMaxThreads = 8;

class Compressor {
public:
    explicit Compressor(int level) : m_c(libdeflate_alloc_compressor(level < 0 ? 6 : std::min(level, 9)))
    {
        if (!m_c)
            throw std::bad_alloc();
    }
    ~Compressor() { libdeflate_free_compressor(m_c); }
    Compressor(const Compressor&) = delete;
    Compressor& operator=(const Compressor&) = delete;
    libdeflate_compressor* get() const { return m_c; }

private:
    libdeflate_compressor* m_c;
};

// Bit positions in a complete raw stream: where its last block's header starts
// and where the stream ends.
struct Bounds {
    std::uint64_t lastBlock = 0;
    std::uint64_t end = 0;
};

// Walks the stream block by block (inflating into a scratch buffer) to find its
// bounds; zlib reports after every block how many bits of the last byte it read
// are still unused.
Bounds findBounds(const unsigned char* p, std::size_t n)
{
    z_stream z{};
    if (inflateInit2(&z, -MAX_WBITS) != Z_OK)
        throw std::bad_alloc();
    struct End {
        z_stream& z;
        ~End() { inflateEnd(&z); }
    } end{z};
    z.next_in = const_cast<unsigned char*>(p);
    z.avail_in = uInt(n);
    unsigned char sink[16384];
    Bounds b;
    bool ended = false;
    for (;;) {
        z.next_out = sink;
        z.avail_out = sizeof sink;
        const int rc = inflate(&z, Z_BLOCK);
        if (rc == Z_STREAM_END && ended)
            return b;
        if (rc != Z_OK)
            throw std::bad_alloc(); // the compressor's own output: cannot happen
        if (z.data_type & 128) {
            const std::uint64_t at = std::uint64_t(z.next_in - p) * 8 - unsigned(z.data_type & 7);
            // After a block: the next header starts here, or the stream ends
            // when that block was the last one.
            if (z.data_type & 64) {
                b.end = at;
                ended = true;
            } else {
                b.lastBlock = at;
            }
        }
    }
}

// One block of the input, compressed on its own.
struct Piece {
    std::string out;
    std::uint32_t crc = 0;
    std::size_t length = 0;
};

struct Scratch {
    std::unique_ptr<unsigned char[]> bytes;
    std::size_t size = 0;
    unsigned char* reserve(std::size_t n)
    {
        if (size < n) {
            bytes.reset(new unsigned char[n]); // left uninitialised: only what is written is touched
            size = n;
        }
        return bytes.get();
    }
};

void compressBlock(const Compressor& c, std::string_view in, bool last, Scratch& scratch, Piece& piece)
{
    const std::size_t bound = libdeflate_deflate_compress_bound(c.get(), in.size()) + 8;
    unsigned char* out = scratch.reserve(bound);
    std::size_t n = libdeflate_deflate_compress(c.get(), in.data(), in.size(), out, bound);
    if (n == 0)
        throw std::bad_alloc(); // the bound always fits
    if (!last) {
        // An inner block must not end the stream and must end on a byte, so
        // the next one can follow it: its last block loses the final flag and
        // an empty stored block pads it to a byte, as a zlib sync flush does.
        const Bounds b = findBounds(out, n);
        out[b.lastBlock / 8] &= static_cast<unsigned char>(~(1u << (b.lastBlock % 8)));
        const std::size_t used = std::size_t((b.end + 7) / 8);
        if (b.end % 8)
            out[b.end / 8] &= static_cast<unsigned char>((1u << (b.end % 8)) - 1);
        // Three header bits, all zero (not final, stored), then the padding.
        n = std::size_t((b.end + 3 + 7) / 8);
        if (n > used)
            out[used] = 0;
        static const unsigned char lengths[4] = {0x00, 0x00, 0xFF, 0xFF};
        std::copy(lengths, lengths + 4, out + n);
        n += 4;
    }
    piece.out.assign(reinterpret_cast<const char*>(out), n);
    piece.crc = std::uint32_t(libdeflate_crc32(0, in.data(), in.size()));
    piece.length = in.size();
}

} // namespace

struct DeflateWriter::State {
    explicit State(int l) : level(l) {}

    int level;
    std::uint64_t total = 0;
    bool finished = false;
    std::string current; // the block being filled

    struct Job {
        std::string input;
        Piece* piece;
    };
    std::mutex m;
    std::condition_variable wake; // for the workers: a job or the end
    std::condition_variable done; // for the writer: a job finished
    std::deque<Piece> pieces;     // in stream order; a deque keeps them in place
    std::deque<Job> jobs;
    std::vector<std::string> spare; // input buffers handed back by the workers
    std::size_t busy = 0;           // jobs queued or being compressed
    bool stopping = false;
    std::exception_ptr failure;
    std::vector<std::thread> threads;

    void work()
    {
        std::unique_ptr<Compressor> c;
        Scratch scratch;
        std::unique_lock<std::mutex> lock(m);
        for (;;) {
            wake.wait(lock, [&] { return stopping || !jobs.empty(); });
            if (jobs.empty())
                return;
            Job job = std::move(jobs.front());
            jobs.pop_front();
            lock.unlock();
            std::exception_ptr error;
            try {
                if (!c)
                    c = std::make_unique<Compressor>(level);
                compressBlock(*c, job.input, false, scratch, *job.piece);
            } catch (...) {
                error = std::current_exception();
            }
            lock.lock();
            if (error && !failure)
                failure = error;
            job.input.clear();
            spare.push_back(std::move(job.input));
            --busy;
            done.notify_all();
        }
    }

    void stop()
    {
        {
            std::lock_guard<std::mutex> lock(m);
            stopping = true;
            busy -= jobs.size();
            jobs.clear();
        }
        wake.notify_all();
        for (auto& t : threads)
            t.join();
        threads.clear();
    }
};

DeflateWriter::DeflateWriter(int level) : m_s(std::make_unique<State>(level))
{
    m_s->current.reserve(kDeflateBlock);
}

DeflateWriter::~DeflateWriter()
{
    m_s->stop();
}

std::uint64_t DeflateWriter::size() const
{
    return m_s->total;
}

void DeflateWriter::write(std::string_view bytes)
{
    State& s = *m_s;
    if (s.finished)
        return;
    while (!bytes.empty()) {
        const std::size_t n = std::min(kDeflateBlock - s.current.size(), bytes.size());
        s.current.append(bytes.data(), n);
        bytes.remove_prefix(n);
        s.total += n;
        if (s.current.size() == kDeflateBlock)
            submitCurrent(false);
    }
}

void DeflateWriter::submitCurrent(bool last)
{
    State& s = *m_s;
    if (last) {
        // The last block is compressed here, while the workers end theirs.
        Piece piece;
        Scratch scratch;
        compressBlock(Compressor(s.level), s.current, true, scratch, piece);
        std::lock_guard<std::mutex> lock(s.m);
        s.pieces.push_back(std::move(piece));
        return;
    }
    std::unique_lock<std::mutex> lock(s.m);
    const unsigned hw = std::max(1u, std::thread::hardware_concurrency());
    if (s.busy >= s.threads.size() && s.threads.size() < std::min(hw, kMaxThreads)) {
        try {
            s.threads.emplace_back([&s] { s.work(); });
        } catch (const std::system_error&) {
            // No thread to spare: the ones running (or this one) do the work.
        }
    }
    if (s.threads.empty()) {
        s.pieces.emplace_back();
        Piece& piece = s.pieces.back();
        lock.unlock();
        Scratch scratch;
        compressBlock(Compressor(s.level), s.current, false, scratch, piece);
        s.current.clear();
        return;
    }
    // A few blocks per worker at most: the input is never held whole.
    s.done.wait(lock, [&] { return s.busy < s.threads.size() + 2 || s.failure; });
    if (s.failure)
        std::rethrow_exception(s.failure);
    s.pieces.emplace_back();
    s.jobs.push_back({std::move(s.current), &s.pieces.back()});
    ++s.busy;
    s.wake.notify_one();
    if (!s.spare.empty()) {
        s.current = std::move(s.spare.back());
        s.spare.pop_back();
    } else {
        s.current = std::string();
        s.current.reserve(kDeflateBlock);
    }
}

Deflated DeflateWriter::finish()
{
    State& s = *m_s;
    if (s.finished)
        throw std::logic_error("deflate stream already finished");
    s.finished = true;
    {
        std::unique_lock<std::mutex> lock(s.m);
        if (s.failure)
            std::rethrow_exception(s.failure);
    }
    submitCurrent(true);
    {
        std::unique_lock<std::mutex> lock(s.m);
        s.done.wait(lock, [&] { return s.busy == 0; });
    }
    s.stop();
    if (s.failure)
        std::rethrow_exception(s.failure);

    Deflated d;
    d.size = s.total;
    std::size_t bytes = 0;
    for (const Piece& p : s.pieces)
        bytes += p.out.size();
    d.data.reserve(bytes);
    bool first = true;
    for (const Piece& p : s.pieces) {
        d.data += p.out;
        d.crc32 = first ? p.crc : std::uint32_t(crc32_combine(d.crc32, p.crc, z_off_t(p.length)));
        first = false;
    }
    s.pieces.clear();
    return d;
}

Deflated deflateRaw(std::string_view data, int level)
{
    DeflateWriter w(level);
    w.write(data);
    return w.finish();
}

} // namespace vx::zip
