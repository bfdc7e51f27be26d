import QtQuick
import Ostrel.Core

// The floating action of a page. `text` names it, and is also shown while it is `extended`.
Tappable {
    id: root

    property alias iconName: icon.name
    property bool extended: false
    property real extension: root.extended ? 1 : 0

    implicitWidth: 56 + root.extension * (label.implicitWidth + 16)
    implicitHeight: 56
    radius: 24
    color: Theme.accent
    inkColor: Theme.accentText
    focusColor: Theme.text

    Behavior on extension {
        NumberAnimation {
            duration: 200 * Theme.motion
            easing.type: Easing.OutCubic
        }
    }

    contentItem: Item {
        clip: true

        Icon {
            id: icon
            x: 16 + 4 * root.extension
            anchors.verticalCenter: parent.verticalCenter
            size: 24
            color: Theme.accentText
        }
        OstrelText {
            id: label
            x: icon.x + 32
            anchors.verticalCenter: parent.verticalCenter
            opacity: root.extension
            text: root.text
            textStyle: Theme.labelLarge
            color: Theme.accentText
            Accessible.ignored: true
        }
    }

    Shadow {
        z: -2
        anchors.fill: parent
        radius: root.radius
        elevation: root.down ? 2 : root.hovered ? 6 : 4
    }
    OstrelToolTip {
        visible: root.hovered && !root.extended && !root.down
        text: root.text
    }
}
