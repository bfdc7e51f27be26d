import QtQuick
import Ostrel.Core

// The pressable box of a picture or a video in a bubble. Its children fill it.
PressableScale {
    id: root

    radius: 14
    background: null
    Accessible.role: Accessible.Graphic

    HoverHandler {
        cursorShape: Qt.PointingHandCursor
    }
    FocusRing {
        radius: root.radius + 3
        visible: root.visualFocus
    }
}
