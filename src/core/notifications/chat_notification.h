#pragma once

#include <optional>

#include <QDateTime>
#include <QList>
#include <QMap>

#include "base/json.h"
#include "core/prefs/room_notify_level.h"
#include "matrix/ids.h"

namespace ostrel {

/// One notified event. Sender and text are empty while content is hidden.
struct ChatLine {
    matrix::EventId eventId;
    QString sender;
    matrix::UserId senderId;
    QString text;
    qint64 timestamp = 0;

    bool operator==(const ChatLine&) const = default;
};

/// The unread lines of one room, which share one notification.
struct ChatNotification {
    static constexpr qsizetype kMaxLines = 6;

    int id = 0;
    matrix::RoomId key;
    QString title;
    bool isGroup = false;
    /// The newest ones, oldest first.
    QList<ChatLine> lines;
    /// Also counts the lines that no longer fit.
    int count = 0;
    qint64 newestTs = 0;
    std::optional<matrix::EventId> newestEvent;
    RoomNotifyLevel level = RoomNotifyLevel::all;

    /// False if the line is there already.
    bool add(const ChatLine& line);
    bool hasLine(const matrix::EventId& event) const;

    /// The stored form holds no names and no text.
    Json toJson() const;
    static std::optional<ChatNotification> fromJson(const matrix::RoomId& key, JsonView value);

    bool operator==(const ChatNotification&) const = default;
};

using ChatNotifications = QMap<matrix::RoomId, ChatNotification>;

QString encodeChatNotifications(const ChatNotifications& groups);
/// Skips whatever it does not understand.
ChatNotifications decodeChatNotifications(const QString& text);

/// How far the user has read a room, on any device.
struct ReadState {
    /// Where the receipts and the read marker point.
    QList<matrix::EventId> events;
    /// The time of the latest of those that are not lines of the group.
    std::optional<qint64> readEventTs;
    /// The room has nothing unread.
    bool all = false;
};

enum class ReadOutcome { keep, prune, cancel };

/// How many of the oldest lines are read. Time alone never settles that for the newest: senders' clocks
/// differ.
qsizetype readCut(const ChatNotification& group, const ReadState& read);
ReadOutcome readOutcome(const ChatNotification& group, const ReadState& read);
void pruneRead(ChatNotification& group, const ReadState& read);

/// Whether `ts` lies more than a day back.
bool isStaleNotification(qint64 ts, const QDateTime& now);

}  // namespace ostrel
