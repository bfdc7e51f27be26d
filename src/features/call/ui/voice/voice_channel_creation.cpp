/*
 * Creates a Matrix room for a voice channel and ties it to a space from both sides: the new room
 * names the space as its parent in its initial state, and the space then receives a child entry
 * for the room. The form's controller creates nothing; it leaves a checked request for whoever
 * opened the dialog.
 */
#include "features/call/ui/voice/voice_channel_creation.h"

#include "features/call/rtc/call_member.h"
#include "matrix/client.h"
#include "matrix/rooms/power_levels.h"
#include "matrix/rooms/room.h"
#include "matrix/rooms/room_actions.h"

namespace ostrel::call {

matrix::NewRoom voiceChannelCreateArgs(bool encrypted, const QString& server, const matrix::RoomId& space) {
    // The power level needed to send each event type. Call membership is at 0 so that ordinary
    // members can announce themselves in the call; the other types need 50 or 100.
    const Json levels = Json::object({{"m.room.name", 50},
                                      {"m.room.power_levels", 100},
                                      {"m.room.history_visibility", 100},
                                      {"m.room.canonical_alias", 50},
                                      {"m.room.avatar", 50},
                                      {"m.room.tombstone", 100},
                                      {"m.room.server_acl", 100},
                                      {"m.room.encryption", 100},
                                      {kCallMemberType, 0},
                                      {"im.vector.modular.widgets", 100}});
    // The `restricted` rule admits members of `space` without an invitation, and `via` names a
    // server through which the space can be reached.
    return {
        .encryption = encrypted ? matrix::RoomEncryption::on : matrix::RoomEncryption::off,
        .roomType = QStringLiteral("org.matrix.msc3417.call"),
        .initialState = {{"m.space.parent",
                          Json::object({{"via", Json::array({server})}, {"canonical", true}}),
                          space.toString()},
                         {"m.room.join_rules",
                          Json::object({{"join_rule", "restricted"},
                                        {"allow", Json::array({Json::object({{"type", "m.room_membership"},
                                                                             {"room_id", space}})})}})}},
        .extra = Json::object({{"power_level_content_override", Json::object({{"events", levels}})}})};
}

Json voiceChannelSpaceChildContent(const QString& server) {
    // Matrix ignores a child entry that has no `via`, so the server must be given.
    return Json::object({{"via", Json::array({server})}});
}

// `space` is held by reference across both awaits and must live until the task ends.
Task<matrix::RoomId> createVoiceChannel(matrix::Room& space, bool encrypted, QString name) {
    const QString server = space.client().userId().serverName();
    matrix::NewRoom room = voiceChannelCreateArgs(encrypted, server, space.id());
    room.name = std::move(name);
    const matrix::RoomId channel = co_await space.client().rooms().create(std::move(room));
    // The new room's id is the state key of this event, so the room has to be created first.
    co_await space.actions().setState(QStringLiteral("m.space.child"), voiceChannelSpaceChildContent(server),
                                      channel.toString());
    co_return channel;
}

bool canAddToSpace(const matrix::Room& space) {
    // This is the same event type that createVoiceChannel() sends last, so the check can be made
    // before a room exists.
    return space.permissions().canSendState(QStringLiteral("m.space.child"));
}

void CreateVoiceChannelController::submit() {
    // A name of spaces alone trims to nothing and is turned away here, leaving the dialog open.
    if (!canCreate()) return;
    _request = Request{.encrypted = _encrypted, .name = _name.trimmed()};
    close();
}

}  // namespace ostrel::call
