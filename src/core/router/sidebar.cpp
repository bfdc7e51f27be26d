/*
 * Exposes one stored flag to QML, with the preference store as its only state. A change travels
 * from set to the store and returns through the watch, which emits changed.
 */
#include "core/router/sidebar.h"

#include "core/view/qml_scope.h"
#include "platform/preference_store.h"

namespace ostrel {
namespace {

const QString kKey = "ostrel.shell.sidebarCollapsed";

}  // namespace

const Provider<SidebarCollapsedController> sidebarCollapsedProvider([](ProviderScope& scope) {
    return std::make_unique<SidebarCollapsedController>(scope.get(sharedPreferencesProvider));
});

SidebarCollapsedController::SidebarCollapsedController(PreferenceStore& preferences)
    : _preferences(preferences) {
    // set emits nothing itself, so QML bindings depend on this watch to read the flag again.
    preferences.watch(kKey, this, [this] { emit changed(); });
}

SidebarCollapsedController* SidebarCollapsedController::create(QQmlEngine* engine, QJSEngine*) {
    return singletonFrom(*engine, sidebarCollapsedProvider);
}

bool SidebarCollapsedController::isCollapsed() const {
    // Without a stored value the sidebar counts as expanded.
    return _preferences.getBool(kKey).value_or(false);
}

void SidebarCollapsedController::set(bool collapsed) {
    _preferences.setBool(kKey, collapsed);
}

}  // namespace ostrel
