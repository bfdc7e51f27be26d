pragma ComponentBehavior: Bound
import QtQuick
import Ostrel.Core
import Ostrel.Chat.Base

// Leads back to the newest message, and counts those that are unread.
Item {
    id: root

    property bool shown
    property int unreadCount

    signal clicked

    implicitWidth: 40
    implicitHeight: 40
    opacity: root.shown ? 1 : 0
    visible: root.opacity > 0
    enabled: root.shown
    transform: Translate {
        y: 1.4 * root.height * (1 - root.opacity)
    }

    Behavior on opacity {
        NumberAnimation {
            duration: 200 * Theme.motion
            easing.type: Easing.OutCubic
        }
    }
    OstrelLoader {
        anchors.fill: parent
        active: root.visible
        sourceComponent: Item {
            Shadow {
                anchors.fill: parent
                radius: 20
                elevation: 4
            }
            IconButton {
                anchors.fill: parent
                text: ChatStrings.jumpToNewest
                iconName: "arrow_downward"
                iconSize: 18
                iconColor: Theme.accentText
                inkColor: Theme.accentText
                color: Theme.accent
                onClicked: root.clicked()
            }
            BumpOnChange {
                id: badge
                x: root.width + 2 - badge.width
                y: -4
                implicitWidth: Math.max(18, count.implicitWidth + 10)
                implicitHeight: 18
                visible: root.unreadCount > 0
                value: root.unreadCount
                shouldBump: (before, after) => after > before

                Rectangle {
                    anchors.fill: parent
                    radius: 24
                    color: Theme.surface3
                    border.color: Theme.background
                    border.width: 1.5
                }
                RollingCount {
                    id: count
                    anchors.centerIn: parent
                    value: root.unreadCount
                    text: root.unreadCount > 99 ? "99+" : root.unreadCount
                    color: Theme.text
                    font.pixelSize: 10
                    font.weight: Font.Bold
                }
            }
        }
    }
}
