#pragma once

#include <optional>
#include <variant>

#include <QDate>
#include <QStringList>

#include "core/l10n/catalogue.h"
#include "core/matrix/state_verb.h"
#include "matrix/ids.h"

namespace ostrel {

enum class ChatEventKind { message, stateChip, hidden };

/// As much of an event as it takes to decide how it is grouped.
struct GroupingEvent {
    matrix::EventId eventId;
    QString identity;  ///< See `messageIdentity`.
    matrix::UserId senderId;
    QString senderName;
    qint64 timestampMs = 0;
    QDate day;  ///< In local time.
    ChatEventKind kind = ChatEventKind::hidden;
    bool isOwn = false;
    bool isMembership = false;
    /// Both only for a state chip.
    std::optional<StateVerb> verb;
    QString subjectName;

    bool operator==(const GroupingEvent&) const = default;
};

struct MessageItem {
    GroupingEvent event;
    bool isGroupStart = true;
    bool isGroupEnd = true;

    bool operator==(const MessageItem&) const = default;
};

/// A run of like state changes, told in one sentence.
struct StateChipItem {
    QList<GroupingEvent> events;  ///< Oldest first; never empty.

    /// Whom the events are about, each once.
    QStringList names() const;
    QString textIn(Strings strings) const;
    bool operator==(const StateChipItem&) const = default;
};

struct DateSeparatorItem {
    QDate day;

    bool operator==(const DateSeparatorItem&) const = default;
};

struct UnreadMarkerItem {
    bool operator==(const UnreadMarkerItem&) const = default;
};

/// Where an event stands in its timeline: the newer, the larger. Unlike an index it stays when others come.
using EventOrder = qint64;

/// One row of a timeline.
struct ChatItem {
    /// Of the item's first event; a separator or marker has that of the event which it introduces.
    EventOrder order = 0;
    std::variant<MessageItem, StateChipItem, DateSeparatorItem, UnreadMarkerItem> content;

    /// Null when the item is of another kind.
    template <typename Item>
    const Item* as() const {
        return std::get_if<Item>(&content);
    }

    QString key() const;
    /// None for the unread marker.
    std::optional<QDate> day() const;
    bool operator==(const ChatItem&) const = default;
};

}  // namespace ostrel
