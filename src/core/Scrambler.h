#pragma once
// The program's text scrambler: keeps small files (user store, parameter files,
// lock file, expert settings) unreadable to a casual reader. Obfuscation only.
// Texts are byte strings in Windows-1252; callers convert at their boundary.
#include <string>
#include <string_view>

// The fixed key phrase; every reader and writer uses this one.
inline constexpr std::string_view CleBrouillage = "LES VACHES BROUTENT DANS LE PRE";
static_assert(CleBrouillage.size() == 31);

// Each byte combined with the key byte of its position, as two upper-case hex digits.
std::string ScrambleText(std::string_view texte);
// The reverse; a last odd digit is ignored, malformed digits give wrong bytes.
std::string UnscrambleText(std::string_view texte);
// Value of two hexadecimal digits ("0"-"9", "A"-"F"); other characters give wrong values.
unsigned char HexToByte(std::string_view paire);
// N as decimal text, with "*" in front when below 10 (fixed width of two).
std::string NumberToTwoChars(int n);
