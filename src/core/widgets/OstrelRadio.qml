import QtQuick
import QtQuick.Templates as T
import Ostrel.Core

// One of several choices. Bind `checked` to the choice in force, and react to `clicked`.
T.RadioButton {
    id: root

    implicitWidth: root.text ? root.implicitContentWidth + root.leftPadding + root.rightPadding : 40
    implicitHeight: Math.max(40, root.implicitContentHeight + 8)
    leftPadding: 44
    opacity: root.enabled ? 1 : 0.4
    hoverEnabled: true
    focusPolicy: Qt.TabFocus
    Accessible.name: root.text

    indicator: Rectangle {
        x: 10
        y: (root.height - height) / 2
        width: 20
        height: 20
        radius: 10
        color: "transparent"
        border.width: 2
        border.color: root.checked ? Theme.accent : root.hovered ? Theme.text : Theme.textSecondary

        Rectangle {
            anchors.centerIn: parent
            visible: root.checked
            width: 10
            height: 10
            radius: 5
            color: Theme.accent
        }
        FocusRing {
            anchors.margins: -5
            visible: root.visualFocus
        }
    }
    contentItem: OstrelText {
        text: root.text
        Accessible.ignored: true
    }
}
