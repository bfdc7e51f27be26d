#pragma once

#include <functional>

#include <QObject>
#include <QSet>

#include "base/provider.h"
#include "base/task.h"
#include "matrix/forward.h"
#include "matrix/ids.h"

// Messages are encrypted only for devices whose keys are known. This keeps those of every member of the
// user's encrypted rooms known, in the background.

namespace ostrel {

class AccountsController;

using UserIds = QSet<matrix::UserId>;

/// Both leave out the own user.
UserIds untrackedUsers(const UserIds& users, const matrix::KeyDirectory& directory);
UserIds usersWithoutDevices(const UserIds& users, const matrix::KeyDirectory& directory);

/// Who joined, or was invited to, an encrypted room in this sync.
UserIds joinedOrInvitedMembers(const matrix::SyncUpdate& update,
                               const std::function<bool(const matrix::RoomId&)>& isEncrypted);

/// Downloads the keys of those of `users` who are not tracked yet, and returns them. A failure is only
/// logged.
Task<UserIds> repairDeviceTracking(matrix::Client& client, UserIds users);
/// The same for the stored members of all encrypted rooms. Returns whether nothing is left to do.
Task<bool> repairAllEncryptedRooms(matrix::Client& client);
/// The same for all members of one room. Returns those who have no device even so.
Task<UserIds> repairRoomDeviceTracking(matrix::Room& room);

/// The bots of the bridges that serve `room`.
UserIds bridgeBotsOf(const matrix::Room& room);
/// Whether `user` is one of `bots`, or a puppet of one: "@whatsapp_1:host" of "@whatsappbot:host".
bool isBridgeAccount(const matrix::UserId& user, const UserIds& bots);

/// Repairs the tracking of every account: all rooms after a session's first sync in this run, newcomers after
/// each.
class DeviceTracking : public QObject {
public:
    explicit DeviceTracking(AccountsController& accounts);
};

extern const Provider<DeviceTracking> deviceTrackingProvider;

}  // namespace ostrel
