#pragma once

#include <QQmlEngine>

#include "base/task.h"
#include "core/view/view.h"
#include "features/call/ui/call_flow.h"
#include "features/call/ui/call_remote_control.h"
#include "features/call/ui/call_view.h"
#include "features/call/ui/settings/push_to_talk.h"
#include "matrix/rooms/member.h"

namespace ostrel::call {

class CallSounds;

/// Finds the room of the call among all signed-in accounts; null when its account or room is unknown.
const matrix::Room* callRoom(const AccountsController& accounts, const CallState& state);

/// Shows the call outside its screen: the in-call bar over every page, the panel of an incoming call (over
/// the pages, and above the lock screen), and the way to the call screen once a ring is answered. It also
/// sounds the cues of voice channels.
class CallOverlayController : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("")
    Q_PROPERTY(ostrel::call::CallView* call READ call CONSTANT FINAL)
    Q_PROPERTY(bool showsBar READ showsBar NOTIFY changed FINAL)
    Q_PROPERTY(QString barTitle READ barTitle NOTIFY changed FINAL)
    Q_PROPERTY(QString barIcon READ barIcon NOTIFY changed FINAL)
    Q_PROPERTY(bool voiceChannel READ voiceChannel NOTIFY changed FINAL)
    Q_PROPERTY(bool showsIncoming READ showsIncoming NOTIFY changed FINAL)
    Q_PROPERTY(QString callerName READ callerName NOTIFY changed FINAL)
    Q_PROPERTY(QUrl callerAvatar READ callerAvatar NOTIFY changed FINAL)
    Q_PROPERTY(QString callerSeed READ callerSeed NOTIFY changed FINAL)
    Q_PROPERTY(QString incomingText READ incomingText NOTIFY changed FINAL)
    /// The red bar of remote control and its consent prompt; empty while remote control is not installed.
    Q_PROPERTY(ostrel::View remoteControlBanner READ remoteControlBanner CONSTANT FINAL)
    Q_PROPERTY(ostrel::View remoteControlPrompt READ remoteControlPrompt CONSTANT FINAL)

public:
    enum class Place { pages, aboveLock };

    /// Around the pages it also sounds the cues and listens for push-to-talk; above the lock it only rings.
    CallOverlayController(CallFlowServices services, CallSounds& sounds, Clock& clock, Place place);

    CallView* call() { return &_call; }
    View remoteControlBanner() const { return _remoteControl.banner; }
    View remoteControlPrompt() const { return _remoteControl.prompt; }
    /// Before the view is made.
    void setRemoteControl(CallRemoteControl::OverlayViews views) { _remoteControl = std::move(views); }
    bool showsBar() const;
    QString barTitle() const;
    QString barIcon() const;
    bool voiceChannel() const;
    bool showsIncoming() const;
    QString callerName() const;
    QUrl callerAvatar() const;
    QString callerSeed() const;
    QString incomingText() const;

    Q_INVOKABLE void openCall();
    Q_INVOKABLE void toggleMic();
    Q_INVOKABLE void toggleDeafen();
    Q_INVOKABLE void hangUp();
    Q_INVOKABLE void accept(bool video);
    Q_INVOKABLE void decline();

signals:
    void changed();

private:
    void follow(const CallState& next);
    void followRoute();
    bool onCallScreen() const { return _location.startsWith(QLatin1String("/call/")); }
    const matrix::Room* room() const;
    std::optional<matrix::Member> caller() const;
    /// Writes a failure to the console as `line`, which holds "%1" where the error goes.
    Detached logged(Task<> action, QString line);

    CallFlowServices _services;
    CallSounds& _sounds;
    Clock& _clock;
    CallView _call;
    CallState _previous;
    QString _location;
    std::unique_ptr<PushToTalkListener> _pushToTalk;
    CallRemoteControl::OverlayViews _remoteControl;
};

}  // namespace ostrel::call
