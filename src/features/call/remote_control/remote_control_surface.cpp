/*
 * Maps the device's single remote-control session onto the tile of one participant's shared
 * screen. Every property is computed from the session and call state at the time it is read, so
 * the tile keeps no copy and only has to emit changed. Requests, stops and input go to the session
 * controller; the resulting state comes back through follow(), which may also show why the session
 * ended.
 */
#include "features/call/remote_control/remote_control_surface.h"

#include "core/overlays/overlays.h"
#include "features/call/controller/call_controller.h"
#include "features/call/remote_control/remote_control_fullscreen.h"
#include "features/call/remote_control/remote_control_strings.h"
#include "views/call/remote_control.h"

namespace ostrel::call {

void RemoteControlTile::setViews(RemoteControlViews* views) {
    // Setting the same views again must not connect a second time, or follow() would run twice for
    // each state and show its message twice.
    if (views == _views) return;
    if (_views) disconnect(&_views->control, nullptr, this, nullptr);
    _views = views;
    if (views) {
        connect(&views->control, &RemoteControlController::stateChanged, this, &RemoteControlTile::follow);
        connect(&views->calls, &CallController::stateChanged, this, &RemoteControlTile::changed);
    }
    emit viewsChanged();
    emit changed();
}

void RemoteControlTile::setIdentity(const QString& identity) {
    if (identity == _identity) return;
    _identity = identity;
    emit changed();
}

// Idle is reported whichever participant the tile shows, so each can offer a request. During a
// session with A, A's tile says "requesting" or "controlling" and B's is empty. While this device
// is itself asked or controlled, no tile has a mode.
QString RemoteControlTile::mode() const {
    if (!_views || _identity.isEmpty()) return {};
    const RcState& state = *_views->control.state();
    switch (state.phase) {
        case RcPhase::idle: return QStringLiteral("idle");
        case RcPhase::requesting: return isPeer(state) ? QStringLiteral("requesting") : QString();
        case RcPhase::controlling: return isPeer(state) ? QStringLiteral("controlling") : QString();
        case RcPhase::pending:
        case RcPhase::controlled: return {};
    }
    return {};
}

QString RemoteControlTile::peerName() const {
    return _views ? rcPeerName(_views->calls.state(), _identity) : QString();
}

QSizeF RemoteControlTile::surfaceSize() const {
    if (!_views) return {};
    const RcState& state = *_views->control.state();
    // The default QSizeF is -1 by -1, which isEmpty() reports as empty, so a missing grant and a
    // grant without a surface look the same to the view.
    if (state.phase != RcPhase::controlling || !isPeer(state) || !state.grant) return {};
    return state.grant->surface.value_or(QSizeF());
}

void RemoteControlTile::request() {
    if (_views && !_identity.isEmpty()) _views->control.request(_identity);
}

void RemoteControlTile::stop() {
    if (_views) _views->control.stop();
}

Detached RemoteControlTile::openFullscreen() {
    if (!_views || mode() != QLatin1String("controlling")) co_return;
    // The new controller makes its own tile and call view from the shared views. Nothing of this
    // tile is read after the co_await.
    auto view = std::make_shared<RemoteControlFullscreenController>(*_views, _identity);
    co_await _views->overlays.showFullWindow(
        View(views::call::remote_control::RemoteControlFullscreen, std::move(view)));
}

void RemoteControlTile::sendInput(const RcInput& input) {
    // The session may have ended by the time an input arrives. mode() compares the peer as well,
    // so input over this tile does not go into a session with another participant.
    if (_views && mode() == QLatin1String("controlling")) _views->control.sendInput(input);
}

Clock* RemoteControlTile::clock() const {
    return _views ? &_views->clock : nullptr;
}

void RemoteControlTile::follow(const RcStatePtr& previous, const RcStatePtr& current) {
    // Comes before the checks below, since tiles that leave the message to another still have to
    // refresh.
    emit changed();
    if (_fullscreen || !_announces) return;
    // A request refused for lack of encryption can leave the phase at idle throughout.
    // announceEnd() would drop it, as there was no requesting phase to end.
    if (previous->phase == RcPhase::idle && current->phase == RcPhase::idle &&
        current->endReason == RcEndReason::noEncryption) {
        _views->overlays.showInfoSnack(RemoteControlStrings().needsEncryption());
        return;
    }
    announceEnd(*previous, *current);
}

void RemoteControlTile::announceEnd(const RcState& previous, const RcState& current) {
    // The peer is taken from the previous state, which tells whose session ended; the reason must
    // be present because both switches below dereference it.
    if (current.phase != RcPhase::idle || !isPeer(previous) || !current.endReason) return;
    const RemoteControlStrings texts;
    QString message;
    if (previous.phase == RcPhase::requesting) {
        switch (*current.endReason) {
            case RcEndReason::denied: message = texts.declined(); break;
            case RcEndReason::unsupported: message = texts.cannotBeControlled(); break;
            case RcEndReason::disabled: message = texts.notAccepted(); break;
            case RcEndReason::noEncryption: message = texts.needsEncryption(); break;
            case RcEndReason::busy: message = texts.busy(); break;
            case RcEndReason::timeout: message = texts.noAnswer(); break;
            case RcEndReason::failed: message = texts.couldNotStart(); break;
            // Other reasons, such as cancelled, end a request without a message.
            default: break;
        }
    } else if (previous.phase == RcPhase::controlling) {
        switch (*current.endReason) {
            case RcEndReason::revoked: message = texts.takenBack(); break;
            case RcEndReason::idle: message = texts.endedIdle(); break;
            case RcEndReason::shareEnded: message = texts.endedWithShare(); break;
            // Likewise a session that ends as released closes silently on this side.
            default: break;
        }
    }
    if (!message.isEmpty()) _views->overlays.showInfoSnack(message);
}

}  // namespace ostrel::call
