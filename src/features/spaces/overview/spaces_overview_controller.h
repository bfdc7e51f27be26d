#pragma once

#include <QQmlEngine>

#include "base/keyed_list_model.h"
#include "base/task.h"
#include "core/l10n/catalogue.h"
#include "core/view/view.h"
#include "features/rooms/model/room_facts.h"
#include "features/rooms/room_row.h"

namespace ostrel {

class CallPort;
class Clock;
class RoomCommands;
class RoomIndex;
class Router;
class SpaceCommands;
class Spaces;

/// One entry of the overview, or one chat of the home list.
struct SpaceRow {
    Q_GADGET
    QML_VALUE_TYPE(spaceRow)
    Q_PROPERTY(QString id MEMBER id CONSTANT)
    Q_PROPERTY(QString title MEMBER title CONSTANT)
    Q_PROPERTY(QString subtitle MEMBER subtitle CONSTANT)

public:
    QString id;
    QString title;
    QString subtitle;

    bool operator==(const SpaceRow&) const = default;
};

/// "2 rooms · 1 nested space": the children that are no joined space, and those that are.
QString spaceCountLine(const Spaces& spaces, const RoomFacts& space, Strings strings);
/// The joined chats that are no space and that no joined space lists, the latest first.
QList<RoomFactsPtr> roomsOutsideAnySpace(const RoomIndex& rooms);

/// The top-level spaces, and the entry for the chats outside all of them.
class SpacesOverviewController : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("")
    Q_PROPERTY(QString homeSubtitle READ homeSubtitle NOTIFY changed FINAL)
    Q_PROPERTY(QList<ostrel::SpaceRow> spaces READ spaces NOTIFY changed FINAL)

public:
    SpacesOverviewController(RoomIndex& rooms, Router& router, CallPort& calls,
                             std::unique_ptr<SpaceCommands> spaceCommands,
                             std::unique_ptr<RoomCommands> roomCommands);
    ~SpacesOverviewController() override;

    QString homeSubtitle() const;
    QList<SpaceRow> spaces() const;

    Q_INVOKABLE void openHome();
    Q_INVOKABLE void open(const QString& id);
    Q_INVOKABLE Detached showActions(QString id);
    Q_INVOKABLE Detached joinByAddress();
    Q_INVOKABLE Detached newSpace();
    /// The space's voice channels that somebody is in.
    Q_INVOKABLE ostrel::View occupiedVoiceChannels(const QString& id);

signals:
    void changed();

private:
    RoomIndex& _rooms;
    Router& _router;
    CallPort& _calls;
    std::unique_ptr<SpaceCommands> _spaceCommands;
    std::unique_ptr<RoomCommands> _roomCommands;
};

/// The chats outside every space, each as the chat list shows it, without its space labels or a call's mark.
class HomeRoomsController : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("")
    Q_PROPERTY(QAbstractListModel* rooms READ rooms CONSTANT FINAL)

public:
    HomeRoomsController(RoomIndex& rooms, matrix::Client& client, const Clock& clock, CallPort& calls,
                        std::unique_ptr<RoomCommands> commands);
    ~HomeRoomsController() override;

    /// Told only what has changed, so that the list stays where it was scrolled to.
    QAbstractListModel* rooms() { return &_rows; }
    /// Joins a voice channel, or opens a chat.
    Q_INVOKABLE void open(const QString& id);
    Q_INVOKABLE Detached showSheet(QString id);
    Q_INVOKABLE Detached showMenu(QString id, QPointF position);
    /// Who is in a voice channel, shown under its tile.
    Q_INVOKABLE ostrel::View voiceMembers(const QString& id) const;

private:
    void refresh();

    RoomIndex& _rooms;
    matrix::Client& _client;
    const Clock& _clock;
    CallPort& _calls;
    std::unique_ptr<RoomCommands> _commands;
    KeyedListModel<RoomRowData> _rows;
};

}  // namespace ostrel
