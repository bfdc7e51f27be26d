pragma ComponentBehavior: Bound

import QtQuick
import Ostrel.Core
import Ostrel.Call.Ui

// Above the lock screen: an incoming call can be answered or declined without unlocking.
Item {
    id: root

    required property CallOverlayController controller

    visible: LockState.locked && root.controller.showsIncoming

    OstrelLoader {
        anchors.fill: parent
        active: root.visible
        sourceComponent: IncomingCallPanel {
            controller: root.controller
        }
    }
}
