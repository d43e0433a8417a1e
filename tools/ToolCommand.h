#pragma once
// Commands of velantix-tool register themselves here, one file per family of commands.
#include <functional>
#include <string>
#include <vector>

namespace vx { class Dataset; class Field; }

namespace vxtool {

using CommandFn = std::function<int(const std::vector<std::string>& args)>;

struct CommandRegistration {
    CommandRegistration(const char* name, const char* usage, CommandFn fn);
};

// A field's value as the dump commands print it: empty when null, numbers and
// date-times (day counts) in the 15-digit general form with ".", texts as UTF-8.
std::string valueText(const vx::Field& f);

// One row as the dump commands print it: NAME=value pairs separated by tabs.
std::string rowText(const vx::Dataset& t);
// A table as the dump commands print it: "NAME count=N", then its rows, one a line.
// With Keep, only the rows it accepts (counted so).
void printTable(const char* name, vx::Dataset& t, const std::function<bool(const vx::Dataset&)>& Keep = {});

// Loads the translation table of the data folder beside the tool, when there is
// one: old formats store the French labels of codes.
void loadTexts();

} // namespace vxtool
