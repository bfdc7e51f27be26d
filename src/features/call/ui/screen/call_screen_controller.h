#pragma once

#include <map>

#include <QQmlEngine>

#include "base/task.h"
#include "core/view/view.h"
#include "features/call/ui/call_flow.h"
#include "features/call/ui/call_view.h"
#include "matrix/forward.h"

namespace ostrel::call {

class CallRemoteControl;

/// The full-window view of the one running call in a room: it reads the call and acts through its controls,
/// and never owns it, so leaving the screen leaves the call running.
class CallScreenController : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("")
    Q_PROPERTY(ostrel::call::CallView* call READ call CONSTANT FINAL)
    Q_PROPERTY(bool showsCall READ showsCall NOTIFY changed FINAL)
    Q_PROPERTY(bool hasRoom READ hasRoom NOTIFY changed FINAL)
    Q_PROPERTY(QString title READ title NOTIFY changed FINAL)
    Q_PROPERTY(QUrl avatarUrl READ avatarUrl NOTIFY changed FINAL)
    Q_PROPERTY(QString roomId READ roomId CONSTANT FINAL)
    Q_PROPERTY(bool isVoiceChannel READ isVoiceChannel NOTIFY changed FINAL)
    /// "ended", "grid" or "waiting".
    Q_PROPERTY(QString body READ body NOTIFY changed FINAL)
    Q_PROPERTY(bool autoMuted READ autoMuted NOTIFY changed FINAL)

public:
    CallScreenController(CallFlowServices services, Clock& clock, matrix::Client& client, matrix::RoomId room,
                         CallRemoteControl& remoteControl);

    CallView* call() { return &_call; }
    bool showsCall() const;
    bool hasRoom() const;
    QString title() const;
    QUrl avatarUrl() const;
    QString roomId() const { return _room.toString(); }
    bool isVoiceChannel() const;
    QString body() const;
    bool autoMuted() const;

    /// The columns of the grid for `count` tiles in a box of that size.
    Q_INVOKABLE int columnsFor(int count, double width, double height) const;
    /// What lies over the big tile of a participant's shared screen: remote control of another's, once it is
    /// installed; nothing for the own one. The same view each time for the same participant.
    Q_INVOKABLE ostrel::View sharedScreenControls(const QString& identity, bool local);
    Q_INVOKABLE void toggleMic();
    Q_INVOKABLE void toggleCamera();
    Q_INVOKABLE void toggleDeafen();
    Q_INVOKABLE Detached chooseAudioOutput();
    /// Stops sharing, or asks what to share and shares it.
    Q_INVOKABLE Detached toggleScreenShare();
    /// Dismisses an ended call, else hangs up.
    Q_INVOKABLE void hangUp();
    /// Goes back from the screen, once, and only while it is the topmost page.
    Q_INVOKABLE void leave();
    Q_INVOKABLE void openChat();
    Q_INVOKABLE void toggleAutoMute();

signals:
    void changed();

private:
    Detached guarded(Task<> action);
    void follow(const CallState& state);
    /// After the current frame, unless the call has come meanwhile.
    void leaveUnlessShowing();

    CallFlowServices _services;
    Clock& _clock;
    matrix::Client& _client;
    matrix::RoomId _room;
    CallView _call;
    CallPhase _phase;
    bool _left = false;
    CallRemoteControl& _remoteControl;
    std::map<QString, View> _sharedScreenControls;
};

}  // namespace ostrel::call
