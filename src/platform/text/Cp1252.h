#pragma once
// Windows-1252 at the file boundary, UTF-8 inside the program.
#include <cstddef>
#include <string>
#include <string_view>

namespace vx {

// Bytes of a Windows-1252 text to UTF-8. The five bytes that code page leaves
// undefined (0x81, 0x8D, 0x8F, 0x90, 0x9D) map to the C1 control of the same value.
std::string cp1252ToUtf8(std::string_view bytes);

// UTF-8 to Windows-1252 bytes. A character the code page cannot hold, or a
// malformed UTF-8 sequence, becomes '?' and sets *lossy when given.
std::string utf8ToCp1252(std::string_view utf8, bool* lossy = nullptr);

// Number of Windows-1252 characters the UTF-8 text takes (capacities count these).
std::size_t cp1252Length(std::string_view utf8);

// The UTF-8 text cut to at most maxChars characters, never inside a character.
std::string truncateToChars(std::string_view utf8, std::size_t maxChars);

// Upper case over Windows-1252 letters ("é" -> "É"), for comparisons that ignore case.
std::string upperCase(std::string_view utf8);

} // namespace vx
