/*
 * Holds the key directory in memory and mirrors it in a table; once loaded, it is edited through
 * `change`, which writes the row and then the entry. A download runs from `beginQuery` to
 * `finishQuery`: the first notes how many changes were pending, and the second subtracts just that
 * number. A change reported in between therefore leaves the user out of date.
 */
#include "matrix/crypto/vault/device_store.h"

#include "matrix/store/database.h"

namespace ostrel::matrix {

DeviceStore::DeviceStore(Database& database, DeviceKeys own)
    : _database(database), _directory{.own = std::move(own)} {
    for (auto rows = _database.query("SELECT user_id, keys FROM crypto_users"); rows.next();) {
        const UserId user(rows.text(0));
        _directory.users.insert(user, UserKeys::fromJson(user, rows.json(1)));
    }
    // So that the server cannot show this device to itself with other keys.
    change(_directory.own.user,
           [this](UserKeys& keys) { keys.pinnedKeys[_directory.own.id] = _directory.own.ed25519; });
    // The returned query is not needed: a user who is not current stays in `outdatedUsers` until
    // an answer comes.
    beginQuery({_directory.own.user});
}

void DeviceStore::markChanged(const UserId& user) {
    if (_directory.keysOf(user).isTracked) change(user, [](UserKeys& keys) { ++keys.pendingChanges; });
}

void DeviceStore::markAllChanged() {
    // `keys` returns a list of its own, so `change` may insert into the map during the loop.
    for (const UserId& user : _directory.users.keys()) markChanged(user);
}

void DeviceStore::stopTracking(const UserId& user) {
    // The count of changes stays as it is. Changes go uncounted from here on, which is why
    // `beginQuery` adds one when tracking resumes.
    if (user != _directory.own.user) change(user, [](UserKeys& keys) { keys.isTracked = false; });
}

QList<UserId> DeviceStore::outdatedUsers() const {
    QList<UserId> outdated;
    for (const auto& [user, keys] : _directory.users.asKeyValueRange()) {
        // `isCurrent` is also false for untracked users, so tracking has to be tested separately.
        if (keys.isTracked && !keys.isCurrent()) outdated.append(user);
    }
    return outdated;
}

DeviceStore::Query DeviceStore::beginQuery(const QList<UserId>& users) {
    Query query;
    for (const UserId& user : users) {
        if (_directory.keysOf(user).isCurrent()) continue;
        change(user, [](UserKeys& keys) {
            // `exchange` returns the old value, so only a newly tracked user gains a change: from
            // 0 to 1, which makes the first download due.
            if (!std::exchange(keys.isTracked, true)) ++keys.pendingChanges;
        });
        query.insert(user, _directory.keysOf(user).pendingChanges);
    }
    return query;
}

QList<UserId> DeviceStore::finishQuery(const Query& query, JsonView answer) {
    QList<UserId> unanswered;
    for (const auto& [user, changes] : query.asKeyValueRange()) {
        if (!answer["device_keys"][user.toString()].isObject()) {
            unanswered.append(user);
            continue;
        }
        change(user, [&](UserKeys& keys) {
            keys.merge(user, answer, _directory.own.user);
            // With 2 changes at the start and a third during the download, 3 - 2 leaves 1 and the
            // user stays out of date. Two overlapping queries may account for the same change, and
            // the lower bound keeps the count from falling below 0.
            keys.pendingChanges = std::max(0, keys.pendingChanges - changes);
        });
    }
    // This waits until all users are merged, as the own identity and those it vouches for may come
    // in one answer.
    verifyVouchedIdentities();
    return unanswered;
}

void DeviceStore::mark(const DeviceKeys& device, DeviceMark mark) {
    change(device.user, [&](UserKeys& keys) {
        const auto known = keys.devices.find(device.id);
        if (known != keys.devices.end() && known->ed25519 == device.ed25519) known->mark = mark;
    });
}

void DeviceStore::markIdentityVerified(const UserId& user, const QString& masterKey) {
    // A user without an identity has an empty master key, which an empty argument would match.
    if (masterKey.isEmpty() || _directory.keysOf(user).identity.masterKey != masterKey) return;
    change(user, [&](UserKeys& keys) { keys.verifiedMasterKey = masterKey; });
    verifyVouchedIdentities();
}

void DeviceStore::change(const UserId& user, const std::function<void(UserKeys&)>& edit) {
    // The edit works on a copy, so that an edit without effect can be told apart and costs no
    // write.
    UserKeys keys = _directory.keysOf(user);
    edit(keys);
    if (keys == _directory.keysOf(user)) return;
    _database.execute("REPLACE INTO crypto_users VALUES (?, ?)", user, keys.toJson());
    _directory.users.insert(user, keys);
}

void DeviceStore::verifyVouchedIdentities() {
    if (!_directory.ownKeys().isIdentityVerified()) return;
    const QString userSigningKey = _directory.ownKeys().identity.userSigningKey;
    // `change` inserts into the directory, so the loop runs over a copy.
    const auto users = _directory.users;
    for (const auto& [user, known] : users.asKeyValueRange()) {
        // Of the own keys that have signed, only the present user-signing key counts.
        if (known.isIdentityVerified() || !known.identity.vouchedForBy.contains(userSigningKey)) continue;
        change(user, [](UserKeys& keys) { keys.verifiedMasterKey = keys.identity.masterKey; });
    }
}

}  // namespace ostrel::matrix
