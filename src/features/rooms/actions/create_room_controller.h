#pragma once

#include "core/overlays/overlay_controller.h"
#include "matrix/rooms/rooms.h"

namespace ostrel {

/// The form for a new room, or, with a `roomType` such as "m.space", a room of that type. A public room is
/// never encrypted, but the choice is kept for when it is private again.
class CreateRoomController : public ostrel::OverlayController {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("")
    Q_PROPERTY(QString name MEMBER _name NOTIFY changed)
    Q_PROPERTY(QString topic MEMBER _topic NOTIFY changed)
    Q_PROPERTY(bool isPublic MEMBER _isPublic NOTIFY changed)
    Q_PROPERTY(bool wantsEncryption MEMBER _wantsEncryption NOTIFY changed)
    Q_PROPERTY(bool isEncrypted READ isEncrypted NOTIFY changed)
    Q_PROPERTY(bool canCreate READ canCreate NOTIFY changed)

public:
    explicit CreateRoomController(matrix::RoomEncryption preset, QString roomType = {})
        : _wantsEncryption(preset == matrix::RoomEncryption::on), _roomType(std::move(roomType)) {}

    bool isEncrypted() const { return _wantsEncryption && !_isPublic; }
    bool canCreate() const { return !_name.trimmed().isEmpty(); }

    Q_INVOKABLE void submit();
    /// Empty if the dialog was cancelled.
    const std::optional<matrix::NewRoom>& request() const { return _request; }

signals:
    void changed();

private:
    QString _name;
    QString _topic;
    bool _isPublic = false;
    bool _wantsEncryption;
    QString _roomType;
    std::optional<matrix::NewRoom> _request;
};

}  // namespace ostrel
