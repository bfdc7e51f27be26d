#pragma once

#include <QQmlEngine>
#include <QSet>

#include "base/task.h"
#include "core/view/view.h"
#include "matrix/rooms/rooms.h"

namespace ostrel {

class CallPort;
class Overlays;
class Router;
class SpaceCommands;

/// One room that a space lists, as the server describes it.
struct HierarchyRow {
    Q_GADGET
    QML_VALUE_TYPE(hierarchyRow)
    Q_PROPERTY(QString id MEMBER id CONSTANT)
    Q_PROPERTY(QString title MEMBER title CONSTANT)
    Q_PROPERTY(QString topic MEMBER topic CONSTANT)
    Q_PROPERTY(bool isSpace MEMBER isSpace CONSTANT)
    Q_PROPERTY(bool isVoiceChannel MEMBER isVoiceChannel CONSTANT)
    Q_PROPERTY(bool joined MEMBER joined CONSTANT)
    Q_PROPERTY(bool joining MEMBER joining CONSTANT)

public:
    QString id;
    QString title;
    QString topic;
    bool isSpace = false;
    bool isVoiceChannel = false;
    bool joined = false;
    bool joining = false;

    bool operator==(const HierarchyRow&) const = default;
};

/// The rows of a hierarchy answer: all but the space itself, in the server's order.
QList<HierarchyRow> hierarchyRows(const matrix::RoomId& space, const QList<matrix::SpaceEntry>& entries,
                                  const QSet<matrix::RoomId>& joined);

/// The rooms of one space, from the server, with a way to join those that the user is not in.
class SpaceHierarchyController : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("")
    Q_PROPERTY(QString title READ title NOTIFY changed FINAL)
    Q_PROPERTY(bool isKnown READ isKnown NOTIFY changed FINAL)
    Q_PROPERTY(bool loading MEMBER _loading NOTIFY changed FINAL)
    Q_PROPERTY(QString error MEMBER _error NOTIFY changed FINAL)
    Q_PROPERTY(QList<ostrel::HierarchyRow> rows READ rows NOTIFY changed FINAL)
    Q_PROPERTY(bool canAddVoiceChannel READ canAddVoiceChannel NOTIFY changed FINAL)

public:
    SpaceHierarchyController(matrix::Client& client, Router& router, Overlays& overlays, CallPort& calls,
                             std::unique_ptr<SpaceCommands> commands, matrix::RoomId space);
    ~SpaceHierarchyController() override;

    QString title() const;
    bool isKnown() const;
    QList<HierarchyRow> rows() const;
    bool canAddVoiceChannel() const;

    Q_INVOKABLE void open(const QString& id);
    /// Creates a voice channel in the space, and shows it.
    Q_INVOKABLE Detached addVoiceChannel();
    Q_INVOKABLE Detached join(QString id);
    Q_INVOKABLE Detached leave();
    /// Who is in a joined voice channel.
    Q_INVOKABLE ostrel::View members(const QString& id);
    /// The options of a voice channel, joined or not.
    Q_INVOKABLE Detached showOptions(QString id);

signals:
    void changed();

private:
    Detached load();
    Task<> joinRoom(matrix::RoomId room);
    QSet<matrix::RoomId> joinedRooms() const;

    matrix::Client& _client;
    Router& _router;
    Overlays& _overlays;
    CallPort& _calls;
    std::unique_ptr<SpaceCommands> _commands;
    const matrix::RoomId _space;
    bool _loading = true;
    QString _error;
    QList<matrix::SpaceEntry> _entries;
    QSet<matrix::RoomId> _joining;
};

}  // namespace ostrel
