pragma ComponentBehavior: Bound

import QtQuick
import Ostrel.Core

// A sketch of a chat in the colours of `preview`.
Rectangle {
    id: root

    required property appPalette preview

    component Bar: Rectangle {
        radius: height
        opacity: 0.55
    }

    component Bubble: Rectangle {
        id: bubble

        property color lineColor
        property int lines

        height: bars.height + 12
        radius: 7

        Column {
            id: bars
            x: 7
            y: 6
            spacing: 3

            Repeater {
                model: bubble.lines

                Bar {
                    required property int index

                    width: bubble.width - (index % 2 === 0 ? 14 : 24)
                    height: 3
                    color: bubble.lineColor
                }
            }
        }
    }

    implicitHeight: 108
    radius: 18
    color: root.preview.background

    Item {
        id: topBar
        width: root.width
        height: 22
        clip: true

        Rectangle {
            width: root.width
            height: root.height
            radius: root.radius
            color: root.preview.surface1
        }
        Rectangle {
            y: topBar.height - 1
            width: root.width
            height: 1
            color: root.preview.surface4
        }
        Rectangle {
            id: dot
            x: 12
            y: 6
            width: 11
            height: 11
            radius: 5.5
            color: root.preview.accent
        }
        Bar {
            x: dot.x + dot.width + 5
            anchors.verticalCenter: dot.verticalCenter
            width: 32
            height: 4
            color: root.preview.textSecondary
        }
    }
    Bubble {
        id: incoming
        x: 8
        y: topBar.height + 8
        width: 62
        lines: 2
        color: root.preview.otherBubble
        lineColor: root.preview.textSecondary
    }
    Bubble {
        x: root.width - width - 8
        y: incoming.y + incoming.height + 5
        width: 48
        lines: 1
        color: root.preview.ownBubble
        lineColor: root.preview.text
    }
    Rectangle {
        x: 10
        y: root.height - height - 9
        width: root.width - 20
        height: 12
        radius: 6
        color: root.preview.surface2
        border.color: root.preview.surface4
    }
    Rectangle {
        anchors.fill: parent
        radius: root.radius
        color: "transparent"
        border.color: root.preview.surface4
    }
}
