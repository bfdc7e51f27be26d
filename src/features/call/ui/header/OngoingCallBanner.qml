import QtQuick
import QtQuick.Layouts
import Ostrel.Core
import Ostrel.Call.Ui

// Under a chat's bar while others are in a call in the room: who is in it, and "Join".
Item {
    id: root

    required property OngoingCallController controller

    implicitHeight: root.controller.shown ? pill.implicitHeight + 16 : 0
    clip: true

    Behavior on implicitHeight {
        NumberAnimation {
            duration: 200 * Theme.motion
            easing.type: Easing.OutCubic
        }
    }

    Rectangle {
        id: pill

        x: 12
        y: 8
        width: root.width - 24
        implicitHeight: row.implicitHeight + 12
        radius: height / 2
        color: Qt.alpha(Theme.success, 0.15)
        visible: root.controller.shown

        RowLayout {
            id: row

            anchors.fill: parent
            anchors.leftMargin: 16
            anchors.rightMargin: 6
            spacing: 10

            Icon {
                name: "call"
                size: 18
                color: Theme.success
            }
            OstrelText {
                Layout.fillWidth: true
                singleLine: true
                text: root.controller.text
                textStyle: Theme.bodyMedium
            }
            TonalButton {
                iconName: root.controller.video ? "videocam" : "call"
                text: CallStrings.join
                enabled: root.controller.canJoin
                onClicked: root.controller.join()
            }
        }
    }
}
