/*
 * Turns the app lock on and off and changes its options. The options are read from the preference
 * store on each call, so no copy here can go stale, while the PIN's verifier goes to a store of
 * its own. The two stores cannot change in one step, so the verifier is written before the flag is
 * set and removed after the flag is cleared.
 */
#include "core/lock/app_lock.h"

#include "core/lock/lock_strings.h"
#include "core/lock/pin_verifier.h"
#include "platform/preference_store.h"

namespace ostrel {
namespace {

const QString kPrefix = "ostrel.lock.";
const QString kEnabledKey = "ostrel.lock.enabled";
const QString kDelayKey = "ostrel.lock.delay";
const QString kHideContentKey = "ostrel.lock.hideNotificationContent";

}  // namespace

const Provider<AppLockController> appLockProvider([](ProviderScope& scope) {
    return std::make_unique<AppLockController>(scope.get(sharedPreferencesProvider),
                                               scope.get(appLockPinStoreProvider));
});

Duration durationOf(LockDelay delay) {
    // Indexed by the enumerator: `fifteenMinutes` is 3 and gives 15min.
    constexpr std::array<Duration, kChoiceIds<LockDelay>.size()> kDurations = {0s, 1min, 5min, 15min, 1h};
    return kDurations[static_cast<std::size_t>(delay)];
}

QString lockDelayLabel(LockDelay delay, Strings strings) {
    return LockStrings(strings).lockDelayLabel(static_cast<int>(durationOf(delay) / 1min));
}

AppLockController::AppLockController(PreferenceStore& preferences, AppLockPinStore& pins)
    : _preferences(preferences), _pins(pins) {
    preferences.watch(kPrefix, this, [this] { emit changed(); });
}

AppLockSettings AppLockController::settings() const {
    // An unset flag counts as off, so a fresh store means no lock.
    return {.enabled = _preferences.getBool(kEnabledKey).value_or(false),
            .delay = fromId<LockDelay>(_preferences.getString(kDelayKey).value_or(QString())),
            .hideNotificationContent = _preferences.getBool(kHideContentKey).value_or(false)};
}

Task<> AppLockController::enable(QString pin) {
    co_await changePin(std::move(pin));
    _preferences.setBool(kEnabledKey, true);
    co_await _preferences.flush();
}

// Replaces the verifier under its one key and leaves the flag alone, so this does not turn the
// lock on by itself.
Task<> AppLockController::changePin(QString pin) {
    return _pins.write(buildPinVerifier(pin));
}

Task<> AppLockController::disable() {
    _preferences.setBool(kEnabledKey, false);
    co_await _preferences.flush();  // or a crash could leave the lock on without a PIN that opens it
    co_await _pins.remove();
}

void AppLockController::setDelay(LockDelay delay) {
    _preferences.setString(kDelayKey, idOf(delay));
}

void AppLockController::setHideNotificationContent(bool hide) {
    _preferences.setBool(kHideContentKey, hide);
}

}  // namespace ostrel
