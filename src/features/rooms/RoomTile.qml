pragma ComponentBehavior: Bound

import QtQuick
import Ostrel.Core
import Ostrel.Rooms

// One chat. It is placed by hand and not by layouts, because a scrolling list fills it anew many times a second.
PressableScale {
    id: root

    required property roomRow row
    property bool selected: false
    property bool opaque: false
    // Off while a reused tile takes on another room.
    property bool animated: true
    property bool compact: ChatPrefsController.prefs.hasCompactTiles
    property bool unreadAsDot: ChatPrefsController.prefs.showUnreadCountsAsDots
    // A `view`, or undefined.
    property var voiceMembers

    property real selection: root.selected ? 1 : 0
    readonly property string roomId: root.row.roomId
    readonly property bool unread: root.row.unreadCount > 0
    readonly property bool muted: root.row.muted
    readonly property var spaceLabels: root.row.spaceLabels
    readonly property real textInset: 12 + avatar.size + 12

    implicitHeight: Math.max(avatar.size, texts.height) + (root.compact ? 16 : 24)
    pressedScale: 0.985
    radius: 18
    focusPolicy: Qt.NoFocus
    showsFocus: root.activeFocus
    color: root.opaque ? Theme.over(Theme.surface2, root.selection, Theme.background) : Qt.alpha(Theme.surface2, root.selection)
    text: root.row.title

    Accessible.role: Accessible.ListItem
    Accessible.selected: root.selected
    Accessible.description: root.unread ? `${RoomsStrings.unreadMessages(root.row.unreadCount)}, ${preview.text}` : preview.text

    Behavior on selection {
        enabled: root.animated

        NumberAnimation {
            duration: 120 * Theme.motion
            easing.type: Easing.OutCubic
        }
    }

    OstrelAvatar {
        id: avatar
        x: 12
        anchors.verticalCenter: parent.verticalCenter
        size: root.compact ? 44 : 56
        displayName: root.text
        seed: root.roomId
        source: root.row.avatar
    }
    Item {
        id: texts
        x: root.textInset
        anchors.verticalCenter: parent.verticalCenter
        width: root.width - root.textInset - 12
        height: extras.y + extras.height

        OstrelText {
            id: title
            width: markers.x - 4
            text: root.text
            singleLine: true
            textStyle: Theme.titleSmall
            font.weight: root.unread ? Font.Bold : Font.DemiBold
            Accessible.ignored: true
        }
        Row {
            id: markers
            x: texts.width - markers.width
            anchors.verticalCenter: title.verticalCenter
            height: title.height
            spacing: 4

            Icon {
                height: markers.height
                visible: root.row.encrypted
                name: "lock"
                size: 13
                color: Theme.textMuted
            }
            OstrelLoader {
                height: markers.height
                active: root.row.voiceChannel || root.row.callActive
                visible: active
                sourceComponent: RoomCallIndicator {
                    voiceChannel: root.row.voiceChannel
                }
            }
            Icon {
                height: markers.height
                visible: root.row.favourite
                name: "star"
                size: 14
                color: Theme.warning
            }
            OstrelText {
                height: markers.height
                leftPadding: 4
                text: root.row.time
                textStyle: Theme.labelSmall
                wrapMode: Text.NoWrap
                font.weight: root.unread ? Font.DemiBold : Font.Normal
                color: root.unread && !root.muted ? Theme.accent : Theme.textMuted
            }
        }
        OstrelText {
            id: preview
            y: title.height + 3
            width: (root.muted ? bell.x : badge.x) - (root.muted || root.unread ? 8 : 0)
            text: root.row.preview
            singleLine: true
            textStyle: Theme.bodyMedium
            color: root.unread ? Theme.text : Theme.textSecondary
        }
        Icon {
            id: bell
            x: badge.x - bell.width - (root.unread ? 8 : 0)
            anchors.verticalCenter: preview.verticalCenter
            visible: root.muted
            name: "notifications_off"
            size: 15
            color: Theme.textMuted
        }
        UnreadBadge {
            id: badge
            x: texts.width - badge.width
            anchors.verticalCenter: preview.verticalCenter
            animated: root.animated
            count: root.row.unreadCount
            muted: root.muted
            dot: root.unreadAsDot
        }
        OstrelLoader {
            id: extras
            y: preview.y + preview.height
            width: texts.width
            active: root.voiceMembers !== undefined || root.spaceLabels.length > 0
            sourceComponent: RoomTileExtras {
                voiceMembers: root.voiceMembers
                spaceLabels: root.spaceLabels
            }
        }
    }
}
