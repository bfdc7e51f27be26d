/*
 * Keeps the switch for automatic reports in memory and in the preference store, in step both ways.
 * Without a stored value it counts as on.
 */
#include "features/feedback/diagnose_senden.h"

#include "platform/preference_store.h"

namespace ostrel {
namespace {

const QString kKey = "ostrel.diagnose.senden";

}  // namespace

const Provider<DiagnoseSenden> diagnoseSendenProvider([](ProviderScope& scope) {
    return std::make_shared<DiagnoseSenden>(scope.get(sharedPreferencesProvider));
});

DiagnoseSenden::DiagnoseSenden(PreferenceStore& preferences)
    : _preferences(preferences), _wert(preferences.getBool(kKey).value_or(true)) {
    preferences.watch(kKey, this, [this] {
        const bool wert = _preferences.getBool(kKey).value_or(true);
        if (std::exchange(_wert, wert) != wert) emit changed();
    });
}

void DiagnoseSenden::setzen(bool wert) {
    // The member changes before the store does, so a watch set off by this write finds the same
    // value and emits nothing.
    if (std::exchange(_wert, wert) != wert) emit changed();
    _preferences.setBool(kKey, wert);
}

}  // namespace ostrel
