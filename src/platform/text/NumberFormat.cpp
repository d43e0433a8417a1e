#include "platform/text/NumberFormat.h"
#include "platform/text/ConversionMessage.h"

#include <atomic>
#include <charconv>
#include <climits>
#include <clocale>
#include <cmath>
#include <cstring>
#include <mutex>
#include <string>
#include <system_error>
#include <vector>

namespace vx {
namespace {

std::atomic<char> g_decimalSeparator{'.'};
std::atomic<char> g_thousandSeparator{','};

// A non-negative decimal value: digits d1 d2 ... with the point after `point`
// digits (point may be negative or beyond the digits). No leading zeros; an
// empty digit string is zero.
struct Decimal {
    std::string digits;
    int point = 0;
    bool negative = false;

    bool isZero() const { return digits.empty(); }
};

void stripZeros(Decimal& d)
{
    std::size_t lead = 0;
    while (lead < d.digits.size() && d.digits[lead] == '0')
        ++lead;
    d.digits.erase(0, lead);
    d.point -= static_cast<int>(lead);
    while (!d.digits.empty() && d.digits.back() == '0')
        d.digits.pop_back();
    if (d.digits.empty())
        d.point = 0;
}

// The value's decimal digits to 17 significant figures, which tells every double
// apart and shows what it really holds: 2.675 is 2.6749999999999998, so it rounds
// to 2.67 at two decimals, while an exact tie such as 0.125 stays a tie.
Decimal toDecimal(double value)
{
    Decimal d;
    d.negative = std::signbit(value);
    value = std::fabs(value);
    if (value == 0)
        return d;
    char buf[64];
    auto res = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::scientific, 16);
    std::string_view text(buf, static_cast<std::size_t>(res.ptr - buf));
    const auto e = text.find('e');
    std::string_view mantissa = text.substr(0, e);
    int exponent = 0;
    std::from_chars(text.data() + e + 1 + (text[e + 1] == '+' ? 1 : 0), text.data() + text.size(), exponent);
    for (char c : mantissa)
        if (c != '.')
            d.digits += c;
    d.point = exponent + 1;
    stripZeros(d);
    return d;
}

// Keeps `keep` significant digits, rounding half to even; carries may lengthen the number.
void roundToDigits(Decimal& d, int keep)
{
    if (keep >= static_cast<int>(d.digits.size()))
        return;
    if (keep < 0) {
        d.digits.clear();
        d.point = 0;
        return;
    }
    const char first = d.digits[static_cast<std::size_t>(keep)];
    bool up = false;
    if (first > '5') {
        up = true;
    } else if (first == '5') {
        const bool beyond = d.digits.find_first_not_of('0', static_cast<std::size_t>(keep) + 1) != std::string::npos;
        const bool odd = keep > 0 && ((d.digits[static_cast<std::size_t>(keep) - 1] - '0') % 2) == 1;
        up = beyond || odd;
    }
    d.digits.resize(static_cast<std::size_t>(keep));
    if (up) {
        int i = keep - 1;
        while (i >= 0 && d.digits[static_cast<std::size_t>(i)] == '9') {
            d.digits[static_cast<std::size_t>(i)] = '0';
            --i;
        }
        if (i >= 0) {
            ++d.digits[static_cast<std::size_t>(i)];
        } else {
            d.digits.insert(d.digits.begin(), '1');
            ++d.point;
        }
    }
    const bool neg = d.negative;
    stripZeros(d);
    d.negative = neg;
}

void roundToDecimals(Decimal& d, int decimals)
{
    if (d.isZero())
        return;
    roundToDigits(d, d.point + decimals);
}

// Integer digits (empty for a value below one) and `count` fraction digits.
std::string integerDigits(const Decimal& d)
{
    if (d.point <= 0)
        return {};
    std::string s = d.digits.substr(0, std::min<std::size_t>(d.digits.size(), static_cast<std::size_t>(d.point)));
    s.append(static_cast<std::size_t>(d.point) - s.size(), '0');
    return s;
}

std::string fractionDigits(const Decimal& d, int count)
{
    std::string s;
    for (int i = 0; i < count; ++i) {
        const int index = d.point + i; // digit index of the (i+1)th decimal
        s += (index >= 0 && index < static_cast<int>(d.digits.size())) ? d.digits[static_cast<std::size_t>(index)] : '0';
    }
    return s;
}

double fromDecimal(const Decimal& d)
{
    if (d.isZero())
        return d.negative ? -0.0 : 0.0;
    std::string text = (d.negative ? "-0." : "0.") + d.digits + "e" + std::to_string(d.point);
    double v = 0;
    std::from_chars(text.data(), text.data() + text.size(), v);
    return v;
}

std::string specialText(double value)
{
    if (std::isnan(value))
        return "NAN";
    return value < 0 ? "-INF" : "INF";
}

// ---- display masks -------------------------------------------------------

// Splits at ";" outside quotes, at most three sections.
std::vector<std::string_view> splitSections(std::string_view mask)
{
    std::vector<std::string_view> out;
    std::size_t start = 0;
    char quote = 0;
    for (std::size_t i = 0; i < mask.size(); ++i) {
        const char c = mask[i];
        if (quote) {
            if (c == quote)
                quote = 0;
        } else if (c == '"' || c == '\'') {
            quote = c;
        } else if (c == ';') {
            out.push_back(mask.substr(start, i - start));
            start = i + 1;
            if (out.size() == 2)
                break;
        }
    }
    out.push_back(mask.substr(start));
    return out;
}

struct SectionLayout {
    int intPlaceholders = 0; // "0" and "#" before the point
    int intZeros = 0;        // placeholders from the first "0" before the point up to it
    int fracPlaceholders = 0;
    int fracZeros = 0;       // fraction digits always written (up to the last "0")
    bool grouping = false;
    bool hasPoint = false;
};

SectionLayout scanSection(std::string_view s)
{
    SectionLayout l;
    char quote = 0;
    bool seenPoint = false;
    int firstZero = -1;
    for (char c : s) {
        if (quote) {
            if (c == quote)
                quote = 0;
            continue;
        }
        switch (c) {
        case '"': case '\'': quote = c; break;
        case ',': l.grouping = true; break;
        case '.':
            if (!seenPoint) {
                seenPoint = true;
                l.hasPoint = true;
            }
            break;
        case '0':
        case '#':
            if (seenPoint) {
                ++l.fracPlaceholders;
                if (c == '0')
                    l.fracZeros = l.fracPlaceholders;
            } else {
                if (c == '0' && firstZero < 0)
                    firstZero = l.intPlaceholders;
                ++l.intPlaceholders;
            }
            break;
        default: break;
        }
    }
    if (firstZero >= 0)
        l.intZeros = l.intPlaceholders - firstZero;
    return l;
}

// Writes the absolute value of d (already rounded to the section's decimals).
std::string applySection(std::string_view s, const SectionLayout& l, const Decimal& d, bool minus)
{
    std::string intDigits = integerDigits(d);
    if (static_cast<int>(intDigits.size()) < l.intZeros)
        intDigits.insert(0, static_cast<std::size_t>(l.intZeros) - intDigits.size(), '0');
    std::string frac = fractionDigits(d, l.fracPlaceholders);
    while (static_cast<int>(frac.size()) > l.fracZeros && frac.back() == '0')
        frac.pop_back();

    const char decimalSep = g_decimalSeparator.load();
    const char thousandSep = g_thousandSeparator.load();
    const int len = static_cast<int>(intDigits.size());
    std::string out;
    if (minus)
        out += '-';

    auto putDigit = [&](int pos) {
        out += intDigits[static_cast<std::size_t>(pos)];
        const int remaining = len - 1 - pos;
        if (l.grouping && remaining > 0 && remaining % 3 == 0)
            out += thousandSep;
    };

    // Integer placeholders take the digits right-aligned; digits beyond the
    // placeholders all go at the first one.
    int placeholder = 0;
    int fracIndex = 0;
    bool seenPoint = false;
    char quote = 0;
    for (char c : s) {
        if (quote) {
            if (c == quote)
                quote = 0;
            else
                out += c;
            continue;
        }
        if (c == '"' || c == '\'') {
            quote = c;
            continue;
        }
        if (c == ',')
            continue;
        if (c == '.' && !seenPoint) {
            seenPoint = true;
            if (!frac.empty())
                out += decimalSep;
            continue;
        }
        if (c == '0' || c == '#') {
            if (seenPoint) {
                if (fracIndex < static_cast<int>(frac.size()))
                    out += frac[static_cast<std::size_t>(fracIndex)];
                ++fracIndex;
                continue;
            }
            const int offset = len - l.intPlaceholders; // digits beyond the placeholders
            if (placeholder == 0) {
                for (int p = 0; p < offset; ++p)
                    putDigit(p);
            }
            const int pos = placeholder + offset;
            if (pos >= 0)
                putDigit(pos);
            ++placeholder;
            continue;
        }
        out += c;
    }
    return out;
}

// ---- parsing ---------------------------------------------------------------

bool isBlank(char c)
{
    return c == ' ' || c == '\t';
}

std::string_view trimBlanks(std::string_view t)
{
    while (!t.empty() && isBlank(t.front()))
        t.remove_prefix(1);
    while (!t.empty() && isBlank(t.back()))
        t.remove_suffix(1);
    return t;
}

// Accepts [sign] digits [sep digits] [e [sign] digits], at least one digit in the mantissa.
bool parseFloat(std::string_view text, char sepA, char sepB, double& value)
{
    text = trimBlanks(text);
    std::string plain;
    std::size_t i = 0;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
        if (text[i] == '-')
            plain += '-';
        ++i;
    }
    int mantissaDigits = 0;
    bool seenSep = false;
    for (; i < text.size(); ++i) {
        const char c = text[i];
        if (c >= '0' && c <= '9') {
            plain += c;
            ++mantissaDigits;
        } else if ((c == sepA || c == sepB) && !seenSep) {
            seenSep = true;
            plain += '.';
        } else {
            break;
        }
    }
    if (mantissaDigits == 0)
        return false;
    if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
        plain += 'e';
        ++i;
        if (i < text.size() && (text[i] == '+' || text[i] == '-'))
            plain += text[i++];
        int expDigits = 0;
        for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i, ++expDigits)
            plain += text[i];
        if (expDigits == 0)
            return false;
    }
    if (i != text.size())
        return false;
    double v = 0;
    const auto res = std::from_chars(plain.data(), plain.data() + plain.size(), v);
    if (res.ec != std::errc() || res.ptr != plain.data() + plain.size())
        return false; // out of range included
    value = v;
    return true;
}

} // namespace

char FormatSettings::decimalSeparator() { return g_decimalSeparator.load(); }
char FormatSettings::thousandSeparator() { return g_thousandSeparator.load(); }
void FormatSettings::setDecimalSeparator(char c) { g_decimalSeparator.store(c); }
void FormatSettings::setThousandSeparator(char c) { g_thousandSeparator.store(c); }

bool FormatSettings::initFromSystemLocale()
{
    // setlocale is process-wide: switch LC_NUMERIC only for the read and put it back.
    static std::mutex mutex;
    std::lock_guard lock(mutex);
    std::string decimal = ".";
    std::string thousand = ",";
    const char* current = std::setlocale(LC_NUMERIC, nullptr);
    const std::string saved = current ? current : "C";
    const bool lu = std::setlocale(LC_NUMERIC, "") != nullptr;
    if (lu) {
        if (const std::lconv* lc = std::localeconv()) {
            if (lc->decimal_point && std::strlen(lc->decimal_point) == 1)
                decimal = lc->decimal_point;
            thousand = lc->thousands_sep ? lc->thousands_sep : "";
        }
    }
    std::setlocale(LC_NUMERIC, saved.c_str());
    if (lu)
        setFromLocaleTexts(decimal, thousand);
    return lu;
}

void FormatSettings::setFromLocaleTexts(std::string_view decimal, std::string_view thousand)
{
    const char dec = decimal.size() == 1 ? decimal[0] : '.';
    char sep = thousand.size() == 1 ? thousand[0] : 0;
    // A locale without a one-byte separator (none, or a no-break space in UTF-8)
    // gets a blank after a decimal comma and a comma otherwise.
    if (sep == 0 || sep == dec)
        sep = (dec == ',') ? ' ' : ',';
    setDecimalSeparator(dec);
    setThousandSeparator(sep);
}

std::string formatFloat(std::string_view mask, double value)
{
    if (!std::isfinite(value))
        return specialText(value);
    const auto sections = splitSections(mask);
    if (trimBlanks(sections[0]).empty() && sections.size() == 1)
        return floatToStr(value);

    const SectionLayout first = scanSection(sections[0]);
    Decimal d = toDecimal(value);
    const bool negative = value < 0; // the unrounded sign; -0.0 is not negative
    d.negative = false;
    roundToDecimals(d, first.fracPlaceholders);

    // The zero section serves a value that rounds
    // to zero with the first section's decimals (-0.001 with "0.00;-0.00;0.00"
    // gives "0.00"), and it shows zero. Without one, such a negative value keeps
    // its minus sign ("0.0" of -0.00027 gives "-0.0").
    if (d.isZero() && sections.size() == 3 && !sections[2].empty()) {
        return applySection(sections[2], scanSection(sections[2]), Decimal{}, false);
    }
    if (negative && sections.size() >= 2 && !sections[1].empty()) {
        const SectionLayout neg = scanSection(sections[1]);
        Decimal n = toDecimal(value);
        n.negative = false;
        roundToDecimals(n, neg.fracPlaceholders);
        return applySection(sections[1], neg, n, false);
    }
    return applySection(sections[0], first, d, negative);
}

std::string floatToStr(double value)
{
    if (!std::isfinite(value))
        return specialText(value);
    Decimal d = toDecimal(value);
    if (d.isZero())
        return "0";
    roundToDigits(d, 15);
    const char sep = g_decimalSeparator.load();
    std::string out = d.negative ? "-" : "";
    // Fixed notation from 0.0001 up to 15 integer digits, otherwise "1E20", "1.5E-7".
    if (d.point > 15 || d.point < -3) {
        out += d.digits[0];
        if (d.digits.size() > 1) {
            out += sep;
            out += d.digits.substr(1);
        }
        out += 'E';
        out += std::to_string(d.point - 1);
        return out;
    }
    const std::string intPart = integerDigits(d);
    out += intPart.empty() ? "0" : intPart;
    const int fracCount = static_cast<int>(d.digits.size()) - d.point;
    if (fracCount > 0) {
        out += sep;
        out += fractionDigits(d, fracCount);
    }
    return out;
}

namespace {

std::function<std::string(NumberKind)>& conversionWording()
{
    static std::function<std::string(NumberKind)> wording;
    return wording;
}

} // namespace

void setConversionWording(std::function<std::string(NumberKind)> wording)
{
    conversionWording() = std::move(wording);
}

std::string conversionMessage(NumberKind kind, std::string_view text)
{
    std::string words = conversionWording() ? conversionWording()(kind) : std::string();
    if (words.empty())
        words = kind == NumberKind::Float ? "'%s' is not a valid floating point value" : "'%s' is not a valid integer value";
    const auto at = words.find("%s");
    return at == std::string::npos ? words : words.replace(at, 2, text);
}

double strToFloat(std::string_view text)
{
    double v = 0;
    if (!tryStrToFloat(text, v))
        throw ConversionError(conversionMessage(NumberKind::Float, text));
    return v;
}

bool tryStrToFloat(std::string_view text, double& value)
{
    const char sep = g_decimalSeparator.load();
    return parseFloat(text, sep, sep, value);
}

bool tryStrToFloatAnySeparator(std::string_view text, double& value)
{
    return parseFloat(text, ',', '.', value);
}

int strToInt(std::string_view text)
{
    int v = 0;
    if (!tryStrToInt(text, v))
        throw ConversionError(conversionMessage(NumberKind::Integer, text));
    return v;
}

bool tryStrToInt(std::string_view text, int& value)
{
    text = trimBlanks(text);
    bool plus = false;
    if (!text.empty() && text.front() == '+') {
        text.remove_prefix(1);
        plus = true;
    }
    if (text.empty() || !((text.front() >= '0' && text.front() <= '9') || (!plus && text.front() == '-')))
        return false;
    int v = 0;
    const auto res = std::from_chars(text.data(), text.data() + text.size(), v);
    if (res.ec != std::errc() || res.ptr != text.data() + text.size())
        return false;
    value = v;
    return true;
}

double roundHalfEven(double value, int decimals)
{
    if (!std::isfinite(value))
        return value;
    Decimal d = toDecimal(value);
    roundToDecimals(d, decimals);
    return fromDecimal(d);
}

long long roundToIntegerHalfEven(double value)
{
    if (std::isnan(value))
        return 0;
    const double r = roundHalfEven(value, 0);
    // Beyond the range of long long the nearest end is the best answer there is.
    if (r >= 9.2233720368547758e18)
        return LLONG_MAX;
    if (r <= -9.2233720368547758e18)
        return LLONG_MIN;
    return static_cast<long long>(r);
}

} // namespace vx
