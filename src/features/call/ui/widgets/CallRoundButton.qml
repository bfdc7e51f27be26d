pragma ComponentBehavior: Bound
import QtQuick
import Ostrel.Core

// A round call button: light while `active`, or in a fixed colour such as the red of hanging up. Its `text` is
// its tooltip and its accessible name.
Tappable {
    id: root

    property string iconName
    property bool active: false
    property color fixedColor: "transparent"
    property real size: 56
    readonly property bool hasFixedColor: root.fixedColor.a > 0

    implicitWidth: root.size
    implicitHeight: root.size
    radius: root.size / 2
    color: root.hasFixedColor ? root.fixedColor : root.active ? Theme.text : Theme.surface3
    opacity: root.enabled ? 1 : 0.4

    Behavior on color {
        ColorAnimation {
            duration: 200 * Theme.motion
            easing.type: Easing.OutCubic
        }
    }

    contentItem: Icon {
        name: root.iconName
        size: root.size * 0.45
        color: root.hasFixedColor ? Theme.accentText : root.active ? Theme.background : Theme.text
    }

    OstrelLoader {
        anchors.fill: parent
        active: root.text !== "" && (root.hovered || root.visualFocus)
        sourceComponent: Item {
            OstrelToolTip {
                id: tip
                text: root.text
                Component.onCompleted: tip.visible = true
            }
        }
    }
}
