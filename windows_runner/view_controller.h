#pragma once

#include <windows.h>

#include <functional>
#include <memory>
#include <optional>

#include "engine/windows_engine.h"
#include "windows_runner/engine_project.h"

namespace ostrel {

/// An engine with its view, reached through the application library's C interface. Destruction shuts it down.
class ViewController {
public:
    /// Both are called from inside the engine, so they must not destroy it.
    struct Callbacks {
        std::function<void()> firstFrame;
        std::function<void(int exitCode)> exitRequested;
    };

    /// The view is a child of `parent`, of `size` pixels. Null without a library, an engine or a view.
    static std::unique_ptr<ViewController> Create(const EngineProject& project, HWND parent, SIZE size,
                                                  Callbacks callbacks);
    ~ViewController();
    ViewController(const ViewController&) = delete;
    ViewController& operator=(const ViewController&) = delete;

    HWND View() const { return _view; }
    [[nodiscard]] bool RegisterPlugin(const char* name);
    /// The result, if the engine has dealt with this message of the top-level window.
    std::optional<LRESULT> OfferMessage(HWND window, UINT message, WPARAM wparam, LPARAM lparam);
    void ReloadSystemFonts();

private:
    struct Library {
        decltype(&ostrel_engine_create) create;
        decltype(&ostrel_engine_create_view) createView;
        decltype(&ostrel_engine_register_plugin) registerPlugin;
        decltype(&ostrel_engine_offer_message) offerMessage;
        decltype(&ostrel_engine_reload_fonts) reloadFonts;
        decltype(&ostrel_engine_shutdown) shutdown;
    };

    ViewController(Library library, Callbacks callbacks)
        : _library(library), _callbacks(std::move(callbacks)) {}

    static std::optional<Library> Load(const EngineProject& project);
    bool StartEngine(const EngineProject& project);

    const Library _library;
    const Callbacks _callbacks;
    OstrelEngine* _engine = nullptr;
    HWND _view = nullptr;
};

}  // namespace ostrel
