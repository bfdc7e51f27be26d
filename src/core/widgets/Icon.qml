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
        // A hidden icon is drawn once it shows: the drawing is quick, and there are many hidden icons.
        source: root.name && root.visible ? `image://icon/${root.name}/${root.color.toString().slice(1)}` : ""
    }
}
