#include "core/prefs/gif_prefs.h"

#include "base/observable.h"
#include "core/view/qml_scope.h"
#include "platform/preference_store.h"

namespace ostrel {
namespace {

constexpr QLatin1String kPrefix("ostrel.gif.");
constexpr QLatin1String kEnabledKey("ostrel.gif.enabled");

}  // namespace

const Provider<GifPrefsController> gifPrefsProvider([](ProviderScope& scope) {
    return std::make_unique<GifPrefsController>(scope.get(sharedPreferencesProvider));
});

GifPrefs GifPrefs::read(const PreferenceStore& store) {
    const GifPrefs defaults;
    return {.enabled = store.getBool(kEnabledKey).value_or(defaults.enabled)};
}

GifPrefsController::GifPrefsController(PreferenceStore& store)
    : _store(store), _prefs(GifPrefs::read(store)) {
    store.watch(kPrefix, this, [this] {
        if (assign(_prefs, GifPrefs::read(_store))) emit changed();
    });
}

GifPrefsController* GifPrefsController::create(QQmlEngine* engine, QJSEngine*) {
    return singletonFrom(*engine, gifPrefsProvider);
}

void GifPrefsController::setEnabled(bool on) {
    _store.setBool(kEnabledKey, on);
}

}  // namespace ostrel
