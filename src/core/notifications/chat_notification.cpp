/*
 * Keeps the unread lines behind one room's notification and decides how many of them a read state
 * settles. `add` holds the lines sorted by time and drops the oldest beyond the limit, while
 * `count` goes on. `readOutcome` and `pruneRead` both rely on `readCut`, so they agree for the
 * same group and read state. The stored form has no lines, so a group that was loaded has its
 * count but an empty list.
 */
#include "core/notifications/chat_notification.h"

#include <algorithm>

#include "base/clock.h"

namespace ostrel {

bool ChatNotification::add(const ChatLine& line) {
    if (hasLine(line.eventId)) return false;
    lines.insert(std::ranges::upper_bound(std::as_const(lines), line.timestamp, {}, &ChatLine::timestamp),
                 line);
    // With six lines held, one older than all of them is inserted in front and removed here, yet
    // still counted.
    if (lines.size() > kMaxLines) lines.removeFirst();
    ++count;
    if (line.timestamp >= newestTs) {
        newestTs = line.timestamp;
        newestEvent = line.eventId;
    }
    return true;
}

bool ChatNotification::hasLine(const matrix::EventId& event) const {
    return std::ranges::find(lines, event, &ChatLine::eventId) != lines.end();
}

Json ChatNotification::toJson() const {
    Json json = Json::object({{"id", id}, {"c", count}, {"t", newestTs}});
    if (newestEvent) json.set("e", *newestEvent);
    return json;
}

std::optional<ChatNotification> ChatNotification::fromJson(const matrix::RoomId& key, JsonView value) {
    const auto id = value["id"].asInt();
    if (!id) return std::nullopt;
    ChatNotification group{.id = static_cast<int>(*id),
                           .key = key,
                           .count = static_cast<int>(value["c"].toInt()),
                           .newestTs = value["t"].toInt()};
    if (const auto event = value["e"].asString()) group.newestEvent.emplace(*event);
    return group;
}

QString encodeChatNotifications(const ChatNotifications& groups) {
    Json json = Json::object();
    for (const ChatNotification& group : groups) json.set(group.key.toString(), group);
    return QString::fromUtf8(json.serialize());
}

ChatNotifications decodeChatNotifications(const QString& text) {
    const Json json = Json::tryParse(text.toUtf8()).value_or(Json());
    ChatNotifications groups;
    for (const auto& [room, value] : json.view().members()) {
        if (const auto group = ChatNotification::fromJson(matrix::RoomId(room), value))
            groups.insert(group->key, *group);
    }
    return groups;
}

// Take lines at 10, 20 and 30, none of them in `events`, and a `readEventTs` of 40: the first loop
// ends at 0, the second advances to 2 and stops before the newest line, so the outcome is `prune`.
qsizetype readCut(const ChatNotification& group, const ReadState& read) {
    const QList<ChatLine>& lines = group.lines;
    qsizetype cut = lines.size();
    while (cut > 0 && !read.events.contains(lines[cut - 1].eventId)) --cut;
    while (read.readEventTs && cut < lines.size() - 1 && lines[cut].timestamp <= *read.readEventTs) ++cut;
    return cut;
}

ReadOutcome readOutcome(const ChatNotification& group, const ReadState& read) {
    // A loaded group has no lines, so only this test can cancel it.
    if (read.all || (group.newestEvent && read.events.contains(*group.newestEvent)))
        return ReadOutcome::cancel;
    const qsizetype cut = readCut(group, read);
    if (cut == 0) return ReadOutcome::keep;
    return cut < group.lines.size() ? ReadOutcome::prune : ReadOutcome::cancel;
}

void pruneRead(ChatNotification& group, const ReadState& read) {
    group.lines.remove(0, readCut(group, read));
    group.count = static_cast<int>(group.lines.size());
}

bool isStaleNotification(qint64 ts, const QDateTime& now) {
    return ts < now.toMSecsSinceEpoch() - Duration(24h).count();
}

}  // namespace ostrel
