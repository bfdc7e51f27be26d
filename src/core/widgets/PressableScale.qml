import QtQuick
import Ostrel.Core

// A `Tappable` that shrinks while it is pressed. Give it a `contentItem`; a long press is `pressAndHold`.
Tappable {
    id: root

    property real pressedScale: 0.97

    scale: root.down && !Theme.reduceMotion ? root.pressedScale : 1

    Behavior on scale {
        NumberAnimation {
            duration: 120
            easing.type: Easing.OutCubic
        }
    }
}
