pragma ComponentBehavior: Bound

import QtQuick
import Ostrel.Core

// The shadow of a rounded box of its own size. It is made of faint boxes, since nothing may need a shader.
Item {
    id: root

    property real radius: 18
    property real elevation: 8

    Repeater {
        model: 6

        Rectangle {
            required property int index
            readonly property real spread: root.elevation * (index + 1) / 5

            x: -spread
            y: root.elevation / 2 - spread
            width: root.width + 2 * spread
            height: root.height + 2 * spread
            radius: root.radius + spread
            color: Qt.alpha("black", Theme.isDark ? 0.045 : 0.018)
        }
    }
}
