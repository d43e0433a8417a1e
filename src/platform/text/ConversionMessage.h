#pragma once
// The message of a text that is not a number, in the program's language.
#include <functional>
#include <string>
#include <string_view>

namespace vx {

// What a text failed to be read as.
enum class NumberKind { Float, Integer };

// The message for a text that is not a number of that kind, in the words the
// program installed for its language ("%s" stands for the text); in English
// while none is installed or the installed one gives an empty text.
std::string conversionMessage(NumberKind kind, std::string_view text);
void setConversionWording(std::function<std::string(NumberKind)> wording);

} // namespace vx
