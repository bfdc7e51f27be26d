#pragma once

#include <memory>
#include <optional>
#include <variant>

#include <QByteArray>
#include <QObject>

#include "base/task.h"
#include "matrix/event.h"

namespace ostrel::matrix {

class Database;
class Room;
struct SyncUpdate;

/// Names a Megolm session.
struct RoomKeyId {
    RoomId roomId;
    QString sessionId;

    bool operator==(const RoomKeyId&) const = default;
};

struct Plaintext {
    QString type;
    Json content;
    EncryptionInfo info;
};

struct DecryptionFailure {
    QString reason;
    /// The key is missing or starts too late, so asking for it can help.
    bool canRequestKey = false;
};

using DecryptionResult = std::variant<Plaintext, DecryptionFailure>;

/// The half of end-to-end encryption that lives on the store's worker. Every call is made there, inside a
/// transaction of the account's database, so what it writes commits together with the sync token or not at
/// all.
class Decryptor {
public:
    struct Received {
        /// What the application should see, decrypted.
        QList<ToDeviceEvent> events;
        /// Room keys that arrived; stored events that waited for them are decrypted in the same transaction.
        QList<RoomKeyId> newKeys;
    };

    virtual ~Decryptor() = default;

    /// Takes in "to_device", "device_lists" and the key counts of a sync response, before any room event of
    /// it. A first sync (also one that starts over) reports no device-list changes: any list may be out of
    /// date.
    virtual Received receiveSync(Database& database, JsonView response, bool isFirstSync) = 0;
    /// `event` is an "m.room.encrypted" as it came from the server. The same event may be offered again.
    virtual DecryptionResult decrypt(Database& database, const Event& event) = 0;
    /// A transaction failed: whatever is cached in memory may be ahead of the database.
    virtual void rolledBack() = 0;
};

struct EncryptedAttachment {
    QByteArray ciphertext;
    /// The protocol's "file" object, without its "url".
    Json file;
};

/// Plain functions, because they run in the background and may outlive the client.
struct AttachmentCipher {
    EncryptedAttachment (*encrypt)(const QByteArray& plaintext);
    /// Throws when the hash does not match.
    QByteArray (*decrypt)(const QByteArray& ciphertext, JsonView file);
};

/// End-to-end encryption as the sync, send and media paths see it. It lives as long as its client, keeps its
/// tables in the client's database (`Store::transact`), and reports keys that arrive outside a sync to
/// `History::retryDecryption`.
class Encryption : public QObject {
public:
    /// A session has begun or been restored; the client's ids are set, and no sync has started. Must not wait
    /// for the network. A `StoreError` fails the session, so that no sync drops its keys; after any other
    /// failure it runs without encryption.
    virtual Task<std::shared_ptr<Decryptor>> start() = 0;
    /// The session has ended. Unless that is a soft logout, every table is emptied next.
    virtual void stop() = 0;
    /// A sync has been committed and the rooms reflect it; the application hears of it next.
    virtual void syncCommitted(const SyncUpdate& update) = 0;

    /// The content of the "m.room.encrypted" event that carries this event into `room`, once its key has been
    /// shared. The caller adds the cleartext "m.relates_to". Transient failures are retried by the caller.
    virtual Task<Json> encrypt(Room& room, QString type, Json content) = 0;

    virtual AttachmentCipher attachmentCipher() const = 0;
};

}  // namespace ostrel::matrix
