/*
 * Checks a new PIN that is typed twice and keeps it for whoever opened the dialog. Input is
 * filtered while typing, and only a submission that passes both checks stores the PIN and closes.
 */
#include "features/settings/security/app_lock/pin_setup_controller.h"

#include "base/observable.h"
#include "core/lock/pin_verifier.h"
#include "features/settings/security/app_lock/app_lock_screen_strings.h"

namespace ostrel {

PinSetupController::PinSetupController(std::function<QString(Strings)> title) : _title(std::move(title)) {
    connect(&Strings::installed(), &ObservableBase::changed, this, &PinSetupController::textsChanged);
}

QString PinSetupController::error() const {
    switch (_problem) {
        case Problem::none: return {};
        case Problem::tooShort: return AppLockScreenStrings().pinTooShort();
        case Problem::differ: return AppLockScreenStrings().pinsDiffer();
    }
    return {};
}

// Typing clears the last error. Only ASCII digits survive, then the length is capped: "1a2 3"
// becomes "123", and digits of other scripts are dropped.
QString PinSetupController::admit(const QString& typed) {
    setProblem(Problem::none);
    return QString(typed)
        .removeIf([](QChar character) { return character < u'0' || character > u'9'; })
        .left(kMaxPinLength);
}

void PinSetupController::submit(const QString& pin, const QString& repeated) {
    if (pin.size() < kMinPinLength) return setProblem(Problem::tooShort);
    if (repeated != pin) return setProblem(Problem::differ);
    // Stored before closing, because the opener reads `pin()` afterwards and takes an empty one
    // for a dismissal.
    _pin = pin;
    close();
}

void PinSetupController::setProblem(Problem problem) {
    if (assign(_problem, problem)) emit textsChanged();
}

}  // namespace ostrel
