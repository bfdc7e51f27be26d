/*
 * Holds the on/off choice in memory and keeps it in step with the stored preference, in both
 * directions; a missing value counts as off.
 */
#include "features/insights/insights_aktiv.h"

#include "platform/preference_store.h"

namespace ostrel {
namespace {

const QString kKey = "ostrel.insights.aktiv";

}  // namespace

const Provider<InsightsAktivController> insightsAktivProvider([](ProviderScope& scope) {
    return std::make_shared<InsightsAktivController>(scope.get(sharedPreferencesProvider));
});

InsightsAktivController::InsightsAktivController(PreferenceStore& preferences)
    : _preferences(preferences), _wert(preferences.getBool(kKey).value_or(false)) {
    preferences.watch(kKey, this, [this] {
        const bool wert = _preferences.getBool(kKey).value_or(false);
        if (std::exchange(_wert, wert) != wert) emit changed();
    });
}

void InsightsAktivController::setAktiv(bool aktiv) {
    if (aktiv == _wert) return;
    // Set before the store is written: if that write calls the watcher, it finds no difference and
    // changed is not emitted twice.
    _wert = aktiv;
    _preferences.setBool(kKey, aktiv);
    emit changed();
}

}  // namespace ostrel
