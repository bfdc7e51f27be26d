#pragma once

#include <optional>

#include "matrix/event.h"
#include "matrix/media/attachment.h"
#include "matrix/store/database.h"

namespace ostrel::matrix {

/// An own message that no sync has brought back yet.
struct OutgoingMessage {
    RoomId roomId;
    QString transactionId;
    QString type;
    Json content;
    qint64 createdAt = 0;
    SendStatus status = SendStatus::sending;
    /// Once the server has accepted it.
    EventId eventId;
    /// The file that is still to be uploaded; its extra content is already part of `content`.
    std::optional<OutgoingFile> file;
};

/// The stored messages of all outboxes. Used on the worker.
class OutboxStore {
public:
    explicit OutboxStore(Database& database) : _database(database) {}

    /// In the order in which they were written, their files without the bytes.
    QList<OutgoingMessage> all() const;
    std::optional<QByteArray> fileBytes(const RoomId& room, const QString& transactionId) const;

    /// Adds the message or updates it in its place. A file is written when its bytes are given.
    void save(const OutgoingMessage& message);
    void markFailed(const RoomId& room, const QString& transactionId);
    void markSent(const RoomId& room, const QString& transactionId, const EventId& id);
    void remove(const RoomId& room, const QString& transactionId);
    void removeAll(const RoomId& room);

    /// Removes the message that `event` is the server's copy of, and returns its transaction id.
    std::optional<QString> takeDelivered(const Event& event);
    /// Removes the messages that the server had accepted before the sync from `since` was requested. That
    /// sync or an earlier one has covered them, even if they fell into a gap. They come with their ids only.
    QList<OutgoingMessage> takeOvertaken(const QString& since);

private:
    Database& _database;
};

}  // namespace ostrel::matrix
