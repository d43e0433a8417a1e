#include "platform/ini/IniFile.h"

#include "platform/fs/Files.h"
#include "platform/text/Cp1252.h"
#include "platform/text/NumberFormat.h"

#include <stdexcept>
#include <unordered_map>

namespace vx {
namespace {

// A value's line break on disk: three "¤" in Windows-1252.
constexpr std::string_view kDiskLineBreak = "\xA4\xA4\xA4";

bool isBlank(char c)
{
    return c == ' ' || c == '\t';
}

std::string_view trim(std::string_view t)
{
    while (!t.empty() && isBlank(t.front()))
        t.remove_prefix(1);
    while (!t.empty() && isBlank(t.back()))
        t.remove_suffix(1);
    return t;
}

std::string valueFromDisk(std::string_view bytes)
{
    std::string s;
    s.reserve(bytes.size());
    std::size_t pos = 0;
    for (;;) {
        const auto hit = bytes.find(kDiskLineBreak, pos);
        s.append(bytes.substr(pos, hit == std::string_view::npos ? std::string_view::npos : hit - pos));
        if (hit == std::string_view::npos)
            break;
        s += "\r\n";
        pos = hit + kDiskLineBreak.size();
    }
    return cp1252ToUtf8(s);
}

// Any line break (CRLF, LF or CR) is written as the three bytes: a bare one would
// end the line and let the rest of the value be read as a key of its own.
std::string valueToDisk(std::string_view utf8)
{
    const std::string bytes = utf8ToCp1252(utf8);
    std::string out;
    out.reserve(bytes.size());
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        const char c = bytes[i];
        if (c == '\r' || c == '\n') {
            out += kDiskLineBreak;
            if (c == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n')
                ++i;
        } else {
            out += c;
        }
    }
    return out;
}

std::string foldCase(std::string_view name)
{
    return upperCase(trim(name));
}

void checkName(std::string_view name, bool isKey)
{
    const std::string_view t = trim(name);
    const bool bad = name.find_first_of("\r\n") != std::string_view::npos
        || (isKey && (t.empty() || t.find('=') != std::string_view::npos || t.front() == ';' || t.front() == '['))
        || (!isKey && t.find(']') != std::string_view::npos);
    if (bad)
        throw std::invalid_argument("An ini " + std::string(isKey ? "key" : "section") + " cannot be named \""
                                    + std::string(name) + "\"");
}

} // namespace

struct IniFile::Impl {
    // A key line, or any other line (comment, blank, line without "=") kept as read.
    struct Line {
        bool isKey = false;
        std::string key;   // UTF-8, as first written
        std::string value; // UTF-8
        std::string raw;   // Windows-1252, other lines only
    };
    struct Section {
        std::string name;
        std::vector<Line> lines;
        std::unordered_map<std::string, std::size_t> index; // folded key -> its first line
    };

    std::vector<std::string> preamble; // lines before the first section: kept, never read
    std::vector<Section> sections;
    std::unordered_map<std::string, std::size_t> index; // folded name -> section

    void clear()
    {
        preamble.clear();
        sections.clear();
        index.clear();
    }

    const Section* find(const std::string& name) const
    {
        const auto it = index.find(foldCase(name));
        return it == index.end() ? nullptr : &sections[it->second];
    }

    Section& findOrAdd(std::string_view name)
    {
        const std::string folded = foldCase(name);
        const auto it = index.find(folded);
        if (it != index.end())
            return sections[it->second];
        index.emplace(folded, sections.size());
        sections.push_back(Section{std::string(trim(name)), {}, {}});
        return sections.back();
    }

    static const Line* findKey(const Section& s, const std::string& key)
    {
        const auto it = s.index.find(foldCase(key));
        return it == s.index.end() ? nullptr : &s.lines[it->second];
    }

    static void reindex(Section& s)
    {
        s.index.clear();
        for (std::size_t i = 0; i < s.lines.size(); ++i)
            if (s.lines[i].isKey)
                s.index.emplace(foldCase(s.lines[i].key), i);
    }

    const std::string* value(const std::string& section, const std::string& key) const
    {
        const Section* s = find(section);
        if (!s)
            return nullptr;
        const Line* l = findKey(*s, key);
        return l ? &l->value : nullptr;
    }

    void write(const std::string& section, const std::string& key, const std::string& value)
    {
        checkName(section, false);
        checkName(key, true);
        Section& s = findOrAdd(section);
        const auto it = s.index.find(foldCase(key));
        if (it != s.index.end()) {
            s.lines[it->second].value = value;
            return;
        }
        // A new key goes after the section's last key, or after its last comment when it
        // has no key, so that the blank lines closing the section stay at its end.
        std::size_t at = s.lines.size();
        while (at > 0 && !s.lines[at - 1].isKey)
            --at;
        if (at == 0) {
            at = s.lines.size();
            while (at > 0 && trim(s.lines[at - 1].raw).empty())
                --at;
        }
        Line line;
        line.isKey = true;
        line.key = std::string(trim(key));
        line.value = value;
        s.lines.insert(s.lines.begin() + static_cast<std::ptrdiff_t>(at), std::move(line));
        reindex(s);
    }
};

IniFile::IniFile() : d(std::make_unique<Impl>()) {}
IniFile::~IniFile() = default;

bool IniFile::load(const std::string& path)
{
    if (!fs::fileExists(path) && !fs::directoryExists(path)) {
        // A missing file reads as an empty one, as the program expects on a first start.
        d->clear();
        return true;
    }
    const auto bytes = fs::readFile(path);
    if (!bytes)
        return false;
    parse(*bytes);
    return true;
}

bool IniFile::save(const std::string& path) const
{
    return fs::writeFileAtomically(path, serialize(), false);
}

void IniFile::parse(std::string_view windows1252Text)
{
    d->clear();
    Impl::Section* current = nullptr;
    for (const std::string& line : fs::readTextLines(windows1252Text)) {
        const std::string_view t = trim(line);
        Impl::Line other;
        other.raw = line;
        if (!t.empty() && t.front() == '[') {
            const auto close = t.find(']');
            if (close != std::string_view::npos) {
                current = &d->findOrAdd(cp1252ToUtf8(t.substr(1, close - 1)));
                continue;
            }
        } else if (current && !t.empty() && t.front() != ';') {
            const auto eq = t.find('=');
            if (eq != std::string_view::npos && !trim(t.substr(0, eq)).empty()) {
                Impl::Line key;
                key.isKey = true;
                key.key = cp1252ToUtf8(trim(t.substr(0, eq)));
                key.value = valueFromDisk(trim(t.substr(eq + 1)));
                // The first of two equal keys is the one read and written.
                current->index.emplace(foldCase(key.key), current->lines.size());
                current->lines.push_back(std::move(key));
                continue;
            }
        }
        if (current)
            current->lines.push_back(std::move(other));
        else
            d->preamble.push_back(line);
    }
}

std::string IniFile::serialize() const
{
    std::string out;
    for (const std::string& line : d->preamble)
        out.append(line).append("\r\n");
    for (const auto& s : d->sections) {
        out.append("[").append(utf8ToCp1252(s.name)).append("]\r\n");
        for (const auto& l : s.lines) {
            if (l.isKey)
                out.append(utf8ToCp1252(l.key)).append("=").append(valueToDisk(l.value));
            else
                out.append(l.raw);
            out.append("\r\n");
        }
    }
    return out;
}

bool IniFile::hasSection(const std::string& section) const
{
    return d->find(section) != nullptr;
}

bool IniFile::hasKey(const std::string& section, const std::string& key) const
{
    return d->value(section, key) != nullptr;
}

std::vector<std::string> IniFile::sections() const
{
    std::vector<std::string> names;
    for (const auto& s : d->sections)
        names.push_back(s.name);
    return names;
}

std::vector<std::string> IniFile::keys(const std::string& section) const
{
    std::vector<std::string> names;
    if (const auto* s = d->find(section)) {
        for (std::size_t i = 0; i < s->lines.size(); ++i) {
            const auto& l = s->lines[i];
            if (l.isKey && s->index.at(foldCase(l.key)) == i)
                names.push_back(l.key);
        }
    }
    return names;
}

std::string IniFile::readString(const std::string& section, const std::string& key,
                                const std::string& defaultValue) const
{
    const std::string* v = d->value(section, key);
    return v ? *v : defaultValue;
}

int IniFile::readInteger(const std::string& section, const std::string& key, int defaultValue) const
{
    int v = 0;
    const std::string* text = d->value(section, key);
    return (text && tryStrToInt(*text, v)) ? v : defaultValue;
}

bool IniFile::readBool(const std::string& section, const std::string& key, bool defaultValue) const
{
    const std::string* text = d->value(section, key);
    if (!text)
        return defaultValue;
    if (*text == "OUI" || *text == "1")
        return true;
    if (*text == "NON" || *text == "0")
        return false;
    return defaultValue;
}

double IniFile::readCommaFloat(const std::string& section, const std::string& key, double defaultValue) const
{
    double v = 0;
    const std::string* text = d->value(section, key);
    return (text && tryStrToFloatAnySeparator(*text, v)) ? v : defaultValue;
}

void IniFile::writeString(const std::string& section, const std::string& key, const std::string& value)
{
    d->write(section, key, value);
}

void IniFile::writeInteger(const std::string& section, const std::string& key, int value)
{
    d->write(section, key, std::to_string(value));
}

void IniFile::writeOuiNon(const std::string& section, const std::string& key, bool value)
{
    d->write(section, key, value ? "OUI" : "NON");
}

void IniFile::writeOneZero(const std::string& section, const std::string& key, bool value)
{
    d->write(section, key, value ? "1" : "0");
}

void IniFile::writeCommaFloat(const std::string& section, const std::string& key, double value)
{
    // The general form carries only digits, signs, "E" and the machine separator.
    std::string text = floatToStr(value);
    for (char& c : text)
        if (c == FormatSettings::decimalSeparator())
            c = ',';
    d->write(section, key, text);
}

void IniFile::eraseSection(const std::string& section)
{
    const auto it = d->index.find(foldCase(section));
    if (it == d->index.end())
        return;
    d->sections.erase(d->sections.begin() + static_cast<std::ptrdiff_t>(it->second));
    d->index.clear();
    for (std::size_t i = 0; i < d->sections.size(); ++i)
        d->index.emplace(foldCase(d->sections[i].name), i);
}

void IniFile::eraseKey(const std::string& section, const std::string& key)
{
    const auto it = d->index.find(foldCase(section));
    if (it == d->index.end())
        return;
    auto& s = d->sections[it->second];
    const std::string folded = foldCase(key);
    std::erase_if(s.lines, [&](const Impl::Line& l) { return l.isKey && foldCase(l.key) == folded; });
    Impl::reindex(s);
}

std::string readIniValue(const std::string& path, const std::string& section, const std::string& key)
{
    IniFile ini;
    if (!ini.load(path))
        return {};
    return ini.readString(section, key);
}

bool writeIniValue(const std::string& path, const std::string& section, const std::string& key,
                   const std::string& value)
{
    IniFile ini;
    if (!ini.load(path))
        return false;
    ini.writeString(section, key, value);
    return ini.save(path);
}

} // namespace vx
