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

    // A round button with its label under it: answering a call is no place to guess what a button does.
    component LabelledButton: ColumnLayout {
        id: labelled

        property string iconName
        property color colour
        property string text
        signal clicked

        Layout.alignment: Qt.AlignTop
        Layout.preferredWidth: 96
        spacing: 8

        CallRoundButton {
            Layout.alignment: Qt.AlignHCenter
            size: 68
            fixedColor: labelled.colour
            iconName: labelled.iconName
            text: labelled.text
            onClicked: labelled.clicked()
        }
        OstrelText {
            Layout.fillWidth: true
            horizontalAlignment: Text.AlignHCenter
            text: labelled.text
            textStyle: Theme.labelMedium
            color: Theme.textSecondary
            Accessible.ignored: true

            TapHandler {
                onTapped: labelled.clicked()
            }
        }
    }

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
            spacing: 16

            LabelledButton {
                iconName: "call_end"
                colour: Theme.danger
                text: CallStrings.decline
                onClicked: root.controller.decline()
            }
            LabelledButton {
                visible: root.call.video
                iconName: "call"
                colour: Theme.accent
                text: CallStrings.acceptWithoutVideo
                onClicked: root.controller.accept(false)
            }
            LabelledButton {
                iconName: root.call.video ? "videocam" : "call"
                colour: Theme.success
                text: CallStrings.accept
                onClicked: root.controller.accept(root.call.video)
            }
        }
    }
}
