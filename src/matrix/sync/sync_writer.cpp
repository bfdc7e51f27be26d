#include "matrix/sync/sync_writer.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <deque>
#include <functional>
#include <future>
#include <limits>
#include <map>
#include <memory>
#include <thread>

#include <QThreadPool>

#include "base/side_thread.h"
#include "matrix/api/api.h"
#include "matrix/api/response.h"
#include "matrix/rooms/listed_state.h"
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

/// A state event made for a room to keep, with its JSON as it came.
struct KeptState {
    EventPtr event;
    QByteArray wire;
};

/// The state events of `events`, with their contents copied: they share no memory with the array.
std::vector<KeptState> keptStateOf(Json& events, const RoomId& room, const UserId& ownUserId) {
    std::vector<KeptState> kept;
    // One by one, so that each event's transient memory is used again for the next.
    readEventsInPlace(events, room, ownUserId, EventContent::copied, [&](IncomingEvent state) {
        if (state.event.isState())
            kept.push_back({std::make_shared<const Event>(std::move(state.event)), std::move(state.wire)});
    });
    return kept;
}

/// A joined room's events, read from its JSON while other threads read those of the rooms beside it.
struct ReadEvents {
    /// What the events leave of their arrays, which goes with the batch.
    Json stateArray;
    Json timelineArray;
    /// The state that the room does not hold, and the timeline.
    std::vector<IncomingEvent> state;
    std::vector<IncomingEvent> timeline;
};

/// Reads the state and timeline events of `rooms`, which `batch` names, on `threads` threads beside the
/// caller's, each taking the next room; the caller runs `alongside` first, which must not touch the rooms'
/// ids or their events, and then joins them. Of writing a room, reading its events, each of which is written
/// anew for the store, is the largest part that needs no database.
std::vector<ReadEvents> readEventsOf(std::vector<std::pair<QString, Json>>& rooms,
                                     const JsonBatches::Batch& batch, const UserId& ownUserId, int threads,
                                     const std::function<void()>& alongside) {
    std::vector<ReadEvents> read(rooms.size());
    std::atomic<std::size_t> next = 0;
    const auto readRooms = [&] {
        for (std::size_t i = next++; i < rooms.size(); i = next++) {
            Json& json = rooms[i].second;
            if (!json.view().isObject()) continue;
            // Not the id beside the JSON, which `alongside` may be making.
            const RoomId room(QString::fromStdString(batch[i].key));
            ReadEvents& events = read[i];
            events.stateArray = takeEvents(json, "state");
            events.state = readEventsInPlace(events.stateArray, room, ownUserId, EventContent::copied);
            events.timelineArray = takeEvents(json, "timeline");
            events.timeline = readEventsInPlace(events.timelineArray, room, ownUserId, EventContent::taken);
        }
    };
    std::vector<std::future<void>> others;
    for (int i = 0; i < threads; ++i) others.push_back(std::async(std::launch::async, readRooms));
    alongside();
    readRooms();
    for (auto& other : others) other.get();
    return read;
}

/// Moves out of the state of a joined room's `json` what the room is to hold in memory once the sync is in
/// (see "matrix/rooms/listed_state.h"), leaving the rest, which goes with the update. The last event is
/// taken to be the newest of the timeline: a wrong guess only leaves its member among what goes.
Json takeListedState(Json& json, const UserId& ownUserId, const QStringList& importantTypes) {
    boost::json::object* room = json.raw().if_object();
    boost::json::value* section = room ? room->if_contains("state") : nullptr;
    boost::json::value* events =
        section && section->is_object() ? section->get_object().if_contains("events") : nullptr;
    if (!events || !events->is_array()) return Json::array();

    RoomSummary summary;
    readSummary(summary, json);
    QStringList members;
    for (const UserId& user : listedMembers(summary, nullptr, ownUserId)) members.append(user.toString());
    const JsonView timeline = json["timeline"]["events"];
    if (const JsonView newest = timeline.at(timeline.size() - 1); newest.isObject())
        members << newest["sender"].toString() << newest["state_key"].toString();
    const bool holdsAllMembers = isSmallRoom(summary);
    const std::string_view memberType(event_type::kMember.data(), event_type::kMember.size());
    const auto isListed = [&](JsonView event) {
        if (event["type"].utf8() != memberType)
            return isListedStateType(event["type"].toString(), importantTypes);
        return holdsAllMembers || members.contains(event["state_key"].toString());
    };

    boost::json::array& all = events->get_array();
    boost::json::array listed(all.storage());
    auto rest = all.begin();
    for (boost::json::value& event : all) {
        if (isListed(event)) {
            listed.push_back(std::move(event));
            continue;
        }
        if (&*rest != &event) *rest = std::move(event);
        ++rest;
    }
    all.erase(rest, all.end());
    return Json(boost::json::value(std::move(listed)));
}

/// Writes one response. Rooms are finished last, because keys, sections and echoes may each touch the same
/// one.
///
/// What this thread parsed of the response is not freed before all rooms are written. The allocator hands a
/// piece that is freed out again at once, for what is allocated next, and that is often what stays in
/// memory: the rooms' state and summaries. The joined rooms of a large response come in batches parsed on
/// other threads, in heaps of their own, and each batch goes once it is written: the next batches take up
/// what it left there.
class SyncWriter {
public:
    /// `joined`, when given, holds the joined rooms, which `response` then lacks.
    SyncWriter(StoreContext& context, Json response, QString since, QDateTime now,
               JsonBatches* joined = nullptr)
        : _context(context),
          _joined(joined),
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
        finishRooms();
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

    void finishRooms() {
        if (!_keeper) {
            for (auto& [id, room] : _rooms) _update.rooms.append(std::move(room).finish());
            return;
        }
        for (auto& [id, room] : _rooms)
            _update.rooms.append(std::move(room).finish(RoomWriter::LastEvent::shared));
        // Among what the rooms keep, not among the events that go with the update.
        _keeper->run([this] {
            for (RoomUpdate& room : _update.rooms) {
                EventPtr& last = room.summary->lastEvent;
                if (last && !room.timeline.isEmpty()) last = std::make_shared<const Event>(last->detached());
            }
        });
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

    /// Holds `json` until the writing is done, or the batch of joined rooms.
    Json& keep(Json json) { return _held->emplace_back(std::move(json)); }

    void writeRooms() {
        Json& sections = keep(take(_response, "rooms"));
        if (_update.isFirstSync) {
            if (_joined) {
                _joinedIds.assign(_joined->keys().begin(), _joined->keys().end());
                std::ranges::sort(_joinedIds);
            }
            leaveRoomsMissingFrom(sections);
        }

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
        if (!_joined) {
            std::vector<std::pair<QString, Json>> rooms = takeMembers(take(sections, "join"));
            writeJoinedRooms(rooms);
            for (auto& [id, json] : rooms) keep(std::move(json));
            return;
        }
        // A batch at a time, freed once it is written, apart from the events that the update keeps: so a
        // large response is never held whole. The batches were parsed on other threads, so what they leave
        // free is taken up by the next ones there, not by what is kept here.
        //
        // What the rooms keep of it, their ids and state, is made on a thread of its own: made here, it would
        // lie among the events and bookkeeping that go with the update, and its scattered pieces would keep
        // the pages of what goes from going back to the system.
        _keeper.emplace();
        for (JsonBatches::Batch batch = _joined->next(); !batch.empty(); batch = _joined->next()) {
            auto held =
                std::make_shared<std::pair<std::vector<std::pair<QString, Json>>, std::deque<Json>>>();
            std::vector<std::pair<QString, Json>>& rooms = held->first;
            rooms.reserve(batch.size());
            for (JsonBatches::Member& member : batch)
                rooms.emplace_back(QString(), takeValue(member, _joined->depth()));
            _held = &held->second;
            std::vector<Json*> states;
            states.reserve(rooms.size());
            // What the rooms do not hold stays in the batch, to be made there and go with the update.
            for (auto& [id, json] : rooms) {
                states.push_back(
                    &keep(takeListedState(json, _context.ownUserId, _context.importantStateTypes)));
            }
            std::vector<std::vector<KeptState>> kept(rooms.size());
            // The keeper makes what the rooms hold while the other threads read their events.
            std::vector<ReadEvents> read =
                readEventsOf(rooms, batch, _context.ownUserId, readingThreads(), [&] {
                    _keeper->run([&] {
                        for (std::size_t i = 0; i < rooms.size(); ++i) {
                            rooms[i].first = QString::fromStdString(batch[i].key);
                            kept[i] = keptStateOf(*states[i], RoomId(rooms[i].first), _context.ownUserId);
                        }
                    });
                });
            writeJoinedRooms(rooms, &kept, &read);
            _held = &_read;
            // Freeing a batch costs about as much as writing it; the worker goes on with the next meanwhile.
            QThreadPool::globalInstance()->start([held = std::move(held)]() mutable { held.reset(); });
        }
    }

    /// The threads that read a batch's events beside this one: as many as leave the threads that parse the
    /// next batches and the system a core or so.
    static int readingThreads() {
        static const int threads = std::clamp(int(std::thread::hardware_concurrency()) / 2 - 1, 0, 3);
        return threads;
    }

    /// `kept`, when given, holds each room's state, and `read` its other events, which `rooms` then lack.
    void writeJoinedRooms(std::vector<std::pair<QString, Json>>& rooms,
                          std::vector<std::vector<KeptState>>* kept = nullptr,
                          std::vector<ReadEvents>* read = nullptr) {
        struct Joined {
            RoomWriter& room;
            Json& json;
            ReadEvents* read;
            bool startsAfresh;
        };
        std::vector<Joined> joined;
        for (std::size_t i = 0; i < rooms.size(); ++i) {
            auto& [id, json] = rooms[i];
            if (RoomId(id).isValid() && json.view().isObject()) {
                RoomWriter& writer = room(RoomId(id));
                ReadEvents* events = read ? &(*read)[i] : nullptr;
                joined.push_back(
                    {writer, json, events, writeJoined(writer, json, kept ? &(*kept)[i] : nullptr, events)});
            }
        }
        for (const Joined& room : joined) writeTimeline(room.room, room.json, room.startsAfresh, room.read);
    }

    /// A sync that starts over does not say which rooms were left in between.
    void leaveRoomsMissingFrom(JsonView sections) {
        for (const StoredRoom& stored : StoredRoom::all(_context)) {
            const JsonKey id(stored.id().toString());
            const bool isListed =
                isJoined(sections, id) || sections["invite"][id].exists() || sections["knock"][id].exists();
            if (!isListed && stored.summary.membership != Membership::leave) markLeft(room(stored.id()));
        }
    }

    bool isJoined(JsonView sections, const JsonKey& id) const {
        if (!_joined) return sections["join"][id].exists();
        return std::ranges::binary_search(_joinedIds, std::string_view(id.utf8()));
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
    bool writeJoined(RoomWriter& room, Json& json, std::vector<KeptState>* kept, ReadEvents* read) {
        const bool startsAfresh = _update.isFirstSync || room.summary().membership != Membership::join;
        if (startsAfresh) room.clearState();
        if (_update.isFirstSync && room.hasTimeline()) room.clearTimeline();
        room.summary().membership = Membership::join;
        readSummary(room.summary(), json);
        if (kept) {
            for (KeptState& state : *kept)
                room.setState(std::move(state.event), std::exchange(state.wire, {}));
        }
        writeState(room, json, read);
        readEphemeral(room, json["ephemeral"]["events"]);
        return startsAfresh;
    }

    /// `read`, when given, holds the state events, which `json` then lacks.
    void writeState(RoomWriter& room, Json& json, ReadEvents* read = nullptr) {
        if (read) {
            keep(std::move(read->stateArray));
            for (IncomingEvent& state : read->state) room.setState(std::move(state));
        } else {
            // One by one, so that each event's transient memory is used again for the next, not left among
            // what the room keeps.
            readEventsInPlace(keep(takeEvents(json, "state")), room.roomId(), _context.ownUserId,
                              EventContent::copied,
                              [&](IncomingEvent state) { room.setState(std::move(state)); });
        }
        QHash<QString, Json> accountData = accountDataOf(json["account_data"]["events"]);
        for (auto [type, content] : accountData.asKeyValueRange())
            room.setAccountData(type, std::move(content));
    }

    /// `read`, when given, holds the timeline's events, which `json` then lacks.
    void writeTimeline(RoomWriter& room, Json& json, bool startsAfresh, ReadEvents* read = nullptr) {
        const bool isLimited = json["timeline"]["limited"].toBool();
        QString token = json["timeline"]["prev_batch"].toString();
        // Paging from the sync's own end works too: it passes over the events that are known.
        if (token.isEmpty()) token = _update.nextBatch;
        std::vector<IncomingEvent> events;
        if (read) {
            keep(std::move(read->timelineArray));
            events = std::move(read->timeline);
        } else {
            events = readEventsInPlace(keep(takeEvents(json, "timeline")), room.roomId(), _context.ownUserId,
                                       EventContent::taken);
        }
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
    JsonBatches* _joined;
    /// The keys of `_joined`, sorted, while rooms missing from a first sync are looked for.
    std::vector<std::string_view> _joinedIds;
    Json _response;
    /// What has been moved out of `_response`. A deque, so that what it holds stays where it is.
    std::deque<Json> _read;
    std::deque<Json>* _held = &_read;
    const QString _since;
    const QDateTime _now;
    SyncUpdate _update;
    std::map<RoomId, RoomWriter> _rooms;
    /// Makes what the rooms of a large first sync keep.
    std::optional<SideThread> _keeper;
};

}  // namespace

SyncUpdate storeSync(StoreContext& context, QByteArray response, const QString& since, const QDateTime& now,
                     std::deque<Json>* leftovers, const std::function<void(QByteArrayView)>& releaseRead) {
    // The joined rooms are most of a large response, and each of them stands on its own.
    static constexpr std::array<std::string_view, 2> kJoinedRooms{"rooms", "join"};
    // What is released must be this response's alone.
    if (releaseRead) response.detach();
    if (std::unique_ptr<JsonBatches> joined = parseResponseInBatches(response, kJoinedRooms)) {
        // What the batches have been read from goes as they are written, or the whole text would stay to the
        // end, when the rooms hold the most.
        if (releaseRead) joined->releaseTextWith(releaseRead);
        return SyncWriter(context, std::move(joined->rest()), since, now, joined.get()).write(leftovers);
    }
    Json parsed = parseResponse(response);
    // The text no longer counts once it is parsed; one piece of its own, it goes back to the system at once.
    response = QByteArray();
    return SyncWriter(context, std::move(parsed), since, now).write(leftovers);
}

}  // namespace ostrel::matrix
