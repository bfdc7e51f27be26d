import QtQuick
import Ostrel.Core

// One of the quick actions under the room's header: a rounded tile with an icon, and its label.
Tappable {
    id: root

    property string iconName
    property bool active: false

    // A long label widens its tile rather than being cut: the row scrolls sideways where it is too narrow.
    implicitWidth: Math.max(76, label.implicitWidth + 8)
    implicitHeight: tile.height + 6 + label.implicitHeight
    Accessible.checkable: root.active
    Accessible.checked: root.active

    contentItem: Item {
        scale: root.pressed ? 0.97 : 1

        Rectangle {
            id: tile
            anchors.horizontalCenter: parent.horizontalCenter
            width: 48
            height: 48
            radius: 18
            color: root.active ? Theme.accentTint : Theme.surface2
            border.color: root.active ? Qt.alpha(Theme.accent, 0.5) : Theme.surface4

            Icon {
                anchors.centerIn: parent
                name: root.iconName
                size: 21
                color: root.active ? Theme.accent : Theme.textSecondary
            }
        }
        OstrelText {
            id: label
            anchors.top: tile.bottom
            anchors.topMargin: 6
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            text: root.text
            textStyle: Theme.labelSmall
            color: root.active ? Theme.accent : Theme.textSecondary
            singleLine: true
            Accessible.ignored: true
        }
    }
    background: null
}
