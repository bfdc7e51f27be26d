#include "features/call/backend/matrix_call_backend.h"

#include "base/async.h"
#include "base/error.h"
#include "features/call/backend/focus_directory.h"
#include "features/call/backend/matrix_call_session.h"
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

MatrixCallBackend::MatrixCallBackend(FindClient findClient, MakeMedia makeMedia, FocusDirectory& directory,
                                     Clock& clock)
    : _findClient(std::move(findClient)),
      _makeMedia(std::move(makeMedia)),
      _directory(directory),
      _clock(clock) {}

Task<std::optional<LivekitFocus>> MatrixCallBackend::focusFor(QString account) {
    matrix::Client* client = _findClient(account);
    if (!client) co_return std::nullopt;
    co_return co_await _directory.focusFor(*client);
}

matrix::Room* MatrixCallBackend::find(const CallRoom& room) const {
    matrix::Client* client = _findClient(room.account);
    return client ? client->room(room.id) : nullptr;
}

bool MatrixCallBackend::canJoinCalls(const CallRoom& room) {
    const matrix::Room* found = find(room);
    return found && call::canJoinCalls(*found);
}

std::unique_ptr<CallSession> MatrixCallBackend::open(const CallRoom& room, const LivekitFocus& focus,
                                                     bool video) {
    matrix::Room* found = find(room);
    if (!found) throw Error("The call's room is gone");
    return std::make_unique<MatrixCallSession>(*found, focus, video, _makeMedia(), _directory, _clock);
}

Task<> MatrixCallBackend::decline(CallRoom room, matrix::EventId ring) {
    matrix::Room* found = find(room);
    if (!found) throw Error("The call's room is gone");
    co_await sendRoomEvent(*found, QString::fromLatin1(kDeclineType), buildDeclineContent(ring));
}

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
        if (error.code() != u"M_NOT_FOUND") throw;
    }
    const matrix::EventPtr create = room.state("m.room.create");
    const matrix::UserId creator = create ? create->sender : room.client().userId();
    const Completer<> shown;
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
    if (!canJoinCalls(room)) {
        try {
            co_await withTimeout(room.client().clock(), kShowsWithin, shown.task());
        } catch (const TimeoutError&) {
            // The change is made; the room shows it with a later sync.
        }
    }
    QObject::disconnect(watch);
}

CallRoom callRoomOf(const matrix::Room& room, const QString& account) {
    return {
        .id = room.id(), .account = account, .isDirect = room.isDirect(), .encrypted = room.isEncrypted()};
}

}  // namespace ostrel::call
