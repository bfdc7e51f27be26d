#pragma once

#include <string>
#include <vector>

namespace ostrel {

/// Describes the application that an engine is to run. Relative paths start at the program's own folder.
struct EngineProject {
    explicit EngineProject(const std::wstring& folder)
        : assetFolder(folder + L"\\assets"), libraryPath(folder + L"\\app.so") {}

    /// Holds the toolkit's plugins and QML modules.
    std::wstring assetFolder;
    std::wstring libraryPath;
    /// The library's function that creates the engine; empty for the usual one.
    std::string entryPoint;
    /// In UTF-8.
    std::vector<std::string> arguments;
};

}  // namespace ostrel
