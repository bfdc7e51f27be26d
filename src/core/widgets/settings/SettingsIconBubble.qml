import QtQuick
import Ostrel.Core

// An icon on an opaque disc that is tinted in the icon's `tone`.
Rectangle {
    id: root

    property alias iconName: icon.name
    property color tone: Theme.accent
    property real size: 36

    implicitWidth: root.size
    implicitHeight: root.size
    radius: root.size / 2
    color: Theme.over(root.tone, Theme.isDark ? 0.18 : 0.14, Theme.surface1)

    Icon {
        id: icon
        anchors.centerIn: parent
        size: 2 * Math.round(0.53 * root.size / 2)
        color: root.tone
    }
}
