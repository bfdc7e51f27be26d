/*
 * Derives a row's key, its day and the sentence of a state chip from the events it holds.
 */
#include "features/chat/base/chat_item.h"

namespace ostrel {

QStringList StateChipItem::names() const {
    QStringList names;
    for (const GroupingEvent& event : events) {
        QString name = event.subjectName.trimmed();
        // A blank subject falls back to the sender's name, and a blank sender to the user id, so
        // no entry is blank for want of a name.
        if (name.isEmpty()) name = event.senderName.trimmed();
        names.append(name.isEmpty() ? event.senderId.toString() : name);
    }
    names.removeDuplicates();
    return names;
}

QString StateChipItem::textIn(Strings strings) const {
    // The first verb speaks for all, since `ChatItemList` joins only events of equal verb.
    return stateChip(names(), events.first().verb, strings);
}

QString ChatItem::key() const {
    if (const auto* message = as<MessageItem>()) return "msg-" + message->event.identity;
    // The size is part of the key, so a chip that grows from two events to three gets a new key.
    if (const auto* chip = as<StateChipItem>())
        return "state-" + chip->events.first().eventId.toString() + u'-' +
               QString::number(chip->events.size());
    if (const auto* separator = as<DateSeparatorItem>())
        return "date-" + separator->day.toString(Qt::ISODate) + "T00:00:00.000";
    return "unread-marker";
}

std::optional<QDate> ChatItem::day() const {
    if (const auto* message = as<MessageItem>()) return message->event.day;
    if (const auto* chip = as<StateChipItem>()) return chip->events.first().day;
    if (const auto* separator = as<DateSeparatorItem>()) return separator->day;
    return std::nullopt;
}

}  // namespace ostrel
