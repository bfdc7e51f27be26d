/*
 * Turns a room's call membership events into the list of members who are in the call now, and
 * keeps that list current in an object shared by account and room. A recount is set off by a
 * change of the accounts, by a sync that touches the room, or by a timer set for the first expiry.
 * All of these run the same full recount, which signals only when its result differs from the list
 * held.
 */
#include "features/call/rtc/room_call_members.h"

#include "core/matrix/accounts.h"
#include "core/matrix/sync_streams.h"
#include "matrix/client.h"
#include "matrix/event.h"
#include "matrix/rooms/room.h"
#include "matrix/sync/sync_loop.h"
#include "matrix/sync/sync_update.h"

namespace ostrel::call {

QList<CallMember> roomCallMembers(const matrix::Room& room, qint64 nowMs) {
    QList<CallMember> members;
    for (const matrix::EventPtr& event : room.states(QString::fromLatin1(kCallMemberType))) {
        // A timestamp of 0 stands for none: such an event counts as sent at `nowMs`, not in 1970.
        const qint64 sent = event->originServerTs ? event->originServerTs : nowMs;
        if (auto member =
                parseCallMember(event->content, event->stateKey.value_or(QString()), event->sender, sent)) {
            members.append(std::move(*member));
        }
    }
    return activeCallMembers(members, nowMs);
}

namespace {

/// `CallMember`'s own comparison is of the membership alone; a refresh that moves the expiry, or a change of
/// intent, is a change here.
bool sameMembers(const QList<CallMember>& a, const QList<CallMember>& b) {
    return std::ranges::equal(a, b, [](const CallMember& x, const CallMember& y) {
        return x == y && x.expiresAt == y.expiresAt && x.focus == y.focus && x.video == y.video;
    });
}

}  // namespace

RoomCallMembers::RoomCallMembers(std::function<const matrix::Room*()> findRoom, Clock& clock)
    : _findRoom(std::move(findRoom)), _clock(clock), _expiry(clock) {
    // `findRoom` is called already here, so it must work before the constructor returns; `get()`
    // is filled from the start.
    recompute();
}

void RoomCallMembers::recompute() {
    // One reading of the clock serves both the count and the wait, so the two cannot disagree
    // about who has expired.
    const qint64 now = _clock.now().toMSecsSinceEpoch();
    const matrix::Room* room = _findRoom();
    QList<CallMember> members = room ? roomCallMembers(*room, now) : QList<CallMember>();
    if (const auto wait = untilFirstExpiry(members, now)) {
        // A member is dropped once its expiry is past, so the recount comes a moment after it.
        _expiry.start(std::chrono::milliseconds(*wait + 1), [this] { recompute(); });
    } else {
        _expiry.stop();
    }
    // The timer is set before this return, because an unchanged list still needs its next wake-up.
    if (sameMembers(members, _members)) return;
    _members = std::move(members);
    emit changed();
}

const KeyedProvider<AccountRoom, RoomCallMembers> roomCallMembersProvider([](ProviderScope& scope,
                                                                             const AccountRoom& key) {
    const AccountsController& accounts = scope.get(accountsProvider);
    const auto& [account, id] = key;
    auto members = std::make_shared<RoomCallMembers>(
        [&accounts, account, id]() -> const matrix::Room* {
            // Looked up again at each recount, so no pointer to a client or room is kept from one
            // recount to the next.
            const matrix::Client* client = accounts.state().find(account);
            return client ? client->room(id) : nullptr;
        },
        scope.get(clockProvider));
    // The account's client may come, go or be replaced while the members are held.
    QObject::connect(&accounts, &AccountsController::changed, members.get(), &RoomCallMembers::recompute);
    accounts.forEachClient(members.get(), [&members = *members, account, id](matrix::Client& client) {
        if (client.name() != account) return;
        // With `members` as the context object, Qt drops the connection when it is destroyed. The
        // lambda holds a plain reference, as a shared pointer here would keep the object alive.
        QObject::connect(&client.sync(), &matrix::SyncLoop::updated, &members,
                         [&members, id](const matrix::SyncUpdatePtr& update) {
                             if (syncTouchesRoom(*update, id)) members.recompute();
                         });
        members.recompute();
    });
    return members;
});

}  // namespace ostrel::call
