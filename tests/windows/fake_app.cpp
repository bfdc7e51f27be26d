#include "windows/fake_app.h"

#include <bit>
#include <filesystem>
#include <fstream>
#include <string>

#include "engine/windows_engine.h"

struct OstrelEngine {
    OstrelEngineSettings settings;
    std::ofstream calls;

    void note(const std::string& call) { calls << call << std::endl; }
};

OstrelEngine* ostrel_engine_create(const OstrelEngineSettings* settings) {
    const std::filesystem::path assets(std::bit_cast<const char8_t*>(settings->asset_folder));
    auto* engine =
        new OstrelEngine{*settings, std::ofstream(assets.parent_path() / "calls.txt", std::ios::binary)};
    for (int i = 0; i < settings->argument_count; ++i)
        engine->note(std::string("argument ") + settings->arguments[i]);
    return engine;
}

OstrelWindowHandle ostrel_engine_create_view(OstrelEngine*, OstrelWindowHandle parent, int width,
                                             int height) {
    return std::bit_cast<OstrelWindowHandle>(CreateWindowW(L"EDIT", L"", WS_CHILD | WS_VISIBLE, 0, 0, width,
                                                           height, std::bit_cast<HWND>(parent), nullptr,
                                                           nullptr, nullptr));
}

bool ostrel_engine_register_plugin(OstrelEngine*, const char*) {
    return true;
}

bool ostrel_engine_offer_message(OstrelEngine* engine, OstrelWindowHandle, unsigned message, uintptr_t wparam,
                                 intptr_t, intptr_t* result) {
    using namespace ostrel::test::fake_app;
    const OstrelEngineSettings& settings = engine->settings;
    if (message == kDrawFrame) settings.on_first_frame(settings.host);
    if (message == kRequestExit) settings.on_exit_requested(settings.host, static_cast<int>(wparam));
    *result = TRUE;
    return message == kDrawFrame || message == kRequestExit;
}

void ostrel_engine_reload_fonts(OstrelEngine* engine) {
    engine->note("fonts");
}

void ostrel_engine_shutdown(OstrelEngine* engine) {
    engine->note("shutdown");
    delete engine;
}
