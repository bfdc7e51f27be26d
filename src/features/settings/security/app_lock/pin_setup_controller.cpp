#include "features/settings/security/app_lock/pin_setup_controller.h"

#include "core/lock/pin_verifier.h"
#include "features/settings/security/app_lock/app_lock_screen_strings.h"

namespace ostrel {

QString PinSetupController::admit(const QString& typed) {
    setError({});
    return QString(typed)
        .removeIf([](QChar character) { return character < u'0' || character > u'9'; })
        .left(kMaxPinLength);
}

void PinSetupController::submit(const QString& pin, const QString& repeated) {
    if (pin.size() < kMinPinLength) return setError(AppLockScreenStrings().pinTooShort());
    if (repeated != pin) return setError(AppLockScreenStrings().pinsDiffer());
    _pin = pin;
    close();
}

void PinSetupController::setError(const QString& error) {
    if (assign(_error, error)) emit errorChanged();
}

}  // namespace ostrel
