import QtQuick
import QtQuick.Layouts
import Ostrel.Core
import Ostrel.Call.Ui

// The voice and video buttons of a chat's bar, or the green way back to the call in this room.
RowLayout {
    id: root

    required property CallHeaderController controller

    spacing: 0
    visible: root.controller.showsReturn || root.controller.showsButtons

    IconButton {
        visible: root.controller.showsReturn
        iconName: "call"
        iconColor: Theme.success
        text: CallStrings.backToCall
        onClicked: root.controller.returnToCall()
    }
    IconButton {
        visible: root.controller.showsButtons
        enabled: root.controller.canPress
        dimmed: !root.controller.canStart
        iconName: "call_outlined"
        text: root.controller.voiceTip
        onClicked: root.controller.startVoice()
    }
    IconButton {
        visible: root.controller.showsButtons
        enabled: root.controller.canPress
        dimmed: !root.controller.canStart
        iconName: "videocam_outlined"
        text: root.controller.videoTip
        onClicked: root.controller.startVideo()
    }
}
