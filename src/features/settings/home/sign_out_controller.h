#pragma once

#include <QQmlEngine>

#include "base/clock.h"
#include "base/task.h"
#include "matrix/forward.h"

namespace ostrel {

class GeneratedPasswordStore;
class Overlays;

/// What the question before a sign-out warns of.
class SignOutRisks : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("")
    Q_PROPERTY(bool hasNoOwnPassword MEMBER hasNoOwnPassword CONSTANT FINAL)
    Q_PROPERTY(QString keyWarning MEMBER keyWarning CONSTANT FINAL)

public:
    bool any() const { return hasNoOwnPassword || !keyWarning.isEmpty(); }

    bool hasNoOwnPassword = false;
    /// Empty when no keys are at risk.
    QString keyWarning;
};

/// Signs the active account out, after saying what that would lose.
class SignOutController : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("")
    Q_PROPERTY(bool busy READ isBusy NOTIFY busyChanged FINAL)

public:
    /// How long the question waits for the state of the key backup.
    static constexpr auto kBackupCheckLimit = 4s;

    struct Services {
        matrix::Client& client;
        GeneratedPasswordStore& passwords;
        const std::function<Task<>()>& logout;
        Overlays& overlays;
        Clock& clock;
    };

    explicit SignOutController(Services services) : _services(services) {}

    bool isBusy() const { return _busy; }
    Q_INVOKABLE Detached signOut();

signals:
    void busyChanged();

private:
    Task<std::shared_ptr<SignOutRisks>> assessRisks();
    Task<QString> keyWarning();
    void setBusy(bool busy);

    Services _services;
    bool _busy = false;
};

}  // namespace ostrel
