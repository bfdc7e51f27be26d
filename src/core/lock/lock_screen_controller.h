#pragma once

#include "base/task.h"
#include "core/lock/lock_state.h"
#include "core/overlays/overlays.h"

namespace ostrel {

class PinReset;

/// Takes the PIN. Each time Ostrel locks gets a new one.
class LockScreenController : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("")
    Q_PROPERTY(int digitCount READ digitCount NOTIFY changed)
    Q_PROPERTY(bool busy MEMBER _busy NOTIFY changed)
    Q_PROPERTY(bool canSubmit READ canSubmit NOTIFY changed)
    Q_PROPERTY(QString error MEMBER _error NOTIFY changed)
    /// The screen's own, since the application's lie behind the lock.
    Q_PROPERTY(ostrel::Overlays* overlays READ overlays CONSTANT)

public:
    LockScreenController(LockStateController& state, PinReset& reset, std::unique_ptr<Overlays> overlays);

    int digitCount() const { return static_cast<int>(_digits.size()); }
    bool canSubmit() const;
    Overlays* overlays() const { return _overlays.get(); }

    /// Whether `text` is a digit.
    Q_INVOKABLE bool append(const QString& text);
    Q_INVOKABLE void backspace();
    Q_INVOKABLE Detached submit();
    Q_INVOKABLE Detached confirmForgot();

signals:
    void changed();

private:
    void edit(const QString& digits);
    void setBusy(bool busy);

    LockStateController& _state;
    PinReset& _reset;
    std::unique_ptr<Overlays> _overlays;
    QString _digits;
    QString _error;
    bool _busy = false;
};

/// What the confirmation of a reset warns of.
class PinResetNotice : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("")
    Q_PROPERTY(QStringList endangeredUsers MEMBER _endangeredUsers CONSTANT)

public:
    explicit PinResetNotice(QStringList endangeredUsers) : _endangeredUsers(std::move(endangeredUsers)) {}

private:
    QStringList _endangeredUsers;
};

}  // namespace ostrel
