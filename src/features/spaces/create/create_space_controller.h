/*
 * Collects the input for a new space until `submit()` turns it into a room request and closes the
 * dialog, after which the opener reads `request()`.
 */
#pragma once

#include "core/overlays/overlay_controller.h"
#include "matrix/rooms/rooms.h"

namespace ostrel {

/// The form for a new space.
class CreateSpaceController : public ostrel::OverlayController {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("")
    Q_PROPERTY(QString name MEMBER _name NOTIFY changed)
    Q_PROPERTY(QString topic MEMBER _topic NOTIFY changed)
    Q_PROPERTY(bool isPublic MEMBER _isPublic NOTIFY changed)
    Q_PROPERTY(bool canCreate READ canCreate NOTIFY changed)

public:
    // A name of blanks alone does not count. `submit()` checks this again, so calling it too early
    // leaves the dialog open.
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
    std::optional<matrix::NewRoom> _request;
};

}  // namespace ostrel
