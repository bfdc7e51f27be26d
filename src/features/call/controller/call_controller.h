#pragma once

#include <map>
#include <memory>
#include <optional>

#include "base/async.h"
#include "base/clock.h"
#include "base/provider.h"
#include "features/call/controller/call_backend.h"
#include "features/call/controller/call_state.h"

namespace ostrel::call {

class CallPrefsController;

/// The incoming ring that the call shows.
struct IncomingRing {
    matrix::UserId caller;
    matrix::EventId event;
    CallRoom room;

    bool operator==(const IncomingRing&) const = default;
};

/// The state machine of the application's one call, across all accounts. It owns the `CallState` that every
/// call view watches, takes the user's commands, and drives one `CallSession` from the `CallBackend`.
///
/// Interleaving is kept in order by three things: the join generation, which every end and every new join
/// raises, so that an overtaken join abandons its work; the teardown of the previous call, which a new join
/// waits for; and the microphone chain, on which microphone, deafen and push-to-talk operations run one after
/// another.
class CallController : public QObject {
    Q_OBJECT

public:
    static constexpr Duration kRingTimeout = 60s;
    /// How long an ended call shows its end before the state is idle again.
    static constexpr Duration kEndShown = 2s;

    CallController(CallBackend& backend, CallPrefsController& prefs, Clock& clock);
    ~CallController() override;

    const CallState& state() const { return _state; }
    /// The current session, or null.
    CallSession* session() const { return _session.get(); }
    const std::optional<CallRoom>& room() const { return _room; }
    /// The ring shown while the phase is `ringingIncoming`; the one place where it is held.
    const std::optional<IncomingRing>& incomingRing() const { return _incoming; }

    /// Joins as the caller; nothing while a call is active.
    Task<> start(CallRoom room, bool video, bool micOn = true);
    /// Answers the incoming ring.
    Task<> accept(bool video);
    /// Declines the incoming ring; a decline that cannot be sent is only written to the console.
    Task<> decline();
    /// Shows an incoming ring, unless a call is active or another ring is shown.
    void incoming(matrix::UserId caller, qint64 expiresAtMs, matrix::EventId ring, CallRoom room, bool video);
    void endIncoming(CallEndReason reason);
    void hangUp();
    /// Leaves the end of a call at once.
    void dismiss();
    /// Hangs up and finishes when the session has left, so that the others have seen this device go.
    Task<> leaveForExit();

    // The media controls act only while a session exists and the phase is active. Their media failures
    // reach the caller, and the state keeps what it had.
    Task<> toggleMic();
    Task<> toggleCamera();
    Task<> toggleDeafen();
    /// Push-to-talk: the last wish counts, and is applied after undeafening.
    Task<> setMicrophone(bool on);
    Task<> setScreenShare(bool on, std::optional<ScreenSource> source);
    void selectAudioOutput(const QString& id);
    /// The system's audio outputs; none without a session.
    Task<QList<AudioOutput>> audioOutputs();
    /// The screens, or the windows, that can be shared, with thumbnails; none without a session. Listed
    /// afresh on each call.
    Task<QList<CaptureSource>> captureSources(bool windows);
    std::optional<ScreenSource> sharedSource() const;
    /// The newest picture of a participant's camera or screen share (`CallParticipantView::identity`);
    /// null without one. `videoFrameChanged` tells when to look again.
    QImage videoFrame(const QString& identity, VideoKind kind) const;
    /// A view shows that video from now on, or no longer. The call receives the videos that some view
    /// shows, and no other: a hidden window receives none.
    void showVideo(const VideoId& video, bool shown);

signals:
    void stateChanged(const ostrel::call::CallState& state);
    void videoFrameChanged(const QString& identity, ostrel::call::VideoKind kind);
    /// The incoming ring is no longer shown: it was answered, declined, missed or taken elsewhere, as the
    /// state that came just before tells.
    void ringEnded(const ostrel::call::IncomingRing& ring);

private:
    Task<> join(CallRoom room, bool answering, bool video, bool micOn);
    void decideRinging(bool answering, bool video);
    /// Forgets the incoming ring, once the state no longer shows it.
    void forgetIncoming();
    void end(CallEndReason reason, std::optional<QString> error = {},
             std::optional<CallSetupError> setupError = {});
    void hangUpWith(CallEndReason reason, std::optional<QString> error = {});
    Task<> teardown();
    void subscribe(CallSession& session);
    void takeParticipants(const QList<CallParticipantView>& participants);
    void takeConnection(MediaConnection connection);
    /// While reconnecting, the phase to return to.
    CallPhase& settledPhase();
    bool mediaControlsAct() const { return _session && isActive(_state.phase); }
    void setState(CallState state);
    QList<VideoId> shownVideos() const;
    template <typename Change>
    void patch(Change change) {
        CallState next = _state;
        change(next);
        setState(std::move(next));
    }

    CallBackend& _backend;
    CallPrefsController& _prefs;
    Clock& _clock;
    CallState _state;
    std::unique_ptr<CallSession> _session;
    /// Sessions of ended calls, until they have left.
    std::vector<std::unique_ptr<CallSession>> _leaving;
    std::optional<CallRoom> _room;
    std::optional<IncomingRing> _incoming;
    Timer _ringTimer{_clock};
    Timer _idleTimer{_clock};
    QList<QMetaObject::Connection> _subscriptions;
    bool _hadRemote = false;
    bool _micBeforeDeafen = true;
    bool _pttWanted = false;
    AsyncMutex _microphoneChain;
    std::optional<Task<>> _teardown;
    int _generation = 0;
    std::optional<ScreenSource> _sharedSource;
    /// How many views show each video.
    std::map<VideoId, int> _viewers;
    CallPhase _phaseBeforeReconnect = CallPhase::connecting;
};

/// The application's one call.
extern const Provider<CallController> callControllerProvider;

}  // namespace ostrel::call
