/*
 * Keeps one room's events by position, with the gaps between them, and decrypts them on the way in
 * and again later. Rows are first copied into `StoredRow`, then parsed, where a stored decryption
 * is laid over the wire JSON. `insert` records the session an undecryptable event waits for;
 * `decryptWaiting` looks rows up by it, while `before` retries what its page holds. Both retries
 * end in `decryptAgain`, which writes the new result back to the row.
 */
#include "matrix/store/stored_timeline.h"

#include <future>
#include <vector>

#include "matrix/store/store.h"

namespace ostrel::matrix {

namespace {

constexpr qint64 kStretchDistance = qint64{1} << 32;

// Null, and so NULL in the `awaited_session` column, for an event that is not undecryptable;
// `decryptWaiting` then no longer matches its row.
std::optional<QString> awaitedSession(const Event& event) {
    return event.isUndecryptable() ? event.content["session_id"].asString() : std::nullopt;
}

/// A stored event as its row of "position, json, decryption" holds it: read on the store's thread, parsed on
/// any.
struct StoredRow {
    qint64 position = 0;
    QByteArray json;
    std::optional<QByteArray> decryption;
};

StoredRow storedRowOf(const Rows& row) {
    return {.position = row.integer(0),
            .json = row.bytes(1),
            .decryption = row.isNull(2) ? std::nullopt : std::optional(row.bytes(2))};
}

Json parseStored(const QByteArray& bytes) {
    // What was parsed within the usual limit may have been stored inside a wrapper.
    return Json::tryParse(bytes, 2 * Json::kDefaultMaxDepth).value_or(Json());
}

/// Null for a row that holds no event.
EventPtr parseStoredRow(const StoredRow& row, const RoomId& room) {
    std::optional<Event> event = Event::fromJson(parseStored(row.json), room);
    if (!event) return nullptr;
    // The position comes from the column; `saveRedacted` and `decryptAgain` later address the row
    // by it.
    event->position = row.position;
    if (row.decryption) applyDecryption(*event, decryptionFromJson(parseStored(*row.decryption)));
    return std::make_shared<const Event>(std::move(*event));
}

/// The events of the rows, in their order. Parsing costs several times more than reading a row, so a long
/// page, as an export reads, is parsed on a few threads at once while the store waits.
QList<EventPtr> parseStoredRows(const std::vector<StoredRow>& rows, const RoomId& room) {
    constexpr std::size_t kRowsPerThread = 512;
    constexpr std::size_t kMaxThreads = 4;
    // Fewer than 1024 rows stay on the calling thread: 500 / 512 is 0, raised to 1 part. 1537 rows
    // make 3 parts, and 5000 would make 9 but are held to 4.
    const std::size_t parts = std::clamp<std::size_t>(rows.size() / kRowsPerThread, 1, kMaxThreads);
    std::vector<EventPtr> parsed(rows.size());
    const auto parsePart = [&](std::size_t part) {
        // Multiplying before dividing spreads the remainder and leaves no row out: 1537 rows in 3
        // parts split at 512, 1024 and 1537. Each part writes only its own elements of `parsed`,
        // which has its full size already, so no lock is needed.
        const std::size_t end = rows.size() * (part + 1) / parts;
        for (std::size_t row = rows.size() * part / parts; row < end; ++row)
            parsed[row] = parseStoredRow(rows[row], room);
    };
    std::vector<std::future<void>> helpers;
    // Without `launch::async` the work could be deferred until `get` and run on this thread. Part
    // 0 is left for the caller itself.
    for (std::size_t part = 1; part < parts; ++part)
        helpers.push_back(std::async(std::launch::async, parsePart, part));
    parsePart(0);
    // Waits for each helper and passes on an exception thrown in it. The futures are declared
    // after `parsed`, so even when an exception leaves early they are destroyed first and wait for
    // their threads, which still refer to it.
    for (std::future<void>& helper : helpers) helper.get();
    QList<EventPtr> events;
    events.reserve(std::ssize(parsed));
    for (EventPtr& event : parsed)
        if (event) events.append(std::move(event));
    return events;
}

}  // namespace

qint64 StoredTimeline::nextStretch(qint64 position) {
    // Strictly beyond `position`, even when that is a multiple itself: 5 gives 2^32, and 2^32
    // gives 2 * 2^32.
    return (position / kStretchDistance + 1) * kStretchDistance;
}

EventPtr StoredTimeline::at(qint64 position) const {
    return readFirst(_context.database->query(
        "SELECT position, json, decryption FROM events WHERE room = ? AND position = ?", _room, position));
}

EventPtr StoredTimeline::find(const EventId& id) const {
    return readFirst(_context.database->query(
        "SELECT position, json, decryption FROM events WHERE room = ? AND id = ?", _room, id));
}

std::optional<qint64> StoredTimeline::positionOf(const EventId& id) const {
    auto row = _context.database->query("SELECT position FROM events WHERE room = ? AND id = ?", _room, id);
    return row.next() ? std::optional(row.integer(0)) : std::nullopt;
}

EventPtr StoredTimeline::redactionOf(const EventId& id) const {
    return readFirst(_context.database->query(
        "SELECT position, json, decryption FROM events WHERE room = ? AND redacts = ?", _room, id));
}

void StoredTimeline::forEachNewest(int offset, const std::function<bool(EventPtr)>& visit) const {
    // SQLite accepts OFFSET only after a LIMIT, hence the -1. `offset` counts rows, including
    // those that hold no event.
    auto rows = _context.database->query(
        "SELECT position, json, decryption FROM events WHERE room = ? ORDER BY position DESC LIMIT -1 OFFSET "
        "?",
        _room, offset);
    while (rows.next()) {
        if (EventPtr event = read(rows); event && !visit(std::move(event))) return;
    }
}

HistoryPage StoredTimeline::before(qint64 position, int limit) {
    // A gap bounds the page from below, and its own position is still included, since the missing
    // events lie before it. With a gap at 2^32, a call for 2^32 + 3 reads offsets 2, 1 and 0 of
    // that stretch. A call for 2^32 itself gives an empty page with `reachedStart` false.
    const std::optional<Gap> gap = gapBefore(position);
    HistoryPage page;
    {
        // The enclosing block ends this query before `decryptAgain` updates the same table below.
        auto rows = _context.database->query(R"(SELECT position, json, decryption FROM events
                                                WHERE room = ? AND position < ? AND position >= ?
                                                ORDER BY position DESC)",
                                             _room, position, gap ? gap->position : 0);
        // `hasMore` runs one row ahead of what is taken, so a page that is exactly full still
        // knows whether an older row remains.
        bool hasMore = rows.next();
        // A row that holds no event is passed over, so the page reads on until it holds `limit` events.
        while (hasMore && page.events.size() < limit) {
            std::vector<StoredRow> read;
            // Reads only what the page still lacks: with a limit of 50 and two damaged rows in the
            // first batch, 48 events result and the next batch reads 2 rows.
            for (; hasMore && std::ssize(read) < limit - page.events.size(); hasMore = rows.next())
                read.push_back(storedRowOf(rows));
            page.events.append(parseStoredRows(read, _roomId));
        }
        page.reachedStart = !hasMore && !gap;
    }
    // A key may have been stored without the program living to apply it.
    for (EventPtr& event : page.events) {
        if (!event->isUndecryptable()) continue;
        if (EventPtr decrypted = decryptAgain(*event)) event = std::move(decrypted);
    }
    return page;
}

EventPtr StoredTimeline::insert(IncomingEvent incoming, qint64 position) {
    Event& event = incoming.event;
    event.position = position;

    std::optional<Json> decryption;
    // Must come before the INSERT, as `awaitedSession` looks at the event after the result has
    // been applied. The wire form is stored unchanged, with the result in a column beside it.
    if (auto result = tryToDecrypt(_context, event)) {
        decryption = toJson(*result);
        applyDecryption(event, std::move(*result));
    }
    const auto redacts = event.redacts.isEmpty() ? std::nullopt : std::optional(event.redacts);
    const int inserted = _context.database->execute(
        "INSERT OR IGNORE INTO events VALUES (?, ?, ?, ?, ?, ?, ?)", _room, position, event.id, redacts,
        awaitedSession(event), incoming.wire, decryption);
    return inserted ? std::make_shared<const Event>(std::move(event)) : nullptr;
}

void StoredTimeline::saveRedacted(const Event& event) {
    // The decrypted type stays, so that a removed reaction does not turn into a removed message.
    std::optional<Json> decryption;
    if (event.encryption) decryption = toJson(Plaintext{event.type, Json::object(), *event.encryption});
    // The event must carry its stored position, which selects the row. Clearing `awaited_session`
    // keeps `decryptWaiting` from picking up the redacted event when its key arrives.
    _context.database->execute(
        "UPDATE events SET json = ?, decryption = ?, awaited_session = NULL WHERE room = ? AND position = ?",
        event.toJson().serialize(), decryption, _room, event.position);
}

QList<EventPtr> StoredTimeline::decryptWaiting(const QString& sessionId) {
    // Collected in full before any retry, because `decryptAgain` changes `awaited_session`, the
    // very column this query searches by.
    QList<EventPtr> waiting;
    // With INDEXED BY, SQLite refuses the statement if it cannot use that index, instead of
    // falling back to a slower plan.
    for (auto rows = _context.database->query(R"(SELECT position, json, decryption FROM events
                                                 INDEXED BY events_by_awaited_session
                                                 WHERE room = ? AND awaited_session = ? ORDER BY position)",
                                              _room, sessionId);
         rows.next();) {
        if (EventPtr event = read(rows)) waiting.append(std::move(event));
    }
    QList<EventPtr> changed;
    for (const EventPtr& event : waiting) {
        if (EventPtr decrypted = decryptAgain(*event)) changed.append(std::move(decrypted));
    }
    return changed;
}

void StoredTimeline::remove(const EventId& id) {
    _context.database->execute("DELETE FROM events WHERE room = ? AND id = ?", _room, id);
}

void StoredTimeline::clear() {
    _context.database->execute("DELETE FROM events WHERE room = ?", _room);
    // A gap left behind would still bound the pages that `before` reads.
    _context.database->execute("DELETE FROM gaps WHERE room = ?", _room);
}

std::optional<Gap> StoredTimeline::gapBefore(qint64 position) const {
    auto row = _context.database->query(
        "SELECT position, token FROM gaps WHERE room = ? AND position <= ? ORDER BY position DESC LIMIT 1",
        _room, position);
    return row.next() ? std::optional(Gap{row.integer(0), row.text(1)}) : std::nullopt;
}

void StoredTimeline::addGap(const Gap& gap) {
    _context.database->execute("INSERT OR REPLACE INTO gaps VALUES (?, ?, ?)", _room, gap.position,
                               gap.token);
}

void StoredTimeline::removeGap(const Gap& gap) {
    _context.database->execute("DELETE FROM gaps WHERE room = ? AND position = ?", _room, gap.position);
}

EventPtr StoredTimeline::read(const Rows& row) const {
    return parseStoredRow(storedRowOf(row), _roomId);
}

EventPtr StoredTimeline::readFirst(Rows rows) const {
    return rows.next() ? read(rows) : nullptr;
}

EventPtr StoredTimeline::decryptAgain(const Event& undecryptable) {
    if (!_context.decryptor || !undecryptable.encryptedContent) return nullptr;
    // Works on a copy, since events are shared as const, and starts from the encrypted content
    // again.
    Event event = undecryptable;
    event.content = *event.encryptedContent;
    std::optional<DecryptionResult> result = tryToDecrypt(_context, event);
    if (!result) return nullptr;

    const Json decryption = toJson(*result);
    applyDecryption(event, std::move(*result));
    // The same type and content mean that the retry changed nothing, so no write is made. Any
    // difference is stored and returned.
    if (event.type == undecryptable.type && event.content == undecryptable.content) return nullptr;
    _context.database->execute(
        "UPDATE events SET decryption = ?, awaited_session = ? WHERE room = ? AND position = ?", decryption,
        awaitedSession(event), _room, event.position);
    return std::make_shared<const Event>(std::move(event));
}

}  // namespace ostrel::matrix
