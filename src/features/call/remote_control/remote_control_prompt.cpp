/*
 * Drives the sharer's consent panel, controlled banner and window title from the transitions of
 * the remote-control session. follow() compares the previous and current state: entering pending
 * arms the panel, entering controlled swaps the title, and reaching idle may show a closing
 * message. The buttons only call into the session controller, whose state change then comes back
 * through follow(). What this class holds itself is the arming, the second question and the saved
 * title.
 */
#include "features/call/remote_control/remote_control_prompt.h"

#include "core/overlays/overlays.h"
#include "features/call/controller/call_controller.h"
#include "features/call/remote_control/remote_control_providers.h"
#include "features/call/remote_control/remote_control_strings.h"
#include "features/call/rtc/call_member.h"
#include "platform/main_window.h"

namespace ostrel::call {

RemoteControlPromptController::RemoteControlPromptController(RemoteControlController& control,
                                                             CallController& calls, MainWindow& window,
                                                             Overlays& overlays, Clock& clock)
    : _control(control), _calls(calls), _window(window), _overlays(overlays), _arming(clock) {
    connect(&control, &RemoteControlController::stateChanged, this, &RemoteControlPromptController::follow);
    connect(&control, &RemoteControlController::peerVerifiedChanged, this,
            &RemoteControlPromptController::changed);
    // The peer's name and avatar are looked up in the call state, so a change there has to refresh
    // them too.
    connect(&calls, &CallController::stateChanged, this, &RemoteControlPromptController::changed);
    // A request may already be pending when this object is made; follow() would then see no entry
    // into pending, and nothing else would arm the panel.
    if (pending()) arm();
}

QString RemoteControlPromptController::peerName() const {
    return rcPeerName(_calls.state(), _control.state()->peer);
}

// Empty both without a peer and for an identity that yields no user id; deviceUser() falls back to
// the raw identity in the second case.
QString RemoteControlPromptController::userId() const {
    const std::optional<QString>& peer = _control.state()->peer;
    if (!peer) return {};
    const std::optional<matrix::UserId> user = userIdOfIdentity(*peer);
    return user ? user->toString() : QString();
}

QString RemoteControlPromptController::deviceUser() const {
    const QString user = userId();
    return user.isEmpty() ? _control.state()->peer.value_or(QString()) : user;
}

QString RemoteControlPromptController::deviceId() const {
    const std::optional<QString>& peer = _control.state()->peer;
    const std::optional<QString> device = peer ? deviceIdOfIdentity(*peer) : std::nullopt;
    return device.value_or(QStringLiteral("?"));
}

// Empty when there is no peer or when the peer is not among the call's participants.
QUrl RemoteControlPromptController::avatarUrl() const {
    const std::optional<QString>& peer = _control.state()->peer;
    for (const CallParticipantView& participant : _calls.state().participants) {
        if (peer && participant.identity == *peer) return participant.avatarUrl;
    }
    return {};
}

bool RemoteControlPromptController::globalPanic() const {
    return kGlobalPanic;
}

// Serves the first and the second question alike. It emits only when the time is up, so allow()
// and follow() announce the drop of _armed themselves.
void RemoteControlPromptController::arm() {
    _armed = false;
    _arming.start(kArming, [this] {
        _armed = true;
        emit changed();
    });
}

void RemoteControlPromptController::allow() {
    // A double click cannot answer both questions: the first click on an unverified device calls
    // arm(), which clears _armed, so a second click 200 ms later returns here.
    if (!pending() || opening() || !_armed) return;
    if (_control.allow(_confirming)) return;
    // Not known as verified, or its keys are still being fetched: the user is asked again, and that answer
    // grants.
    if (!_confirming) {
        _confirming = true;
        arm();
        emit changed();
    }
}

void RemoteControlPromptController::deny() {
    _control.deny();
}

void RemoteControlPromptController::stop() {
    _control.stop();
}

void RemoteControlPromptController::follow(const RcStatePtr& previous, const RcStatePtr& current) {
    // The current state may no longer name a peer once a session is over; the previous one still
    // does, and the closing message needs the name.
    const QString name = rcPeerName(_calls.state(), current->peer ? current->peer : previous->peer);
    const RemoteControlStrings texts;
    // Only the entry into pending counts. A later change within pending, such as opening, must not
    // restart the wait or take back the second question.
    if (current->phase == RcPhase::pending && previous->phase != RcPhase::pending) {
        _confirming = false;
        arm();
        _window.bringToFront();
    }
    // Stops the timer so that it does not fire for a request that is gone. _armed may remain true,
    // but allow() checks pending() first and the next request clears it.
    if (current->phase != RcPhase::pending) {
        _arming.stop();
        _confirming = false;
    }
    if (current->phase == RcPhase::controlled && previous->phase != RcPhase::controlled) {
        // Saved only while none is held, so the title set on the next line is never taken for the
        // original.
        if (!_savedTitle) _savedTitle = _window.title();
        _window.setTitle(texts.windowTitle(name));
    }
    // The exchange empties _savedTitle while handing it back, so later states outside controlled
    // leave the title alone.
    if (current->phase != RcPhase::controlled && _savedTitle)
        _window.setTitle(*std::exchange(_savedTitle, {}));
    if (current->phase == RcPhase::idle) announceEnd(*previous, *current, name);
    emit changed();
}

// The phase that was left selects the wording. A controlled session gets a message whatever the
// reason, since a missing or unlisted one falls through to ended(). A pending request that ends
// for an unlisted reason closes silently, and so does a change from idle to idle.
void RemoteControlPromptController::announceEnd(const RcState& previous, const RcState& current,
                                                const QString& name) {
    const RemoteControlStrings texts;
    const std::optional<RcEndReason> reason = current.endReason;
    QString message;
    if (previous.phase == RcPhase::controlled) {
        if (reason == RcEndReason::released)
            message = texts.stoppedByPeer(name);
        else if (reason == RcEndReason::idle)
            message = texts.endedIdle();
        else if (reason == RcEndReason::failed)
            message = texts.couldNotStart();
        else
            message = texts.ended();
    } else if (previous.phase == RcPhase::pending) {
        if (reason == RcEndReason::cancelled || reason == RcEndReason::timeout)
            message = texts.requestExpired(name);
        else if (reason == RcEndReason::unsupported)
            message = texts.notPrepared();
        else if (reason == RcEndReason::noEncryption)
            message = texts.needsEncryption();
        else if (reason == RcEndReason::failed)
            // A consent whose session is never ready; the panel must not just vanish under the spinner.
            message = texts.couldNotStart();
    }
    if (!message.isEmpty()) _overlays.showInfoSnack(message);
}

}  // namespace ostrel::call
