#pragma once

#include <memory>
#include <optional>

#include <QHash>
#include <QList>

#include "matrix/account/presence.h"
#include "matrix/event.h"
#include "matrix/rooms/receipts.h"
#include "matrix/rooms/room_summary.h"

namespace ostrel::matrix {

/// A stored change of one room: what a sync brought, but also what paging, a late key or a restart did.
struct RoomUpdate {
    RoomId roomId;
    /// The summary afterwards; always present in the rooms of a sync.
    std::optional<RoomSummary> summary;

    /// New events, oldest first, decrypted where possible.
    QList<EventPtr> timeline;
    /// Events are missing before this position, so `timeline` does not continue what was known.
    std::optional<qint64> gapBefore;
    /// New versions of known events: redacted, or decrypted late.
    QList<EventPtr> replaced;

    /// State that has changed, in the order to apply it; includes the state events of `timeline`.
    QList<EventPtr> state;
    /// `state` is all there is: what was known before was only an invitation's preview, or is out of date.
    bool replacesState = false;
    /// State that has not changed but is now needed in memory, such as the senders of `timeline`.
    QList<EventPtr> loadedState;

    QHash<QString, Json> accountData;
    QList<Receipt> receipts;
    std::optional<QList<UserId>> typingUsers;
    /// Own messages whose local echo is no longer needed, by transaction id.
    QHash<QString, EventId> delivered;

    Membership membership() const { return summary ? summary->membership : Membership::leave; }
};

/// One sync response, checked, decrypted and stored.
struct SyncUpdate {
    QString nextBatch;
    /// Where the next sync starts, as committed with this one: `nextBatch`, or empty when the store begins
    /// anew.
    QString storedToken;
    /// It describes the whole account instead of what has happened since the last one.
    bool isFirstSync = false;
    QList<RoomUpdate> rooms;
    /// Global account data that has changed, by type.
    QHash<QString, Json> accountData;
    QList<Presence> presence;
    /// From the store's inbox: also those that an earlier run stored but did not hand on.
    QList<ToDeviceEvent> toDevice;
    /// The inbox's number of the last of `toDevice`; they are forgotten once handed on.
    qint64 lastToDevice = 0;

    /// Null when the sync does not mention the room.
    const RoomUpdate* room(const RoomId& id) const;
};

using SyncUpdatePtr = std::shared_ptr<const SyncUpdate>;

}  // namespace ostrel::matrix
