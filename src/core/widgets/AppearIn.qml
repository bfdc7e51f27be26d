import QtQuick
import Ostrel.Core

// Lets its child fade, rise and grow into place when it is shown.
Item {
    id: root

    property real progress: 1

    implicitWidth: root.childrenRect.width
    implicitHeight: root.childrenRect.height
    opacity: root.progress
    scale: 0.7 + 0.3 * root.progress
    transform: Translate {
        y: 8 * (1 - root.progress)
    }

    NumberAnimation {
        target: root
        property: "progress"
        running: root.visible
        alwaysRunToEnd: true
        from: Theme.reduceMotion ? 1 : 0
        to: 1
        duration: 320 * Theme.motion
        easing.type: Easing.OutCubic
    }
}
