#pragma once

#include <limits>

#include <QObject>

#include "base/task.h"
#include "matrix/encryption.h"
#include "matrix/event.h"

namespace ostrel::matrix {

class Client;

/// An unbroken run of a room's timeline.
struct HistoryPage {
    static constexpr qint64 kNewest = std::numeric_limits<qint64>::max();

    /// Newest first.
    QList<EventPtr> events;
    /// Nothing older exists, here or on the server.
    bool reachedStart = false;
};

struct MessageHit {
    EventPtr event;
    double rank = 0;
};

/// The past events of the account's rooms, outside any live timeline.
class History : public QObject {
public:
    explicit History(Client& client) : _client(client) {}

    /// From the store, else from the server; null when there is no such event or the user may not see it.
    Task<EventPtr> fetchEvent(RoomId room, EventId id);
    /// From the store only; null when it is not there.
    Task<EventPtr> storedEvent(RoomId room, EventId id);
    /// Stored events, newest first and across gaps, for searching. Fewer than `limit` means there are no
    /// more.
    Task<QList<EventPtr>> storedEvents(RoomId room, int offset, int limit);

    /// The server's full-text search, which cannot see into encrypted rooms; most recent first.
    Task<QList<MessageHit>> search(QString term, int limit);

    /// Up to `limit` stored events directly before `position`, stopping at a gap.
    Task<HistoryPage> storedBefore(RoomId room, qint64 position, int limit);
    /// Up to `limit` events directly before `position`, filling a gap from the server and storing the result.
    Task<HistoryPage> before(RoomId room, qint64 position, int limit);

    /// Decrypts the stored events that waited for these keys; rooms and open timelines follow.
    Task<> retryDecryption(QList<RoomKeyId> keys);

private:
    Task<> fillGap(RoomId room, qint64 position, int limit);

    Client& _client;
};

}  // namespace ostrel::matrix
