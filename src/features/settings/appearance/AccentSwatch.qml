import QtQuick
import Ostrel.Core

// A round button in the colour of one accent.
PressableScale {
    id: root

    required property accentOption accent
    property bool selected: false
    property real size: 40

    implicitWidth: root.size + 10
    implicitHeight: root.size + 10
    text: root.accent.name
    radius: root.width / 2
    focusColor: Theme.text
    Accessible.selectable: true
    Accessible.selected: root.selected

    contentItem: Rectangle {
        radius: root.radius
        color: "transparent"
        border.width: 2
        border.color: Qt.alpha(root.accent.accent, root.selected && !root.visualFocus ? 1 : 0)

        Behavior on border.color {
            ColorAnimation {
                duration: 120 * Theme.motion
                easing.type: Easing.OutCubic
            }
        }

        Rectangle {
            anchors.centerIn: parent
            width: root.size
            height: root.size
            radius: root.size / 2
            color: root.accent.accent
        }
        Icon {
            anchors.centerIn: parent
            visible: root.selected
            name: "check"
            size: 20
            color: Theme.isDark ? root.accent.accentText : "white"
        }
    }

    OstrelToolTip {
        visible: root.hovered || root.visualFocus
        text: root.text
    }
}
