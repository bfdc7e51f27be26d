#include "windows_runner/view_controller.h"

#include <bit>
#include <filesystem>

#include "windows_runner/arguments.h"

namespace ostrel {
namespace {

constexpr DWORD kLongestPath = 32768;

/// The working directory never counts: whoever can write there could slip us a library.
std::wstring BesideProgram(const std::wstring& path) {
    std::wstring program(kLongestPath, L'\0');
    program.resize(GetModuleFileNameW(nullptr, program.data(), kLongestPath));
    return (std::filesystem::path(program).parent_path() / path).native();
}

}  // namespace

std::unique_ptr<ViewController> ViewController::Create(const EngineProject& project, HWND parent, SIZE size,
                                                       Callbacks callbacks) {
    const std::optional<Library> library = Load(project);
    if (!library) return nullptr;
    std::unique_ptr<ViewController> controller(new ViewController(*library, std::move(callbacks)));
    if (!controller->StartEngine(project)) return nullptr;
    controller->_view = std::bit_cast<HWND>(library->createView(
        controller->_engine, std::bit_cast<OstrelWindowHandle>(parent), size.cx, size.cy));
    return controller->_view ? std::move(controller) : nullptr;
}

ViewController::~ViewController() {
    if (_engine) _library.shutdown(_engine);
}

/// The library stays loaded until the process ends, since the toolkit does not survive being unloaded.
std::optional<ViewController::Library> ViewController::Load(const EngineProject& project) {
    const HMODULE module =
        LoadLibraryExW(BesideProgram(project.libraryPath).c_str(), nullptr, LOAD_LIBRARY_SEARCH_DEFAULT_DIRS);
    if (!module) return std::nullopt;
    const auto find = [module]<typename Function>(Function& function, const char* name) {
        function = std::bit_cast<Function>(GetProcAddress(module, name));
        return function != nullptr;
    };
    Library library{};
    const bool complete = find(library.create, project.entryPoint.empty() ? "ostrel_engine_create"
                                                                          : project.entryPoint.c_str()) &&
                          find(library.createView, "ostrel_engine_create_view") &&
                          find(library.registerPlugin, "ostrel_engine_register_plugin") &&
                          find(library.offerMessage, "ostrel_engine_offer_message") &&
                          find(library.reloadFonts, "ostrel_engine_reload_fonts") &&
                          find(library.shutdown, "ostrel_engine_shutdown");
    return complete ? std::optional(library) : std::nullopt;
}

bool ViewController::StartEngine(const EngineProject& project) {
    std::vector<const char*> arguments;
    for (const std::string& argument : project.arguments) arguments.push_back(argument.c_str());
    const std::string assetFolder = WideToUtf8(BesideProgram(project.assetFolder).c_str());
    const OstrelEngineSettings settings = {
        .argument_count = static_cast<int>(arguments.size()),
        .arguments = arguments.data(),
        .asset_folder = assetFolder.c_str(),
        .host = this,
        .on_first_frame = [](void* host) { static_cast<ViewController*>(host)->_callbacks.firstFrame(); },
        .on_exit_requested =
            [](void* host, int code) { static_cast<ViewController*>(host)->_callbacks.exitRequested(code); },
    };
    _engine = _library.create(&settings);
    return _engine != nullptr;
}

bool ViewController::RegisterPlugin(const char* name) {
    return _library.registerPlugin(_engine, name);
}

std::optional<LRESULT> ViewController::OfferMessage(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
    intptr_t result = 0;
    const bool handled = _library.offerMessage(_engine, std::bit_cast<OstrelWindowHandle>(window), message,
                                               wparam, lparam, &result);
    return handled ? std::optional(result) : std::nullopt;
}

void ViewController::ReloadSystemFonts() {
    _library.reloadFonts(_engine);
}

}  // namespace ostrel
