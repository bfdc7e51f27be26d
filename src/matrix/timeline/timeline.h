#pragma once

#include <optional>

#include <QHash>
#include <QObject>
#include <QPointer>

#include "base/async.h"
#include "matrix/event.h"

namespace ostrel::matrix {

class Room;
struct HistoryPage;
struct RoomUpdate;

/// A live, unbroken stretch of a room's history that ends at the present: local echoes first, then the
/// server's events, newest first. When a sync skips events, the older ones are removed and paging brings them
/// back in their place. Any number of timelines can be open on a room; one that outlives its room stands
/// still.
class Timeline : public QObject {
    Q_OBJECT

public:
    static constexpr int kPageSize = 30;

    /// Null once the room is gone.
    Room* room() const;
    /// Newest first.
    const QList<EventPtr>& events() const { return _events; }
    /// Among the loaded events; null when absent. An own message is also found under its local echo's id.
    EventPtr find(const EventId& id) const { return _byId.value(id); }

    /// False once the start of the room's visible history is loaded.
    bool canLoadMore() const;
    /// Loads up to `count` older events: from the store, and from the server where the store has none.
    /// Overlapping calls run one after the other.
    Task<> loadMore(int count = kPageSize);

    /// The loaded events that relate to `target`, oldest first, local echoes included; of one type, or of
    /// all. A redacted event has lost its relation.
    QList<EventPtr> related(const EventId& target, const QString& relationType = {}) const;
    /// The valid edits of `event` by its own author, oldest first by origin time.
    QList<EventPtr> edits(const Event& event) const;
    /// `event` with the content of its latest edit; `event` itself when it has none or is redacted.
    EventPtr displayEvent(const EventPtr& event) const;
    /// The local echo of the latest edit of `event`, if sending it has failed: `displayEvent` shows its text,
    /// so the message should be shown as failed, with a retry for this echo.
    EventPtr failedEdit(const Event& event) const;

signals:
    /// Each is emitted after `events` has changed in just that way. A local echo becomes its server copy by a
    /// change where it stands, or by a removal and an insertion when other events came between.
    void inserted(int index);
    void removed(int index);
    void changed(int index);
    /// Once after each batch of the above, and when members, receipts, the read marker or `canLoadMore`
    /// change.
    void updated();

private:
    friend class Room;

    explicit Timeline(Room& room);

    Task<> loadStored();
    void append(const HistoryPage& page);
    void apply(const RoomUpdate& update);
    void dropBefore(qint64 position);
    void addSynced(const EventPtr& event);
    void showEcho(const EventPtr& echo);
    bool removeEcho(const QString& transactionId);

    int echoIndex(const QString& transactionId) const;
    /// Of the newest server event that is not newer than `position`.
    int indexAt(qint64 position) const;
    void insertAt(int at, const EventPtr& event);
    void replaceAt(int at, const EventPtr& event);
    void removeAt(int at);
    void index(const EventPtr& event);
    void unindex(const EventPtr& event);

    QPointer<Room> _room;
    QList<EventPtr> _events;
    int _echoCount = 0;
    QHash<EventId, EventPtr> _byId;
    QHash<EventId, QList<EventPtr>> _related;
    /// Paging continues before this position.
    qint64 _oldestPosition;
    bool _reachedStart = false;
    /// The first page has arrived. Changes before that are part of it.
    bool _isLive = false;
    AsyncMutex _paging;
};

}  // namespace ostrel::matrix
