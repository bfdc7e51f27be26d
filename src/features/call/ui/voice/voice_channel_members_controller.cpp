/*
 * Joins three sources into the pills of one voice channel: the room's call members, the state of
 * the user's own call and the room's member data. A change in one of them runs refresh(), which
 * rebuilds the rows from scratch. `_present` keeps everybody for the counts, while the rows stop
 * at kShown.
 */
#include "features/call/ui/voice/voice_channel_members_controller.h"

#include <QSet>

#include "features/call/controller/call_controller.h"
#include "features/call/rtc/room_call_members.h"
#include "features/call/ui/call_strings.h"
#include "matrix/client.h"
#include "matrix/rooms/room.h"
#include "matrix/rooms/room_members.h"

namespace ostrel::call {

QList<matrix::UserId> voiceChannelUserIds(const QList<CallMember>& members) {
    QList<matrix::UserId> users;
    for (const CallMember& member : members) {
        // Somebody in the call twice appears once, at the first place: senders A, B, A give A, B.
        // A set alone would lose that order.
        if (!users.contains(member.sender)) users.append(member.sender);
    }
    return users;
}

QSet<matrix::UserId> voiceChannelSpeaking(const CallState& state, const matrix::RoomId& room) {
    QSet<matrix::UserId> speaking;
    // Speaking is known only for the call this device is in, so a channel other than that one gets
    // an empty set.
    if (!isActive(state.phase) || state.roomId != room) return speaking;
    for (const CallParticipantView& participant : state.participants) {
        // A muted participant does not count, even while the speaking flag is still set.
        if (participant.speaking && !participant.muted) speaking.insert(participant.userId);
    }
    return speaking;
}

VoiceChannelMembersController::VoiceChannelMembersController(CallController& calls, matrix::Client& client,
                                                             matrix::RoomId room,
                                                             std::shared_ptr<RoomCallMembers> members)
    : _calls(calls), _client(client), _room(std::move(room)), _members(std::move(members)) {
    connect(_members.get(), &RoomCallMembers::changed, this, &VoiceChannelMembersController::refresh);
    connect(&_calls, &CallController::stateChanged, this, &VoiceChannelMembersController::refresh);
    // New strings alter only the texts, so the rows need no rebuilding.
    connect(&Strings::installed(), &ObservableBase::changed, this, &VoiceChannelMembersController::changed);
    // Names and pictures come with the room's member state.
    if (const matrix::Room* room = _client.room(_room))
        connect(room, &matrix::Room::changed, this, &VoiceChannelMembersController::refresh);
    refresh();
}

void VoiceChannelMembersController::refresh() {
    // Set before the signal below, since more(), description() and isEmpty() are all computed from
    // it.
    _present = voiceChannelUserIds(_members->get());
    const QSet<matrix::UserId> speaking = voiceChannelSpeaking(_calls.state(), _room);
    matrix::Room* room = _client.room(_room);
    std::vector<MemberPillRow> rows;
    // The minimum keeps first() within the list: 3 present give 3 rows, 8 give 6.
    for (const matrix::UserId& user : _present.first(std::min<qsizetype>(kShown, _present.size()))) {
        // A room that was never opened holds few of its members; the others' names follow as they come.
        if (room && !room->members().find(user)) room->members().request(user);
        // Without the room the row is still made, from a member that carries only the user id.
        const matrix::Member member = room ? room->members().get(user) : matrix::Member{.id = user};
        rows.push_back({.userId = user.toString(),
                        .name = member.name(),
                        .avatarUrl = member.avatarUrl,
                        .speaking = speaking.contains(user)});
    }
    _pills.setRows(std::move(rows));
    emit changed();
}

QString VoiceChannelMembersController::more() const {
    // The difference is signed: 9 present leave 3 to report, while 6 give 0 and 4 give -2, both of
    // which yield an empty text.
    const qsizetype hidden = _present.size() - kShown;
    return hidden > 0 ? CallStrings().moreMembers(static_cast<int>(hidden)) : QString();
}

QString VoiceChannelMembersController::description() const {
    return CallStrings().peopleInChannel(static_cast<int>(_present.size()));
}

}  // namespace ostrel::call
