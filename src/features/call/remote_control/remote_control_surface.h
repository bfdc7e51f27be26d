#pragma once

#include <QQmlEngine>
#include <QSizeF>

#include "base/clock.h"
#include "base/task.h"
#include "features/call/remote_control/remote_control_controller.h"

namespace ostrel {
class Overlays;
}

namespace ostrel::call {

class CallController;

/// What the controller's side of remote control needs on the call screen: handed to each shared screen's
/// `RemoteControlTile`, and null while remote control is not installed, so that no tile offers it.
class RemoteControlViews : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("")

public:
    RemoteControlViews(RemoteControlController& control, CallController& calls, Overlays& overlays,
                       Clock& clock, QObject* parent = nullptr)
        : QObject(parent), control(control), calls(calls), overlays(overlays), clock(clock) {}

    RemoteControlController& control;
    CallController& calls;
    Overlays& overlays;
    Clock& clock;
};

/// Remote control on the big tile of one participant's shared screen: the state of this device's session
/// with that participant, the request, the stop, the full-screen view, and the message when it ends.
class RemoteControlTile : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("")
    Q_PROPERTY(ostrel::call::RemoteControlViews* views READ views WRITE setViews NOTIFY viewsChanged FINAL)
    Q_PROPERTY(QString identity READ identity WRITE setIdentity NOTIFY changed FINAL)
    /// Whether this is the full-screen view's tile, which leaves the messages to the grid's.
    Q_PROPERTY(bool fullscreen MEMBER _fullscreen NOTIFY changed FINAL)
    /// Whether this tile tells how a session ended; only the one that shows does.
    Q_PROPERTY(bool announces MEMBER _announces NOTIFY changed FINAL)
    /// "requesting", "controlling", "idle", or empty when the tile shows no controls.
    Q_PROPERTY(QString mode READ mode NOTIFY changed FINAL)
    Q_PROPERTY(QString peerName READ peerName NOTIFY changed FINAL)
    /// The shared surface's size in pixels; empty while it is unknown.
    Q_PROPERTY(QSizeF surfaceSize READ surfaceSize NOTIFY changed FINAL)

public:
    RemoteControlViews* views() const { return _views; }
    void setViews(RemoteControlViews* views);
    const QString& identity() const { return _identity; }
    void setIdentity(const QString& identity);
    QString mode() const;
    QString peerName() const;
    QSizeF surfaceSize() const;

    Q_INVOKABLE void request();
    Q_INVOKABLE void stop();
    /// Shows this participant's screen over the whole window, with the same controls.
    Q_INVOKABLE Detached openFullscreen();

    /// One input for the controlled participant, while this device controls it.
    void sendInput(const RcInput& input);
    Clock* clock() const;

signals:
    void viewsChanged();
    void changed();

private:
    bool isPeer(const RcState& state) const { return state.peer == _identity; }
    void follow(const RcStatePtr& previous, const RcStatePtr& current);
    void announceEnd(const RcState& previous, const RcState& current);

    QPointer<RemoteControlViews> _views;
    QString _identity;
    bool _fullscreen = false;
    bool _announces = false;
};

}  // namespace ostrel::call
