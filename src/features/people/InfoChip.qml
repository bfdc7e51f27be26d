import QtQuick
import Ostrel.Core

// A small tinted label, with an optional icon before it.
Rectangle {
    id: root

    property string text
    property string iconName
    property color tone: Theme.textSecondary

    implicitWidth: row.implicitWidth + 20
    implicitHeight: Math.max(24, row.implicitHeight + 8)
    radius: 12
    color: Qt.tint(Theme.surface1, Qt.alpha(root.tone, 0.14))
    border.color: Qt.alpha(root.tone, 0.35)
    Accessible.role: Accessible.StaticText
    Accessible.name: root.text

    Row {
        id: row
        anchors.centerIn: parent
        spacing: 4

        Icon {
            anchors.verticalCenter: parent.verticalCenter
            visible: root.iconName !== ""
            name: root.iconName
            size: 13
            color: root.tone
        }
        OstrelText {
            anchors.verticalCenter: parent.verticalCenter
            text: root.text
            textStyle: Theme.labelSmall
            font.weight: Font.DemiBold
            color: root.tone
            singleLine: true
            Accessible.ignored: true
        }
    }
}
