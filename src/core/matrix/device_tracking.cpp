/*
 * Looks for users in encrypted rooms whom the key directory does not track and has `Crypto`
 * refresh their devices. `DeviceTracking` sets a `Tracker` on each client, which gathers members
 * from sync updates and acts when a sync finishes: first a pass over all encrypted rooms, repeated
 * until it succeeds once in the session, then just the gathered users. `repairRoomDeviceTracking`
 * does this for a single room and returns the members still without devices. The functions at the
 * end tell bridge accounts by their user IDs.
 */
#include "core/matrix/device_tracking.h"

#include "core/matrix/accounts.h"
#include "matrix/client.h"
#include "matrix/crypto/crypto.h"
#include "matrix/log.h"
#include "matrix/rooms/room.h"
#include "matrix/rooms/room_members.h"
#include "matrix/rooms/rooms.h"
#include "matrix/sync/sync_loop.h"

namespace ostrel {
namespace {

using matrix::Client;
using matrix::Crypto;
using matrix::matrixLog;
using matrix::Membership;
using matrix::RoomId;
using matrix::UserId;

bool isJoinedAndEncrypted(const matrix::Room& room) {
    return room.isEncrypted() && room.membership() == Membership::join;
}

UserIds idsOf(const QList<matrix::Member>& members) {
    UserIds ids;
    for (const matrix::Member& member : members) ids.insert(member.id);
    return ids;
}

bool isPuppetOf(const UserId& user, const UserId& bot) {
    const QString name = bot.localpart();
    if (!bot.isValid() || !user.isValid() || !name.endsWith("bot") || name == "bot") return false;
    // The bot `@examplebot:host` gives the prefix `example_`, so `@example_42:host` is its puppet,
    // while `@example_:host` and `@example_42:other` are not. A bot called just `bot` is refused
    // above, since its prefix would be a bare `_`.
    const QString prefix = name.chopped(3) + u'_';
    return user.serverName() == bot.serverName() && user.localpart().startsWith(prefix) &&
           user.localpart() != prefix;
}

/// Follows the syncs of one client.
class Tracker : public QObject {
public:
    Tracker(Client& client, QObject* parent) : QObject(parent), _client(client) {
        connect(&client, &Client::loginStateChanged, this, [this] {
            // Lets a start pass that is still waiting notice that the login state changed under
            // it; its result then does not count for the new session.
            ++_session;
            _startPassDone = false;
            _pending.clear();
        });
        connect(&client.sync(), &matrix::SyncLoop::updated, this,
                [this](const matrix::SyncUpdatePtr& update) {
                    // A room that the client does not know counts as unencrypted, and its members
                    // are left out.
                    _pending += joinedOrInvitedMembers(*update, [this](const RoomId& id) {
                        const matrix::Room* room = _client.room(id);
                        return room && room->isEncrypted();
                    });
                });
        connect(&client.sync(), &matrix::SyncLoop::statusChanged, this,
                [this](const matrix::SyncStatus& status) {
                    if (status.phase == matrix::SyncPhase::finished) repair();
                });
    }

private:
    Detached repair() {
        // A sync that finishes during a repair starts no second one. The users it gathered stay in
        // `_pending`, for the running repair if that has not taken them yet, or for the next
        // finished sync.
        if (std::exchange(_running, true)) co_return;
        const Finally done(this, [this] { _running = false; });

        if (const int session = _session; !_startPassDone) {
            const bool succeeded = co_await repairAllEncryptedRooms(_client);
            // After a failure or a change of session the flag stays false, and the next finished
            // sync goes through all rooms again.
            _startPassDone = succeeded && session == _session;
        }
        // The set is emptied before the wait, so users who are gathered during it are kept for the
        // next round.
        if (!_pending.isEmpty()) co_await repairDeviceTracking(_client, std::exchange(_pending, {}));
    }

    Client& _client;
    UserIds _pending;
    int _session = 0;
    bool _startPassDone = false;
    bool _running = false;
};

}  // namespace

UserIds untrackedUsers(const UserIds& users, const matrix::KeyDirectory& directory) {
    UserIds result = users;
    result.removeIf(
        [&](const UserId& user) { return user == directory.own.user || directory.isTracked(user); });
    return result;
}

// Asks for more than `untrackedUsers` does: a user can be tracked and still have no known device.
// The own user is left out in both.
UserIds usersWithoutDevices(const UserIds& users, const matrix::KeyDirectory& directory) {
    UserIds result = users;
    result.removeIf([&](const UserId& user) {
        return user == directory.own.user || !directory.keysOf(user).devices.isEmpty();
    });
    return result;
}

UserIds joinedOrInvitedMembers(const matrix::SyncUpdate& update,
                               const std::function<bool(const RoomId&)>& isEncrypted) {
    UserIds users;
    for (const matrix::RoomUpdate& room : update.rooms) {
        if (room.membership() != Membership::join || !isEncrypted(room.roomId)) continue;
        for (const matrix::EventPtr& event : room.state) {
            // The state key names the member; the sender of an invite is the one who invites.
            if (event->type != matrix::event_type::kMember || !event->stateKey) continue;
            const std::string_view membership = event->content["membership"].utf8();
            if (membership == "join" || membership == "invite") users.insert(UserId(*event->stateKey));
        }
    }
    return users;
}

// Returns who was untracked before the refresh, not who still is. A failed refresh is logged and
// not thrown, so a caller who needs the outcome must ask the directory again.
Task<UserIds> repairDeviceTracking(Client& client, UserIds users) {
    Crypto* crypto = Crypto::of(client);
    if (!crypto) co_return {};
    const UserIds missing = untrackedUsers(users, crypto->directory());
    try {
        if (!missing.isEmpty()) co_await crypto->refreshDevices(missing.values());
    } catch (const std::exception& error) {
        qCWarning(matrixLog, "[Ostrel] device tracking repair failed (%s)", error.what());
    }
    co_return missing;
}

Task<bool> repairAllEncryptedRooms(Client& client) {
    // Without encryption there is nothing to repair; true keeps the `Tracker` from repeating the
    // pass.
    if (!Crypto::of(client)) co_return true;
    // IDs are kept instead of pointers, because a room may disappear while the loop waits for the
    // members of another. Each is looked up again when its turn comes.
    QList<RoomId> rooms;
    for (const matrix::Room* room : client.rooms().all()) {
        if (isJoinedAndEncrypted(*room)) rooms.append(room->id());
    }

    UserIds users;
    bool hasReadAll = true;
    for (const RoomId& id : std::as_const(rooms)) {
        if (!client.isLoggedIn()) co_return false;
        try {
            if (const matrix::Room* room = client.room(id)) users += idsOf(co_await room->members().stored());
        } catch (const std::exception& error) {
            // One unreadable room does not stop the others, but it makes the pass fail, so that it
            // is tried again.
            hasReadAll = false;
            qCWarning(matrixLog, "[Ostrel] reading members of %s failed (%s)", qUtf8Printable(id.toString()),
                      error.what());
        }
    }
    co_await repairDeviceTracking(client, users);
    // Fetched anew, as the crypto object may have changed during the waits. Success needs every
    // room read and nobody left untracked.
    const Crypto* crypto = Crypto::of(client);
    co_return hasReadAll&& crypto&& untrackedUsers(users, crypto->directory()).isEmpty();
}

// An empty result has several meanings: every other member has a device, the room is not joined or
// not encrypted, encryption is missing, or the work failed.
Task<UserIds> repairRoomDeviceTracking(matrix::Room& room) {
    if (!isJoinedAndEncrypted(room)) co_return {};
    try {
        co_await room.load();
        const UserIds members = idsOf(co_await room.members().fetchAll());
        co_await repairDeviceTracking(room.client(), members);
        if (const Crypto* crypto = Crypto::of(room.client()))
            co_return usersWithoutDevices(members, crypto->directory());
    } catch (const std::exception& error) {
        qCWarning(matrixLog, "[Ostrel] room device repair failed (%s)", error.what());
    }
    co_return {};
}

UserIds bridgeBotsOf(const matrix::Room& room) {
    UserIds bots;
    // Both event types are read alike, and the set merges a bot that is named by each.
    for (const matrix::EventPtr& bridge : room.states("m.bridge") + room.states("uk.half-shot.bridge")) {
        const UserId bot(bridge->content["bridgebot"].toString());
        if (!bot.isEmpty()) bots.insert(bot);
    }
    return bots;
}

// True for a bot itself and for its puppets; with no bots it is false for everyone.
bool isBridgeAccount(const UserId& user, const UserIds& bots) {
    return std::ranges::any_of(bots, [&](const UserId& bot) { return user == bot || isPuppetOf(user, bot); });
}

DeviceTracking::DeviceTracking(AccountsController& accounts) {
    // The trackers are children of this object and are deleted with it.
    accounts.forEachClient(this, [this](Client& client) { new Tracker(client, this); });
}

const Provider<DeviceTracking> deviceTrackingProvider([](ProviderScope& scope) {
    return std::make_unique<DeviceTracking>(scope.get(accountsProvider));
});

}  // namespace ostrel
