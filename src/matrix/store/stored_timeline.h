#pragma once

#include <functional>
#include <optional>

#include "matrix/store/incoming_event.h"
#include "matrix/timeline/history.h"

namespace ostrel::matrix {

class Rows;

/// Events may be missing directly before `position`; `token` asks the server for them.
struct Gap {
    qint64 position = 0;
    QString token;

    bool operator==(const Gap&) const = default;
};

/// The stored events of one room, ordered by position. Used on the worker.
///
/// Every unbroken stretch starts at a multiple of 2^32: syncs count up from there and paging counts down, so
/// a gap can be filled in place without ever moving an event.
class StoredTimeline {
public:
    StoredTimeline(StoreContext& context, qint64 roomKey, RoomId roomId)
        : _context(context), _room(roomKey), _roomId(std::move(roomId)) {}

    /// Where a new stretch starts when `position` is the next free one.
    static qint64 nextStretch(qint64 position);

    EventPtr at(qint64 position) const;
    EventPtr find(const EventId& id) const;
    std::optional<qint64> positionOf(const EventId& id) const;
    /// The stored event that redacts `id`.
    EventPtr redactionOf(const EventId& id) const;
    /// Newest first and across gaps, until `visit` returns false.
    void forEachNewest(int offset, const std::function<bool(EventPtr)>& visit) const;
    /// Decrypts on the way what has become readable.
    HistoryPage before(qint64 position, int limit);

    /// Decrypts and stores the event. Null when an event with its id is stored already.
    EventPtr insert(IncomingEvent incoming, qint64 position);
    /// Overwrites a stored event with its redacted form.
    void saveRedacted(const Event& event);
    /// Tries again to decrypt the events that wait for this session, and returns those that now are.
    QList<EventPtr> decryptWaiting(const QString& sessionId);
    void remove(const EventId& id);
    void clear();

    /// The nearest gap at or before `position`.
    std::optional<Gap> gapBefore(qint64 position) const;
    void addGap(const Gap& gap);
    void removeGap(const Gap& gap);

private:
    /// Of the columns position, json and decryption; null for a damaged row.
    EventPtr read(const Rows& row) const;
    EventPtr readFirst(Rows rows) const;
    /// Null when it stays undecryptable for the same reason.
    EventPtr decryptAgain(const Event& undecryptable);

    StoreContext& _context;
    qint64 _room;
    RoomId _roomId;
};

}  // namespace ostrel::matrix
