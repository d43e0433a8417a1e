// velantix-tool: developer commands that work on the program's files without the windows.
#include "ToolCommand.h"

#include "core/Traductor.h"
#include "platform/dataset/Dataset.h"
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

std::string rowText(const vx::Dataset& t)
{
    std::string line;
    for (int i = 0; i < t.fieldCount(); ++i) {
        if (i)
            line += '\t';
        line += t.field(i).name() + "=" + valueText(t.field(i));
    }
    return line;
}

void printTable(const char* name, vx::Dataset& t, const std::function<bool(const vx::Dataset&)>& Keep)
{
    std::vector<std::string> rows;
    for (t.first(); !t.eof(); t.next())
        if (!Keep || Keep(t))
            rows.push_back(rowText(t));
    std::printf("%s count=%d\n", name, int(rows.size()));
    for (const std::string& r : rows)
        std::printf("%s\n", r.c_str());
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
