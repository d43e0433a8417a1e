// velantix-tool: developer commands that work on the program's files without the windows.
#include "ToolCommand.h"

#include "core/Traductor.h"
#include "platform/dataset/Field.h"
#include "platform/text/NumberFormat.h"

#include <cstdio>
#include <exception>
#include <filesystem>
#include <map>

namespace vxtool {
namespace {
struct Entry {
    std::string usage;
    CommandFn fn;
};
std::map<std::string, Entry>& registry()
{
    static std::map<std::string, Entry> r;
    return r;
}
} // namespace

CommandRegistration::CommandRegistration(const char* name, const char* usage, CommandFn fn)
{
    registry()[name] = Entry{usage, std::move(fn)};
}

std::string valueText(const vx::Field& f)
{
    if (f.isNull())
        return {};
    switch (f.type()) {
    case vx::FieldType::Float:
    case vx::FieldType::DateTime: {
        std::string s = vx::floatToStr(f.asFloat());
        for (char& c : s)
            if (c == vx::FormatSettings::decimalSeparator())
                c = '.';
        return s;
    }
    case vx::FieldType::Integer: return std::to_string(f.asInteger());
    case vx::FieldType::Boolean: return f.asBoolean() ? "True" : "False";
    default: return f.asString();
    }
}

void loadTexts()
{
    if (Traductor)
        return;
    std::error_code ec;
    const auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (ec)
        return;
    const std::string data = (exe.parent_path() / "Data").string() + "/";
    if (!std::filesystem::exists(data + "Language.csv"))
        return;
    try {
        CreerTraductor(data, 0);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "texts not loaded: %s\n", e.what());
    }
}

} // namespace vxtool

int main(int argc, char* argv[])
{
    auto& reg = vxtool::registry();
    if (argc < 2 || !reg.count(argv[1])) {
        std::fprintf(stderr, "usage: velantix-tool COMMAND [ARGS]\n");
        for (const auto& [name, e] : reg)
            std::fprintf(stderr, "  %s %s\n", name.c_str(), e.usage.c_str());
        return 2;
    }
    std::vector<std::string> args(argv + 2, argv + argc);
    return reg[argv[1]].fn(args);
}
