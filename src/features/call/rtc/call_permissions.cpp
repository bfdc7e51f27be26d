/*
 * Tells whether the own user may publish call membership, and opens that right to the whole room.
 * Opening it reads the power levels from the server, writes them back with the call entry changed,
 * and then waits for the local room to reflect the change.
 */
#include "features/call/rtc/call_permissions.h"

#include "base/async.h"
#include "features/call/rtc/call_events.h"
#include "features/call/rtc/call_member.h"
#include "matrix/api/api.h"
#include "matrix/client.h"
#include "matrix/errors.h"
#include "matrix/event.h"
#include "matrix/rooms/power_levels.h"
#include "matrix/rooms/room.h"
#include "matrix/rooms/room_actions.h"

namespace ostrel::call {

bool canJoinCalls(const matrix::Room& room) {
    return room.permissions().canSendState(QString::fromLatin1(kCallMemberType));
}

Task<> enableCallsForEveryone(matrix::Room& room) {
    static constexpr Duration kShowsWithin = 10s;
    // The room may not hold its power levels in memory; the server's are the ones to change.
    Json current;
    try {
        current = co_await room.client().api().get(matrix::Path(
            "v3/rooms/{}/state/{}/{}", room.id(), QStringLiteral("m.room.power_levels"), QString()));
    } catch (const matrix::MatrixError& error) {
        // Only a missing event may pass, leaving current empty so that new levels are built. After
        // another failure the existing levels are unknown, and writing would replace them.
        if (error.code() != u"M_NOT_FOUND") throw;
    }
    const matrix::EventPtr create = room.state("m.room.create");
    const matrix::UserId creator = create ? create->sender : room.client().userId();
    const Completer<> shown;
    // Connected before the write, so that a change arriving while the request is still under way
    // is not missed.
    const auto watch = QObject::connect(&room, &matrix::Room::stateChanged, &room, [&room, shown] {
        if (canJoinCalls(room)) shown.complete();
    });
    try {
        co_await room.actions().setState(
            QStringLiteral("m.room.power_levels"),
            powerLevelsAllowingCalls(current.view().isObject() ? current.view() : JsonView(), creator));
    } catch (...) {
        QObject::disconnect(watch);
        throw;
    }
    // The room may have caught up during the request, and then there is nothing to wait for.
    if (!canJoinCalls(room)) {
        try {
            co_await withTimeout(room.client().clock(), kShowsWithin, shown.task());
        } catch (const TimeoutError&) {
            // The change is made; the room shows it with a later sync.
        }
    }
    QObject::disconnect(watch);
}

}  // namespace ostrel::call
