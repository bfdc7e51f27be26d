#pragma once

#include <optional>

#include "base/async.h"
#include "matrix/crypto/background_job.h"
#include "matrix/encryption.h"

namespace ostrel::matrix {

class Client;
class Keyring;
struct ExportedRoomKey;

/// The account's current key backup, as the server describes it.
struct BackupInfo {
    QString version;
    std::optional<qint64> keyCount;
    QString algorithm;
    Json authData;

    QString publicKey() const { return authData["public_key"].toString(); }
};

/// The online backup of room keys. Keys go only into a backup that is known to be the user's own, and a
/// backup is restored by itself once this device gets its key.
class KeyBackup : public QObject {
public:
    KeyBackup(Client& client, Keyring& keyring);

    /// Asks the server; none if there is no backup.
    Task<std::optional<BackupInfo>> fetchInfo();
    /// Whether this device holds a backup key, and it is not known to be that of an older backup.
    bool isKeyCached() const;
    /// Keeps `secret` as the backup key, unless the key of the current backup is held already.
    Task<> adoptKey(QString secret);

    static QString generateKey();
    /// Starts a new backup on the server for that key, which this device then holds.
    Task<> create(QString secret);
    /// Uploads every key that the backup lacks; does nothing without a trusted backup.
    Task<> upload();
    /// How far the downloads of backups have come.
    struct RestoreMark {
        QString restoredBackup;
        int downloadedKeys = 0;
    };
    /// Taken before a restore hands over the backup key, since a download in the background may begin with
    /// it and get the keys first.
    RestoreMark mark() const;
    /// Downloads all keys of the backup, unless a download since `since` has done so, and returns how many
    /// keys downloads have added since then.
    Task<int> restore(RestoreMark since);
    /// Whether the backup could add anything to what is known of this key.
    Task<bool> restoreKey(RoomKeyId id);

    /// Catches up in the background with whatever has become due.
    void maintain() { _upkeep.request(); }
    /// The backup may have been replaced.
    void invalidate() { _isInfoCurrent = false; }

private:
    Task<> catchUp();
    Task<std::optional<BackupInfo>> info();
    Task<bool> uploadBatch(BackupInfo backup);
    Task<> download(BackupInfo backup);
    Task<int> import(QList<ExportedRoomKey> keys);

    QByteArray privateKey() const;
    bool canOpen(const BackupInfo& backup) const;
    bool isTrusted(const BackupInfo& backup) const;

    Client& _client;
    Keyring& _keyring;
    std::optional<BackupInfo> _info;
    bool _isInfoCurrent = false;
    AsyncMutex _uploading;
    AsyncMutex _restoring;
    int _downloadedKeys = 0;
    BackgroundJob _upkeep;
};

}  // namespace ostrel::matrix
