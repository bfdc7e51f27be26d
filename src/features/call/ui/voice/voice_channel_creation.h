#pragma once

#include "base/task.h"
#include "core/overlays/overlay_controller.h"
#include "matrix/forward.h"
#include "matrix/rooms/rooms.h"

namespace ostrel::call {

/// The room of a new voice channel in `space`, still without its name: a call room that the space's members
/// may join and in which every member may join the call.
matrix::NewRoom voiceChannelCreateArgs(bool encrypted, const QString& server, const matrix::RoomId& space);
/// How the space lists the channel.
Json voiceChannelSpaceChildContent(const QString& server);

/// Creates the channel and lists it in the space; returns its id. A failure to list it leaves the room.
Task<matrix::RoomId> createVoiceChannel(matrix::Room& space, bool encrypted, QString name);

/// Whether the user may list rooms in the space.
bool canAddToSpace(const matrix::Room& space);

/// The form for a new voice channel.
class CreateVoiceChannelController : public ostrel::OverlayController {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("")
    Q_PROPERTY(QString name MEMBER _name NOTIFY changed FINAL)
    Q_PROPERTY(bool encrypted MEMBER _encrypted NOTIFY changed FINAL)
    Q_PROPERTY(bool canCreate READ canCreate NOTIFY changed FINAL)

public:
    explicit CreateVoiceChannelController(bool encrypted) : _encrypted(encrypted) {}

    bool canCreate() const { return !_name.trimmed().isEmpty(); }
    Q_INVOKABLE void submit();

    struct Request {
        bool encrypted = false;
        QString name;
    };
    /// None when the dialog was cancelled.
    const std::optional<Request>& request() const { return _request; }

signals:
    void changed();

private:
    QString _name;
    bool _encrypted = false;
    std::optional<Request> _request;
};

}  // namespace ostrel::call
