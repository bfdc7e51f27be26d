#pragma once

#include "matrix/store/stored_room.h"

namespace ostrel::matrix {

/// Changes one stored room and records each change in a `RoomUpdate`, so that memory can follow the store
/// exactly. Used on the worker, within one transaction.
class RoomWriter {
public:
    explicit RoomWriter(StoredRoom room) : _room(std::move(room)), _update{.roomId = _room.id()} {}

    const RoomId& roomId() const { return _room.id(); }
    const UserId& ownUserId() const;
    RoomSummary& summary() { return _room.summary; }
    bool hasTimeline() const { return _room.nextPosition != 0; }

    void clearState();
    /// Current state, as a sync tells it. Other events are ignored.
    void setState(IncomingEvent incoming);
    /// The same for a state event that was made elsewhere.
    void setState(EventPtr event, const QByteArray& wire);
    /// Members that the server sent beside the sync, when the timeline stood at `asOf`.
    void addFetchedMembers(std::vector<IncomingEvent> members, qint64 asOf);
    /// The stored members are all there are, unless the sync has skipped events since `asOf`.
    void markMembersComplete(qint64 asOf);
    /// Members as they were at some time, which are better than none.
    void addMissingMembers(std::vector<IncomingEvent> members);
    /// Takes the content of an "m.room.encryption" event, unless that would switch encryption off.
    void rememberEncryption(JsonView content);

    void clearTimeline();
    /// Continues the timeline with the events of a sync, oldest first.
    void append(std::vector<IncomingEvent> events);
    /// Starts a new stretch with the events of a sync, after a gap that `token` pages into.
    void appendAfterGap(std::vector<IncomingEvent> events, const QString& token);
    /// Stores a page of `gap`, newest first. `nextToken` is empty when the server has nothing older. Does
    /// nothing if the gap has changed since the page was requested.
    void fillGap(const Gap& gap, std::vector<IncomingEvent> events, const QString& nextToken);
    void decryptWaiting(const QString& sessionId);

    void setAccountData(const QString& type, Json content);
    void addReceipt(Receipt receipt);
    void setTypingUsers(QList<UserId> users) { _update.typingUsers = std::move(users); }
    void markDelivered(const QString& transactionId, const EventId& id) {
        _update.delivered.insert(transactionId, id);
    }

    /// How `finish` leaves the last event of an update that brought new events.
    enum class LastEvent {
        detached,  ///< Copied, so that it shares no memory with the update's other events.
        shared,    ///< As it is: the caller copies it where that suits.
    };
    RoomUpdate finish(LastEvent last = LastEvent::detached) &&;

private:
    EventPtr insert(IncomingEvent incoming, qint64 position);
    void storeState(EventPtr event, const QByteArray& wire);
    void applyRedaction(const Event& redaction);
    void replace(EventPtr event);
    void findLastEvent();
    void loadNeededMembers();

    StoredRoom _room;
    RoomUpdate _update;
    bool _lastEventIsStale = false;
};

/// Runs `change` on a stored room and yields its update; none when the room is not stored (any more).
template <std::invocable<RoomWriter&> Change>
QList<RoomUpdate> changeRoom(StoreContext& context, const RoomId& id, Change change) {
    std::optional<StoredRoom> room = StoredRoom::find(context, id);
    if (!room) return {};
    RoomWriter writer(std::move(*room));
    change(writer);
    return {std::move(writer).finish()};
}

}  // namespace ostrel::matrix
