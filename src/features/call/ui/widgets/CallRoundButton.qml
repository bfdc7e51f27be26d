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

    Behavior on size {
        NumberAnimation {
            duration: 200 * Theme.motion
            easing.type: Easing.OutCubic
        }
    }

    // A new icon fades in over the old one.
    contentItem: Item {
        id: icons

        readonly property color iconColor: root.hasFixedColor ? Theme.accentText : root.active ? Theme.background : Theme.text
        property string shown: root.iconName
        property string previous

        Connections {
            target: root

            function onIconNameChanged(): void {
                icons.previous = icons.shown;
                icons.shown = root.iconName;
                fade.restart();
            }
        }
        Icon {
            id: leaving

            anchors.centerIn: parent
            visible: icons.previous !== "" && opacity > 0
            opacity: 0
            name: icons.previous
            size: root.size * 0.45
            color: icons.iconColor
        }
        Icon {
            id: current

            anchors.centerIn: parent
            name: icons.shown
            size: root.size * 0.45
            color: icons.iconColor
        }
        ParallelAnimation {
            id: fade

            NumberAnimation {
                target: current
                property: "opacity"
                from: 0
                to: 1
                duration: 120 * Theme.motion
            }
            NumberAnimation {
                target: leaving
                property: "opacity"
                from: 1
                to: 0
                duration: 120 * Theme.motion
            }
        }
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
