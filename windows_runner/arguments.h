#pragma once

#include <string>
#include <vector>

namespace ostrel {

/// The process's arguments without the program name.
std::vector<std::string> CommandLineArgumentsUtf8();

/// Empty for no text, and for text that is not valid UTF-16.
std::string WideToUtf8(const wchar_t* text);

}  // namespace ostrel
