/*
 * Encrypts an event in a fixed order: find the readers, refresh their devices, plan and share the
 * room key, then encrypt. The order matters, since the plan reads the directory after the refresh,
 * and the key is offered before the event that needs it exists. share records in the vault how the
 * devices fared, and tellWithheld informs those that were refused or could not be reached.
 */
#include "matrix/crypto/room_encryptor.h"

#include "matrix/crypto/background_job.h"
#include "matrix/crypto/device_lists.h"
#include "matrix/crypto/device_messenger.h"
#include "matrix/crypto/formats/names.h"
#include "matrix/crypto/keyring.h"
#include "matrix/crypto/vault/vault.h"
#include "matrix/rooms/room.h"
#include "matrix/rooms/room_members.h"

namespace ostrel::matrix {
namespace {

using Share = OutboundKeys::Share;

/// The members who may read what is written now.
Task<QList<UserId>> readersOf(Room& room) {
    co_await room.load();
    QList memberships{Membership::join};
    // Anything but joined, a missing setting included, adds the invited members: shared gives join
    // and invite, joined gives join alone.
    if (room.stateContent(event_type::kHistoryVisibility)["history_visibility"].utf8() != "joined")
        memberships.append(Membership::invite);
    QList<UserId> readers;
    for (const Member& member : co_await room.members().fetchAll(memberships)) readers.append(member.id);
    co_return readers;
}

Task<> record(Keyring& keyring, const RoomId& room, const QList<DeviceKeys>& devices, Share share) {
    return keyring.run([room, devices, share](Vault& vault) { vault.outbound.record(room, devices, share); });
}

}  // namespace

Task<Json> RoomEncryptor::encrypt(Room& room, QString type, Json content) {
    const Json settings = room.summary().encryption;
    if (settings["algorithm"].toString() != algorithm::kMegolm)
        throw Error("This room is encrypted in a way that Ostrel does not know");

    const RoomId id = room.id();
    // Held until the event is encrypted, so two sends to one room cannot plan and share at the
    // same time, while other rooms go on.
    const auto turn = co_await _turns[id].lock();
    const QList<UserId> readers = co_await readersOf(room);
    co_await _devices.refresh(readers);

    const qint64 now = _clock.now().toMSecsSinceEpoch();
    co_await share(
        id, co_await _keyring.run([id, readers, limits = RotationLimits::of(settings), now](Vault& vault) {
            return vault.outbound.plan(id, readers, vault.directory(), limits, now);
        }));
    co_return co_await _keyring.run([id, type, content](Vault& vault) {
        return vault.outbound.encrypt(id, vault.account.keys(), type, content);
    });
}

Task<> RoomEncryptor::share(RoomId room, SharePlan plan) {
    const QList<DeviceKeys> reached = co_await _messenger.connectTo(plan.recipients);
    if (!reached.isEmpty()) {
        // Recorded before sending, so if the send throws, the vault still knows that these devices
        // may have got the key. They become delivered only after it succeeds.
        co_await record(_keyring, room, reached, Share::offered);
        co_await _messenger.sendEncrypted(reached, key_event::kRoomKey, plan.roomKey);
        co_await record(_keyring, room, reached, Share::delivered);
    }

    // Keys that the plan lists as unreachable count as settled too. With recipients A, B and C, A
    // reached and B's key in unreachableKeys, only C is recorded and told.
    QSet<QString> settled = plan.unreachableKeys;
    for (const DeviceKeys& device : reached) settled.insert(device.curve25519);
    QList<DeviceKeys> unreachable = plan.recipients;
    unreachable.removeIf([&](const DeviceKeys& device) { return settled.contains(device.curve25519); });
    if (plan.refused.isEmpty() && unreachable.isEmpty()) co_return;

    co_await record(_keyring, room, plan.refused, Share::refused);
    co_await record(_keyring, room, unreachable, Share::unreachable);
    // The event does not wait for the notices, which go out on their own after the outcome is
    // recorded.
    runUnattended("Sending withheld notices", tellWithheld(room, plan.sessionId, plan.refused, unreachable));
}

Task<> RoomEncryptor::tellWithheld(RoomId room, QString sessionId, QList<DeviceKeys> refused,
                                   QList<DeviceKeys> unreachable) {
    Json messages;
    const auto tell = [&](const DeviceKeys& device, const QString& code) {
        auto notice = Json::object({{"algorithm", QString(algorithm::kMegolm)},
                                    {"sender_key", _keyring.own().curve25519},
                                    {"code", code}});
        // A missing Olm session concerns the device as a whole and not one room key, so that
        // notice names no room or session.
        if (code != withheld_code::kNoOlm) notice.set("room_id", room).set("session_id", sessionId);
        messages.setAt({device.user.toString(), device.id}, std::move(notice));
    };
    for (const DeviceKeys& device : refused)
        tell(device,
             device.mark == DeviceMark::blocked ? withheld_code::kBlocked : withheld_code::kUnverified);
    for (const DeviceKeys& device : unreachable) tell(device, withheld_code::kNoOlm);
    return _messenger.sendPlain(key_event::kWithheld, messages);
}

}  // namespace ostrel::matrix
