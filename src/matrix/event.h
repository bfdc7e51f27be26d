#pragma once

#include <memory>
#include <optional>

#include <QDateTime>
#include <QList>
#include <QString>

#include "base/json.h"
#include "matrix/event_types.h"
#include "matrix/ids.h"

namespace ostrel::matrix {

enum class SendStatus {
    failed,   ///< Given up; `Outbox::retry` and `Outbox::discard` apply.
    sending,  ///< Queued or on its way.
    sent,     ///< Accepted by the server, but not yet seen in a sync.
    synced,   ///< The server's own copy.
};

/// What the local echo of a file is waiting for.
enum class UploadStage { none, encrypting, uploading };

/// How far an encrypted message can be attributed to its sender. Stored by value, so the order is fixed.
enum class SenderTrust {
    unknown,  ///< The key does not prove the sender: it was forwarded or restored, or the device is unknown.
    unverified,  ///< From a device of the sender that has not been verified.
    verified,
};

/// Where a decrypted event came from.
struct EncryptionInfo {
    QString senderDeviceId;  ///< Empty when the device is not known.
    QString senderKey;       ///< The device's Curve25519 key.
    SenderTrust trust = SenderTrust::unknown;

    bool operator==(const EncryptionInfo&) const = default;
};

/// One event of a room. Events are shared and immutable (`EventPtr`): a redaction, a late decryption or a new
/// send status makes a new one, so comparing pointers tells whether anything has changed.
///
/// A decrypted event has the type and content of its plaintext. One that could not be decrypted keeps the
/// type "m.room.encrypted" and its content, with "msgtype" "m.bad.encrypted", the reason as "body" and
/// "can_request_session" added.
struct Event {
    /// For a local echo the transaction id, until the server has assigned an id.
    EventId id;
    RoomId roomId;
    UserId sender;
    QString type;
    std::optional<QString> stateKey;
    qint64 originServerTs = 0;
    Json content = Json::object();
    Json unsignedData;
    /// The event that an "m.room.redaction" removes.
    EventId redacts;

    SendStatus status = SendStatus::synced;
    UploadStage uploadStage = UploadStage::none;
    /// The content as it travelled, if that was encrypted.
    std::optional<Json> encryptedContent;
    /// Present once the event has been decrypted.
    std::optional<EncryptionInfo> encryption;
    /// Orders the stored events of a room, oldest lowest; 0 for an event that is not part of the stored
    /// timeline.
    qint64 position = 0;

    /// Reads the client-server form. None unless "type" and "sender" are texts and "content" is an object.
    static std::optional<Event> fromJson(Json json, RoomId roomId);
    /// The same, with the content and the unsigned data moved out of `json`; the rest of it stays there.
    static std::optional<Event> takenFrom(Json& json, RoomId roomId);
    /// The same, with the content and the unsigned data copied: the event shares no memory with `json`.
    static std::optional<Event> copiedFrom(JsonView json, RoomId roomId);
    /// The client-server form, with the decrypted type and content.
    Json toJson() const;
    /// A copy that shares no memory with this event, for one that is kept long after those that came with it
    /// are gone.
    Event detached() const;

    QDateTime time() const { return QDateTime::fromMSecsSinceEpoch(originServerTs); }
    /// Shared by an own message's local echo and its server copy; empty for everything else.
    QString transactionId() const;
    bool isState() const { return stateKey.has_value(); }
    /// The content of the state event that this one replaced, if the server says.
    JsonView previousContent() const;

    bool isRedacted() const;
    /// The redaction event; absent unless `isRedacted`.
    JsonView redactedBecause() const;
    bool isUndecryptable() const;

    /// "m.sticker" for a sticker, else the content's "msgtype", else "m.text".
    QString messageType() const;
    /// The content's "body" as it stands. See "matrix/timeline/message_body.h" for readable forms.
    QString body() const;

    /// "rel_type" of "m.relates_to"; empty when there is none.
    QString relationType() const;
    /// "event_id" of "m.relates_to"; empty when there is none.
    EventId relatesTo() const;
    /// The event that this one replies to; empty when there is none.
    EventId inReplyTo() const;
};

using EventPtr = std::shared_ptr<const Event>;

/// A message to this device, outside any room.
struct ToDeviceEvent {
    UserId sender;
    QString type;
    Json content;
    /// Present only when the event came Olm-encrypted; names the device that it provably came from.
    std::optional<EncryptionInfo> encryption;
};

}  // namespace ostrel::matrix
