#pragma once

#include <QObject>

#include "base/async.h"
#include "core/notifications/chat_notification.h"
#include "matrix/forward.h"

namespace ostrel {

class NotificationBackend;
class PreferenceStore;

/// A line to notify about, and what decides how.
struct ChatAlert {
    matrix::RoomId room;
    ChatLine line;
    /// Empty while content is hidden.
    QString roomName;
    RoomNotifyLevel level = RoomNotifyLevel::all;
    bool favourite = false;
    bool isGroup = false;
    bool hasSound = false;
};

/// The chat notifications of one account, one per room. Its operations take turns, in the order of their
/// calls.
class ChatToasts : public QObject {
public:
    ChatToasts(matrix::Client& client, PreferenceStore& preferences, NotificationBackend& backend);

    matrix::Client& client() const { return _client; }
    /// What is known of `room`, which the client need not have, without a line yet.
    ChatAlert alertIn(const matrix::RoomId& room) const;

    /// Adds the line to its room's group and posts that, unless it is muted, stale or has been shown before.
    Task<> show(ChatAlert alert);
    /// Trims or dismisses the groups that have been read, left or grown stale. A burst of calls makes one
    /// pass.
    Task<> reviewChats();
    /// The user has dealt with `room` up to `event` from the notification itself, or with all of it.
    Task<> markHandled(matrix::RoomId room, std::optional<matrix::EventId> event);
    Task<> dismissAll();
    /// Withdraws, once, what earlier versions posted for each single message.
    Task<> clearPerMessageNotifications();

private:
    enum class Sound { silent, audible };

    Task<> postChat(const ChatNotification& group, Sound sound);
    Task<ReadState> readState(ChatNotification group);
    Task<std::optional<qint64>> timeOf(matrix::RoomId room, matrix::EventId event);
    bool isOver(const ChatNotification& group) const;
    Task<> dismiss(QList<matrix::RoomId> rooms);
    void saveChats();
    QString key(const QString& leaf) const;

    matrix::Client& _client;
    PreferenceStore& _preferences;
    NotificationBackend& _backend;
    ChatNotifications _chats;
    AsyncMutex _chain;
    bool _reviewQueued = false;
};

}  // namespace ostrel
