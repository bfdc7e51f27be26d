import QtQuick
import Ostrel.Core

// A round button of the composer's bar, with the space around it. Its `text` is its tooltip.
IconButton {
    id: root

    property bool filled: false

    implicitWidth: 46
    leftInset: 4
    rightInset: 4
    topInset: 4
    bottomInset: 4
    iconSize: 20
    iconColor: root.filled ? Theme.accentText : Theme.textMuted
    color: root.filled ? Theme.accent : "transparent"
    focusColor: root.filled ? Theme.text : Theme.accent
    scale: root.down && !Theme.reduceMotion ? 0.9 : 1

    Behavior on scale {
        NumberAnimation {
            duration: 120
            easing.type: Easing.OutCubic
        }
    }
}
