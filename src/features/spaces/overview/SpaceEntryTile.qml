import QtQuick
import QtQuick.Layouts
import Ostrel.Core

// A space, or the home of the chats outside all spaces.
Tappable {
    id: root

    property string iconName
    property string title
    property string subtitle

    text: root.title
    horizontalPadding: 16
    verticalPadding: 10
    down: root.pressed
    Accessible.description: root.subtitle

    background: Rectangle {
        color: Qt.alpha(Theme.text, root.down ? 0.12 : root.hovered ? 0.06 : 0)
    }
    contentItem: RowLayout {
        spacing: 12

        Rectangle {
            implicitWidth: 44
            implicitHeight: 44
            radius: 18
            color: Theme.surface1

            Icon {
                anchors.centerIn: parent
                name: root.iconName
                size: 22
                color: Theme.accent
            }
        }
        Column {
            Layout.fillWidth: true
            spacing: 2

            OstrelText {
                width: parent.width
                text: root.title
                textStyle: Theme.titleSmall
                singleLine: true
            }
            OstrelText {
                width: parent.width
                text: root.subtitle
                textStyle: Theme.bodyMedium
                color: Theme.textSecondary
                singleLine: true
            }
        }
        Icon {
            name: "chevron_right"
            size: 20
            color: Theme.textMuted
        }
    }
}
