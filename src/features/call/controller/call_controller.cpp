/*
 * Runs one call at a time as a state machine: an incoming ring or a start leads through join() to
 * a session, whose signals then move the state until end() closes it. Each end raises a generation
 * counter, by which a join that is still waiting notices that it is obsolete. The ended state
 * stays visible for a while and then returns to idle, while the session leaves in the background.
 * Media controls wait for the session and afterwards check that it is still the current one before
 * they touch the state.
 */
#include "features/call/controller/call_controller.h"

#include <QDebug>

#include "base/error.h"
#include "features/call/prefs/call_prefs.h"
#include "features/call/rtc/call_member.h"

namespace ostrel::call {
namespace {

// 2^31 ms, a little under 25 days; it keeps a far-off expiry from asking for a longer timer.
constexpr qint64 kLongestTimerMs = 2'147'483'648;

bool hasRemote(const QList<CallParticipantView>& participants) {
    return std::ranges::any_of(participants, [](const CallParticipantView& view) { return !view.isLocal; });
}

}  // namespace

const Provider<CallBackend> callBackendProvider;

const Provider<CallController> callControllerProvider([](ProviderScope& scope) {
    return std::make_unique<CallController>(scope.get(callBackendProvider), scope.get(callPrefsProvider),
                                            scope.get(clockProvider));
});

CallController::CallController(CallBackend& backend, CallPrefsController& prefs, Clock& clock)
    : _backend(backend), _prefs(prefs), _clock(clock) {}

CallController::~CallController() {
    // Disconnected before the members are destroyed, so that a session that still signals as it
    // goes does not reach a half-destroyed controller.
    for (const auto& subscription : std::exchange(_subscriptions, {})) QObject::disconnect(subscription);
    // The session's media leaves the room as it goes; the server's delayed leave withdraws the membership.
}

Task<> CallController::start(CallRoom room, bool video, bool micOn) {
    if (isActive(_state.phase)) co_return;
    co_await join(std::move(room), false, video, micOn);
}

Task<> CallController::accept(bool video) {
    if (_state.phase != CallPhase::ringingIncoming || !_incoming) co_return;
    const CallRoom room = _incoming->room;
    _ringTimer.stop();
    // The join forgets the ring as it shows the call.
    co_await join(room, true, video, true);
}

Task<> CallController::decline() {
    if (_state.phase != CallPhase::ringingIncoming || !_incoming) co_return;
    // A copy, as endIncoming() empties _incoming before the backend is asked. The ring disappears
    // at once, whether or not the decline gets through.
    const IncomingRing ring = *_incoming;
    endIncoming(CallEndReason::rejected);
    try {
        co_await _backend.decline(ring.room, ring.event);
    } catch (...) {
        qWarning().noquote()
            << QStringLiteral("Ostrel: decline not sent (%1)").arg(errorMessage(std::current_exception()));
    }
}

void CallController::incoming(matrix::UserId caller, qint64 expiresAtMs, matrix::EventId ring, CallRoom room,
                              bool video) {
    // A second ring neither replaces the first nor disturbs a call. An ended call that is still
    // shown gives way to the ring.
    if (isActive(_state.phase) || _state.phase == CallPhase::ringingIncoming) return;
    _ringTimer.stop();
    _idleTimer.stop();
    _incoming = IncomingRing{.caller = caller, .event = ring, .room = room};
    setState({.phase = CallPhase::ringingIncoming,
              .roomId = room.id,
              .account = room.account,
              .video = video,
              .encrypted = room.encrypted,
              .caller = caller});
    // With an expiry at 1,000,000 ms and the clock at 970,000, the ring lasts 30,000 ms. One that
    // expired already gets 0 and is missed as soon as the timer fires. The saturating sum keeps an
    // extreme expiry from overflowing.
    const qint64 left =
        std::clamp<qint64>(saturatingAdd(expiresAtMs, -_clock.now().toMSecsSinceEpoch()), 0, kLongestTimerMs);
    _ringTimer.start(std::chrono::milliseconds(left), [this] {
        if (_state.phase == CallPhase::ringingIncoming) endIncoming(CallEndReason::missed);
    });
}

void CallController::endIncoming(CallEndReason reason) {
    if (_state.phase != CallPhase::ringingIncoming) return;
    end(reason);
    forgetIncoming();
}

void CallController::forgetIncoming() {
    // Emptied before the signal, so that the end of a ring is told once, even if a receiver calls
    // back into the controller.
    if (std::optional<IncomingRing> ring = std::exchange(_incoming, std::nullopt)) emit ringEnded(*ring);
}

void CallController::hangUp() {
    hangUpWith(CallEndReason::hangUp);
}

void CallController::hangUpWith(CallEndReason reason, std::optional<QString> error) {
    // Does nothing without an active call, so late timers, repeated presses and signals after the
    // end cannot overwrite the reason already shown.
    if (isActive(_state.phase)) end(reason, std::move(error));
}

Task<> CallController::leaveForExit() {
    _ringTimer.stop();
    hangUp();
    if (!_teardown) co_return;
    // A copy, as the stored task stays for a later join to wait on. It also covers a call that
    // ended earlier and is still leaving.
    Task<> leaving = *_teardown;
    try {
        co_await std::move(leaving);
    } catch (...) {
        // The session reports its own failures; the delayed leave withdraws the membership then.
    }
}

void CallController::dismiss() {
    if (_state.phase != CallPhase::ended) return;
    _idleTimer.stop();
    setState({});
}

// Shows the call as connecting, waits for the last teardown, finds a media server, checks the
// permission, then opens and joins a session. Failures become an end with a reason instead of
// reaching the caller.
Task<> CallController::join(CallRoom room, bool answering, bool video, bool micOnAsked) {
    const CallPrefs prefs = _prefs.prefs();
    // With push-to-talk the microphone starts closed, whatever was asked.
    const bool micOn = micOnAsked && !prefs.pushToTalk();
    if (isActive(_state.phase)) co_return;
    // The number of this attempt. After a wait, a different _generation means that the call was
    // ended or replaced, and this join must not touch the state any more.
    const int generation = ++_generation;
    _ringTimer.stop();
    _idleTimer.stop();
    _room = room;
    _hadRemote = false;
    const bool cameraOn = video && prefs.cameraOnForVideo;
    _micBeforeDeafen = micOn;
    _pttWanted = false;
    _phaseBeforeReconnect = CallPhase::connecting;
    // Set before the first wait, so that a second start() already finds an active call and is
    // turned away.
    setState({.phase = CallPhase::connecting,
              .roomId = room.id,
              .account = room.account,
              .video = video,
              .micOn = micOn,
              .cameraOn = cameraOn,
              .encrypted = room.encrypted});
    forgetIncoming();

    if (_teardown) {
        Task<> previous = *_teardown;
        try {
            co_await std::move(previous);
        } catch (...) {
            // The previous call is gone either way.
        }
    }
    if (generation != _generation) co_return;
    const auto focus = co_await _backend.focusFor(room.account);
    if (generation != _generation) co_return;
    if (!focus) co_return end(CallEndReason::noFocus);
    if (!_backend.canJoinCalls(room)) co_return end(CallEndReason::noPermission);

    try {
        // Stored before it joins, so that a hang-up during the join finds the session and makes it
        // leave.
        _session = _backend.open(room, *focus, video);
        // Connected before the join, so that participants reported during it are known when
        // decideRinging() looks for a remote one.
        subscribe(*_session);
        co_await _session->join({.micOn = micOn,
                                 .cameraOn = cameraOn,
                                 .noiseSuppression = prefs.noiseSuppression,
                                 .echoCancellation = prefs.echoCancellation});
    } catch (const CallSetupException& failure) {
        // The failure of a join that was hung up is dropped; the reason shown stays that of the
        // hang-up.
        if (generation != _generation) co_return;
        const auto reason = failure.error() == CallSetupError::noPermission ? CallEndReason::noPermission
                                                                            : CallEndReason::failed;
        co_return end(reason, failure.message(), failure.error());
    } catch (...) {
        if (generation != _generation) co_return;
        co_return end(CallEndReason::failed, errorMessage(std::current_exception()));
    }
    if (generation != _generation) co_return;
    decideRinging(answering, video);
}

// A reconnect while connecting leaves the decision to be taken for the phase that it returns to.
void CallController::decideRinging(bool answering, bool video) {
    // Rings only in a direct chat that the own side started and where nobody else is present yet;
    // otherwise the call counts as connected. During a reconnect the result goes to
    // _phaseBeforeReconnect, which takeConnection() restores later.
    const bool reconnecting =
        _state.phase == CallPhase::reconnecting && _phaseBeforeReconnect == CallPhase::connecting;
    if (_state.phase != CallPhase::connecting && !reconnecting) return;
    const bool rings = _room && _room->isDirect && !hasRemote(_state.participants) && !answering;
    const CallPhase decided = rings ? CallPhase::ringingOutgoing : CallPhase::connected;
    patch([&](CallState& state) {
        if (!rings) state.connectedAt = _clock.now();
        if (!reconnecting) state.phase = decided;
    });
    if (reconnecting) _phaseBeforeReconnect = decided;
    if (!rings) return;
    _session->ring(video);
    _ringTimer.start(kRingTimeout, [this] {
        // Asks for the settled phase, so that an unanswered ring also runs out while the media is
        // reconnecting.
        if (settledPhase() == CallPhase::ringingOutgoing) hangUpWith(CallEndReason::noAnswer);
    });
}

// The phase of the call leaving a reconnect aside: while reconnecting, the one that it will return
// to.
CallPhase& CallController::settledPhase() {
    return _state.phase == CallPhase::reconnecting ? _phaseBeforeReconnect : _state.phase;
}

// Closes a call or a ring, and expects the caller to have checked that there is one. The state
// shows the end first; leaving the session then takes its time in _teardown.
void CallController::end(CallEndReason reason, std::optional<QString> error,
                         std::optional<CallSetupError> setupError) {
    if (error) qWarning().noquote() << QStringLiteral("Ostrel: the call ended (%1)").arg(*error);
    // Makes a join that is still waiting give up at its next check.
    ++_generation;
    _ringTimer.stop();
    _idleTimer.stop();
    patch([&](CallState& state) {
        state.phase = CallPhase::ended;
        state.endReason = reason;
        state.error = std::move(error);
        state.setupError = setupError;
    });
    _teardown = teardown();
    _idleTimer.start(kEndShown, [this] {
        if (_state.phase == CallPhase::ended) setState({});
    });
}

// The session stays with the controller while it leaves, so that it goes at once if the controller does.
Task<> CallController::teardown() {
    CallSession* session = _session.get();
    // From here _session is empty, by which the media controls that are waiting notice the end.
    // _leaving owns the session until its leave() is over.
    if (_session) _leaving.push_back(std::move(_session));
    _room.reset();
    _sharedSource.reset();
    // What the session signals while it leaves must not change the state of the next call.
    for (const auto& subscription : std::exchange(_subscriptions, {})) QObject::disconnect(subscription);
    if (!session) co_return;
    // Also runs when leave() throws, so a failed leave does not keep the session.
    const Finally forget(this, [this, session] {
        std::erase_if(_leaving, [session](const auto& leaving) { return leaving.get() == session; });
    });
    co_await session->leave();
}

void CallController::subscribe(CallSession& session) {
    // Views may have asked for videos before there was a session; it gets the whole list here.
    session.media().showVideos(shownVideos());
    _subscriptions = {
        connect(&session, &CallSession::participantsChanged, this, &CallController::takeParticipants),
        connect(&session, &CallSession::connectionChanged, this, &CallController::takeConnection),
        connect(&session, &CallSession::declined, this, [this] { hangUpWith(CallEndReason::declined); }),
        connect(&session.media(), &CallMedia::videoFrameChanged, this, &CallController::videoFrameChanged),
        connect(&session.media(), &CallMedia::screenShareEnded, this,
                [this](const QString& reason) {
                    if (!_state.screenSharing) return;
                    qInfo().noquote() << QStringLiteral("Ostrel: the screen share ended (%1)").arg(reason);
                    _sharedSource.reset();
                    patch([](CallState& state) { state.screenSharing = false; });
                }),
        // The camera button shows what is sent: a camera that did not open is off, and a press tries again.
        connect(&session.media(), &CallMedia::cameraUnavailable, this,
                [this] {
                    if (!isActive(_state.phase) || !_state.cameraOn) return;
                    patch([](CallState& state) { state.cameraOn = false; });
                }),
    };
}

// Takes over the list, answers the own ring when a remote participant appears, and ends a direct
// call when the last one goes. In a direct chat, a list with only the own device keeps ringing,
// own and other connects, and own alone again ends with remoteLeft. Calls in other rooms go on.
void CallController::takeParticipants(const QList<CallParticipantView>& participants) {
    if (!isActive(_state.phase)) return;
    const bool remote = hasRemote(participants);
    patch([&](CallState& state) {
        state.participants = participants;
        const auto local = std::ranges::find_if(participants, &CallParticipantView::isLocal);
        // Once the own device is in the media, its reported mute state decides; until then the
        // microphone stays as asked.
        if (local != participants.end() && local->inMedia) state.micOn = !local->muted;
        if (!remote) return;
        _hadRemote = true;
        if (settledPhase() != CallPhase::ringingOutgoing) return;
        _ringTimer.stop();
        state.connectedAt = _clock.now();
        // A reconnect stays visible; only the phase that follows it becomes connected.
        if (_state.phase == CallPhase::reconnecting) {
            _phaseBeforeReconnect = CallPhase::connected;
        } else {
            state.phase = CallPhase::connected;
        }
    });
    if (!remote && _hadRemote && _room && _room->isDirect) hangUpWith(CallEndReason::remoteLeft);
}

void CallController::takeConnection(MediaConnection connection) {
    if (!isActive(_state.phase)) return;
    switch (connection) {
        case MediaConnection::disconnected:
            // While connecting, the failure of the session's join ends the call and brings the
            // reason with it.
            if (_state.phase == CallPhase::connecting) return;
            hangUpWith(CallEndReason::failed, _session && !_session->media().failure().isEmpty()
                                                  ? std::optional(_session->media().failure())
                                                  : std::nullopt);
            return;
        case MediaConnection::reconnecting:
            // Without this, a repeated report would save reconnecting as the phase to return to,
            // and the call could not get out of it.
            if (_state.phase == CallPhase::reconnecting) return;
            _phaseBeforeReconnect = _state.phase;
            patch([](CallState& state) { state.phase = CallPhase::reconnecting; });
            return;
        case MediaConnection::connected:
            // The first connection is no reason to change the phase, as decideRinging() does that
            // after the join.
            if (_state.phase != CallPhase::reconnecting) return;
            patch([&](CallState& state) { state.phase = _phaseBeforeReconnect; });
            return;
    }
}

Task<> CallController::toggleMic() {
    // Microphone and deafen changes take turns, each held until its method ends. The state is read
    // only after the lock, so two quick presses switch on and off again instead of both switching
    // on.
    const auto turn = co_await _microphoneChain.lock();
    if (!mediaControlsAct()) co_return;
    CallSession* session = _session.get();
    const bool on = !_state.micOn;
    // Speaking while deafened is not offered: switching the microphone on lifts the deafening
    // first.
    if (on && _state.deafened) {
        co_await session->media().setDeafened(false);
        if (_session.get() != session) co_return;
        patch([](CallState& state) { state.deafened = false; });
    }
    co_await session->media().setMicrophone(on);
    if (_session.get() != session) co_return;
    patch([&](CallState& state) { state.micOn = on; });
}

Task<> CallController::setMicrophone(bool on) {
    // Noted before the lock, so that waiting calls act on the latest wish. If the key is pressed
    // and released while another change holds the lock, both calls find false and, with the
    // microphone off, do nothing. While deafened the wish is only kept, for toggleDeafen() to use.
    _pttWanted = on;
    const auto turn = co_await _microphoneChain.lock();
    if (!mediaControlsAct() || _state.deafened || _pttWanted == _state.micOn) co_return;
    CallSession* session = _session.get();
    const bool wanted = _pttWanted;
    co_await session->media().setMicrophone(wanted);
    if (_session.get() != session) co_return;
    patch([&](CallState& state) { state.micOn = wanted; });
}

Task<> CallController::toggleDeafen() {
    const auto turn = co_await _microphoneChain.lock();
    if (!mediaControlsAct()) co_return;
    CallSession* session = _session.get();
    CallMedia& media = session->media();
    if (!_state.deafened) {
        _micBeforeDeafen = _state.micOn;
        co_await media.setDeafened(true);
        if (_session.get() != session) co_return;
        if (_state.micOn) co_await media.setMicrophone(false);
        if (_session.get() != session) co_return;
        patch([](CallState& state) {
            state.deafened = true;
            state.micOn = false;
        });
        co_return;
    }
    // With push-to-talk the key as it is held now decides, otherwise the microphone's state from
    // before the deafening.
    const bool restore = _prefs.prefs().pushToTalk() ? _pttWanted : _micBeforeDeafen;
    co_await media.setDeafened(false);
    if (_session.get() != session) co_return;
    if (restore) co_await media.setMicrophone(true);
    if (_session.get() != session) co_return;
    patch([&](CallState& state) {
        state.deafened = false;
        state.micOn = restore;
    });
}

Task<> CallController::toggleCamera() {
    if (!mediaControlsAct()) co_return;
    CallSession* session = _session.get();
    const bool on = !_state.cameraOn;
    co_await session->media().setCamera(on);
    if (_session.get() != session) co_return;
    // Changed only after the media has followed, so a call that throws leaves the button as it
    // was.
    patch([&](CallState& state) { state.cameraOn = on; });
}

// A failure leaves the share as it was: a stop that failed has not stopped it.
Task<> CallController::setScreenShare(bool on, std::optional<ScreenSource> source) {
    if (!mediaControlsAct()) co_return;
    CallSession* session = _session.get();
    const bool wasSharing = _state.screenSharing;
    const auto wasSource = _sharedSource;
    _sharedSource = on ? source : std::nullopt;
    // Shown before the media answers; the saved values bring the old share back if it fails,
    // unless the call has ended meanwhile. The caller still gets the failure.
    patch([&](CallState& state) { state.screenSharing = on; });
    try {
        co_await session->media().setScreenShare(on, source ? source->id : QString());
    } catch (...) {
        if (_session.get() == session) {
            _sharedSource = wasSource;
            patch([&](CallState& state) { state.screenSharing = wasSharing; });
        }
        throw;
    }
}

void CallController::selectAudioOutput(const QString& id) {
    if (mediaControlsAct()) _session->media().selectAudioOutput(id);
}

Task<QList<AudioOutput>> CallController::audioOutputs() {
    if (!_session) co_return {};
    co_return co_await _session->media().audioOutputs();
}

Task<QList<CaptureSource>> CallController::captureSources(bool windows) {
    if (!_session) co_return {};
    co_return co_await _session->media().captureSources(windows);
}

QImage CallController::videoFrame(const QString& identity, VideoKind kind) const {
    return _session ? _session->media().videoFrame(identity, kind) : QImage();
}

// Counts the views that show a video, and tells the media only when the first comes or the last
// goes. For two views the count runs 0, 1, 2, 1, 0, and only the first and last steps send a new
// list.
void CallController::showVideo(const VideoId& video, bool shown) {
    int& viewers = _viewers[video];
    const bool before = viewers > 0;
    // A hide without a matching show stays at 0 instead of spoiling the count for the next view.
    viewers = std::max(0, viewers + (shown ? 1 : -1));
    const bool after = viewers > 0;
    // Entries without viewers are removed, as shownVideos() lists every key.
    if (!after) _viewers.erase(video);
    if (before != after && _session) _session->media().showVideos(shownVideos());
}

QList<VideoId> CallController::shownVideos() const {
    QList<VideoId> videos;
    for (const auto& [video, viewers] : _viewers) videos.append(video);
    return videos;
}

std::optional<ScreenSource> CallController::sharedSource() const {
    return _state.screenSharing ? _sharedSource : std::nullopt;
}

void CallController::setState(CallState state) {
    // An equal state is not signalled, so receivers hear of real changes only.
    if (_state == state) return;
    _state = std::move(state);
    emit stateChanged(_state);
}

}  // namespace ostrel::call
