/*
 * Derives the banner of one room from the held member list, leaving out this device, and from the
 * state of the running call. The getters compute afresh on each read, and changes of the members,
 * the call or the strings all arrive as the one signal changed. Joining starts a call in the room
 * through the CallStartFlow.
 */
#include "features/call/ui/header/ongoing_call_controller.h"

#include <QSet>

#include "features/call/controller/call_controller.h"
#include "features/call/rtc/room_call_members.h"
#include "features/call/ui/call_strings.h"
#include "matrix/client.h"

namespace ostrel::call {

OngoingCallController::OngoingCallController(CallFlowServices services, matrix::Client& client,
                                             matrix::RoomId room, std::shared_ptr<RoomCallMembers> members)
    : _services(services),
      _client(client),
      _room(std::move(room)),
      _members(std::move(members)),
      _flow(services, this) {
    connect(_members.get(), &RoomCallMembers::changed, this, &OngoingCallController::changed);
    connect(&_services.calls, &CallController::stateChanged, this, &OngoingCallController::changed);
    connect(&Strings::installed(), &ObservableBase::changed, this, &OngoingCallController::changed);
}

QList<CallMember> OngoingCallController::others() const {
    // A list of its own, so removing this device leaves the shared members untouched.
    QList<CallMember> others = _members->get();
    others.removeIf([this](const CallMember& member) {
        return member.sender == _client.userId() && member.deviceId == _client.deviceId();
    });
    return others;
}

// Hidden while this device is itself active in the room's call. A call active in another room
// leaves the banner visible, but canJoin is then false.
bool OngoingCallController::shown() const {
    const CallState& state = _services.calls.state();
    return !others().isEmpty() && !(isActive(state.phase) && state.roomId == _room);
}

// Counts people, not devices: one person with a phone and a laptop in the call makes two members
// but a count of 1.
QString OngoingCallController::text() const {
    QSet<matrix::UserId> people;
    for (const CallMember& member : others()) people.insert(member.sender);
    return CallStrings().callInProgressWith(static_cast<int>(people.size()));
}

bool OngoingCallController::video() const {
    const QList<CallMember> members = others();
    return std::ranges::any_of(members, &CallMember::video);
}

bool OngoingCallController::canJoin() const {
    return !isActive(_services.calls.state().phase);
}

// Checked again at the press, as a call may have become active since the banner was drawn. Video
// is requested if at least one other member has it at that moment.
Detached OngoingCallController::join() {
    if (!canJoin()) co_return;
    co_await _flow.start(_client.name(), _room, {.video = video()});
}

}  // namespace ostrel::call
