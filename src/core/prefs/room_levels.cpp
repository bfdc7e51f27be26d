/*
 * Keeps a room's notification level in step across the server's push rule, the account's markers
 * and the mute timers in the preference store. Both writing coroutines hold the room's lock,
 * change the push rule first and touch the store only afterwards, so a failed request leaves the
 * local side as it was. The reading methods take no lock. Separately, the controller holds a copy
 * of the active account's markers and refreshes it on an account switch or a marker change.
 */
#include "core/prefs/room_levels.h"

#include "core/matrix/active_client.h"
#include "core/matrix/room_status.h"
#include "matrix/push/push_rules.h"
#include "matrix/rooms/room.h"
#include "matrix/rooms/room_actions.h"
#include "platform/preference_store.h"

namespace ostrel {
namespace {

using matrix::Room;
using matrix::RoomId;

bool isSilenced(const matrix::Client& client, const RoomId& room) {
    return client.pushRules().roomState(room) == matrix::PushRuleState::dontNotify;
}

}  // namespace

const Provider<LevelMarkersController> levelMarkersProvider([](ProviderScope& scope) {
    return std::make_unique<LevelMarkersController>(scope.get(sharedPreferencesProvider),
                                                    scope.get(clientProvider));
});

const Provider<RoomLevels> roomLevelsProvider([](ProviderScope& scope) {
    return std::make_unique<RoomLevels>(scope.get(sharedPreferencesProvider), scope.get(clockProvider));
});

LevelMarkersController::LevelMarkersController(PreferenceStore& store, ActiveClient& active)
    : _store(store), _active(active) {
    connect(&active, &ActiveClient::switched, this, &LevelMarkersController::reload);
    store.watch(kLevelKeyPrefix, this, [this] { reload(); });
    reload();
}

void LevelMarkersController::reload() {
    if (assign(_markers, LevelMarkers::read(_store, _active.client().name()))) emit changed();
}

RoomNotifyLevel RoomLevels::levelOf(const Room& room) const {
    return roomNotifyLevelOf(room, LevelMarkers::read(_store, room.client().name()));
}

// A timer counts only while the push rule still silences the room, so one left over after the room
// was unmuted elsewhere is not reported.
std::optional<QDateTime> RoomLevels::mutedUntil(const Room& room) const {
    const auto timer = timerOf(room.client().name(), room.id());
    return timer && isSilenced(room.client(), room.id()) ? std::optional(timer->until) : std::nullopt;
}

Task<> RoomLevels::writeRoomNotifyLevel(Room& room, RoomNotifyLevel level, std::optional<QDateTime> until) {
    const auto turn = co_await lock(room.id());
    const QString account = room.client().name();
    const RoomNotifyLevel present = levelOf(room);
    // Muting again must not lose the level to return to. If the running timer restores `silent`, a
    // second, longer mute keeps `silent` instead of deriving a level from `muted`.
    const auto running = present == RoomNotifyLevel::muted ? timerOf(account, room.id()) : std::nullopt;
    const RoomNotifyLevel restore = running ? running->restore : levelAfterMute(present);

    matrix::PushRules& rules = room.client().pushRules();
    // Going from `alarm` to `silent` needs no request, since both mean `notify` on the server;
    // only the markers change.
    if (rules.roomState(room.id()) != pushRuleState(level))
        co_await rules.setRoomState(room.id(), pushRuleState(level));

    applyMarkers(account, room.id(), level);
    // `until` is ignored for other levels, and passing no timer clears an earlier one.
    const bool isTimed = level == RoomNotifyLevel::muted && until;
    setMuteTimer(_store, account, room.id(),
                 isTimed ? std::optional(MuteTimer{*until, restore}) : std::nullopt);
    co_await _store.flush();

    if (level == RoomNotifyLevel::ghost) co_await markAsRead(room, matrix::ReceiptVisibility::ownDevicesOnly);
}

// `room` is taken by value so that it lives in the coroutine's frame across the suspensions.
Task<> RoomLevels::endMuteIfDue(matrix::Client& client, RoomId room) {
    const auto turn = co_await lock(room);
    const QString account = client.name();
    const auto timer = timerOf(account, room);
    if (!timer || timer->until > _clock.now()) co_return;

    // If the room is gone or no longer silenced, the rule and markers stay untouched and only the
    // timer is dropped.
    if (client.room(room) && isSilenced(client, room)) {
        co_await client.pushRules().setRoomState(room, pushRuleState(timer->restore));
        // Meanwhile another device may have set a new timer, or the account may have been signed out.
        if (timerOf(account, room) != timer) co_return;
        if (timer->restore == RoomNotifyLevel::alarm || timer->restore == RoomNotifyLevel::silent) {
            applyMarkers(account, room, timer->restore);
        }
    }
    setMuteTimer(_store, account, room, std::nullopt);
}

std::optional<MuteTimer> RoomLevels::timerOf(const QString& account, const RoomId& room) const {
    const MuteTimers timers = readMuteTimers(_store, account);
    return timers.contains(room) ? std::optional(timers[room]) : std::nullopt;
}

// The lock covers one room but the markers are shared by the account's rooms, so reading and
// writing must stay free of suspension, or changes to two rooms could overwrite each other.
void RoomLevels::applyMarkers(const QString& account, const RoomId& room, RoomNotifyLevel level) {
    LevelMarkers::read(_store, account).withToggled(level, room).write(_store, account);
}

}  // namespace ostrel
