import QtQuick
import Ostrel.Core

// Fills as a swipe nears the point at which letting go starts a reply.
Rectangle {
    id: root

    property real progress: 0
    readonly property bool isArmed: root.progress >= 1

    implicitWidth: 34
    implicitHeight: 34
    radius: 17
    color: "transparent"
    border.width: 2.5
    border.color: Theme.surface3
    opacity: root.progress
    scale: root.isArmed ? 1.1 : 0.6 + 0.4 * root.progress

    Behavior on scale {
        NumberAnimation {
            duration: 120 * Theme.motion
            easing.type: Easing.OutBack
        }
    }

    ProgressRing {
        anchors.fill: parent
        value: root.progress
        strokeWidth: 2.5
        color: Theme.accent
    }
    Rectangle {
        anchors.fill: parent
        anchors.margins: 3
        radius: 14
        color: root.isArmed ? Theme.accent : Theme.surface2

        Behavior on color {
            ColorAnimation {
                duration: 120 * Theme.motion
            }
        }

        Icon {
            anchors.centerIn: parent
            name: "reply"
            size: 18
            color: root.isArmed ? Theme.accentText : Theme.textSecondary
        }
    }
}
