import QtQuick
import Ostrel.Core

// The number of unread messages, or a plain `dot`. It bumps when the number rises.
BumpOnChange {
    id: root

    property int count: 0
    property bool muted: false
    property bool dot: false

    value: root.count
    shouldBump: (before, after) => !root.dot && before > 0 && before < after
    visible: root.count > 0
    implicitWidth: root.count < 1 ? 0 : root.dot ? 10 : Math.max(22, digits.implicitWidth + 14)
    implicitHeight: root.count < 1 ? 0 : root.dot ? 10 : 22

    Rectangle {
        anchors.fill: parent
        radius: height / 2
        color: root.muted ? Theme.surface3 : Theme.accent

        RollingCount {
            id: digits
            anchors.centerIn: parent
            visible: !root.dot
            animated: root.animated
            value: root.count
            text: root.count < 100 ? root.count : "99+"
            color: root.muted ? Theme.textSecondary : Theme.accentText
            font.pixelSize: 12
            font.weight: Font.Bold
        }
    }
}
