#pragma once

#include <QObject>

#include "base/clock.h"
#include "core/l10n/catalogue.h"
#include "core/prefs/choice_ids.h"

namespace ostrel {

class AppLockPinStore;
class PreferenceStore;

/// How long Ostrel may stay in the background before it locks.
enum class LockDelay { immediately, oneMinute, fiveMinutes, fifteenMinutes, oneHour };

template <>
inline constexpr std::array kChoiceIds<LockDelay> = {"immediately", "1m", "5m", "15m", "1h"};

Duration durationOf(LockDelay delay);
QString lockDelayLabel(LockDelay delay, Strings strings = Strings::current());

/// These belong to the device, and never travel with the synchronised preferences.
struct AppLockSettings {
    bool enabled = false;
    LockDelay delay = LockDelay::immediately;
    bool hideNotificationContent = false;

    bool operator==(const AppLockSettings&) const = default;
};

/// Reads and changes the lock's settings. A verifier exists for as long as the lock is on.
class AppLockController : public QObject {
    Q_OBJECT

public:
    AppLockController(PreferenceStore& preferences, AppLockPinStore& pins);

    AppLockSettings settings() const;

    /// Turns the lock on without locking. If the verifier cannot be stored, the lock stays off.
    Task<> enable(QString pin);
    Task<> changePin(QString pin);
    Task<> disable();
    void setDelay(LockDelay delay);
    void setHideNotificationContent(bool hide);

signals:
    void changed();

private:
    PreferenceStore& _preferences;
    AppLockPinStore& _pins;
};

extern const Provider<AppLockController> appLockProvider;

}  // namespace ostrel
