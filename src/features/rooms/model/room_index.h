#pragma once

#include <QHash>
#include <QObject>

#include "base/provider.h"
#include "features/rooms/model/spaces.h"
#include "matrix/forward.h"

namespace ostrel {

class ActiveClient;

/// The `RoomFacts` of the active account's rooms, and what is summed up over them. A change of one room costs
/// the same however many there are.
class RoomIndex : public QObject {
    Q_OBJECT

public:
    explicit RoomIndex(ActiveClient& active);

    /// In no order, left rooms and spaces included.
    const QHash<matrix::RoomId, RoomFactsPtr>& rooms() const { return _rooms; }
    const Spaces& spaces() const { return _spaces; }
    /// Many rooms are coming in, as with the first sync of a large account, a slice at each turn of the event
    /// loop. Each is told as it comes.
    bool isTakingMany() const { return _isTakingMany; }

    /// Hidden chats count too.
    int archivedUnreadCount() const { return _totals.archivedUnread; }
    QList<BridgeNetwork> bridgedNetworks() const;

signals:
    /// `before` is null for a new room, `after` for one that is gone.
    void roomChanged(const ostrel::RoomFactsPtr& before, const ostrel::RoomFactsPtr& after);
    /// Any room may have changed.
    void rebuilt();
    /// The many rooms of `isTakingMany` are all in.
    void tookMany();
    void spacesChanged();
    /// `archivedUnreadCount` or `bridgedNetworks`.
    void totalsChanged();

private:
    struct Totals {
        int archivedUnread = 0;
        std::array<int, kBridgeNetworks.size()> bridgedRooms{};

        void add(const RoomFactsPtr& room, int sign);
        bool operator==(const Totals&) const = default;
    };

    void rebuild(const matrix::Client& client);
    void replace(const matrix::RoomId& id, const RoomFactsPtr& after);

    QHash<matrix::RoomId, RoomFactsPtr> _rooms;
    Spaces _spaces;
    Totals _totals;
    bool _isTakingMany = false;
};

extern const Provider<RoomIndex> roomsProvider;

}  // namespace ostrel
