#pragma once
// Number formatting and parsing with the machine's separators.
#include <stdexcept>
#include <string>
#include <string_view>

namespace vx {

// Thrown when a text is not a number (callers that allow it catch it).
class ConversionError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The "machine" separators: set from the system locale at start, explicitly in tests.
class FormatSettings {
public:
    static char decimalSeparator();
    static char thousandSeparator();
    static void setDecimalSeparator(char c);
    static void setThousandSeparator(char c);
    // From the C library's locale of the environment; false (the separators
    // left as they were) when the library does not have that locale.
    static bool initFromSystemLocale();
    // From a locale's own texts (UTF-8): a separator that is not one byte, or a
    // grouping equal to the decimal, gives a blank after a decimal comma and a
    // comma otherwise.
    static void setFromLocaleTexts(std::string_view decimal, std::string_view thousand);
};

// Formats with a display mask of up to three ";" sections (positive; negative; zero):
// "0" digit, "#" optional digit, "." decimal point, "," thousands grouping,
// anything else (or quoted text) literal. The negative section is chosen by the sign
// of the unrounded value; a value that rounds to zero in it keeps the minus sign of
// its section ("0.0" of -0.00027 gives "-0.0"). The zero section serves a value that
// rounds to zero with the first section's decimals. "%" is a literal (no scaling).
// Rounding is half-even on the decimal value to 17 significant digits, so 0.125 gives
// "0.12" and 2.675 (stored as 2.67499999...) "2.67". An empty mask gives floatToStr.
std::string formatFloat(std::string_view mask, double value);

// The general form: shortest text with at most 15 significant digits, fixed from
// 0.0001 up to 15 integer digits, otherwise "1E20", "1.5E-7".
std::string floatToStr(double value);

// Strict parsing with the machine decimal separator: blanks around, a sign and an
// exponent allowed; no grouping, no empty text, nothing out of range. strToFloat and
// strToInt (32 bits) throw ConversionError on anything else.
double strToFloat(std::string_view text);
bool tryStrToFloat(std::string_view text, double& value);
// Parsing that accepts either "," or "." as decimal separator (no grouping).
bool tryStrToFloatAnySeparator(std::string_view text, double& value);
int strToInt(std::string_view text);
bool tryStrToInt(std::string_view text, int& value);

// Half-to-even rounding done on the decimal value (0.125 -> 0.12 at 2 decimals).
double roundHalfEven(double value, int decimals);
// Half-to-even rounding to an integer (2.5 -> 2, 3.5 -> 4).
long long roundToIntegerHalfEven(double value);

} // namespace vx
