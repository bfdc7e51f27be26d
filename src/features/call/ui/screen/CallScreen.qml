pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Layouts
import Ostrel.Core
import Ostrel.Call.Ui

// The full-window view of the running call: the room and the live status above, the waiting pulse, the
// grid or the end in the middle, and the controls below.
Rectangle {
    id: root

    required property CallScreenController controller
    readonly property CallView call: root.controller.call

    color: Theme.background

    ColumnLayout {
        anchors.fill: parent
        anchors.margins: 12
        visible: root.controller.showsCall
        spacing: 12

        RowLayout {
            Layout.fillWidth: true
            spacing: 12

            IconButton {
                iconName: "keyboard_arrow_down"
                text: CallStrings.backToChat
                onClicked: root.controller.leave()
            }
            OstrelAvatar {
                visible: root.controller.hasRoom
                size: 32
                displayName: root.controller.title
                seed: root.controller.roomId
                source: root.controller.avatarUrl
            }
            ColumnLayout {
                Layout.fillWidth: true
                spacing: 0

                OstrelText {
                    Layout.fillWidth: true
                    singleLine: true
                    text: root.controller.title
                    textStyle: Theme.titleMedium
                }
                CallStatusText {
                    Layout.fillWidth: true
                    call: root.call
                }
            }
            Icon {
                id: lock

                visible: root.call.encrypted
                name: "lock"
                size: 18
                color: Theme.success

                Accessible.role: Accessible.StaticText
                Accessible.name: CallStrings.encryptedCall

                HoverHandler {
                    id: lockHover
                }
                OstrelToolTip {
                    visible: lockHover.hovered
                    text: CallStrings.encryptedCall
                }
            }
            IconButton {
                visible: root.controller.isVoiceChannel
                iconName: "chat_bubble_outline"
                text: CallStrings.openChat
                onClicked: root.controller.openChat()
            }
            VoiceChannelMenu {
                visible: root.controller.isVoiceChannel
                autoMuted: root.controller.autoMuted
                onToggleAutoMute: root.controller.toggleAutoMute()
            }
        }
        Item {
            id: body

            Layout.fillWidth: true
            Layout.fillHeight: true

            Repeater {
                model: ["waiting", "grid", "ended"]

                delegate: Item {
                    id: page

                    required property string modelData
                    readonly property bool current: root.controller.body === page.modelData

                    anchors.fill: parent
                    opacity: page.current ? 1 : 0
                    visible: page.opacity > 0

                    Behavior on opacity {
                        NumberAnimation {
                            duration: 320 * Theme.motion
                            easing.type: Easing.OutCubic
                        }
                    }

                    OstrelLoader {
                        anchors.fill: parent
                        active: page.visible
                        sourceComponent: page.modelData === "waiting" ? waiting : page.modelData === "grid" ? grid : ended
                    }
                }
            }
        }
        CallControls {
            Layout.fillWidth: true
            call: root.call
            voiceChannel: root.controller.isVoiceChannel
            onToggleMic: root.controller.toggleMic()
            onToggleDeafen: root.controller.toggleDeafen()
            onToggleCamera: root.controller.toggleCamera()
            onToggleScreenShare: root.controller.toggleScreenShare()
            onChooseOutput: root.controller.chooseAudioOutput()
            onHangUp: root.controller.hangUp()
        }
    }

    Component {
        id: waiting

        Item {
            id: pulse

            property real t: 0
            readonly property real eased: 1 - Math.pow(1 - pulse.t, 3)

            NumberAnimation {
                target: pulse
                property: "t"
                from: 0
                to: 1
                duration: 1400
                loops: Animation.Infinite
                running: Theme.motion > 0
            }
            Rectangle {
                anchors.centerIn: parent
                width: 120 + 80 * pulse.eased
                height: width
                radius: width / 2
                color: Qt.alpha(Theme.accent, (1 - pulse.eased) * 0.25)
            }
            OstrelAvatar {
                anchors.centerIn: parent
                size: 120
                displayName: root.controller.title
                seed: root.controller.roomId
                source: root.controller.avatarUrl
            }
        }
    }
    Component {
        id: grid

        CallGrid {
            call: root.call
            controller: root.controller
        }
    }
    Component {
        id: ended

        EmptyState {
            iconName: "call_end"
            title: CallStrings.callEnded
            message: root.call.endReason
        }
    }
}
