/*
 * Reads a room's past from the store and turns to the server only for what the store lacks. Each
 * store access is a transaction of its own, and no network request is made inside one, so the
 * store may have changed between two steps. Paging backwards alternates between reading stored
 * events and filling the gap that stopped the reading. What a write changes comes back as updates,
 * which are applied to the rooms once the transaction has returned them.
 */
#include "matrix/timeline/history.h"

#include "matrix/api/api.h"
#include "matrix/api/response.h"
#include "matrix/client.h"
#include "matrix/rooms/rooms.h"
#include "matrix/store/room_writer.h"
#include "matrix/store/store.h"

namespace ostrel::matrix {

namespace {

/// A server may answer with pages that hold nothing for us. After this many, the caller has to ask again.
constexpr int kMaxFruitlessPages = 10;

/// Decrypts an event from the server that is not to be stored; null when it is malformed.
EventPtr readLoose(StoreContext& context, Json json, const RoomId& room) {
    // `readEvents` takes an array, so the single event is wrapped in one; an empty result means
    // that it was rejected.
    auto events = readEvents(Json::array().append(std::move(json)), room, context.ownUserId);
    if (events.empty()) return nullptr;
    Event& event = events.front().event;
    if (auto result = tryToDecrypt(context, event)) applyDecryption(event, std::move(*result));
    return std::make_shared<const Event>(std::move(event));
}

}  // namespace

Task<EventPtr> History::fetchEvent(RoomId room, EventId id) {
    if (EventPtr stored = co_await storedEvent(room, id)) co_return stored;

    Json json;
    try {
        json = co_await _client.api().get(Path("v3/rooms/{}/event/{}", room, id));
    } catch (const MatrixError& error) {
        // Both codes mean that this user cannot have the event, which is an answer and not a
        // failure. Other errors reach the caller.
        if (error.code() == u"M_NOT_FOUND" || error.code() == u"M_FORBIDDEN") co_return nullptr;
        throw;
    }
    // Without this check, an answer for a different id would be shown as the event that was asked
    // for.
    if (json["event_id"].toString() != id.toString())
        throw BadResponseError(QStringLiteral("The homeserver sent another event."));
    co_return co_await _client.store().transact(
        [json, room](StoreContext& context) { return readLoose(context, json, room); });
}

Task<EventPtr> History::storedEvent(RoomId room, EventId id) {
    return _client.store().transact([room, id](StoreContext& context) {
        const std::optional<StoredRoom> stored = StoredRoom::find(context, room);
        return stored ? stored->timeline().find(id) : nullptr;
    });
}

Task<QList<EventPtr>> History::storedEvents(RoomId room, int offset, int limit) {
    return _client.store().transact([room, offset, limit](StoreContext& context) {
        QList<EventPtr> events;
        const std::optional<StoredRoom> stored = StoredRoom::find(context, room);
        // The callback below appends before it compares, so a limit of 0 would still yield one
        // event if it were not caught here.
        if (!stored || limit <= 0) return events;
        stored->timeline().forEachNewest(offset, [&](EventPtr event) {
            events.append(std::move(event));
            // Returning false ends the walk: with a limit of 3, the third event is appended, 3 < 3
            // is false, and no fourth is read.
            return events.size() < limit;
        });
        return events;
    });
}

Task<QList<MessageHit>> History::search(QString term, int limit) {
    const Json criteria = Json::object(
        {{"search_term", term}, {"order_by", "recent"}, {"filter", Json::object({{"limit", limit}})}});
    const Json answer = co_await _client.api().post(
        Path("v3/search"), Json().setAt({"search_categories", "room_events"}, criteria));

    QList<MessageHit> hits;
    for (const JsonView hit : answer["search_categories"]["room_events"]["results"].elements()) {
        const RoomId room(hit["result"]["room_id"].toString());
        std::optional<Event> event = Event::fromJson(hit["result"], room);
        // One unusable hit is passed over without losing the others, so the result can be shorter
        // than the server's list.
        if (!event || event->id.isEmpty() || !room.isValid()) continue;
        hits.append({std::make_shared<const Event>(std::move(*event)), hit["rank"].toDouble()});
    }
    co_return hits;
}

Task<HistoryPage> History::storedBefore(RoomId room, qint64 position, int limit) {
    return _client.store().transact([room, position, limit](StoreContext& context) {
        const std::optional<StoredRoom> stored = StoredRoom::find(context, room);
        // A room that is not stored counts as having reached its start, which keeps `before` from
        // asking the server about it.
        return stored ? stored->timeline().before(position, limit) : HistoryPage{.reachedStart = true};
    });
}

Task<HistoryPage> History::before(RoomId room, qint64 position, int limit) {
    // The store is read again after each request, since only that tells whether the new page held
    // anything usable. With the limit at 10 there are at most 10 requests and 11 reads; the last
    // page may then be empty with `reachedStart` false, which tells the caller that asking again
    // can still help.
    for (int requests = 0;; ++requests) {
        HistoryPage page = co_await storedBefore(room, position, limit);
        if (!page.events.isEmpty() || page.reachedStart || requests == kMaxFruitlessPages) co_return page;
        co_await fillGap(room, position, limit);
    }
}

Task<> History::fillGap(RoomId room, qint64 position, int limit) {
    const auto gap = co_await _client.store().transact([room, position](StoreContext& context) {
        const std::optional<StoredRoom> stored = StoredRoom::find(context, room);
        return stored ? stored->timeline().gapBefore(position) : std::nullopt;
    });
    // With no gap directly before the position there is no token to ask from, so no request is
    // made.
    if (!gap) co_return;

    const Query query{{"dir", "b"},
                      {"from", gap->token},
                      {"limit", QString::number(limit)},
                      {"filter", R"({"lazy_load_members":true})"}};
    const HttpResponse response =
        co_await _client.api().send(_client.api().request("GET", Path("v3/rooms/{}/messages", room), query));

    // The inner await finishes the transaction before the rooms hear of it, so they never show a
    // page whose writing failed.
    co_await _client.rooms().apply(
        co_await _client.store().transact([room, gap = *gap, body = response.body](StoreContext& context) {
            Json page = parseResponse(body);
            // Taking this for the start of history would close the gap over events that exist.
            if (!page["chunk"].isArray())
                throw BadResponseError(QStringLiteral("The room's history could not be read."));
            return changeRoom(context, room, [&](RoomWriter& writer) {
                writer.addMissingMembers(readEvents(take(page, "state"), room, context.ownUserId));
                writer.fillGap(gap, readEvents(take(page, "chunk"), room, context.ownUserId),
                               page["end"].toString());
            });
        }));
}

Task<> History::retryDecryption(QList<RoomKeyId> keys) {
    // Keys are grouped first: two keys for one room and one for another make two jobs, not three.
    QHash<RoomId, QStringList> sessions;
    for (const RoomKeyId& key : keys) sessions[key.roomId].append(key.sessionId);

    // One job per room, so that a restored backup does not keep syncs and pages waiting.
    for (const RoomId& room : sessions.keys()) {
        auto updates =
            co_await _client.store().transact([room, ids = sessions.value(room)](StoreContext& context) {
                return changeRoom(context, room, [&](RoomWriter& writer) {
                    for (const QString& id : ids) writer.decryptWaiting(id);
                });
            });
        // Applied after each room rather than at the end, so the rooms already done keep their
        // result if a later one throws.
        co_await _client.rooms().apply(std::move(updates));
    }
}

}  // namespace ostrel::matrix
