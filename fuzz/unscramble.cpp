// The unscrambler over arbitrary text, and the round trip of arbitrary bytes.
// seeds: tests/data/scrambled
#include "core/Scrambler.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const std::string plain = UnscrambleText(bytes);
    if (plain.size() != size / 2)
        std::abort();
    if (UnscrambleText(ScrambleText(bytes)) != bytes)
        std::abort();
    return 0;
}
