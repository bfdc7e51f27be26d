import QtQuick
import Ostrel.Core
import Ostrel.Call.Ui
import Ostrel.Call.RemoteControl

// The controlled screen over the whole window, with the same layer and controls as on the call screen.
Rectangle {
    id: root

    required property RemoteControlFullscreenController controller

    color: Theme.background

    CallTile {
        anchors.fill: parent
        row: root.controller.row
        call: root.controller.call
        screen: true
    }
    RemoteControlSurface {
        anchors.fill: parent
        controller: root.controller.tile
        fullscreen: true
        overlay: root.controller
    }
}
