/*
 * Connects the call code to the accounts' clients and rooms. Account and room are looked up anew
 * on each call rather than held, so a client that is gone shows as null: focusFor() and
 * canJoinCalls() then answer none or false, while open() and decline() throw.
 */
#include "features/call/backend/matrix_call_backend.h"

#include "base/error.h"
#include "features/call/backend/focus_directory.h"
#include "features/call/backend/matrix_call_session.h"
#include "features/call/rtc/call_events.h"
#include "features/call/rtc/call_member.h"
#include "features/call/rtc/call_permissions.h"
#include "matrix/client.h"
#include "matrix/event.h"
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
    // Each session owns the media object made for it, but refers to the room, directory and clock,
    // which must outlive it.
    return std::make_unique<MatrixCallSession>(*found, focus, video, _makeMedia(), _directory, _clock);
}

Task<> MatrixCallBackend::decline(CallRoom room, matrix::EventId ring) {
    matrix::Room* found = find(room);
    if (!found) throw Error("The call's room is gone");
    // The decline names the ring event it answers; the ringing session matches that id against its
    // own ring.
    co_await sendRoomEvent(*found, QString::fromLatin1(kDeclineType), buildDeclineContent(ring));
}

}  // namespace ostrel::call
