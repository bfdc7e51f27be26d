/*
 * Collects the digits of a PIN, has the lock state check them and shows the outcome as a message.
 * Typing and deleting go through `edit`, which refuses changes while a check or a reset runs and
 * otherwise clears the old error.
 */
#include "core/lock/lock_screen_controller.h"

#include "core/lock/lock_strings.h"
#include "core/lock/pin_reset.h"
#include "core/lock/pin_verifier.h"
#include "views/core.h"

namespace ostrel {
namespace {

// One overload for each outcome, so a new type in `UnlockResult` does not compile until it has a
// message here.
struct UnlockMessage {
    QString operator()(UnlockedOk) const { return {}; }
    QString operator()(UnlockWrongPin) const { return LockStrings().wrongPin(); }
    QString operator()(UnlockNoPinStored) const { return LockStrings().noPinStored(); }
    QString operator()(const UnlockUnavailable& result) const {
        return LockStrings().keychainUnavailable(result.reason);
    }
};

}  // namespace

LockScreenController::LockScreenController(LockStateController& state, PinReset& reset,
                                           std::unique_ptr<Overlays> overlays)
    : _state(state), _reset(reset), _overlays(std::move(overlays)) {}

bool LockScreenController::canSubmit() const {
    return !_busy && _digits.size() >= kMinPinLength;
}

bool LockScreenController::append(const QString& text) {
    // ASCII only: `QChar::isDigit` would also take the digits of other scripts.
    const bool isDigit = text.size() == 1 && text[0] >= u'0' && text[0] <= u'9';
    if (isDigit && _digits.size() < kMaxPinLength) edit(_digits + text);
    // Also true for a digit that had no effect, because the PIN is full or a check runs.
    return isDigit;
}

void LockScreenController::backspace() {
    if (!_digits.isEmpty()) edit(_digits.chopped(1));
}

Detached LockScreenController::submit() {
    if (!canSubmit()) co_return;
    // Set before the first wait, so a second submit finds `canSubmit` false.
    setBusy(true);
    _error = std::visit(UnlockMessage(), co_await _state.unlock(_digits));
    // The signal from `setBusy` announces the emptied digits and the error as well.
    _digits.clear();
    setBusy(false);
}

Detached LockScreenController::confirmForgot() {
    if (_busy) co_return;
    const auto notice = std::make_shared<PinResetNotice>(co_await _reset.usersWithGeneratedPassword());
    const LockStrings texts;
    const bool confirmed =
        co_await _overlays->showConfirmDialog({.title = texts.resetTitle(),
                                               .content = View(views::core::PinResetText, notice),
                                               .confirmLabel = texts.signOut()});
    if (!confirmed) co_return;
    setBusy(true);
    co_await _overlays->runWithFeedback(this, _reset.reset());
    setBusy(false);
}

void LockScreenController::edit(const QString& digits) {
    if (_busy) return;
    _digits = digits;
    _error.clear();
    emit changed();
}

void LockScreenController::setBusy(bool busy) {
    _busy = busy;
    emit changed();
}

}  // namespace ostrel
