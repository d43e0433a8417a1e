#pragma once
// Commands of velantix-tool register themselves here, one file per family of commands.
#include <functional>
#include <string>
#include <vector>

namespace vxtool {

using CommandFn = std::function<int(const std::vector<std::string>& args)>;

struct CommandRegistration {
    CommandRegistration(const char* name, const char* usage, CommandFn fn);
};

// Loads the translation table of the data folder beside the tool, when there is
// one: old formats store the French labels of codes.
void loadTexts();

} // namespace vxtool
