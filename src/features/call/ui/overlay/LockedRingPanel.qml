import QtQuick
import Ostrel.Core
import Ostrel.Call

// Above the lock screen: an incoming call can be answered or declined without unlocking.
Item {
    id: root

    required property CallOverlayController controller

    visible: LockState.locked && root.controller.showsIncoming

    IncomingCallPanel {
        anchors.fill: parent
        visible: root.visible
        controller: root.controller
    }
}
