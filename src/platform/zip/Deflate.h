#pragma once
// Raw deflate of a whole buffer, for archive entries built in memory.
#include <cstdint>
#include <string>
#include <string_view>

namespace vx::zip {

struct Deflated {
    std::string data;     // one raw deflate stream (no zlib header)
    std::uint32_t crc32 = 0; // of the input
};

// Deflates data at the given zlib level into one standard stream. The input is
// cut into fixed blocks of kDeflateBlock bytes compressed on several threads,
// each block primed with the 32 KiB before it, so the output hardly grows and
// does not depend on the number of threads. Throws std::bad_alloc only.
inline constexpr std::size_t kDeflateBlock = std::size_t(256) << 10;
Deflated deflateRaw(std::string_view data, int level);

} // namespace vx::zip
