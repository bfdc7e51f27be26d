import QtQuick
import QtQuick.Layouts
import Ostrel.Core
import Ostrel.Call.RemoteControl

// The red bar at the top of the window while somebody controls this screen, with the way to take it back.
Rectangle {
    id: root

    required property RemoteControlPromptController controller
    property real topInset: 0

    implicitHeight: root.controller.controlled ? row.implicitHeight + root.topInset + 16 : 0
    visible: root.controller.controlled
    color: Theme.danger
    Accessible.role: Accessible.AlertMessage
    Accessible.name: RemoteControlStrings.controlsYou(root.controller.peerName)

    RowLayout {
        id: row

        anchors.fill: parent
        anchors.leftMargin: 16
        anchors.rightMargin: 8
        anchors.topMargin: root.topInset + 8
        anchors.bottomMargin: 8
        spacing: 12

        Icon {
            name: "mouse"
            size: 20
            color: Theme.accentText
        }
        ColumnLayout {
            Layout.fillWidth: true
            spacing: 0

            OstrelText {
                Layout.fillWidth: true
                singleLine: true
                text: RemoteControlStrings.controlsYou(root.controller.peerName)
                textStyle: Theme.titleSmall
                color: Theme.accentText
            }
            // How to take control back is never cut short: in a narrow window it takes a second line.
            OstrelText {
                Layout.fillWidth: true
                text: root.controller.globalPanic ? RemoteControlStrings.panicGlobal : RemoteControlStrings.panicInFront
                textStyle: Theme.bodySmall
                color: Qt.alpha(Theme.accentText, 0.8)
            }
        }
        FilledButton {
            compact: true
            tone: Theme.accentText
            foreground: Theme.danger
            iconName: "stop"
            text: RemoteControlStrings.stop
            onClicked: root.controller.stop()
        }
    }
}
