/*
 * Backs the app lock page: it reads the lock's settings for QML and runs the dialogs that change
 * them. Turning the lock on, turning it off and changing the PIN are coroutines that first ask the
 * user, then hand the settings call to the overlays, which report how it went. The page keeps no
 * copy of the settings; its getters read them afresh, and one signal tells QML to read all of them
 * again.
 */
#include "features/settings/security/app_lock/app_lock_screen_controller.h"

#include "core/lock/app_lock.h"
#include "core/lock/lock_state.h"
#include "core/overlays/overlays.h"
#include "features/settings/security/app_lock/app_lock_screen_strings.h"
#include "features/settings/security/app_lock/pin_setup_controller.h"
#include "views/settings.h"

namespace ostrel {

AppLockScreenController::AppLockScreenController(AppLockController& settings, LockStateController& state,
                                                 Overlays& overlays)
    : _settings(settings), _state(state), _overlays(overlays) {
    connect(&settings, &AppLockController::changed, this, &AppLockScreenController::changed);
    // The delay label is text, so it has to be read again when the language changes even though no
    // setting did.
    connect(&Strings::installed(), &ObservableBase::changed, this, &AppLockScreenController::changed);
}

bool AppLockScreenController::isEnabled() const {
    return _settings.settings().enabled;
}

QString AppLockScreenController::delayLabel() const {
    return lockDelayLabel(_settings.settings().delay);
}

bool AppLockScreenController::hidesNotificationContent() const {
    return _settings.settings().hideNotificationContent;
}

Detached AppLockScreenController::setEnabled(bool enabled) {
    // Both branches yield true only when the change went through, so a dismissed PIN dialog or a
    // declined question leaves the lock state untouched.
    if (co_await (enabled ? turnOn() : turnOff())) _state.release();
}

Detached AppLockScreenController::changePin() {
    const AppLockScreenStrings texts;
    const QString pin =
        co_await askForNewPin([](Strings strings) { return AppLockScreenStrings(strings).changePin(); });
    // An empty PIN means that the dialog was dismissed, and the old PIN then stays in force.
    if (!pin.isEmpty())
        co_await _overlays.runWithFeedback(this, _settings.changePin(pin), texts.pinChanged());
}

Detached AppLockScreenController::pickDelay() {
    using enum LockDelay;
    // Taken once before the sheet opens; it both marks the selected row and decides below whether
    // there is anything to save.
    const LockDelay current = _settings.settings().delay;
    const QList<LockDelay> delays{immediately, oneMinute, fiveMinutes, fifteenMinutes, oneHour};
    const auto picked = co_await _overlays.showOstrelSheet(
        delays,
        [delays, current](Strings strings) {
            // The rows must keep the order and number of `delays`, which is passed beside them as
            // the values to pick from. With `oneMinute` current, the second row is the selected
            // one.
            QList<SheetAction> rows;
            for (const LockDelay delay : delays)
                rows.append({.label = lockDelayLabel(delay, strings), .selected = delay == current});
            return rows;
        },
        [](Strings strings) { return AppLockScreenStrings(strings).lockAfter(); });
    // Closing the sheet without a choice, or picking the delay already set, writes nothing.
    if (picked && *picked != current) _settings.setDelay(*picked);
}

void AppLockScreenController::lockNow() {
    _state.lock();
}

void AppLockScreenController::setHideNotificationContent(bool hide) {
    _settings.setHideNotificationContent(hide);
}

Task<bool> AppLockScreenController::turnOn() {
    const AppLockScreenStrings texts;
    const QString pin =
        co_await askForNewPin([](Strings strings) { return AppLockScreenStrings(strings).setPin(); });
    if (pin.isEmpty()) co_return false;
    // The result of the feedback call becomes the result of the whole step, which `setEnabled`
    // waits for before it touches the lock state.
    co_return co_await _overlays.runWithFeedback(this, _settings.enable(pin), texts.turnedOn());
}

Task<bool> AppLockScreenController::turnOff() {
    // A function rather than ready texts, so the dialog can ask for them in the language it is
    // given.
    const auto question = [](Strings strings) {
        const AppLockScreenStrings texts(strings);
        return ConfirmOptions{.title = texts.turnOffQuestion(),
                              .message = texts.turnOffWarning(),
                              .confirmLabel = texts.turnOff()};
    };
    if (!co_await _overlays.showConfirmDialog(question)) co_return false;
    const AppLockScreenStrings texts;
    co_return co_await _overlays.runWithFeedback(this, _settings.disable(), texts.turnedOff());
}

Task<QString> AppLockScreenController::askForNewPin(std::function<QString(Strings)> title) {
    // This shared pointer keeps the controller alive past the closing of the dialog, so the PIN
    // can still be read from it.
    const auto dialog = std::make_shared<PinSetupController>(title);
    co_await _overlays.showDialog(View(views::settings::PinSetupDialog, dialog));
    co_return dialog->pin();
}

}  // namespace ostrel
