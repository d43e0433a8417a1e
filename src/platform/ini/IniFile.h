#pragma once
// Ini files: sections and keys case-insensitive (keys may hold blanks), texts in
// Windows-1252 on disk and UTF-8 in memory. A line break inside a value is stored
// as three 0xA4 bytes and comes back as "\r\n". Blanks around names and values are
// trimmed, as Windows does; of two equal keys or sections the first one counts.
// Comment lines (";"), blank lines and lines without "=" are skipped on reading and
// written back as they were.
#include <memory>
#include <string_view>
#include <string>
#include <vector>

namespace vx {

class IniFile {
public:
    IniFile();
    ~IniFile();
    IniFile(const IniFile&) = delete;
    IniFile& operator=(const IniFile&) = delete;

    // Reads the file; a missing file gives an empty ini and true, an unreadable one false.
    bool load(const std::string& path);
    // Writes through a temporary file and replaces atomically; false on failure.
    bool save(const std::string& path) const;
    void parse(std::string_view windows1252Text);
    std::string serialize() const; // Windows-1252 bytes

    bool hasSection(const std::string& section) const;
    bool hasKey(const std::string& section, const std::string& key) const;
    std::vector<std::string> sections() const;
    std::vector<std::string> keys(const std::string& section) const;

    std::string readString(const std::string& section, const std::string& key,
                           const std::string& defaultValue = {}) const;
    // A value that is not an integer gives the default.
    int readInteger(const std::string& section, const std::string& key, int defaultValue) const;
    // "OUI"/"NON" or "1"/"0" (either is accepted on reading); anything else gives the default.
    bool readBool(const std::string& section, const std::string& key, bool defaultValue) const;
    // A real written with "," (the conversion rate); "." is accepted on reading.
    double readCommaFloat(const std::string& section, const std::string& key, double defaultValue) const;

    // A name that could not be read back (a line break, "=" in a key, "]" in a section,
    // an empty key) is a programming error: std::invalid_argument.
    void writeString(const std::string& section, const std::string& key, const std::string& value);
    void writeInteger(const std::string& section, const std::string& key, int value);
    void writeOuiNon(const std::string& section, const std::string& key, bool value);
    void writeOneZero(const std::string& section, const std::string& key, bool value);
    void writeCommaFloat(const std::string& section, const std::string& key, double value);

    void eraseSection(const std::string& section);
    void eraseKey(const std::string& section, const std::string& key);

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};

// One-shot helpers: open the file, read or write one key, close it. Reading an
// unreadable file gives an empty text; writing gives false when the file cannot be
// read or saved.
std::string readIniValue(const std::string& path, const std::string& section, const std::string& key);
bool writeIniValue(const std::string& path, const std::string& section, const std::string& key,
                   const std::string& value);

} // namespace vx
