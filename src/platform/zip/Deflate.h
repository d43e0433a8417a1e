#pragma once
// Raw deflate of a whole buffer, for archive entries built in memory.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace vx::zip {

struct Deflated {
    std::string data;        // one raw deflate stream (no zlib header)
    std::uint32_t crc32 = 0; // of the input
    std::uint64_t size = 0;  // of the input
};

// The input is cut into fixed blocks of kDeflateBlock bytes, each compressed on
// its own on one of several threads; the pieces are joined into one standard
// stream. The output does not depend on the number of threads.
inline constexpr std::size_t kDeflateBlock = std::size_t(1) << 20;

// Deflates data at the given level (0-9 as zlib's) into one standard stream.
// Throws std::bad_alloc only.
Deflated deflateRaw(std::string_view data, int level);

// The same for bytes handed over piece by piece as they are produced: full
// blocks are compressed by worker threads while the caller goes on, and only a
// few blocks are held at a time. write() and finish() throw std::bad_alloc only.
class DeflateWriter {
public:
    explicit DeflateWriter(int level);
    ~DeflateWriter();
    DeflateWriter(const DeflateWriter&) = delete;
    DeflateWriter& operator=(const DeflateWriter&) = delete;

    void write(std::string_view bytes);
    std::uint64_t size() const; // bytes written so far
    // The whole stream, once; the writer takes no more bytes after it.
    Deflated finish();

    struct State;

private:
    void submitCurrent(bool last);
    std::unique_ptr<State> m_s;
};

} // namespace vx::zip
