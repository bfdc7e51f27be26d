#pragma once

#include <QQmlEngine>

#include "base/task.h"
#include "features/call/ui/call_flow.h"
#include "matrix/forward.h"

namespace ostrel::call {

class CallFocusWatch;

/// The call buttons in a chat's bar: voice and video, or the way back to the call that runs in the room.
class CallHeaderController : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("")
    Q_PROPERTY(bool showsReturn READ showsReturn NOTIFY changed FINAL)
    Q_PROPERTY(bool showsButtons READ showsButtons NOTIFY changed FINAL)
    Q_PROPERTY(bool canStart READ canStart NOTIFY changed FINAL)
    Q_PROPERTY(bool canPress READ canPress NOTIFY changed FINAL)
    Q_PROPERTY(QString voiceTip READ voiceTip NOTIFY changed FINAL)
    Q_PROPERTY(QString videoTip READ videoTip NOTIFY changed FINAL)

public:
    CallHeaderController(CallFlowServices services, CallFocusWatch& focus, matrix::Client& client,
                         matrix::RoomId room);

    bool showsReturn() const;
    bool showsButtons() const;
    bool canStart() const;
    /// Whether pressing a call button does something: start a call, or say why none can start. A button that
    /// cannot start one still takes the press then, as a disabled one is never hovered, focused or pressed.
    bool canPress() const;
    QString voiceTip() const;
    QString videoTip() const;

    Q_INVOKABLE Detached startVoice() { return start(false); }
    Q_INVOKABLE Detached startVideo() { return start(true); }
    Q_INVOKABLE void returnToCall();

signals:
    void changed();

private:
    Detached start(bool video);
    bool noServer() const;

    CallFlowServices _services;
    CallFocusWatch& _focus;
    matrix::Client& _client;
    matrix::RoomId _room;
    CallStartFlow _flow;
};

}  // namespace ostrel::call
