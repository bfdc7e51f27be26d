import QtQuick
import QtQuick.Layouts
import Ostrel.Core
import Ostrel.Call.Ui

// The whole window for an incoming call: who calls, and the buttons to decline or answer.
Rectangle {
    id: root

    required property CallOverlayController controller
    readonly property CallView call: root.controller.call

    color: Theme.background

    // Nothing below is reached while the panel shows.
    MouseArea {
        anchors.fill: parent
        hoverEnabled: true
        acceptedButtons: Qt.AllButtons
        onWheel: wheel => wheel.accepted = true
    }
    ColumnLayout {
        anchors.centerIn: parent
        width: Math.min(parent.width - 48, 480)
        spacing: 12

        OstrelAvatar {
            Layout.alignment: Qt.AlignHCenter
            size: 120
            displayName: root.controller.callerName
            seed: root.controller.callerSeed
            source: root.controller.callerAvatar
        }
        OstrelText {
            Layout.fillWidth: true
            horizontalAlignment: Text.AlignHCenter
            text: root.controller.callerName
            textStyle: Theme.headlineSmall
        }
        OstrelText {
            Layout.fillWidth: true
            horizontalAlignment: Text.AlignHCenter
            text: root.controller.incomingText
            textStyle: Theme.bodyMedium
            color: Theme.textSecondary
        }
        Icon {
            Layout.alignment: Qt.AlignHCenter
            visible: root.call.encrypted
            name: "lock"
            size: 18
            color: Theme.success
        }
        RowLayout {
            Layout.alignment: Qt.AlignHCenter
            Layout.topMargin: 48
            spacing: 32

            CallRoundButton {
                size: 68
                fixedColor: Theme.danger
                iconName: "call_end"
                text: CallStrings.decline
                onClicked: root.controller.decline()
            }
            CallRoundButton {
                visible: root.call.video
                size: 68
                fixedColor: Theme.accent
                iconName: "call"
                text: CallStrings.acceptWithoutVideo
                onClicked: root.controller.accept(false)
            }
            CallRoundButton {
                size: 68
                fixedColor: Theme.success
                iconName: root.call.video ? "videocam" : "call"
                text: CallStrings.accept
                onClicked: root.controller.accept(root.call.video)
            }
        }
    }
}
