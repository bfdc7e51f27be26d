#pragma once

#include <functional>
#include <optional>
#include <vector>

#include <QSet>

#include "base/standby_threads.h"
#include "matrix/rooms/last_event.h"
#include "matrix/store/stored_state.h"
#include "matrix/store/stored_timeline.h"
#include "matrix/sync/sync_update.h"

namespace ostrel::matrix {

/// One room's row in the store and the way to its other tables, for the length of one job on the worker.
class StoredRoom {
public:
    static std::optional<StoredRoom> find(StoreContext& context, const RoomId& id);
    /// Adds the room if it is new.
    static StoredRoom obtain(StoreContext& context, const RoomId& id);
    static std::vector<StoredRoom> all(StoreContext& context);
    /// The `listing` of every room, handed to `handOver` a stretch at a time in the order of the rooms'
    /// keys, as soon as all rooms before them are listed too, on the thread that listed the last of them.
    /// A long list is read by several connections side by side, on `helpers` beside the worker: at most
    /// `mostListingHelpers` of them are used.
    static void listings(StoreContext& context, const QStringList& importantStateTypes,
                         StandbyThreads& helpers, const std::function<void(QList<RoomUpdate>)>& handOver);
    static qsizetype mostListingHelpers();

    const RoomId& id() const { return _id; }
    StoreContext& context() const { return _context; }
    StoredState state() const;
    StoredTimeline timeline() const { return {_context, _key, _id}; }

    /// `summary` with its last event.
    RoomSummary shownSummary() const;
    /// The members without whom the room cannot be listed, except those whose ids are in `known`.
    QList<EventPtr> membersForList(QSet<UserId> known = {}) const;
    /// What the room needs in memory at start.
    RoomUpdate listing(const QStringList& importantStateTypes) const;
    /// All state and receipts.
    RoomUpdate details() const;

    void setAccountData(const QString& type, JsonView content);
    /// Keeps a later receipt of the same user and thread.
    void addReceipt(const Receipt& receipt);
    /// Writes the members below.
    void save();
    void erase();

    /// Without its last event.
    RoomSummary summary;
    LastEvent lastEvent;
    /// Where the next event of a sync goes; 0 before the first.
    qint64 nextPosition = 0;

private:
    StoredRoom(StoreContext& context, qint64 key, RoomId id)
        : _context(context), _key(key), _id(std::move(id)) {}
    static StoredRoom fromRow(StoreContext& context, const Rows& row);
    /// The listings of the rooms whose keys lie in [first, last].
    static QList<RoomUpdate> listKeys(StoreContext& context, qint64 first, qint64 last,
                                      const QStringList& importantStateTypes);

    StoreContext& _context;
    qint64 _key;
    RoomId _id;
};

}  // namespace ostrel::matrix
