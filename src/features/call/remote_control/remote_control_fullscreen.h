#pragma once

#include <QQmlEngine>

#include "core/overlays/overlay_controller.h"
#include "features/call/remote_control/remote_control_surface.h"
#include "features/call/ui/call_view.h"

namespace ostrel::call {

/// The controlled participant's screen over the whole window. It closes itself once this device no longer
/// controls that participant, or the participant's screen share is gone.
class RemoteControlFullscreenController : public OverlayController {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("")
    Q_PROPERTY(ostrel::call::CallView* call READ call CONSTANT FINAL)
    Q_PROPERTY(ostrel::call::RemoteControlTile* tile READ tile CONSTANT FINAL)
    Q_PROPERTY(ostrel::call::CallTileRow row READ row NOTIFY changed FINAL)

public:
    RemoteControlFullscreenController(RemoteControlViews& views, QString identity);

    CallView* call() { return &_call; }
    RemoteControlTile* tile() { return &_tile; }
    CallTileRow row() const;

signals:
    void changed();

private:
    void check();

    RemoteControlViews& _views;
    QString _identity;
    CallView _call;
    RemoteControlTile _tile;
    bool _closing = false;
};

}  // namespace ostrel::call
