import QtQuick
import Ostrel.Core

// One round key of the lock screen: its `text`, or an icon that the text names.
Tappable {
    id: key

    property string iconName
    property color foreground: Theme.text

    implicitWidth: 64
    implicitHeight: 64
    radius: 32
    color: Theme.surface1
    inkColor: key.foreground

    OstrelText {
        anchors.centerIn: parent
        visible: key.iconName === ""
        text: key.text
        font.pixelSize: 22
        Accessible.ignored: true
    }
    Icon {
        anchors.centerIn: parent
        visible: key.iconName !== ""
        name: key.iconName
        size: 22
        color: key.foreground
    }
}
