#pragma once

#include <optional>

#include <QHash>
#include <QUrl>

#include "matrix/store/database.h"

namespace ostrel::matrix {

struct Session {
    QUrl homeserver;
    UserId userId;
    QString deviceId;
    /// Empty after a soft logout.
    QString accessToken;

    bool isSameDevice(const Session& other) const {
        return homeserver == other.homeserver && userId == other.userId && deviceId == other.deviceId;
    }
};

/// Where the sync stands.
struct SyncPosition {
    /// Empty when the next sync is a first one.
    QString token;
    bool hasSynced = false;
    /// Stored history is out of date, and the sync is to start over when that is safe.
    bool restartDue = false;
};

/// What the store holds about the account as a whole. Used on the worker.
class SessionStore {
public:
    explicit SessionStore(Database& database) : _database(database) {}

    /// Without the access token.
    std::optional<Session> device() const;
    /// Empty after a soft logout.
    QString accessToken(const QByteArray& storeKey) const;
    /// The same, still sealed with the store's key: empty after a soft logout.
    QByteArray sealedAccessToken() const;
    /// Keeps the sync's position, so the store must be empty or of the same device.
    void save(const Session& session, const QByteArray& storeKey);
    void dropAccessToken();

    SyncPosition syncPosition() const;
    void setSyncPosition(const SyncPosition& position);

    QHash<QString, Json> accountData() const;
    Json accountData(const QString& type) const;
    void setAccountData(const QString& type, JsonView content);

private:
    Database& _database;
};

}  // namespace ostrel::matrix
