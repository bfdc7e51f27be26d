/*
 * Keeps one notification per room of an account, and brings it in line with what the user has
 * read. `show` adds a line and posts the group; `reviewChats` and `markHandled` prune or dismiss
 * groups that have been read. These coroutines share `_chats` and the stored preferences, so each
 * takes a turn from `_chain` first and holds it across its suspensions; the helpers that they call
 * expect the turn to be held. The groups are stored without their lines, while the ids of recent
 * events are stored to keep an event from being shown twice.
 */
#include "core/notifications/chat_toasts.h"

#include "core/matrix/display_names.h"
#include "core/notifications/notice_strings.h"
#include "core/notifications/notification_ids.h"
#include "core/notifications/notification_prefs.h"
#include "core/notifications/notification_target.h"
#include "core/prefs/chat_prefs.h"
#include "core/prefs/level_markers.h"
#include "matrix/client.h"
#include "matrix/push/push_rules.h"
#include "matrix/rooms/room.h"
#include "matrix/timeline/history.h"
#include "platform/notification_backend.h"
#include "platform/preference_store.h"

namespace ostrel {
namespace {

using matrix::EventId;
using matrix::Membership;
using matrix::RoomId;

// Once 100 later events are recorded, an event is forgotten and could be shown again.
constexpr qsizetype kRecentEvents = 100;

// In a group chat, "Hi" from Ann gives "Ann: Hi", in a direct chat just "Hi"; a group loaded from
// storage has no lines and falls back to the count.
QString bodyOf(const ChatNotification& group, bool hidden) {
    if (hidden || group.lines.isEmpty() || group.lines.last().text.isEmpty())
        return NoticeStrings().newMessages(std::max(group.count, 1));
    const ChatLine& line = group.lines.last();
    return group.isGroup && !line.sender.isEmpty() ? line.sender + ": " + line.text : line.text;
}

QList<EventId> ownReadEvents(const matrix::Room& room) {
    QList<EventId> events;
    for (const QString& thread : {QString(), QString(matrix::Receipts::kMainThread)}) {
        if (const auto receipt = room.receipts().of(room.client().userId(), thread))
            events.append(receipt->eventId);
    }
    if (!room.fullyReadEventId().isEmpty()) events.append(room.fullyReadEventId());
    return events;
}

/// The server's count says so only where it counts every message.
bool isFullyRead(const matrix::Room& room) {
    return room.membership() == Membership::join && room.notificationCount() == 0 && !room.isMarkedUnread() &&
           room.client().pushRules().roomState(room.id()) == matrix::PushRuleState::notify;
}

}  // namespace

// `_chats` is loaded through `key`, which reads `_client`, so `_client` has to be initialized
// before it.
ChatToasts::ChatToasts(matrix::Client& client, PreferenceStore& preferences, NotificationBackend& backend)
    : _client(client),
      _preferences(preferences),
      _backend(backend),
      _chats(decodeChatNotifications(preferences.getString(key("chats")).value_or(QString()))) {}

ChatAlert ChatToasts::alertIn(const RoomId& id) const {
    const LevelMarkers markers = LevelMarkers::read(_preferences, _client.name());
    const matrix::Room* room = _client.room(id);
    // The server may keep a rule for a room that this client has never seen or has left; only the room's own
    // markers speak for it then.
    const auto state = room ? _client.pushRules().roomState(id) : matrix::PushRuleState::notify;
    ChatAlert alert{.room = id, .level = roomNotifyLevelOf(id, state, markers)};
    if (room) {
        alert.favourite = room->hasTag(matrix::room_tag::kFavourite);
        alert.isGroup = !room->isDirect();
        // The name stays empty for an unknown room or hidden content; `show` then keeps the title
        // that the group has.
        if (!hidesNotificationContent(_preferences)) alert.roomName = roomDisplayName(*room);
    }
    return alert;
}

Task<> ChatToasts::show(ChatAlert alert) {
    const auto turn = co_await _chain.lock();
    const ChatPrefs prefs = ChatPrefs::read(_preferences);
    if (alert.level == RoomNotifyLevel::muted || alert.level == RoomNotifyLevel::ghost) co_return;
    if (prefs.notifyHideStale && isStaleNotification(alert.line.timestamp, _client.clock().now())) co_return;
    QStringList recent = _preferences.getStringList(key("recent")).value_or(QStringList());
    if (recent.contains(alert.line.eventId.toString())) co_return;

    // A copy, so that an early return below leaves the group in `_chats` as it was.
    ChatNotification group = _chats.value(alert.room, {.key = alert.room});
    if (group.id == 0) group.id = chatNotificationId(_preferences, _client.name(), alert.room);
    const ReadState read = co_await readState(group);
    // The account may have been logged out while the read state was fetched.
    if (!_client.isLoggedIn()) co_return;
    switch (readOutcome(group, read)) {
        case ReadOutcome::keep: break;
        case ReadOutcome::prune: pruneRead(group, read); break;
        // The old lines are read, but the new one still needs the notification, so only the id and
        // the key are kept.
        case ReadOutcome::cancel: group = {.id = group.id, .key = group.key}; break;
    }

    const bool breaksThrough =
        alert.favourite && prefs.favouriteBreakthrough && canBeRescuedByFavourite(alert.level);
    group.level = breaksThrough ? RoomNotifyLevel::alarm : alert.level;
    group.isGroup = alert.isGroup;
    if (!alert.roomName.isEmpty()) group.title = alert.roomName;
    group.add(alert.line);
    _chats.insert(group.key, group);
    saveChats();

    // Other levels are posted silently even if the alert asks for sound.
    const bool isLoud = group.level == RoomNotifyLevel::alarm || group.level == RoomNotifyLevel::all;
    co_await postChat(group, alert.hasSound && isLoud ? Sound::audible : Sound::silent);
    // Recorded only after posting: if that throws, the event can be shown again, and `add` keeps
    // it from being counted twice.
    recent.append(alert.line.eventId.toString());
    _preferences.setStringList(key("recent"), recent.last(std::min(recent.size(), kRecentEvents)));
}

Task<> ChatToasts::reviewChats() {
    // While one review waits for its turn, further calls return at once; the flag is cleared
    // before the work begins, so a call during the review queues another.
    if (std::exchange(_reviewQueued, true)) co_return;
    const auto turn = co_await _chain.lock();
    _reviewQueued = false;
    if (_chats.isEmpty() || !ChatPrefs::read(_preferences).notifyHideStale) co_return;

    QList<RoomId> finished;
    // The loop runs over copies, as pruning changes `_chats` and `readState` may suspend.
    for (const ChatNotification& group : _chats.values()) {
        const ReadState read = isOver(group) ? ReadState{.all = true} : co_await readState(group);
        switch (readOutcome(group, read)) {
            case ReadOutcome::keep: break;
            case ReadOutcome::prune: pruneRead(_chats[group.key], read); break;
            case ReadOutcome::cancel: finished.append(group.key); break;
        }
    }
    // Called even when nothing is finished, because it also saves the groups pruned above.
    co_await dismiss(finished);
}

Task<> ChatToasts::markHandled(RoomId room, std::optional<EventId> event) {
    const auto turn = co_await _chain.lock();
    if (!_chats.contains(room)) co_return;

    ChatNotification& group = _chats[room];
    // With lines A, B and C, handling B removes A and B and posts C alone; without an event the
    // whole room is dismissed.
    const ReadState read = event ? ReadState{.events = {*event}} : ReadState{.all = true};
    const ReadOutcome outcome = readOutcome(group, read);
    if (outcome == ReadOutcome::cancel) co_return co_await dismiss({room});
    if (outcome == ReadOutcome::prune) pruneRead(group, read);
    saveChats();
    co_await postChat(group, Sound::silent);
}

Task<> ChatToasts::dismissAll() {
    const auto turn = co_await _chain.lock();
    co_await dismiss(_chats.keys());
}

Task<> ChatToasts::clearPerMessageNotifications() {
    if (_preferences.getBool(key("perChat")).value_or(false)) co_return;
    for (const QString& event : _preferences.getStringList(key("recent")).value_or(QStringList()))
        co_await _backend.cancel(notificationId(_client.name(), event));
    // Set last, so a run that fails halfway is repeated next time.
    _preferences.setBool(key("perChat"), true);
}

Task<> ChatToasts::postChat(const ChatNotification& group, Sound sound) {
    const bool hidden = hidesNotificationContent(_preferences);
    return _backend.show(
        {.id = group.id,
         .title = hidden || group.title.isEmpty() ? NotificationBackend::kApplicationName : group.title,
         .body = bodyOf(group, hidden),
         .payload = NotificationTarget{_client.name(), group.key, group.newestEvent}.encode(),
         .isSilent = sound == Sound::silent || !playsDeviceSound(_preferences),
         .timestamp = QDateTime::fromMSecsSinceEpoch(group.newestTs)});
}

// The group is taken by value to outlast the suspensions; `room` is not used after the first of
// them.
Task<ReadState> ChatToasts::readState(ChatNotification group) {
    const matrix::Room* room = _client.room(group.key);
    if (!room) co_return {};

    ReadState read{.events = ownReadEvents(*room), .all = isFullyRead(*room)};
    for (const EventId& event : std::as_const(read.events)) {
        // The time only decides about lines before the newest.
        if (group.lines.size() > 1 && !group.hasLine(event))
            read.readEventTs = std::max(read.readEventTs, co_await timeOf(group.key, event));
    }
    co_return read;
}

Task<std::optional<qint64>> ChatToasts::timeOf(RoomId room, EventId event) {
    try {
        if (const auto stored = co_await _client.history().storedEvent(room, event))
            co_return stored->originServerTs;
    } catch (const std::exception&) {
        // Not knowing only keeps a line for longer.
    }
    co_return std::nullopt;
}

bool ChatToasts::isOver(const ChatNotification& group) const {
    const matrix::Room* room = _client.room(group.key);
    return !room || room->membership() == Membership::leave || room->membership() == Membership::ban ||
           isStaleNotification(group.newestTs, _client.clock().now());
}

// Takes no turn of its own, as it would wait forever for the caller's. The groups leave the stored
// state before the first cancel, so one that fails does not bring them back.
Task<> ChatToasts::dismiss(QList<RoomId> rooms) {
    QList<int> ids;
    for (const RoomId& room : rooms) ids.append(_chats.take(room).id);
    saveChats();
    for (const int id : ids) co_await _backend.cancel(id);
}

void ChatToasts::saveChats() {
    // An account without notifications leaves no entry behind.
    if (_chats.isEmpty()) return _preferences.remove(key("chats"));
    _preferences.setString(key("chats"), encodeChatNotifications(_chats));
}

QString ChatToasts::key(const QString& leaf) const {
    return notificationKey(_client.name(), leaf);
}

}  // namespace ostrel
