/*
 * Presents the running or ringing call outside the call screen and passes the user's presses on to
 * the CallController. The getters combine the controller's current state, the room found through
 * the accounts and the current route, while follow compares each new state with the one before to
 * react to transitions. The constructor's Place decides whether an instance follows transitions at
 * all. Actions that can fail run detached through logged, so their errors end up in the console.
 */
#include "features/call/ui/overlay/call_overlay_controller.h"

#include "base/error.h"
#include "core/matrix/accounts.h"
#include "core/router/locations.h"
#include "core/router/router.h"
#include "features/call/controller/call_controller.h"
#include "features/call/prefs/call_prefs.h"
#include "features/call/ring/call_sounds.h"
#include "features/call/ui/call_rules.h"
#include "features/call/ui/call_strings.h"
#include "matrix/client.h"
#include "matrix/rooms/room.h"
#include "matrix/rooms/room_members.h"

namespace ostrel::call {

// Looks in the call's own account, which need not be the active one. A state without a room or an
// account gives null, so callers have to check the result.
const matrix::Room* callRoom(const AccountsController& accounts, const CallState& state) {
    if (!state.roomId || !state.account) return nullptr;
    const matrix::Client* client = accounts.state().find(*state.account);
    return client ? client->room(*state.roomId) : nullptr;
}

CallOverlayController::CallOverlayController(CallFlowServices services, CallSounds& sounds, Clock& clock,
                                             Place place)
    : _services(services),
      _sounds(sounds),
      _clock(clock),
      _call(services.calls, clock),
      _previous(services.calls.state()),
      _location(services.router.currentRoutePath()) {
    connect(&_call, &CallView::changed, this, &CallOverlayController::changed);
    connect(&_services.router, &Router::changed, this, &CallOverlayController::followRoute);
    connect(&_services.accounts, &AccountsController::changed, this, &CallOverlayController::changed);
    // The instance above the lock stops here. If it also followed the state, each cue would sound
    // twice and an answered ring would open the call screen from two places. Its _pushToTalk stays
    // null.
    if (place == Place::aboveLock) return;
    connect(&_services.calls, &CallController::stateChanged, this, &CallOverlayController::follow);
    _pushToTalk = std::make_unique<PushToTalkListener>(_services.calls, _services.prefs);
}

// The route decides showsBar, so a new path has to reach the view even when the call itself has
// not changed.
void CallOverlayController::followRoute() {
    if (assign(_location, _services.router.currentRoutePath())) emit changed();
}

void CallOverlayController::follow(const CallState& next) {
    // Stored before anything else, so that the early return below cannot leave an outdated state
    // for the next comparison.
    const CallState previous = std::exchange(_previous, next);
    // Going from ringingIncoming straight to connecting is taken as the ring having been answered.
    // An outgoing call does not come from ringingIncoming and so opens nothing here.
    if (previous.phase == CallPhase::ringingIncoming && next.phase == CallPhase::connecting && next.roomId &&
        !onCallScreen())
        openCallScreen(_services.router, *next.roomId);
    if (!_services.prefs.prefs().voiceSounds) return;
    const std::optional<VoiceCue> cue = voiceCueFor(previous, next, _clock.now());
    const matrix::Room* found = callRoom(_services.accounts, next);
    // Cues belong to voice channels: a transition in an ordinary room stays silent, and so does
    // one whose new state names no room that can be found.
    if (cue && found && isVoiceChannel(*found)) _sounds.playCue(*cue);
}

const matrix::Room* CallOverlayController::room() const {
    return callRoom(_services.accounts, _services.calls.state());
}

// An ended call keeps the bar until the phase moves on, although isActive may no longer count it.
bool CallOverlayController::showsBar() const {
    const CallPhase phase = _services.calls.state().phase;
    return (isActive(phase) || phase == CallPhase::ended) && !onCallScreen();
}

QString CallOverlayController::barTitle() const {
    const matrix::Room* found = room();
    return found ? found->displayName() : CallStrings().callInProgress();
}

QString CallOverlayController::barIcon() const {
    if (voiceChannel()) return QStringLiteral("volume_up");
    return _services.calls.state().video ? QStringLiteral("videocam") : QStringLiteral("call");
}

bool CallOverlayController::voiceChannel() const {
    const matrix::Room* found = room();
    return found && isVoiceChannel(*found);
}

// Needs the room as well as the ring, so the panel stays hidden while the room cannot be found. A
// change of the accounts makes the view ask again.
bool CallOverlayController::showsIncoming() const {
    return _services.calls.state().phase == CallPhase::ringingIncoming && room();
}

std::optional<matrix::Member> CallOverlayController::caller() const {
    const matrix::Room* found = room();
    const std::optional<matrix::UserId>& caller = _services.calls.state().caller;
    if (!found || !caller) return std::nullopt;
    return found->members().get(*caller);
}

// Name and avatar choose in opposite ways. If Anna rings in the group Team, the name is Anna's and
// the avatar is Team's; in a direct chat, the name is the room's and the avatar is Anna's. Without
// a known member both fall back to the room.
QString CallOverlayController::callerName() const {
    const matrix::Room* found = room();
    if (!found) return {};
    const std::optional<matrix::Member> member = caller();
    return member && !found->isDirect() ? member->name() : found->displayName();
}

QUrl CallOverlayController::callerAvatar() const {
    const matrix::Room* found = room();
    if (!found) return {};
    const std::optional<matrix::Member> member = caller();
    return member && found->isDirect() ? member->avatarUrl : found->avatarUrl();
}

// Falls back to the room id, so there is a seed even when the caller is not known.
QString CallOverlayController::callerSeed() const {
    const std::optional<matrix::Member> member = caller();
    return member ? member->id.toString() : _call.roomId();
}

QString CallOverlayController::incomingText() const {
    return _services.calls.state().video ? CallStrings().incomingVideo() : CallStrings().incomingVoice();
}

void CallOverlayController::openCall() {
    if (const auto& room = _services.calls.state().roomId) openCallScreen(_services.router, *room);
}

// Takes the task and the text by value, so the coroutine owns both while it is suspended and the
// caller can return at once. Exceptions are caught here because no caller waits for the result.
Detached CallOverlayController::logged(Task<> action, QString line) {
    try {
        co_await std::move(action);
    } catch (const std::exception&) {
        qWarning().noquote() << line.arg(errorMessage(std::current_exception()));
    }
}

void CallOverlayController::toggleMic() {
    logged(_services.calls.toggleMic(), QStringLiteral("Ostrel: microphone failed (%1)"));
}

void CallOverlayController::toggleDeafen() {
    logged(_services.calls.toggleDeafen(), QStringLiteral("Ostrel: deafen failed (%1)"));
}

void CallOverlayController::hangUp() {
    _services.calls.hangUp();
}

void CallOverlayController::accept(bool video) {
    logged(_services.calls.accept(video), QStringLiteral("Ostrel: accept failed (%1)"));
}

void CallOverlayController::decline() {
    logged(_services.calls.decline(), QStringLiteral("Ostrel: decline failed (%1)"));
}

}  // namespace ostrel::call
