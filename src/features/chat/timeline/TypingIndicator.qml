pragma ComponentBehavior: Bound
import QtQuick
import Ostrel.Core

// Three hopping dots and who is typing; nothing while `text` is empty.
Item {
    id: root

    property string text
    // How much room the indicator takes at the moment, so that the newest message can make way for it.
    readonly property int extent: root.height * root.opacity
    property real phase

    implicitHeight: 36
    opacity: root.text !== "" ? 1 : 0
    visible: root.opacity > 0
    transform: Translate {
        y: 0.4 * root.height * (1 - root.opacity)
    }
    // The label keeps its words while it fades.
    onTextChanged: if (root.text !== "") label.text = root.text

    Behavior on opacity {
        NumberAnimation {
            duration: 200 * Theme.motion
            easing.type: Easing.OutCubic
        }
    }
    NumberAnimation on phase {
        running: root.visible && !Theme.reduceMotion
        loops: Animation.Infinite
        from: 0
        to: 3
        duration: 1100
    }

    Rectangle {
        x: 16
        width: label.x + label.width + 12
        height: 28
        radius: 24
        color: Theme.surface2
        border.color: Theme.surface4

        Repeater {
            model: 3

            Rectangle {
                id: dot

                required property int index
                readonly property real turn: root.phase - dot.index
                readonly property real lift: !Theme.reduceMotion && dot.turn > 0 && dot.turn < 1 ? Math.sin(Math.PI * dot.turn) : 0

                x: 12 + 9 * dot.index
                y: 12 - 3 * dot.lift
                width: 5
                height: 5
                radius: 2.5
                color: Theme.textMuted
                opacity: Theme.reduceMotion ? 0.6 : 0.35 + 0.55 * dot.lift
            }
        }
        OstrelText {
            id: label
            x: 43
            width: Math.min(Math.ceil(label.implicitWidth), root.width - 140)
            anchors.verticalCenter: parent.verticalCenter
            singleLine: true
            textStyle: Theme.bodySmall
        }
    }
}
