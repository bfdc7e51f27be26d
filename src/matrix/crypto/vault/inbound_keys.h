#pragma once

#include <map>
#include <optional>

#include "matrix/crypto/formats/exported_room_key.h"
#include "matrix/crypto/formats/olm.h"
#include "matrix/encryption.h"

namespace ostrel::matrix {

class Database;
struct KeyDirectory;

/// Who a room key belongs to.
struct KeyOwner {
    /// Empty unless the key came straight from its owner; the device's keys are then only a claim.
    UserId user;
    QString curve25519;
    QString ed25519;
};

/// The Megolm sessions with which room events are read.
class InboundKeys {
public:
    enum class Source { forwarded, backup };

    InboundKeys(Database& database, QByteArray storeKey)
        : _database(database), _storeKey(std::move(storeKey)) {}

    /// Both return whether the key adds to what was known. One that is malformed or contradicts it does not.
    bool add(const RoomKeyId& id, const QString& sessionKey, const KeyOwner& owner);
    bool import(const ExportedRoomKey& key, Source source);

    bool contains(const RoomKeyId& id) { return find(id) != nullptr; }
    std::optional<ExportedRoomKey> exportKey(const RoomKeyId& id);
    DecryptionResult decrypt(const Event& event, const KeyDirectory& directory);

    /// Keeps a sender's word on why a key will not come, to show in the place of that sender's messages.
    void noteWithheld(const RoomKeyId& id, const UserId& sender, const QString& code);

    /// Notes that the own other devices are being asked for the key, and returns the id of that request.
    QString expect(const RoomKeyId& id);
    /// Empty unless a request for the key is open.
    QString requestId(const RoomKeyId& id) const;
    void closeRequest(const RoomKeyId& id);

    QList<ExportedRoomKey> dueForBackup(int limit);
    /// Leaves out a key that has been improved since it was exported.
    void markBackedUp(const QList<ExportedRoomKey>& keys);
    void markAllDueForBackup();

private:
    struct Entry {
        olm::InboundGroupSession session;
        KeyOwner owner;
        /// Its row, which stays the same when the key is improved.
        qint64 number = 0;
    };

    Entry* find(const RoomKeyId& id);
    bool merge(const RoomKeyId& id, Entry offered, bool isBackedUp);
    bool isReplay(const Entry& entry, std::uint32_t messageIndex, const EventId& event);
    DecryptionFailure missingKey(const RoomKeyId& id, const UserId& sender) const;

    Database& _database;
    QByteArray _storeKey;
    std::map<std::pair<RoomId, QString>, Entry> _cache;
};

}  // namespace ostrel::matrix
