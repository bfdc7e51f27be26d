#pragma once

#include <memory>
#include <optional>

#include <QHash>
#include <QObject>

#include "base/task.h"
#include "matrix/media/attachment.h"
#include "matrix/pause.h"
#include "matrix/timeline/relations.h"

namespace ostrel::matrix {

class Encryption;
class Room;
class Store;
struct OutgoingMessage;

struct SendOptions {
    Relations relations;
    /// Generated when empty. Sending again under the id of a message that still waits retries that message.
    QString transactionId;
};

/// The id that the server gave a message; none when it was discarded, or given up after transient failures.
using SendResult = std::optional<EventId>;

/// A new id that no other message of this device has.
QString newTransactionId();

/// The client's encryption; fails when it has none, since `room` is encrypted.
Encryption& requireEncryption(const Room& room);

/// What to put on the wire for an event in `room`.
struct WireEvent {
    QString type;
    Json content;
};

/// The event as it is, or encrypted if the room is. Fails rather than let plaintext into an encrypted room.
Task<WireEvent> prepareForWire(Room& room, QString type, Json content);

/// The messages of one room that are on their way. Each shows at once as a local echo, is stored, and is sent
/// in its turn, always under the same transaction id, so it arrives once however often it is tried.
///
/// Outages and rate limits are retried for a minute; then the message stays as failed and its task yields no
/// id. A refusal leaves it failed too, and is thrown. Sending goes on when the caller is gone, and after a
/// restart.
class Outbox : public QObject {
    Q_OBJECT

public:
    explicit Outbox(Room& room);
    ~Outbox() override;

    Task<SendResult> send(QString type, Json content, SendOptions options = {});
    /// Sends an "m.room.message".
    Task<SendResult> sendMessage(Json content, SendOptions options = {});
    /// A reaction is taken back with `RoomActions::redact`.
    Task<SendResult> react(const EventId& target, const QString& key);
    /// Uploads the file, a picture with its size and a thumbnail, encrypted if the room is, and sends it.
    Task<SendResult> sendFile(OutgoingFile file, SendOptions options = {});

    /// Sends a failed message again.
    Task<SendResult> retry(QString transactionId);
    /// Drops a message that is not sent yet. One whose request is already under way may arrive all the same.
    Task<> discard(QString transactionId);

    /// Oldest first.
    QList<EventPtr> echoes() const;
    /// The id that the server gave the message whose echo had the id `id`; any other id as it is.
    EventId serverIdOf(const EventId& id) const;
    /// The bytes of a file that is not uploaded yet; none for any other message.
    Task<std::optional<QByteArray>> pendingFile(QString transactionId);

    /// Takes over a message from before the restart.
    void restore(OutgoingMessage message);
    /// Drops the echo of a message that the sync has brought.
    void markDelivered(const QString& transactionId, const EventId& id);

signals:
    /// A message was added, or its status or content has changed.
    void echoChanged(const ostrel::matrix::EventPtr& echo);
    void echoRemoved(const QString& transactionId);
    void uploadProgress(const QString& transactionId, qint64 sent, qint64 total);

private:
    struct Entry;
    using EntryPtr = std::shared_ptr<Entry>;

    Task<SendResult> enqueue(OutgoingMessage message);
    Task<SendResult> start(EntryPtr entry);
    Detached resume(EntryPtr entry);
    /// Yields the failure, if any.
    Task<std::exception_ptr> save(OutgoingMessage message);
    Detached forgetStored(QString transactionId);
    Detached drain();
    Task<> deliver(EntryPtr entry);
    Task<> attempt(EntryPtr entry);
    Task<> upload(EntryPtr entry);
    Task<> markSent(EntryPtr entry, EventId id);
    Detached markFailed(EntryPtr entry, std::exception_ptr failure);

    EntryPtr find(const QString& transactionId) const;
    Json withAssignedIds(Json content) const;
    void show(Entry& entry, UploadStage stage = UploadStage::none);
    void remove(EntryPtr entry, SendResult result);
    Store& store() const;

    Room& _room;
    QList<EntryPtr> _entries;
    /// The ids that sent messages got, for those that were related to them while they were only echoes.
    QHash<QString, EventId> _assignedIds;
    bool _draining = false;
    /// When the present run of transient failures began. Messages behind a failing one share its minute.
    std::optional<Duration> _failingSince;
    /// The end of the pause that a rate limit asked for.
    Duration _notBefore{};
    Pause _pause;
};

}  // namespace ostrel::matrix
