/*
 * Keeps outgoing messages in `outbox` and their files in `outbox_files`, joined by the message's
 * `sequence`. `save` inserts a message or resets it for another try, after which `markFailed` or
 * `markSent` records the outcome. A sent message stays until `takeDelivered` matches it with an
 * event, `takeOvertaken` finds its sync token outdated, or it is removed outright.
 */
#include "matrix/store/outbox_store.h"

namespace ostrel::matrix {

QList<OutgoingMessage> OutboxStore::all() const {
    QList<OutgoingMessage> messages;
    // The left join keeps messages without a file, whose file columns are then null.
    auto rows = _database.query(R"(
        SELECT room_id, transaction_id, type, content, created_at, failed, event_id, name, mime_type, shrink_to
        FROM outbox LEFT JOIN outbox_files ON message = sequence ORDER BY sequence)");
    while (rows.next()) {
        OutgoingMessage message{.roomId = RoomId(rows.text(0)),
                                .transactionId = rows.text(1),
                                .type = rows.text(2),
                                .content = rows.json(3),
                                .createdAt = rows.integer(4),
                                .eventId = EventId(rows.text(6))};
        if (rows.integer(5) != 0) message.status = SendStatus::failed;
        // An event id outweighs the failed mark: a row with `failed` = 1 and an event id is
        // reported as sent.
        if (!message.eventId.isEmpty()) message.status = SendStatus::sent;
        if (!rows.isNull(7)) {
            message.file = OutgoingFile{.name = rows.text(7), .mimeType = rows.text(8)};
            if (!rows.isNull(9)) message.file->shrinkTo = int(rows.integer(9));
        }
        messages.append(std::move(message));
    }
    return messages;
}

std::optional<QByteArray> OutboxStore::fileBytes(const RoomId& room, const QString& transactionId) const {
    auto row = _database.query(R"(SELECT bytes FROM outbox JOIN outbox_files ON message = sequence
                                  WHERE room_id = ? AND transaction_id = ?)",
                               room, transactionId);
    // None both for an unknown message and for one without a stored file.
    return row.next() ? std::optional(row.bytes(0)) : std::nullopt;
}

void OutboxStore::save(const OutgoingMessage& message) {
    // `RETURNING` gives the row's `sequence` whether it was inserted or already there. An update
    // keeps the old sequence, and with it the place in `all`, and clears the failed mark; type and
    // creation time stay as first written.
    const qint64 sequence = [&] {
        auto row = _database.query(R"(
            INSERT INTO outbox (room_id, transaction_id, type, content, created_at) VALUES (?, ?, ?, ?, ?)
            ON CONFLICT DO UPDATE SET content = excluded.content, failed = 0
            RETURNING sequence)",
                                   message.roomId, message.transactionId, message.type, message.content,
                                   message.createdAt);
        row.next();
        return row.integer(0);
    }();

    if (!message.file) {
        // A message saved without a file drops the stored one.
        _database.execute("DELETE FROM outbox_files WHERE message = ?", sequence);
    } else if (const OutgoingFile& file = *message.file; !file.bytes.isNull()) {
        // Null bytes leave the stored file alone, so a message from `all`, which comes without
        // them, can be saved again without losing its file. A row already there is not
        // overwritten.
        _database.execute("INSERT OR IGNORE INTO outbox_files VALUES (?, ?, ?, ?, ?)", sequence, file.name,
                          file.mimeType, file.shrinkTo, file.bytes);
    }
}

void OutboxStore::markFailed(const RoomId& room, const QString& transactionId) {
    _database.execute("UPDATE outbox SET failed = 1 WHERE room_id = ? AND transaction_id = ?", room,
                      transactionId);
}

void OutboxStore::markSent(const RoomId& room, const QString& transactionId, const EventId& id) {
    // Notes the sync token current at the time of sending, for `takeOvertaken` to compare.
    _database.execute(R"(UPDATE outbox SET event_id = ?, sent_at_token = (SELECT sync_token FROM session)
                         WHERE room_id = ? AND transaction_id = ?)",
                      id, room, transactionId);
}

void OutboxStore::remove(const RoomId& room, const QString& transactionId) {
    _database.execute("DELETE FROM outbox WHERE room_id = ? AND transaction_id = ?", room, transactionId);
}

void OutboxStore::removeAll(const RoomId& room) {
    _database.execute("DELETE FROM outbox WHERE room_id = ?", room);
}

std::optional<QString> OutboxStore::takeDelivered(const Event& event) {
    std::optional<QString> transactionId;
    // Either id is enough, so the event is also recognized by its event id when it carries no
    // matching transaction id. The row goes out of scope before `remove` runs, which ends the
    // query first.
    if (auto row = _database.query(
            "SELECT transaction_id FROM outbox WHERE room_id = ? AND (transaction_id = ? OR event_id = ?)",
            event.roomId, event.transactionId(), event.id);
        row.next()) {
        transactionId = row.text(0);
    }
    if (transactionId) remove(event.roomId, *transactionId);
    return transactionId;
}

QList<OutgoingMessage> OutboxStore::takeOvertaken(const QString& since) {
    QList<OutgoingMessage> messages;
    // A message sent at token A is kept while `since` is A, and deleted once `since` is B. Unsent
    // messages have a null token, for which `<>` is not true in SQL, so they stay.
    auto rows = _database.query(
        "DELETE FROM outbox WHERE sent_at_token <> ? RETURNING room_id, transaction_id, event_id", since);
    while (rows.next()) {
        // The status is left at its default, `sending`, and says nothing here.
        messages.append({.roomId = RoomId(rows.text(0)),
                         .transactionId = rows.text(1),
                         .eventId = EventId(rows.text(2))});
    }
    return messages;
}

}  // namespace ostrel::matrix
