import QtQuick
import QtQuick.Templates as T
import Ostrel.Core

// React to `toggled`. Its `text` is only its accessible name.
T.Switch {
    id: root

    implicitWidth: 52
    implicitHeight: 32
    opacity: root.enabled ? 1 : 0.4
    hoverEnabled: true
    focusPolicy: Qt.TabFocus
    Accessible.name: root.text

    indicator: Rectangle {
        y: (root.height - height) / 2
        width: 52
        height: 32
        radius: 16
        color: root.checked ? Theme.accent : Theme.surface3
        border.width: 2
        border.color: root.checked ? Theme.accent : Theme.surface4

        Rectangle {
            id: thumb

            property real travel: root.visualPosition

            x: 16 + 20 * thumb.travel - thumb.width / 2
            anchors.verticalCenter: parent.verticalCenter
            width: root.down ? 26 : 16 + 8 * thumb.travel
            height: thumb.width
            radius: thumb.width / 2
            color: root.checked ? Theme.accentText : Theme.textSecondary

            Behavior on travel {
                NumberAnimation {
                    duration: 150 * Theme.motion
                    easing.type: Easing.OutCubic
                }
            }
        }
        FocusRing {
            visible: root.visualFocus
        }
    }
}
