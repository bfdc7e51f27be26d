import QtQuick
import Ostrel.Core

// A Material icon by its name: "close" is the rounded style, "info_outlined" the outlined one.
Item {
    id: root

    property string name
    property real size: 22
    property color color: Theme.textSecondary

    implicitWidth: root.size
    implicitHeight: root.size

    Image {
        anchors.centerIn: parent
        width: root.size
        height: root.size
        sourceSize.width: root.size
        sourceSize.height: root.size
        source: root.name ? `image://icon/${root.name}/${root.color.toString().slice(1)}` : ""
    }
}
