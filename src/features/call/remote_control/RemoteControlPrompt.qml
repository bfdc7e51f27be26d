import QtQuick
import QtQuick.Layouts
import Ostrel.Core
import Ostrel.Call.RemoteControl

// Over the whole window while somebody asks to control this screen: who asks, from which device, what it
// means, and the answer. "Allow control" is never focused and waits a second before it takes input, so that
// a key or a click meant for something else cannot allow control.
FocusScope {
    id: root

    required property RemoteControlPromptController controller

    visible: root.controller.pending
    // Keys typed meanwhile stay here instead of reaching the page below.
    focus: root.visible
    // Tab still leads to the buttons.
    Keys.onPressed: event => event.accepted = event.key !== Qt.Key_Tab && event.key !== Qt.Key_Backtab

    Rectangle {
        anchors.fill: parent
        color: Qt.alpha(Theme.background, 0.7)
    }
    InputShield {}
    Rectangle {
        anchors.centerIn: parent
        width: Math.min(root.width - 32, 440)
        height: Math.min(root.height - 32, content.implicitHeight + 48)
        radius: 20
        color: Theme.surface1
        border.width: 1
        border.color: Theme.surface3

        OstrelFlickable {
            anchors.fill: parent
            anchors.margins: 24
            contentHeight: content.implicitHeight
            clip: true

            ColumnLayout {
                id: content

                width: parent.width
                spacing: 12

                OstrelAvatar {
                    Layout.alignment: Qt.AlignHCenter
                    size: 64
                    displayName: root.controller.peerName
                    seed: root.controller.userId
                    source: root.controller.avatarUrl
                }
                OstrelText {
                    Layout.fillWidth: true
                    horizontalAlignment: Text.AlignHCenter
                    text: RemoteControlStrings.promptTitle(root.controller.peerName)
                    textStyle: Theme.titleLarge
                }
                OstrelText {
                    Layout.fillWidth: true
                    horizontalAlignment: Text.AlignHCenter
                    text: RemoteControlStrings.deviceLine(root.controller.deviceUser, root.controller.deviceId)
                    textStyle: Theme.bodySmall
                    color: Theme.textSecondary
                }
                RowLayout {
                    Layout.alignment: Qt.AlignHCenter
                    visible: root.controller.unverified
                    spacing: 6

                    Icon {
                        name: "gpp_maybe"
                        size: 18
                        color: Theme.warning
                    }
                    OstrelText {
                        text: RemoteControlStrings.notVerified
                        textStyle: Theme.labelLarge
                        color: Theme.warning
                    }
                }
                OstrelText {
                    Layout.fillWidth: true
                    text: RemoteControlStrings.explanation
                    textStyle: Theme.bodyMedium
                }
                OstrelText {
                    Layout.fillWidth: true
                    text: root.controller.globalPanic ? RemoteControlStrings.panicGlobal : RemoteControlStrings.panicInFront
                    textStyle: Theme.bodySmall
                    color: Theme.textSecondary
                }
                OstrelText {
                    Layout.fillWidth: true
                    visible: root.controller.confirming
                    text: RemoteControlStrings.confirmUnverified(root.controller.peerName)
                    textStyle: Theme.bodyMedium
                    color: Theme.warning
                }
                // Right-aligned, and "Deny" goes on a line of its own where both do not fit.
                Flow {
                    Layout.fillWidth: true
                    Layout.topMargin: 8
                    layoutDirection: Qt.RightToLeft
                    spacing: 8

                    FilledButton {
                        compact: true
                        focusPolicy: Qt.NoFocus
                        enabled: root.controller.armed && !root.controller.opening
                        busy: root.controller.opening
                        tone: Theme.danger
                        iconName: "mouse"
                        text: RemoteControlStrings.allow
                        onClicked: root.controller.allow()
                    }
                    TextButton {
                        enabled: !root.controller.opening
                        text: RemoteControlStrings.deny
                        onClicked: root.controller.deny()
                    }
                }
            }
        }
    }
}
