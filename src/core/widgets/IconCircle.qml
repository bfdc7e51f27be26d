import QtQuick
import Ostrel.Core

// An icon on a disc of its own colour.
Rectangle {
    id: root

    property alias name: icon.name
    property alias iconSize: icon.size
    property color tone: Theme.accent
    property real size: 40

    implicitWidth: root.size
    implicitHeight: root.size
    radius: root.width / 2
    color: Qt.alpha(root.tone, 0.16)

    Icon {
        id: icon
        anchors.centerIn: parent
        size: 20
        color: root.tone
    }
}
