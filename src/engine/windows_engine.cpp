/*
 * Gives a Win32 host plugin loading, a look at its window messages and font reloading, as plain
 * functions that leave the engine argument unused.
 */
#include "engine/windows_engine.h"

#include <bit>

#include <QDebug>
#include <QPluginLoader>

#include "base/error.h"
#include "base/event_loop.h"
#include "platform/windows/host_window.h"

using namespace ostrel;

bool ostrel_engine_register_plugin(OstrelEngine*, const char* name) {
    QPluginLoader plugin(QString::fromUtf8(name));
    if (plugin.load()) return true;
    qWarning().nospace() << "Ostrel: could not load " << name << ": " << plugin.errorString();
    return false;
}

bool ostrel_engine_offer_message(OstrelEngine*, OstrelWindowHandle window, unsigned message, uintptr_t wparam,
                                 intptr_t lparam, intptr_t* result) {
    // Stays empty if the offer gives no answer or throws; the caller then gets false and a result
    // of 0.
    std::optional<LRESULT> answer;
    runGuarded([&] { answer = offerHostMessage({std::bit_cast<HWND>(window), message, wparam, lparam}); });
    *result = answer.value_or(0);
    return answer.has_value();
}

void ostrel_engine_reload_fonts(OstrelEngine*) {
    post(reloadSystemFonts);
}
