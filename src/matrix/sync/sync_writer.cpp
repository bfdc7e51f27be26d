#include "matrix/sync/sync_writer.h"

#include <algorithm>
#include <array>
#include <deque>
#include <limits>
#include <map>

#include "matrix/api/api.h"
#include "matrix/api/response.h"
#include "matrix/store/outbox_store.h"
#include "matrix/store/room_writer.h"
#include "matrix/store/session_store.h"
#include "matrix/store/store.h"
#include "matrix/store/to_device_inbox.h"

namespace ostrel::matrix {

namespace {

constexpr qsizetype kMaxHeroes = 5;

std::optional<int> countOf(JsonView value) {
    // Counts get added up, so they stay well below the largest int.
    constexpr qint64 kLargest = std::numeric_limits<int>::max() / 1024;
    const std::optional<qint64> count = value.asInt();
    return count ? std::optional(int(std::clamp(*count, qint64{0}, kLargest))) : std::nullopt;
}

QList<UserId> userIds(const QStringList& texts) {
    return {texts.begin(), texts.end()};
}

/// The "events" of a section such as "state" or "account_data", moved out of `parent`.
Json takeEvents(Json& parent, const char* section) {
    boost::json::object* members = parent.raw().if_object();
    boost::json::value* content = members ? members->if_contains(section) : nullptr;
    boost::json::value* events =
        content && content->is_object() ? content->get_object().if_contains("events") : nullptr;
    return events ? Json(std::move(*events)) : Json();
}

/// The contents of account data events, by type.
QHash<QString, Json> accountDataOf(JsonView events) {
    QHash<QString, Json> contents;
    for (const JsonView event : events.elements()) {
        if (event["type"].isString() && event["content"].isObject())
            contents.insert(event["type"].toString(), Json(event["content"]));
    }
    return contents;
}

void readSummary(RoomSummary& summary, JsonView room) {
    if (const JsonView heroes = room["summary"]["m.heroes"]; heroes.isArray()) {
        summary.heroes = userIds(heroes.toStringList().mid(0, kMaxHeroes));
    }
    if (const auto count = countOf(room["summary"]["m.joined_member_count"]))
        summary.joinedMemberCount = count;
    if (const auto count = countOf(room["summary"]["m.invited_member_count"]))
        summary.invitedMemberCount = count;

    const JsonView unread = room["unread_notifications"];
    summary.notificationCount = countOf(unread["notification_count"]).value_or(summary.notificationCount);
    summary.highlightCount = countOf(unread["highlight_count"]).value_or(summary.highlightCount);
}

void readReceipts(RoomWriter& room, JsonView content) {
    for (const auto& [eventId, kinds] : content.members()) {
        for (const char* kind : {"m.read", "m.read.private"}) {
            for (const auto& [user, receipt] : kinds[kind].members()) {
                room.addReceipt(
                    {UserId(user), EventId(eventId), receipt["thread_id"].toString(), receipt["ts"].toInt()});
            }
        }
    }
}

void readEphemeral(RoomWriter& room, JsonView events) {
    for (const JsonView event : events.elements()) {
        const std::string_view type = event["type"].utf8();
        if (type == "m.receipt") readReceipts(room, event["content"]);
        if (type == "m.typing") room.setTypingUsers(userIds(event["content"]["user_ids"].toStringList()));
    }
}

/// Writes one response. Rooms are finished last, because keys, sections and echoes may each touch the same
/// one.
///
/// Nothing of the response is freed before all rooms are written. The allocator hands a piece that is freed
/// out again at once, for what is allocated next, and that is often what stays in memory: the rooms' state
/// and summaries. Parts of the response were parsed on other threads, in heaps of their own, which a few
/// such pieces would then keep in memory whole.
class SyncWriter {
public:
    SyncWriter(StoreContext& context, Json response, QString since, QDateTime now)
        : _context(context),
          _response(std::move(response)),
          _since(std::move(since)),
          _now(std::move(now)),
          _update{.nextBatch = requiredText(_response, "next_batch"), .isFirstSync = _since.isEmpty()} {}

    SyncUpdate write(std::deque<Json>* leftovers) && {
        receiveToDevice();
        writeRooms();
        dropOvertakenEchoes();
        readPresence();
        writeAccountDataAndToken();
        takeToDeviceFromInbox();
        for (auto& [id, room] : _rooms) _update.rooms.append(std::move(room).finish());
        if (leftovers) {
            _read.push_back(std::move(_response));
            *leftovers = std::move(_read);
        }
        return std::move(_update);
    }

private:
    RoomWriter& room(const RoomId& id) {
        const auto known = _rooms.find(id);
        return known != _rooms.end() ? known->second
                                     : _rooms.emplace(id, StoredRoom::obtain(_context, id)).first->second;
    }

    /// Null unless the room is stored already.
    RoomWriter* knownRoom(const RoomId& id) {
        return _rooms.contains(id) || StoredRoom::find(_context, id) ? &room(id) : nullptr;
    }

    void receiveToDevice() {
        if (!_context.decryptor) return receiveToDeviceInTheClear();

        auto [events, newKeys] = _context.decryptor->receiveSync(_context, _response, _update.isFirstSync);
        for (const ToDeviceEvent& event : events) ToDeviceInbox(_context).add(event);
        for (const RoomKeyId& key : newKeys) {
            if (RoomWriter* waiting = knownRoom(key.roomId)) waiting->decryptWaiting(key.sessionId);
        }
    }

    void receiveToDeviceInTheClear() {
        for (const JsonView event : _response["to_device"]["events"].elements()) {
            if (!event["type"].isString() || !event["sender"].isString() || !event["content"].isObject())
                continue;
            ToDeviceInbox(_context).add(
                {UserId(event["sender"].toString()), event["type"].toString(), event["content"]});
        }
    }

    /// What this sync brought, and what an earlier run stored but did not hand on.
    void takeToDeviceFromInbox() {
        auto [events, last] = ToDeviceInbox(_context).waiting();
        _update.toDevice = std::move(events);
        _update.lastToDevice = last;
    }

    /// Holds `json` until the writing is done.
    Json& keep(Json json) { return _read.emplace_back(std::move(json)); }

    void writeRooms() {
        Json& sections = keep(take(_response, "rooms"));
        if (_update.isFirstSync) leaveRoomsMissingFrom(sections);

        const auto forEachRoom = [&](const char* section, auto write) {
            for (auto& [id, json] : takeMembers(take(sections, section))) {
                if (RoomId(id).isValid() && json.view().isObject())
                    write(room(RoomId(id)), keep(std::move(json)));
            }
        };
        forEachRoom("leave", [this](RoomWriter& room, Json& json) { writeLeft(room, json); });
        forEachRoom("knock", [this](RoomWriter& room, Json& json) {
            writePreview(room, Membership::knock, keep(takeEvents(json, "knock_state")));
        });
        forEachRoom("invite", [this](RoomWriter& room, Json& json) {
            writePreview(room, Membership::invite, keep(takeEvents(json, "invite_state")));
        });
        // The timelines come last: what the rooms keep in memory is then of a piece, and so is what their
        // events leave free once the update has been handed on, which the allocator can then give back.
        struct Joined {
            RoomWriter& room;
            Json& json;
            bool startsAfresh;
        };
        std::vector<Joined> joined;
        forEachRoom("join", [&](RoomWriter& room, Json& json) {
            joined.push_back({room, json, writeJoined(room, json)});
        });
        for (const Joined& room : joined) writeTimeline(room.room, room.json, room.startsAfresh);
    }

    /// A sync that starts over does not say which rooms were left in between.
    void leaveRoomsMissingFrom(JsonView sections) {
        for (const StoredRoom& stored : StoredRoom::all(_context)) {
            const JsonKey id(stored.id().toString());
            const bool isListed = sections["join"][id].exists() || sections["invite"][id].exists() ||
                                  sections["knock"][id].exists();
            if (!isListed && stored.summary.membership != Membership::leave) markLeft(room(stored.id()));
        }
    }

    static void markLeft(RoomWriter& room) {
        RoomSummary& summary = room.summary();
        summary.membership = Membership::leave;
        summary.notificationCount = summary.highlightCount = 0;
        room.setTypingUsers({});
    }

    void writeLeft(RoomWriter& room, Json& json) {
        const Membership before = room.summary().membership;
        writeState(room, json);
        writeTimeline(room, json,
                      !room.hasTimeline() || before == Membership::invite || before == Membership::knock);
        markLeft(room);
    }

    /// The few stripped state events that are shown to someone who has not joined.
    void writePreview(RoomWriter& room, Membership membership, Json& events) {
        room.clearState();
        room.summary().membership = membership;
        forEachElement(events, [&](Json& json) {
            if (!json["origin_server_ts"].exists()) json.set("origin_server_ts", _now.toMSecsSinceEpoch());
            QByteArray wire = json.serialize();
            if (auto event = Event::copiedFrom(json, room.roomId())) {
                room.setState({std::move(*event), std::move(wire)});
            }
        });
    }

    /// All but the timeline. Whether the timeline starts afresh.
    bool writeJoined(RoomWriter& room, Json& json) {
        const bool startsAfresh = _update.isFirstSync || room.summary().membership != Membership::join;
        if (startsAfresh) room.clearState();
        if (_update.isFirstSync && room.hasTimeline()) room.clearTimeline();
        room.summary().membership = Membership::join;
        readSummary(room.summary(), json);
        writeState(room, json);
        readEphemeral(room, json["ephemeral"]["events"]);
        return startsAfresh;
    }

    void writeState(RoomWriter& room, Json& json) {
        // One by one, so that each event's transient memory is used again for the next, not left among
        // what the room keeps.
        readEventsInPlace(keep(takeEvents(json, "state")), room.roomId(), _context.ownUserId,
                          EventContent::copied,
                          [&](IncomingEvent state) { room.setState(std::move(state)); });
        QHash<QString, Json> accountData = accountDataOf(json["account_data"]["events"]);
        for (auto [type, content] : accountData.asKeyValueRange())
            room.setAccountData(type, std::move(content));
    }

    void writeTimeline(RoomWriter& room, Json& json, bool startsAfresh) {
        const bool isLimited = json["timeline"]["limited"].toBool();
        QString token = json["timeline"]["prev_batch"].toString();
        // Paging from the sync's own end works too: it passes over the events that are known.
        if (token.isEmpty()) token = _update.nextBatch;
        auto events = readEventsInPlace(keep(takeEvents(json, "timeline")), room.roomId(), _context.ownUserId,
                                        EventContent::taken);
        if (isLimited || startsAfresh) {
            room.appendAfterGap(std::move(events), token);
        } else {
            room.append(std::move(events));
        }
    }

    void dropOvertakenEchoes() {
        for (const OutgoingMessage& message : OutboxStore(_context).takeOvertaken(_since)) {
            if (RoomWriter* known = knownRoom(message.roomId))
                known->markDelivered(message.transactionId, message.eventId);
        }
    }

    void readPresence() {
        for (const JsonView event : _response["presence"]["events"].elements()) {
            const UserId user(event["sender"].toString());
            if (user.isValid()) _update.presence.append(Presence::fromContent(user, event["content"], _now));
        }
    }

    void writeAccountDataAndToken() {
        SessionStore session(_context);
        _update.accountData = accountDataOf(_response["account_data"]["events"]);
        bool restartDue =
            !_update.isFirstSync && (session.syncPosition().restartDue || changesIgnoreList(session));
        for (const auto& [type, content] : _update.accountData.asKeyValueRange())
            session.setAccountData(type, content);

        // To-device messages that no later sync has acknowledged would come a second time.
        const bool restartsNow = restartDue && _response["to_device"]["events"].size() == 0;
        _update.storedToken = restartsNow ? QString() : _update.nextBatch;
        session.setSyncPosition(
            {.token = _update.storedToken, .hasSynced = true, .restartDue = restartDue && !restartsNow});
    }

    /// The server leaves out what ignored users write, so stored history is then no longer what it would
    /// send.
    bool changesIgnoreList(const SessionStore& session) const {
        const auto changed = _update.accountData.constFind(event_type::kIgnoredUsers);
        if (changed == _update.accountData.cend()) return false;
        const Json stored = session.accountData(event_type::kIgnoredUsers);
        const JsonView before = stored["ignored_users"];
        const JsonView after = (*changed)["ignored_users"];
        return before != after && before.size() + after.size() > 0;
    }

    StoreContext& _context;
    Json _response;
    /// What has been moved out of `_response`. A deque, so that what it holds stays where it is.
    std::deque<Json> _read;
    const QString _since;
    const QDateTime _now;
    SyncUpdate _update;
    std::map<RoomId, RoomWriter> _rooms;
};

}  // namespace

SyncUpdate storeSync(StoreContext& context, const QByteArray& response, const QString& since,
                     const QDateTime& now, std::deque<Json>* leftovers) {
    // The joined rooms are most of a large response, and each of them stands on its own.
    static constexpr std::array<std::string_view, 2> kJoinedRooms{"rooms", "join"};
    return SyncWriter(context, parseResponse(response, kJoinedRooms), since, now).write(leftovers);
}

}  // namespace ostrel::matrix
