/*
 * Keeps the update settings in the preference store and no copy of its own: each call to prefs
 * reads them afresh. The setters only write; the changed signal comes from the store's watch on
 * the common prefix.
 */
#include "core/update/update_prefs.h"

#include "platform/preference_store.h"

namespace ostrel {
namespace {

// The keys below and kInstallAfterPermissionKey begin with this. A key that does not would escape
// the watch.
const QString kPrefix = "ostrel.update.";
const QString kAutomaticKey = "ostrel.update.checkAutomatically";
const QString kLastCheckKey = "ostrel.update.lastCheck";
const QString kDismissedKey = "ostrel.update.dismissedBuild";
const QString kNotifiedKey = "ostrel.update.notifiedBuild";

}  // namespace

const Provider<UpdatePrefsController> updatePrefsProvider([](ProviderScope& scope) {
    return std::make_unique<UpdatePrefsController>(scope.get(sharedPreferencesProvider));
});

UpdatePrefsController::UpdatePrefsController(PreferenceStore& preferences) : _preferences(preferences) {
    preferences.watch(kPrefix, this, [this] { emit changed(); });
}

UpdatePrefs UpdatePrefsController::prefs() const {
    // A missing or unreadable time gives an invalid date, which is handed out as no last check.
    const QDateTime lastCheck =
        QDateTime::fromString(_preferences.getString(kLastCheckKey).value_or(QString()), Qt::ISODateWithMs);
    return {.checkAutomatically = _preferences.getBool(kAutomaticKey).value_or(true),
            .dismissedBuild = _preferences.getInt(kDismissedKey),
            .notifiedBuild = _preferences.getInt(kNotifiedKey),
            .lastCheck = lastCheck.isValid() ? std::optional(lastCheck) : std::nullopt};
}

void UpdatePrefsController::setCheckAutomatically(bool on) {
    _preferences.setBool(kAutomaticKey, on);
}

void UpdatePrefsController::markChecked(const QDateTime& time) {
    // UTC text names its zone, so it reads back as the same moment even if the system's time zone
    // has changed meanwhile.
    _preferences.setString(kLastCheckKey, time.toUTC().toString(Qt::ISODateWithMs));
}

void UpdatePrefsController::dismiss(qint64 build) {
    _preferences.setInt(kDismissedKey, build);
}

void UpdatePrefsController::markNotified(qint64 build) {
    _preferences.setInt(kNotifiedKey, build);
}

std::optional<qint64> UpdatePrefsController::takeInstallAfterPermission() {
    const auto build = _preferences.getInt(kInstallAfterPermissionKey);
    // Removed before it is returned, so a second call finds nothing and the installation is not
    // resumed twice.
    if (build) _preferences.remove(kInstallAfterPermissionKey);
    return build;
}

}  // namespace ostrel
