/*
 * Decides when the app locks and unlocks. Going to the background notes the time, and coming back
 * compares the absence with the delay that is set by then. A PIN is checked against the stored
 * verifier, and a failed read comes back as a result, not as an exception.
 */
#include "core/lock/lock_state.h"

#include <QDebug>

#include "core/lock/app_lock.h"
#include "core/lock/pin_verifier.h"
#include "core/view/qml_scope.h"
#include "platform/main_window.h"

namespace ostrel {

const Provider<LockStateController> lockStateProvider([](ProviderScope& scope) {
    auto state = std::make_unique<LockStateController>(
        scope.get(appLockProvider), scope.get(appLockPinStoreProvider), scope.get(clockProvider));
    // A window that comes back without the focus can be read all the same, so that is a return too.
    scope.get(mainWindowProvider).lifecycle().watch(state.get(), [&state = *state](Lifecycle lifecycle) {
        // Each state but `hidden` counts as a return; without a noted time it has no effect.
        lifecycle == Lifecycle::hidden ? state.onBackgrounded() : state.onForegrounded();
    });
    return state;
});

LockStateController::LockStateController(AppLockController& settings, AppLockPinStore& pins, Clock& clock)
    : _settings(settings), _pins(pins), _clock(clock), _locked(settings.settings().enabled) {}

LockStateController* LockStateController::create(QQmlEngine* engine, QJSEngine*) {
    return singletonFrom(*engine, lockStateProvider);
}

void LockStateController::lock() {
    // The setting is tested first, since `assign` already writes `_locked`.
    if (_settings.settings().enabled && assign(_locked, true)) emit changed();
}

void LockStateController::release() {
    if (assign(_locked, false)) emit changed();
}

Task<UnlockResult> LockStateController::unlock(QString pin) {
    std::optional<QString> verifier;
    try {
        verifier = co_await _pins.read();
    } catch (const std::exception& error) {
        qWarning("Ostrel: could not read the app-lock PIN (%s)", error.what());
        co_return UnlockUnavailable{QString::fromUtf8(error.what())};
    }
    if (!verifier) co_return UnlockNoPinStored{};
    if (!verifyPin(*verifier, pin)) co_return UnlockWrongPin{};
    release();
    co_return UnlockedOk{};
}

void LockStateController::onBackgrounded() {
    _backgroundedAt = {_clock.now(), _clock.elapsed()};
}

void LockStateController::onForegrounded() {
    // Taken and emptied in one step, so an absence counts once.
    const auto since = std::exchange(_backgroundedAt, std::nullopt);
    if (!since) return;
    // The longer time counts. If the wall clock is set back an hour during 6min away, it gives
    // -54min, but the steady clock still gives 6min, enough for a delay of 5min.
    const Duration away =
        std::max(Duration(since->wall.msecsTo(_clock.now())), _clock.elapsed() - since->steady);
    if (away >= durationOf(_settings.settings().delay)) lock();
}

}  // namespace ostrel
