#pragma once

#include <functional>
#include <memory>

#include <QQmlEngine>

#include "core/view/view.h"
#include "matrix/forward.h"
#include "matrix/ids.h"

namespace ostrel::call {

class RoomCallMembers;

/// A voice channel of a space with somebody in it.
struct OccupiedChannelRow {
    Q_GADGET
    QML_VALUE_TYPE(occupiedChannelRow)
    Q_PROPERTY(QString id MEMBER id CONSTANT)
    Q_PROPERTY(QString name MEMBER name CONSTANT)
    Q_PROPERTY(ostrel::View members MEMBER members CONSTANT)

public:
    QString id;
    QString name;
    View members;

    bool operator==(const OccupiedChannelRow&) const = default;
};

/// Under a space in the overview: its joined voice channels that somebody is in, with who is there.
class OccupiedVoiceChannelsController : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("")
    Q_PROPERTY(QList<ostrel::call::OccupiedChannelRow> rows READ rows NOTIFY changed FINAL)

public:
    struct Services {
        std::function<std::shared_ptr<RoomCallMembers>(const matrix::RoomId&)> members;
        std::function<View(const matrix::RoomId&)> membersView;
        std::function<void(const matrix::RoomId&)> join;
    };

    OccupiedVoiceChannelsController(Services services, matrix::Client& client, matrix::RoomId space);

    const QList<OccupiedChannelRow>& rows() const { return _rows; }

    Q_INVOKABLE void join(const QString& id);

signals:
    void changed();

private:
    /// Follows the space's joined voice channels.
    void follow();
    void refreshRows();

    Services _services;
    matrix::Client& _client;
    matrix::RoomId _space;
    struct Channel {
        matrix::RoomId id;
        std::shared_ptr<RoomCallMembers> members;
        View membersView;
    };
    std::vector<Channel> _channels;
    QList<OccupiedChannelRow> _rows;
};

}  // namespace ostrel::call
