/*
 * Turns ring events from the accounts' timelines into an incoming ring, a missed-call notice or
 * nothing, and runs the sounds and notices around a ring. takeEvent() filters the events and hands
 * a fitting one to the call controller, which owns the shown ring. The controller's state changes
 * come back through follow(), which starts the ringtone and watches the room's call members, and
 * takeEnd() clears up once the ring is over. Notification buttons reach the controller through
 * answer(). The watcher itself keeps just the previous call state and the members of the ringing
 * room.
 */
#include "features/call/ring/call_ring_watcher.h"

#include <QGuiApplication>

#include "core/matrix/accounts.h"
#include "core/notifications/call_notices.h"
#include "core/notifications/notification_actions.h"
#include "core/notifications/notification_service.h"
#include "core/notifications/notification_target.h"
#include "core/prefs/level_markers.h"
#include "features/call/controller/call_controller.h"
#include "features/call/prefs/call_prefs.h"
#include "features/call/ring/call_sounds.h"
#include "features/call/rtc/call_events.h"
#include "matrix/client.h"
#include "matrix/rooms/room.h"
#include "matrix/rooms/rooms.h"
#include "matrix/sync/sync_loop.h"
#include "matrix/sync/sync_update.h"
#include "platform/preference_store.h"

namespace ostrel::call {
namespace {

bool isRingType(QStringView type) {
    return type == QLatin1String(kRingType) || type == QLatin1String(kOldRingType);
}

bool hasMember(const QList<CallMember>& members, const matrix::UserId& user) {
    return std::ranges::any_of(members, [&](const CallMember& member) { return member.sender == user; });
}

}  // namespace

CallRingWatcher::CallRingWatcher(Services services) : _services(std::move(services)) {
    _services.accounts.forEachClient(this, [this](matrix::Client& client) { watch(client); });
    connect(&_services.calls, &CallController::stateChanged, this, &CallRingWatcher::follow);
    connect(&_services.calls, &CallController::ringEnded, this, &CallRingWatcher::takeEnd);
    connect(&_services.notifications, &NotificationService::callActionChosen, this, &CallRingWatcher::answer);
    // Gives follow() a state to compare with, so the first change is judged against the phase
    // found at the start.
    _previous = _services.calls.state();
}

void CallRingWatcher::watch(matrix::Client& client) {
    // The event is passed on without its account, so the lambda adds the client whose loop
    // delivered it. takeReplaced() gets the client from the room instead.
    connect(&client.sync(), &matrix::SyncLoop::timelineEvent, this,
            [this, &client](const matrix::EventPtr& event) { takeEvent(client, event); });
    // A ring in an encrypted room whose key comes after the ring is read only then, in a later sync or when
    // a backup or another device hands the key over; while it is fresh it rings all the same.
    connect(&client.rooms(), &matrix::Rooms::applied, this, &CallRingWatcher::takeReplaced);
}

void CallRingWatcher::takeReplaced(matrix::Room* room, const matrix::RoomUpdate& update) {
    // Redacted versions come this way too; they ring nothing and decline nothing.
    for (const matrix::EventPtr& event : update.replaced) {
        // Replaced events pass the same checks as new ones, so a ring decrypted too late is
        // dropped there like any other stale one.
        if (!event->isRedacted()) takeEvent(room->client(), event);
    }
}

bool CallRingWatcher::isQuiet(const matrix::Client& client, const matrix::RoomId& id) const {
    const matrix::Room* room = client.room(id);
    // A room the client does not know counts as quiet, so doubt suppresses the ring.
    if (!room) return true;
    const RoomNotifyLevel level =
        roomNotifyLevelOf(*room, LevelMarkers::read(_services.preferences, client.name()));
    return level == RoomNotifyLevel::muted || level == RoomNotifyLevel::ghost ||
           level == RoomNotifyLevel::silent;
}

void CallRingWatcher::takeEvent(matrix::Client& client, const matrix::EventPtr& event) {
    const std::optional<IncomingRing>& shown = _services.calls.incomingRing();
    // Only a decline of this very ring by another own device ends it.
    if (shown && event->type == QLatin1String(kDeclineType) && event->sender == client.userId() &&
        event->roomId == shown->room.id && shown->room.account == client.name()) {
        // The type, sender, room and account already match; the relation tells which ring was
        // declined. A decline of an earlier ring in this room leaves the shown one ringing.
        const JsonView relation = event->content.view()["m.relates_to"];
        if (relation["event_id"].toString() == shown->event.toString())
            _services.calls.endIncoming(CallEndReason::answeredElsewhere);
        return;
    }
    // Without a user id the event can be matched neither to a mention of the user nor to the
    // user's own rings.
    if (!isRingType(event->type) || client.userId().isEmpty()) return;
    const qint64 now = _services.clock.now().toMSecsSinceEpoch();
    const std::optional<RingInfo> ring = parseRing(event->content.view(), client.userId(), now,
                                                   event->originServerTs, event->sender, event->type);
    if (!ring) return;
    const matrix::Room* room = client.room(event->roomId);
    if (!room || room->membership() != matrix::Membership::join) return;
    // A ring counts only from a caller who has joined the call, asks to ring, is meant for the user, and
    // comes into a room that the user hears; whether another ring shows is asked only then.
    if (!hasMember(roomCallMembers(*room, now), event->sender)) return;
    // A direct room rings without a mention, any other room only with one. For example, a ring in
    // a group that does not mention the user stops here, while the same event in a direct room
    // goes on to isQuiet().
    if (!ring->isRing || (!room->isDirect() && !ring->mentionsMe) || isQuiet(client, room->id())) return;
    if (shown) {
        // Another ring from the room already ringing neither restarts it nor counts as missed. The
        // account is compared too, since two accounts can be in the same room.
        if (shown->room.id == room->id() && shown->room.account == client.name()) return;
        // Only one ring shows at a time, so one from elsewhere becomes a missed call at once, with
        // the room id as the name if the room cannot be found.
        return announceMissed(client.name(), room->id(), room->id().toString(), event->id);
    }
    // During an active call a new ring is dropped without a notice.
    if (isActive(_services.calls.state().phase)) return;
    _services.calls.incoming(event->sender, ring->expiresAt, event->id, callRoomOf(*room, client.name()),
                             ring->video);
}

// Ends the shown ring when the room's call members show that it is settled, even if no decline
// event arrives.
void CallRingWatcher::takeMembers() {
    const std::optional<IncomingRing>& shown = _services.calls.incomingRing();
    if (!shown || !_ringMembers) return;
    const matrix::Client* client = _services.accounts.state().find(shown->room.account);
    if (!client || !client->room(shown->room.id)) return;
    const QList<CallMember>& members = _ringMembers->get();
    // The user's own membership counts only from another device; this device's own entry must not
    // end its ring.
    const bool answeredElsewhere = std::ranges::any_of(members, [&](const CallMember& member) {
        return member.sender == client->userId() && member.deviceId != client->deviceId();
    });
    // This check comes before the caller's. If one update shows the user joined elsewhere and the
    // caller gone, the ring ends as answered and leaves no missed-call notice. Ending the ring can
    // lead to takeEnd(), which drops _ringMembers, so members is not used afterwards.
    if (answeredElsewhere) return _services.calls.endIncoming(CallEndReason::answeredElsewhere);
    if (!hasMember(members, shown->caller)) _services.calls.endIncoming(CallEndReason::missed);
}

void CallRingWatcher::follow(const CallState& next) {
    // Stores the new state while taking out the old. Everything below acts on the difference, so
    // repeated changes within one phase do not start the sound again.
    const std::optional<CallState> previous = std::exchange(_previous, next);
    const bool wasRinging = previous && previous->phase == CallPhase::ringingIncoming;
    const bool rings = next.phase == CallPhase::ringingIncoming;
    const bool wasRingingOut = previous && previous->phase == CallPhase::ringingOutgoing;
    const std::optional<IncomingRing>& shown = _services.calls.incomingRing();
    if (rings && !wasRinging && shown) {
        // Held only for the length of the ring; takeEnd() lets it go.
        _ringMembers = _services.members({shown->room.account, shown->room.id});
        connect(_ringMembers.get(), &RoomCallMembers::changed, this, &CallRingWatcher::takeMembers);
        // The preference silences incoming rings only; the ringback of an outgoing call below
        // plays regardless, at its own volume.
        if (_services.prefs.prefs().ringtone) _services.sounds.startRingtone(CallSounds::kRingVolume);
        const matrix::Client* client = _services.accounts.state().find(shown->room.account);
        const matrix::Room* room = client ? client->room(shown->room.id) : nullptr;
        // With the application in front no system notice is made. The notice also needs the room,
        // for its display name.
        if (qGuiApp->applicationState() != Qt::ApplicationActive && room) {
            _services.notifications.guard(_services.notices.showIncomingCall(
                shown->room.account, shown->room.id, room->displayName(),
                next.video ? CallNotices::CallKind::video : CallNotices::CallKind::voice));
        }
    } else if (next.phase == CallPhase::ringingOutgoing && !wasRingingOut) {
        _services.sounds.startRingtone(CallSounds::kRingbackVolume);
    } else if ((wasRinging && !rings) || (wasRingingOut && next.phase != CallPhase::ringingOutgoing)) {
        _services.sounds.stopRingtone();
    }
}

void CallRingWatcher::takeEnd(const IncomingRing& ring) {
    // Someone else may hold the same members object, in which case dropping the pointer alone
    // would leave its signal connected.
    if (_ringMembers) disconnect(_ringMembers.get(), nullptr, this, nullptr);
    _ringMembers.reset();
    // Runs however the ring ended, and whether or not a notice was shown for it.
    _services.notices.cancelIncomingCall(ring.room.account, ring.room.id);
    // The ring comes as the argument, but how it ended is read from the controller's state.
    const CallState& state = _services.calls.state();
    // An answered or declined ring leaves no notice.
    if (state.phase == CallPhase::ended && state.endReason == CallEndReason::missed)
        announceMissed(ring.room.account, ring.room.id, ring.caller.toString(), ring.event);
}

// The account or room may be gone by now; the notice is still shown, under the fallback name its
// caller chose.
void CallRingWatcher::announceMissed(const QString& account, const matrix::RoomId& id,
                                     const QString& fallbackName, const matrix::EventId& ring) {
    const matrix::Client* client = _services.accounts.state().find(account);
    const matrix::Room* room = client ? client->room(id) : nullptr;
    _services.notices.showMissedCall(account, id, room ? room->displayName() : fallbackName, ring);
}

void CallRingWatcher::answer(const QString& action, const NotificationTarget& target) {
    const CallState& state = _services.calls.state();
    // A notice can be pressed after its ring is over or while another room rings. Room and account
    // must both match, or the press would answer the wrong call.
    if (state.phase != CallPhase::ringingIncoming || state.roomId != target.room ||
        state.account != target.account)
        return;
    // Accepting takes over the call's own kind, so a video ring is answered with video.
    if (action == notification_action::kCallAccept) return _services.calls.accept(state.video).detach();
    // Whatever action is not the accept counts as a decline.
    _services.calls.decline().detach();
}

std::shared_ptr<CallRingWatcher> makeCallRingWatcher(ProviderScope& scope) {
    // The members function keeps a reference to scope, so the scope must outlive the watcher.
    // Designated initializers have to follow the order in which Services declares its fields.
    return std::make_shared<CallRingWatcher>(CallRingWatcher::Services{
        .accounts = scope.get(accountsProvider),
        .calls = scope.get(callControllerProvider),
        .prefs = scope.get(callPrefsProvider),
        .sounds = scope.get(callSoundsProvider),
        .notifications = scope.get(notificationServiceProvider),
        .notices = scope.get(callNoticesProvider),
        .preferences = scope.get(sharedPreferencesProvider),
        .clock = scope.get(clockProvider),
        .members = [&scope](const AccountRoom& room) { return scope.hold(roomCallMembersProvider, room); }});
}

}  // namespace ostrel::call
