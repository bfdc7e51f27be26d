import QtQuick
import Ostrel.Core

// Shows that something is being recorded.
Rectangle {
    id: root

    property real pulse

    implicitWidth: 10
    implicitHeight: 10
    radius: 5
    color: Theme.danger
    opacity: Theme.reduceMotion ? 1 : root.pulse

    SequentialAnimation on pulse {
        running: root.visible && !Theme.reduceMotion
        loops: Animation.Infinite

        NumberAnimation {
            from: 0.25
            to: 1
            duration: 700
        }
        NumberAnimation {
            to: 0.25
            duration: 700
        }
    }
}
