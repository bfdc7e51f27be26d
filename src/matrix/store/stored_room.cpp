/*
 * Maps a room to its row in `rooms` and gathers what memory needs of it. `find`, `obtain` and
 * `all` build a `StoredRoom` whose summary, `nextPosition` and last event are copies that reach
 * the row only through `save`; receipts and account data are written at once. `listings` reads all
 * rooms for a start, splitting them among threads that each use their own database connection, and
 * hands them over in the order of their keys. `details` adds what a listing leaves out.
 */
#include "matrix/store/stored_room.h"

#include <algorithm>
#include <atomic>
#include <mutex>

#include <QScopeGuard>
#include <QThread>

#include "matrix/errors.h"
#include "matrix/rooms/listed_state.h"
#include "matrix/store/outbox_store.h"
#include "matrix/store/store.h"

namespace ostrel::matrix {

namespace {

/// A start lists every room before it can show any. Below this many rooms for each, more readers cost
/// more than they save; at 2,000 rooms eight readers list them in two thirds of the time that four take.
constexpr qsizetype kRoomsPerReader = 250;
/// What a reader takes at a time: short enough that none is left with much when the others are done.
constexpr qsizetype kRoomsPerRun = 25;
constexpr qsizetype kMostReaders = 8;

// NULL means that the count is not known, which differs from a count of 0.
std::optional<int> optionalCount(const Rows& row, int column) {
    return row.isNull(column) ? std::nullopt : std::optional(int(row.integer(column)));
}

// Expects user, event, thread and timestamp in this order. The table orders its columns
// differently, so the queries name them instead of using `*`.
QList<Receipt> readReceipts(Rows rows) {
    QList<Receipt> receipts;
    while (rows.next())
        receipts.append({UserId(rows.text(0)), EventId(rows.text(1)), rows.text(2), rows.integer(3)});
    return receipts;
}

// Gives 0 for no event, the same as the default of `last_event` and `last_edit`.
qint64 positionOf(const EventPtr& event) {
    return event ? event->position : 0;
}

}  // namespace

std::optional<StoredRoom> StoredRoom::find(StoreContext& context, const RoomId& id) {
    auto row = context.database->query("SELECT * FROM rooms WHERE id = ?", id);
    return row.next() ? std::optional(fromRow(context, row)) : std::nullopt;
}

StoredRoom StoredRoom::obtain(StoreContext& context, const RoomId& id) {
    if (auto room = find(context, id)) return std::move(*room);
    context.database->execute("INSERT INTO rooms (id) VALUES (?)", id);
    // The id has to be read directly after the insert, before another one replaces it. The other
    // columns get the defaults of the schema.
    return {context, context.database->lastInsertId(), id};
}

std::vector<StoredRoom> StoredRoom::all(StoreContext& context) {
    std::vector<StoredRoom> rooms;
    for (auto rows = context.database->query("SELECT * FROM rooms"); rows.next();) {
        rooms.push_back(fromRow(context, rows));
    }
    return rooms;
}

qsizetype StoredRoom::mostListingHelpers() {
    // Readers beyond the processor's cores would only take turns, with the UI thread as well.
    return std::clamp<qsizetype>(QThread::idealThreadCount(), 1, kMostReaders) - 1;
}

void StoredRoom::listings(StoreContext& context, const QStringList& importantStateTypes,
                          StandbyThreads& helpers, const std::function<void(QList<RoomUpdate>)>& handOver) {
    QList<qint64> keys;
    for (auto rows = context.database->query("SELECT key FROM rooms ORDER BY key"); rows.next();)
        keys.append(rows.integer(0));
    if (keys.isEmpty()) return;

    // Rooms differ in what they hold, so the readers take short runs of them in turn until none is left.
    const qsizetype runs = (keys.size() + kRoomsPerRun - 1) / kRoomsPerRun;
    // Unset means not read yet. With 60 rooms there are 3 runs, of 25, 25 and 10.
    std::vector<std::optional<QList<RoomUpdate>>> listed(runs);
    qsizetype handedOver = 0;
    std::mutex handing;
    // A run goes as soon as those before it have gone, so that the rooms arrive in their order.
    const auto finish = [&](qsizetype run, QList<RoomUpdate> rooms) {
        // Finished lists are handed over under the lock, by whichever thread completes the next
        // run in order. So calls of `handOver` do not overlap, but they may come from different
        // threads, and a slow one holds up the other readers.
        const std::scoped_lock lock(handing);
        listed[run] = std::move(rooms);
        // If run 1 is done first it waits in `listed`; when run 0 follows, both go in turn.
        for (; handedOver < runs && listed[handedOver]; ++handedOver)
            handOver(std::move(*listed[handedOver]));
    };
    std::atomic<qsizetype> nextRun = 0;
    const auto readRuns = [&](StoreContext& reader) {
        // The atomic increment gives each run to exactly one reader, and a fast reader simply
        // takes more of them.
        for (qsizetype run = nextRun++; run < runs; run = nextRun++) {
            const qsizetype first = run * kRoomsPerRun;
            // Inclusive, as `BETWEEN` is: run 2 of 60 rooms covers the indexes 50 to 59. The keys
            // are sorted, so gaps between their values do no harm.
            const qsizetype last = std::min(first + kRoomsPerRun, keys.size()) - 1;
            finish(run, listKeys(reader, keys[first], keys[last], importantStateTypes));
        }
    };

    // 2,000 rooms ask for 8 readers and 600 for 2, while fewer than 250 give 0, which is raised to
    // 1. The upper bound is the helpers to be had plus this thread.
    const qsizetype readers = std::clamp(keys.size() / kRoomsPerReader, qsizetype{1},
                                         std::min(mostListingHelpers(), helpers.idle()) + 1);
    std::vector<std::future<void>> others;
    // The other readers use what lies here, also when this one fails.
    const auto waitForOthers = qScopeGuard([&] {
        for (auto& other : others) {
            // `get` below leaves a future invalid, so after a normal pass there is nothing to wait
            // for. When `readRuns` throws here, this keeps the locals alive until the helpers are
            // done with them.
            if (other.valid()) other.wait();
        }
    });
    for (qsizetype i = 1; i < readers; ++i) {
        others.push_back(helpers.run([&] {
            // Has no store key and no decryptor; a listing gets by with the user's id and a
            // connection of its own.
            StoreContext reader{.ownUserId = context.ownUserId};
            try {
                reader.database = context.database->openReader();
            } catch (const StoreError&) {
            }
            if (!reader.database) return;  // then the others read more
            // Nothing writes to the file meanwhile: this worker is its only writer, and it waits here. So
            // every reader sees what this transaction sees.
            const Transaction snapshot(*reader.database);
            readRuns(reader);
        }));
    }
    // This thread reads too, so all runs are taken even if no helper could open the file.
    readRuns(context);
    // Rethrows what a helper threw. Its unfinished run stays unset in `listed`, so neither that
    // run nor a later one has been handed over.
    for (auto& other : others) other.get();
    // What the pass left in the cache is scattered over every room, and a sync writes to few of them.
    context.database->releaseCache();
}

QList<RoomUpdate> StoredRoom::listKeys(StoreContext& context, qint64 first, qint64 last,
                                       const QStringList& importantStateTypes) {
    // The rows are collected before any room is listed, so the range query is finished when the
    // queries for each room begin.
    std::vector<StoredRoom> rooms;
    for (auto rows = context.database->query("SELECT * FROM rooms WHERE key BETWEEN ? AND ?", first, last);
         rows.next();) {
        rooms.push_back(fromRow(context, rows));
    }
    QList<RoomUpdate> listed;
    listed.reserve(std::ssize(rooms));
    for (const StoredRoom& room : rooms) listed.append(room.listing(importantStateTypes));
    return listed;
}

StoredRoom StoredRoom::fromRow(StoreContext& context, const Rows& row) {
    // The numbers are places in the `rooms` table, from `key` at 0 to `last_edit` at 12, and must
    // follow any change to it. Membership is stored as the number of its enumerator, so existing
    // enumerators have to keep their values.
    StoredRoom room(context, row.integer(0), RoomId(row.text(1)));
    room.summary = {.membership = Membership(row.integer(2)),
                    .joinedMemberCount = optionalCount(row, 4),
                    .invitedMemberCount = optionalCount(row, 5),
                    .notificationCount = int(row.integer(6)),
                    .highlightCount = int(row.integer(7)),
                    .encryption = row.json(8),
                    .hasAllMembers = row.integer(9) != 0};
    for (const QString& hero : row.json(3).view().toStringList()) room.summary.heroes.append(UserId(hero));
    room.nextPosition = row.integer(10);
    // Looked up even for 0, since the first event of a timeline that starts at the default
    // `next_position` has that position. For the edit, 0 means that there is none.
    room.lastEvent.event = room.timeline().at(row.integer(11));
    if (row.integer(12) != 0) room.lastEvent.edit = room.timeline().at(row.integer(12));
    return room;
}

StoredState StoredRoom::state() const {
    return {_context, _key, _id};
}

RoomSummary StoredRoom::shownSummary() const {
    RoomSummary shown = summary;
    const bool isOutside =
        summary.membership == Membership::invite || summary.membership == Membership::knock;
    // For an invite or a knock the user's own member event stands in for the last event. This
    // changes the copy only, so `save` still writes the real one.
    shown.lastEvent = isOutside ? state().member(_context.ownUserId) : lastEvent.shown();
    return shown;
}

QList<EventPtr> StoredRoom::membersForList(QSet<UserId> known) const {
    QList<EventPtr> members;
    const auto add = [&](EventPtr member) {
        if (!member) return;
        // Read before the move below. Remembering each added user keeps the second loop from
        // loading someone whom the small room's list has already brought.
        known.insert(UserId(*member->stateKey));
        members.append(std::move(member));
    };
    if (isSmallRoom(summary)) std::ranges::for_each(state().members(kSmallRoomMemberLimit), add);
    for (const UserId& user : listedMembers(summary, lastEvent.event, _context.ownUserId)) {
        if (!known.contains(user)) add(state().member(user));
    }
    return members;
}

RoomUpdate StoredRoom::listing(const QStringList& importantStateTypes) const {
    const auto isWanted = [&](const QString& type) { return isListedStateType(type, importantStateTypes); };
    RoomUpdate update{
        .roomId = _id, .summary = shownSummary(), .loadedState = state().select(isWanted) + membersForList()};

    Database& database = _context;
    for (auto rows = database.query("SELECT type, content FROM room_account_data WHERE room = ?", _key);
         rows.next();) {
        update.accountData.insert(rows.text(0), rows.json(1));
    }
    // Only the user's own receipts; `details` reads those of everybody.
    update.receipts = readReceipts(database.query(
        "SELECT user_id, event_id, thread_id, timestamp FROM receipts WHERE room = ? AND user_id = ?", _key,
        _context.ownUserId));
    return update;
}

RoomUpdate StoredRoom::details() const {
    return {.roomId = _id,
            .loadedState = state().all(),
            .receipts = readReceipts(_context.database->query(
                "SELECT user_id, event_id, thread_id, timestamp FROM receipts WHERE room = ?", _key))};
}

void StoredRoom::setAccountData(const QString& type, JsonView content) {
    _context.database->execute("INSERT OR REPLACE INTO room_account_data VALUES (?, ?, ?)", _key, type,
                               content);
}

void StoredRoom::addReceipt(const Receipt& receipt) {
    // A receipt replaces the stored one for the same user and thread unless it is older: with 200
    // stored, a timestamp of 150 is ignored and another 200 is taken.
    _context.database->execute(R"(INSERT INTO receipts VALUES (?1, ?2, ?3, ?4, ?5)
                                  ON CONFLICT DO UPDATE SET event_id = ?4, timestamp = ?5 WHERE timestamp <= ?5)",
                               _key, receipt.userId, receipt.threadId, receipt.eventId, receipt.timestamp);
}

void StoredRoom::save() {
    // Stores only the positions of the last event and its edit, so the events themselves must
    // already be in the timeline. It updates an existing row and does not bring back an erased
    // room.
    _context.database->execute(
        R"(UPDATE rooms SET membership = ?, heroes = ?, joined_count = ?, invited_count = ?, notifications = ?,
                            highlights = ?, encryption = ?, has_all_members = ?, next_position = ?,
                            last_event = ?, last_edit = ?
           WHERE key = ?)",
        int(summary.membership), Json::arrayOf(summary.heroes), summary.joinedMemberCount,
        summary.invitedMemberCount, summary.notificationCount, summary.highlightCount, summary.encryption,
        summary.hasAllMembers, nextPosition, positionOf(lastEvent.event), positionOf(lastEvent.edit), _key);
}

void StoredRoom::erase() {
    state().clear();
    timeline().clear();
    // The outbox is keyed by the room's id rather than by its row key.
    OutboxStore(_context).removeAll(_id);
    _context.database->execute("DELETE FROM receipts WHERE room = ?", _key);
    _context.database->execute("DELETE FROM room_account_data WHERE room = ?", _key);
    _context.database->execute("DELETE FROM rooms WHERE key = ?", _key);
}

}  // namespace ostrel::matrix
