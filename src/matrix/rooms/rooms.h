#pragma once

#include <functional>
#include <memory>
#include <unordered_map>

#include <QList>
#include <QObject>
#include <QUrl>

#include "base/async.h"
#include "matrix/event.h"
#include "matrix/rooms/activity_order.h"

Q_MOC_INCLUDE("matrix/rooms/room.h")

namespace ostrel::matrix {

class Client;
class Room;
struct RoomUpdate;

enum class RoomEncryption { off, on };

struct InitialState {
    QString type;
    Json content;
    QString stateKey;
};

struct NewRoom {
    QString name;
    QString topic;
    /// Anyone may join, and the room is listed in the directory.
    bool isPublic = false;
    RoomEncryption encryption = RoomEncryption::off;
    QList<UserId> invite;
    /// "type" of the creation event. In an "m.space" only administrators may send events.
    QString roomType;
    QList<InitialState> initialState;
    /// Further fields of the request, such as "room_version" or "power_level_content_override".
    Json extra;
};

/// A room of a space's hierarchy, joined or not.
struct SpaceEntry {
    RoomId id;
    QString name;
    QString topic;
    QString canonicalAlias;
    QUrl avatarUrl;
    QString roomType;
    QString joinRule;
    int joinedMemberCount = 0;
    QList<RoomId> children;

    bool operator==(const SpaceEntry&) const = default;
};

/// The rooms of the account. Calls that yield a room id return once the sync has brought that room, so it can
/// be opened at once; they wait for that only briefly, and only while the sync runs.
class Rooms : public QObject {
    Q_OBJECT

public:
    explicit Rooms(Client& client);
    ~Rooms() override;

    /// Joined, invited and knocked rooms, most recent activity first.
    const QList<Room*>& all() const { return _active.rooms(); }
    /// Rooms that were left since this session began and are not forgotten.
    const QList<Room*>& archive() const { return _archive.rooms(); }
    /// Among both; null when unknown.
    Room* find(const RoomId& id) const;
    /// The most recently active direct chat with `user` that is joined, else an invitation to one, else null.
    Room* directChatWith(const UserId& user) const;

    Task<RoomId> create(NewRoom room);
    /// The existing direct chat with `user`, joined if need be, else a new one.
    Task<RoomId> startDirectChat(UserId user, RoomEncryption encryption);
    Task<RoomId> join(QString idOrAlias, QStringList viaServers = {});
    /// Forgets a left room on the server, and deletes it with its history here.
    Task<> forget(RoomId id);
    /// The first page of a space's hierarchy, the space itself included.
    Task<QList<SpaceEntry>> hierarchy(RoomId space);

    /// Takes in changes that have just been stored, creating rooms that are new. Calls take effect in their
    /// order, and in slices that keep the event loop turning; `onProgress` hears the fraction done after
    /// each.
    Task<> apply(QList<RoomUpdate> updates, std::function<void(double)> onProgress = {});
    void clear();

signals:
    /// `room` is new, or its `Room::changed` was emitted; `all` and `archive` are already in order.
    void roomChanged(ostrel::matrix::Room* room);
    /// `room` has taken in `update`, after its own signals: `Room::applied` for every room at once.
    void applied(ostrel::matrix::Room* room, const ostrel::matrix::RoomUpdate& update);
    /// The room is no longer listed, and is about to be deleted.
    void roomRemoved(const ostrel::matrix::RoomId& id);
    /// A call of `apply` takes in a great many changes, in slices between which the event loop turns, until
    /// `manyApplied`. A view that lists rooms may hand on what comes meanwhile a few lines a frame.
    void applyingMany();
    void manyApplied();

private:
    friend class Room;

    Task<RoomId> requestCreation(NewRoom room);
    /// Puts a room of these in order and tells of it, before the room's own listeners hear of the change.
    void reorder(Room& room);
    void applyNow(const RoomUpdate& update);
    void place(Room& room);
    void remove(const RoomId& id);
    Task<> waitUntilJoined(RoomId id, RoomEncryption encryption = RoomEncryption::off);

    Client& _client;
    std::unordered_map<RoomId, std::unique_ptr<Room>> _rooms;
    ActivityOrder _active;
    ActivityOrder _archive;
    /// Counts the calls of `clear`, which void the changes that still wait.
    int _generation = 0;
    AsyncMutex _applying;
    AsyncMutex _startingDirectChat;
};

}  // namespace ostrel::matrix
