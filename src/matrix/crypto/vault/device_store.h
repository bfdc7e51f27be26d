#pragma once

#include <functional>

#include "matrix/crypto/key_directory.h"

namespace ostrel::matrix {

class Database;

/// Keeps the `KeyDirectory` on disk, and knows which of its entries are out of date.
class DeviceStore {
public:
    /// The users to ask for, each with the number of changes that the answer will account for.
    using Query = QHash<UserId, int>;

    DeviceStore(Database& database, DeviceKeys own);

    const KeyDirectory& directory() const { return _directory; }

    void markChanged(const UserId& user);
    void markAllChanged();
    void stopTracking(const UserId& user);
    /// The tracked users whose keys are out of date.
    QList<UserId> outdatedUsers() const;

    /// Tracks `users` from now on, and returns those whose keys have to be downloaded.
    Query beginQuery(const QList<UserId>& users);
    /// Returns the users about whom the answer says nothing; they stay out of date.
    QList<UserId> finishQuery(const Query& query, JsonView answer);

    /// Neither does anything unless the key is still the one that is known.
    void mark(const DeviceKeys& device, DeviceMark mark);
    void markIdentityVerified(const UserId& user, const QString& masterKey);

private:
    void change(const UserId& user, const std::function<void(UserKeys&)>& edit);
    void verifyVouchedIdentities();

    Database& _database;
    KeyDirectory _directory;
};

}  // namespace ostrel::matrix
