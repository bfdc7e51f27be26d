#pragma once

#include <map>
#include <memory>
#include <optional>
#include <utility>

#include <QAnyStringView>
#include <QHash>
#include <QMap>
#include <QObject>
#include <QUrl>

#include "base/task.h"
#include "matrix/event.h"
#include "matrix/rooms/power_levels.h"
#include "matrix/rooms/receipts.h"
#include "matrix/rooms/room_summary.h"

Q_MOC_INCLUDE("matrix/sync/sync_update.h")

namespace ostrel::matrix {

class Client;
class Outbox;
class RoomActions;
class RoomMembers;
class Timeline;
struct RoomUpdate;

/// One room as the sync has described it. Reading never fails and never waits. A room is deleted when it is
/// forgotten and at logout, so keep its id or a `QPointer` rather than a reference.
///
/// At start only what a list of rooms needs is in memory: the state behind the accessors below, the types of
/// `ClientConfig::importantStateTypes`, the own receipts, and the members who give the room its name or wrote
/// its last event. What syncs bring is added, and `load` brings the rest.
class Room : public QObject {
    Q_OBJECT

public:
    Room(Client& client, RoomId id);
    ~Room() override;

    Client& client() const { return _client; }
    const RoomId& id() const { return _id; }

    /// Loads all stored state and receipts, once. Opening a timeline does it too.
    Task<> load();
    /// Whether `load` has been called, so that the room wants all its state in memory.
    bool holdsAllState() const { return _holdsAllState; }

    /// A live timeline that starts with the newest stored events. See "matrix/timeline/timeline.h".
    Task<std::unique_ptr<Timeline>> openTimeline();
    Outbox& outbox();              ///< Sending: matrix/timeline/outbox.h
    RoomActions& actions();        ///< Everything else that changes the room: matrix/rooms/room_actions.h
    RoomMembers& members() const;  ///< matrix/rooms/room_members.h

    const RoomSummary& summary() const { return _summary; }
    Membership membership() const { return _summary.membership; }
    int notificationCount() const { return _summary.notificationCount; }
    int highlightCount() const { return _summary.highlightCount; }
    bool isEncrypted() const { return _summary.encryption.view().isObject(); }
    /// The newest message, poll or call event, edits applied and local echoes included. In a room without
    /// any, the newest state event; for an invitation, that. Null when nothing is known.
    EventPtr lastEvent() const;

    /// Null when the room has no such state, or it is not in memory.
    EventPtr state(QAnyStringView type, QStringView stateKey = {}) const;
    /// The content of `state`; absent without one. Valid until the room next changes.
    JsonView stateContent(QAnyStringView type, QStringView stateKey = {}) const;
    /// All state of one type, ordered by state key.
    QList<EventPtr> states(QAnyStringView type) const;
    /// Whether some state of `type` has a key that begins with `prefix`, at a cost that big rooms can bear.
    bool hasStateKeyStartingWith(QAnyStringView type, QStringView prefix) const;

    /// The name, else the alias, else the names of the members, in English; empty only when nothing is known.
    QString displayName() const;
    QString name() const;
    QString topic() const;
    QString canonicalAlias() const;
    /// The room's picture; for a direct chat without one, the partner's.
    QUrl avatarUrl() const;
    QList<EventId> pinnedEvents() const;
    /// "type" of the creation event; empty for an ordinary room.
    QString roomType() const;
    bool isSpace() const;
    /// The rooms of this space, in the order that the space gives them.
    QList<RoomId> spaceChildren() const;
    QList<RoomId> spaceParents() const;
    /// From "m.direct", or from an invitation that is marked as direct.
    std::optional<UserId> directPartner() const;
    bool isDirect() const { return directPartner().has_value(); }

    PowerLevels powerLevels() const;
    /// What the own user may do here.
    Permissions permissions() const;

    /// The content of this room's account data of `type`, if any. Valid until the room next changes.
    JsonView accountData(const QString& type) const;
    bool hasTag(const QString& tag) const;
    bool isMarkedUnread() const;
    /// Empty when there is no marker.
    EventId fullyReadEventId() const;

    const Receipts& receipts() const { return _receipts; }
    /// May include the own user.
    const QList<UserId>& typingUsers() const { return _typingUsers; }

    /// Takes in a change that has been stored.
    void apply(const RoomUpdate& update);

signals:
    /// Anything above has changed; once per sync that touches the room, after the signals below.
    void changed();
    void stateChanged(const ostrel::matrix::EventPtr& event);
    void receiptsChanged();
    void typingChanged();
    /// What has changed, in full; this is how timelines stay live.
    void applied(const ostrel::matrix::RoomUpdate& update);

private:
    /// By type, then state key. It also compares views of both with the held strings, so that a lookup by a
    /// constant of "matrix/event_types.h" converts and allocates nothing.
    struct StateOrder {
        using is_transparent = void;

        template <typename Left, typename Right>
        bool operator()(const Left& left, const Right& right) const {
            if (const int types = QAnyStringView::compare(left.first, right.first)) return types < 0;
            return QStringView(left.second).compare(right.second) < 0;
        }
    };
    using StateKeyView = std::pair<QAnyStringView, QStringView>;

    /// What the room's own state says of it, decoded as that state changes: a list of rooms asks it of every
    /// room, and more than once.
    struct Description {
        QString name;
        QString topic;
        QString canonicalAlias;
        QUrl avatarUrl;  ///< The room's own picture, without a partner's.
    };

    void applyState(const RoomUpdate& update);
    /// Takes in what `event` says of the room, if it is state that the description holds.
    void describe(const Event& event);
    /// Emits `changed`, once the list of rooms has put this one in order: every listener finds it in place.
    /// The list is told directly, as a connection to each of thousands of rooms would cost memory.
    void announceChange();
    QString nameFromMembers() const;

    Client& _client;
    RoomId _id;
    RoomSummary _summary;
    /// By type and state key, in one tree: a room holds a handful of types at start, most with a single
    /// event, and a hash or a map for each of them would take more than the events' keys.
    std::map<std::pair<QString, QString>, EventPtr, StateOrder> _state;
    Description _description;
    QHash<QString, Json> _accountData;
    Receipts _receipts;
    QList<UserId> _typingUsers;
    bool _holdsAllState = false;
    bool _loaded = false;
    /// Part of the description, kept beside the flags above, where it takes no memory of its own.
    bool _isSpace = false;

    /// Made on first use: most rooms of a long list are never asked.
    mutable std::unique_ptr<RoomMembers> _members;
    std::unique_ptr<RoomActions> _actions;
    std::unique_ptr<Outbox> _outbox;
};

}  // namespace ostrel::matrix
