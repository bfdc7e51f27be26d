import QtQuick
import Ostrel.Core

// A white icon on a dark disc, legible on any picture.
Rectangle {
    property alias iconName: icon.name
    property alias iconSize: icon.size

    width: 48
    height: 48
    radius: 24
    color: Qt.alpha("black", 0.45)

    Icon {
        id: icon
        anchors.centerIn: parent
        size: 28
        color: "white"
    }
}
