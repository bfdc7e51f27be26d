#pragma once

#include <chrono>

#include <QObject>
#include <QStringList>

#include "base/json.h"
#include "base/task.h"
#include "matrix/ids.h"

namespace ostrel::matrix {

class Api;
class Room;

enum class ReceiptVisibility { ownDevicesOnly, everyone };

/// The content of the "m.room.encryption" event with which this client switches encryption on.
Json defaultEncryptionContent();

/// Requests that change one room. Each returns when the server has accepted it; the `Room` follows with the
/// next sync. Empty reasons are left out.
class RoomActions : public QObject {
public:
    explicit RoomActions(Room& room) : _room(room) {}

    /// Accepts an invitation, and records a direct chat as such.
    Task<> join();
    /// Leaves, or declines an invitation. The room moves to `Rooms::archive`.
    Task<> leave();

    Task<> invite(UserId user);
    Task<> kick(UserId user, QString reason = {});
    Task<> ban(UserId user, QString reason = {});
    Task<> unban(UserId user);
    Task<> setPowerLevel(UserId user, qint64 level);

    Task<EventId> setState(QString type, Json content, QString stateKey = {});
    Task<> setPinnedEvents(QList<EventId> events);
    /// Fails when the room is encrypted already.
    Task<> enableEncryption();
    /// The aliases that the own homeserver has for the room.
    Task<QStringList> localAliases();

    /// Of a local echo that is not sent yet: discards it.
    Task<> redact(EventId event, QString reason = {});
    Task<> report(EventId event, QString reason = {});

    Task<> setAccountData(QString type, Json content);
    Task<> addTag(QString tag);
    Task<> removeTag(QString tag);
    Task<> setMarkedUnread(bool unread);
    /// Moves the fully-read marker and the read receipt to `event`.
    Task<> markRead(EventId event, ReceiptVisibility visibility);

    Task<> startTyping(std::chrono::milliseconds timeout);
    Task<> stopTyping();

private:
    Task<> changeMembership(QString action, UserId user, QString reason);
    Api& api() const;

    Room& _room;
};

}  // namespace ostrel::matrix
