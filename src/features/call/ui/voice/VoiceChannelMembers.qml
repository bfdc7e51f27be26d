pragma ComponentBehavior: Bound
import QtQuick
import Ostrel.Core
import Ostrel.Call.Ui

// Who is in a voice channel: up to six pills, which pulse while their person speaks, and how many more.
Flow {
    id: root

    required property VoiceChannelMembersController controller

    visible: !root.controller.isEmpty
    spacing: 4

    Accessible.role: Accessible.StaticText
    Accessible.name: root.controller.description

    Repeater {
        model: root.controller.pills

        delegate: Rectangle {
            id: pill

            required property memberPillRow row
            property real t: 0
            readonly property bool pulses: pill.row.speaking && !Theme.reduceMotion

            implicitWidth: content.implicitWidth + 12
            implicitHeight: 24
            radius: 12
            color: pill.row.speaking ? Qt.alpha(Theme.accent, 0.12 + 0.18 * pill.t) : Theme.surface2
            border.width: pill.row.speaking ? 1.5 : 0
            border.color: Qt.alpha(Theme.accent, 0.6 + 0.4 * pill.t)
            onPulsesChanged: if (!pill.pulses) pill.t = 0

            SequentialAnimation {
                running: pill.pulses
                loops: Animation.Infinite

                NumberAnimation {
                    target: pill
                    property: "t"
                    from: 0
                    to: 1
                    duration: 640
                }
                NumberAnimation {
                    target: pill
                    property: "t"
                    from: 1
                    to: 0
                    duration: 640
                }
            }
            Row {
                id: content

                anchors.verticalCenter: parent.verticalCenter
                x: 3
                spacing: 4

                OstrelAvatar {
                    anchors.verticalCenter: parent.verticalCenter
                    size: 18
                    displayName: pill.row.name
                    seed: pill.row.userId
                    source: pill.row.avatarUrl
                }
                OstrelText {
                    id: name

                    anchors.verticalCenter: parent.verticalCenter
                    width: Math.min(name.implicitWidth, 120)
                    singleLine: true
                    text: pill.row.name
                    textStyle: Theme.labelMedium
                    color: pill.row.speaking ? Theme.text : Theme.textSecondary
                }
            }
        }
    }
    OstrelText {
        visible: root.controller.more !== ""
        height: 24
        text: root.controller.more
        textStyle: Theme.labelMedium
        color: Theme.textMuted
    }
}
