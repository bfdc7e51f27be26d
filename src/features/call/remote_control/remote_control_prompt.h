#pragma once

#include <optional>

#include <QQmlEngine>
#include <QUrl>

#include "base/clock.h"
#include "features/call/remote_control/remote_control_controller.h"

namespace ostrel {
class MainWindow;
class Overlays;
}  // namespace ostrel

namespace ostrel::call {

class CallController;

/// What the sharer sees of remote control: the consent panel while a request is pending, the red bar while
/// this desktop is controlled, the window's title meanwhile, and how a session ended. "Allow control" takes
/// input only a second after it appears, and a device that is not known as verified is allowed only once
/// the user has confirmed it a second time.
class RemoteControlPromptController : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("")
    Q_PROPERTY(bool pending READ pending NOTIFY changed FINAL)
    Q_PROPERTY(bool opening READ opening NOTIFY changed FINAL)
    Q_PROPERTY(bool controlled READ controlled NOTIFY changed FINAL)
    /// Whether "Allow control" takes input yet.
    Q_PROPERTY(bool armed READ armed NOTIFY changed FINAL)
    /// The second question for a device that is not known as verified.
    Q_PROPERTY(bool confirming READ confirming NOTIFY changed FINAL)
    /// The device's keys are looked up and it is not verified, or its keys are not known.
    Q_PROPERTY(bool unverified READ unverified NOTIFY changed FINAL)
    Q_PROPERTY(QString peerName READ peerName NOTIFY changed FINAL)
    Q_PROPERTY(QString userId READ userId NOTIFY changed FINAL)
    Q_PROPERTY(QString deviceUser READ deviceUser NOTIFY changed FINAL)
    Q_PROPERTY(QString deviceId READ deviceId NOTIFY changed FINAL)
    Q_PROPERTY(QUrl avatarUrl READ avatarUrl NOTIFY changed FINAL)
    Q_PROPERTY(bool globalPanic READ globalPanic CONSTANT FINAL)

public:
    /// "Allow control" takes no input for this long after it appears.
    static constexpr Duration kArming = 1s;

    RemoteControlPromptController(RemoteControlController& control, CallController& calls, MainWindow& window,
                                  Overlays& overlays, Clock& clock);

    bool pending() const { return phase() == RcPhase::pending; }
    bool opening() const { return pending() && _control.state()->opening; }
    bool controlled() const { return phase() == RcPhase::controlled; }
    bool armed() const { return _armed; }
    bool confirming() const { return _confirming; }
    bool unverified() const { return _control.peerVerified() == false; }
    QString peerName() const;
    QString userId() const;
    /// The device line's user: the user id, or the whole identity when it has none.
    QString deviceUser() const;
    /// "?" when the identity names no device.
    QString deviceId() const;
    QUrl avatarUrl() const;
    bool globalPanic() const;

    /// Grants a verified device; asks once more for any other, and grants at the second.
    Q_INVOKABLE void allow();
    Q_INVOKABLE void deny();
    Q_INVOKABLE void stop();

signals:
    void changed();

private:
    RcPhase phase() const { return _control.state()->phase; }
    void follow(const RcStatePtr& previous, const RcStatePtr& current);
    void arm();
    void announceEnd(const RcState& previous, const RcState& current, const QString& name);

    RemoteControlController& _control;
    CallController& _calls;
    MainWindow& _window;
    Overlays& _overlays;
    Timer _arming;
    bool _armed = false;
    bool _confirming = false;
    std::optional<QString> _savedTitle;
};

}  // namespace ostrel::call
