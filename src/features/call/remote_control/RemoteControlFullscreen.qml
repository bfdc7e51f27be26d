import QtQuick
import Ostrel.Core
import Ostrel.Call

// The controlled screen over the whole window, with the same layer and controls as on the call screen.
Rectangle {
    id: root

    required property RemoteControlFullscreenController controller

    color: Theme.background

    RemoteControlSurface {
        anchors.fill: parent
        views: root.controller.views
        row: root.controller.row
        fullscreen: true
        overlay: root.controller

        CallTile {
            anchors.fill: parent
            row: root.controller.row
            call: root.controller.call
            screen: true
        }
    }
}
