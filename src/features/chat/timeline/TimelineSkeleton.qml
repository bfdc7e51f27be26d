pragma ComponentBehavior: Bound
import QtQuick
import Ostrel.Core

// The outline of a conversation, shown while the real one loads.
Item {
    id: root

    readonly property real basis: Math.min(root.width, 720)

    Accessible.role: Accessible.ProgressBar
    Accessible.name: CommonStrings.loading

    component Outline: Item {
        id: message

        required property real basis
        required property real fraction
        property bool own: false
        property int lines: 1

        width: parent.width
        height: 18 * message.lines + 22

        ShimmerBox {
            anchors.bottom: parent.bottom
            width: 30
            height: 30
            circle: true
            visible: !message.own
        }
        ShimmerBox {
            id: bubble
            x: message.own ? message.width - bubble.width : 38
            width: Math.max(40, Math.min(message.basis * message.fraction, message.basis - 96))
            height: message.height
            radius: 18
        }
    }

    Column {
        x: 16
        width: root.width - 32
        anchors.bottom: parent.bottom
        anchors.bottomMargin: 12
        spacing: 12

        Outline { basis: root.basis; fraction: 0.55 }
        Outline { basis: root.basis; fraction: 0.7; lines: 2 }
        Outline { basis: root.basis; fraction: 0.45; own: true }
        Outline { basis: root.basis; fraction: 0.35 }
        Outline { basis: root.basis; fraction: 0.62; own: true; lines: 2 }
        Outline { basis: root.basis; fraction: 0.4; own: true }
        Outline { basis: root.basis; fraction: 0.58 }
    }
}
