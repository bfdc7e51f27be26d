#pragma once

#include <optional>
#include <variant>

#include <QObject>
#include <QQmlEngine>

#include "base/clock.h"

namespace ostrel {

class AppLockController;
class AppLockPinStore;

struct UnlockedOk {};
struct UnlockWrongPin {};
struct UnlockNoPinStored {};
struct UnlockUnavailable {
    QString reason;
};
using UnlockResult = std::variant<UnlockedOk, UnlockWrongPin, UnlockNoPinStored, UnlockUnavailable>;

/// Whether Ostrel is locked now. It starts locked if the lock is on.
class LockStateController : public QObject {
    Q_OBJECT
    QML_NAMED_ELEMENT(LockState)
    QML_SINGLETON
    Q_PROPERTY(bool locked READ isLocked NOTIFY changed)

public:
    LockStateController(AppLockController& settings, AppLockPinStore& pins, Clock& clock);
    static LockStateController* create(QQmlEngine* engine, QJSEngine*);

    bool isLocked() const { return _locked; }

    /// Does nothing while the lock is off.
    void lock();
    /// Unlocks without a PIN.
    void release();
    Task<UnlockResult> unlock(QString pin);

    void onBackgrounded();
    void onForegrounded();

signals:
    void changed();

private:
    /// The wall clock can be set back and the steady one stops during sleep, so an absence is timed by both.
    struct Moment {
        QDateTime wall;
        Duration steady;
    };

    AppLockController& _settings;
    AppLockPinStore& _pins;
    Clock& _clock;
    bool _locked;
    std::optional<Moment> _backgroundedAt;
};

extern const Provider<LockStateController> lockStateProvider;

}  // namespace ostrel
