import QtQuick
import Ostrel.Core

// The pressable box of a picture or a video in a bubble. Its children fill it.
PressableScale {
    id: root

    radius: 14
    background: null
    Accessible.role: Accessible.Graphic
    // A long press opens the message's menu. Answering it here keeps the release from counting as a click.
    onPressAndHold: {}

    HoverHandler {
        cursorShape: Qt.PointingHandCursor
    }
    FocusRing {
        radius: root.radius + 3
        visible: root.visualFocus
    }
}
