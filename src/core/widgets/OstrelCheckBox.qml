import QtQuick
import QtQuick.Templates as T
import Ostrel.Core

// React to `toggled`.
T.CheckBox {
    id: root

    implicitWidth: root.text ? root.implicitContentWidth + root.leftPadding + root.rightPadding : 40
    implicitHeight: Math.max(40, root.implicitContentHeight + 8)
    leftPadding: 44
    opacity: root.enabled ? 1 : 0.4
    hoverEnabled: true
    focusPolicy: Qt.TabFocus
    Accessible.name: root.text

    indicator: Rectangle {
        x: 11
        y: (root.height - height) / 2
        width: 18
        height: 18
        radius: 3
        color: root.checked ? Theme.accent : "transparent"
        border.width: 2
        border.color: root.checked ? Theme.accent : root.hovered ? Theme.text : Theme.textSecondary

        Icon {
            anchors.centerIn: parent
            visible: root.checked
            name: "check"
            size: 16
            color: Theme.accentText
        }
        FocusRing {
            anchors.margins: -5
            radius: 7
            visible: root.visualFocus
        }
    }
    contentItem: OstrelText {
        text: root.text
        Accessible.ignored: true
    }
}
