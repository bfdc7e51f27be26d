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

    // `from` carried towards `to` by `share`, from 0 (all `from`) to 1 (all `to`), transparency included.
    function blend(from: color, to: color, share: real): color {
        return Qt.rgba(from.r + (to.r - from.r) * share, from.g + (to.g - from.g) * share, from.b + (to.b - from.b) * share, from.a + (to.a - from.a) * share);
    }

    Accessible.role: Accessible.StaticText
    Accessible.name: root.controller.description

    Repeater {
        model: root.controller.pills

        delegate: Rectangle {
            id: pill

            required property memberPillRow row
            property real t: 0
            // 1 while speaking, 0 while silent; the pill passes from the one look to the other over 120 ms.
            property real lit: 0
            readonly property bool speaking: pill.row.speaking
            readonly property bool pulses: pill.row.speaking && !Theme.reduceMotion
            readonly property color speakingColor: Qt.alpha(Theme.accent, 0.12 + 0.18 * pill.t)

            implicitWidth: content.implicitWidth + 12
            implicitHeight: 24
            radius: 12
            color: root.blend(Theme.surface2, pill.speakingColor, pill.lit)
            border.width: 1.5 * pill.lit
            border.color: Qt.alpha(Theme.accent, (0.6 + 0.4 * pill.t) * pill.lit)
            onPulsesChanged: if (!pill.pulses) pill.t = 0
            // An explicit animation rather than a Behavior, for the reason `CallTile` gives.
            onSpeakingChanged: {
                litFade.to = pill.speaking ? 1 : 0;
                litFade.restart();
            }
            Component.onCompleted: pill.lit = pill.speaking ? 1 : 0

            NumberAnimation {
                id: litFade

                target: pill
                property: "lit"
                duration: 120 * Theme.motion
            }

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
