// Ini reader: arbitrary bytes must parse, answer look-ups and serialize to a text
// that reads back the same.
// seeds: tests/data/ini/ok tests/data/ini/broken
#include "platform/ini/IniFile.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    vx::IniFile ini;
    ini.parse(text);
    for (const std::string& section : ini.sections()) {
        for (const std::string& key : ini.keys(section)) {
            (void)ini.readString(section, key);
            (void)ini.readInteger(section, key, 0);
            (void)ini.readBool(section, key, false);
            (void)ini.readCommaFloat(section, key, 0);
        }
    }
    const std::string once = ini.serialize();
    vx::IniFile again;
    again.parse(once);
    if (again.serialize() != once || again.sections() != ini.sections())
        std::abort();
    return 0;
}
