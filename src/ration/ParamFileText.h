#pragma once
// The plain (unscrambled) text of a parameter file: records ended by the byte
// 0xA4, values separated by TAB, Windows-1252 bytes, a first record of column
// names. These routines work on bytes only; the table and the file routines
// in RatParametres build on them.
#include <string>
#include <string_view>
#include <vector>

namespace paramtext {

constexpr char RecordEnd = '\xA4';
constexpr char ValueSeparator = '\t';
constexpr std::string_view LineEnd = "\r\n";

using Record = std::vector<std::string>;

// Splits a plain text into its records of raw values. Everything up to and
// including the first 0xA4 is the header and is dropped (nothing when there is
// no 0xA4). Every record ended by 0xA4 is kept, even an empty one; the text
// after the last 0xA4 is kept only when its first value is not empty.
std::vector<Record> splitRecords(std::string_view plain);

// True when the whole value is a decimal number written with "." or ","
// (optional sign, digits, at most one separator, optional exponent).
bool isDecimalNumber(std::string_view value);

// The value with its decimal separator replaced by the machine's, when the
// value is a number; any other value (identifier, name, formula) is returned as
// it stands.
std::string adaptDecimalSeparator(std::string_view value, char machineSeparator);

// One record of the plain text: the values joined by TAB, then 0xA4. A TAB or a
// 0xA4 inside a value would split it on reading, so each becomes a blank.
std::string joinRecord(const std::vector<std::string>& values);

// Plain text -> the tab-separated text form: one line per record (CR LF after
// each), the header first. A record whose values are all empty (exactly
// `emptyTabs` TABs) is left out.
std::string toLines(std::string_view plain, int emptyTabs = 20);

// Tab-separated text form -> plain text: the lines joined by 0xA4 (none after
// the last). Lines end with LF or CR LF; a last line without a line end counts.
std::string fromLines(std::string_view lines);

} // namespace paramtext
