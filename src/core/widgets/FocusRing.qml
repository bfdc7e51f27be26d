import QtQuick
import Ostrel.Core

// Marks its parent as having the keyboard's focus.
Rectangle {
    anchors.fill: parent
    anchors.margins: -3
    radius: height / 2
    color: "transparent"
    border.width: 2
    border.color: Theme.accent
}
