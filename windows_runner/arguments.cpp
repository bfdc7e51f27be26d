/*
 * Splits the process's wide command line and converts each argument to UTF-8, measuring first and
 * then filling a string of that size.
 */
#include "windows_runner/arguments.h"

#include <windows.h>

#include <shellapi.h>

#include <memory>

namespace ostrel {

std::vector<std::string> CommandLineArgumentsUtf8() {
    int count = 0;
    // One LocalFree releases the array and its strings together.
    const std::unique_ptr<wchar_t*[], decltype(&LocalFree)> wide(
        CommandLineToArgvW(GetCommandLineW(), &count), LocalFree);
    if (!wide) return {};
    std::vector<std::string> arguments;
    // An argument that cannot be converted stays as an empty string, so later ones keep their
    // positions.
    for (int i = 1; i < count; ++i) arguments.push_back(WideToUtf8(wide[i]));
    return arguments;
}

std::string WideToUtf8(const wchar_t* text) {
    if (!text) return {};
    const int sizeWithTerminator =
        WideCharToMultiByte(CP_UTF8, WC_ERR_INVALID_CHARS, text, -1, nullptr, 0, nullptr, nullptr);
    // Zero is a failure and 1 a lone terminator; "é" gives 3, so two bytes are kept.
    if (sizeWithTerminator <= 1) return {};
    std::string utf8(sizeWithTerminator - 1, '\0');
    const int written = WideCharToMultiByte(CP_UTF8, WC_ERR_INVALID_CHARS, text, lstrlenW(text), utf8.data(),
                                            sizeWithTerminator - 1, nullptr, nullptr);
    return written > 0 ? utf8 : std::string();
}

}  // namespace ostrel
