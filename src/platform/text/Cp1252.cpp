#include "platform/text/Cp1252.h"

#include <array>
#include <cstdint>
#include <iconv.h>
#include <mutex>
#include <unordered_map>

namespace vx {
namespace {

struct Tables {
    std::array<char32_t, 256> toUnicode{};
    std::unordered_map<char32_t, unsigned char> fromUnicode;
};

// Built once through iconv; the five bytes Windows-1252 leaves undefined keep their C1 value.
const Tables& tables()
{
    static const Tables t = [] {
        Tables r;
        for (int b = 0; b < 256; ++b)
            r.toUnicode[b] = static_cast<char32_t>(b);
        iconv_t cd = iconv_open("UTF-32LE", "WINDOWS-1252");
        if (cd != reinterpret_cast<iconv_t>(-1)) {
            for (int b = 0x80; b < 0x100; ++b) {
                char in = static_cast<char>(b);
                std::uint32_t out = 0;
                char* ip = &in;
                char* op = reinterpret_cast<char*>(&out);
                size_t il = 1, ol = 4;
                if (iconv(cd, &ip, &il, &op, &ol) != static_cast<size_t>(-1) && ol == 0)
                    r.toUnicode[b] = static_cast<char32_t>(out);
                iconv(cd, nullptr, nullptr, nullptr, nullptr);
            }
            iconv_close(cd);
        }
        for (int b = 0; b < 256; ++b)
            r.fromUnicode.emplace(r.toUnicode[b], static_cast<unsigned char>(b));
        return r;
    }();
    return t;
}

void appendUtf8(std::string& out, char32_t c)
{
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

// Decodes one UTF-8 character at pos; returns false (and advances one byte) on a malformed sequence.
bool nextChar(std::string_view s, std::size_t& pos, char32_t& c)
{
    const auto b0 = static_cast<unsigned char>(s[pos]);
    int len = 0;
    if (b0 < 0x80) { c = b0; ++pos; return true; }
    if ((b0 & 0xE0) == 0xC0) { len = 2; c = b0 & 0x1F; }
    else if ((b0 & 0xF0) == 0xE0) { len = 3; c = b0 & 0x0F; }
    else if ((b0 & 0xF8) == 0xF0) { len = 4; c = b0 & 0x07; }
    else { ++pos; return false; }
    if (pos + len > s.size()) { ++pos; return false; }
    for (int i = 1; i < len; ++i) {
        const auto b = static_cast<unsigned char>(s[pos + i]);
        if ((b & 0xC0) != 0x80) { ++pos; return false; }
        c = (c << 6) | (b & 0x3F);
    }
    pos += len;
    return true;
}

} // namespace

std::string cp1252ToUtf8(std::string_view bytes)
{
    const auto& t = tables();
    std::string out;
    out.reserve(bytes.size() + bytes.size() / 8);
    for (char ch : bytes) {
        const auto b = static_cast<unsigned char>(ch);
        if (b < 0x80)
            out += ch;
        else
            appendUtf8(out, t.toUnicode[b]);
    }
    return out;
}

std::string utf8ToCp1252(std::string_view utf8, bool* lossy)
{
    const auto& t = tables();
    std::string out;
    out.reserve(utf8.size());
    std::size_t pos = 0;
    while (pos < utf8.size()) {
        char32_t c = 0;
        if (!nextChar(utf8, pos, c)) {
            out += '?';
            if (lossy) *lossy = true;
            continue;
        }
        if (c < 0x80) {
            out += static_cast<char>(c);
            continue;
        }
        auto it = t.fromUnicode.find(c);
        if (it == t.fromUnicode.end()) {
            out += '?';
            if (lossy) *lossy = true;
        } else {
            out += static_cast<char>(it->second);
        }
    }
    return out;
}

std::size_t cp1252Length(std::string_view utf8)
{
    std::size_t n = 0, pos = 0;
    char32_t c = 0;
    while (pos < utf8.size()) {
        nextChar(utf8, pos, c);
        ++n;
    }
    return n;
}

std::string truncateToChars(std::string_view utf8, std::size_t maxChars)
{
    std::size_t n = 0, pos = 0;
    char32_t c = 0;
    while (pos < utf8.size() && n < maxChars) {
        nextChar(utf8, pos, c);
        ++n;
    }
    return std::string(utf8.substr(0, pos));
}

std::string upperCase(std::string_view utf8)
{
    const auto& t = tables();
    std::string out;
    out.reserve(utf8.size());
    std::size_t pos = 0;
    while (pos < utf8.size()) {
        const std::size_t start = pos;
        char32_t c = 0;
        if (!nextChar(utf8, pos, c)) {
            out.append(utf8.substr(start, pos - start));
            continue;
        }
        char32_t u = c;
        if (c >= 'a' && c <= 'z')
            u = c - 32;
        else if ((c >= 0xE0 && c <= 0xFE && c != 0xF7))
            u = c - 32; // à..þ -> À..Þ
        else if (c == 0xFF)
            u = 0x178; // ÿ -> Ÿ
        else if (c == 0x161 || c == 0x153 || c == 0x17E)
            u = c - 1; // š œ ž
        if (u == c)
            out.append(utf8.substr(start, pos - start));
        else if (u < 0x80)
            out += static_cast<char>(u);
        else if (t.fromUnicode.count(u))
            appendUtf8(out, u);
        else
            out.append(utf8.substr(start, pos - start));
    }
    return out;
}

} // namespace vx
