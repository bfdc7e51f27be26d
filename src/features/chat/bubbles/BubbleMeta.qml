pragma ComponentBehavior: Bound
import QtQuick
import Ostrel.Core
import Ostrel.Chat.Actions
import Ostrel.Chat.Base
import Ostrel.Chat.Bubbles

// The line under a message: whether it was edited, its time, and for an own message how far it has come.
Item {
    id: root

    required property BubbleController bubble
    required property RowActions actions
    required property bool alwaysShowTimestamps

    readonly property color color: root.bubble.bare ? Theme.textMuted : root.bubble.view.isOwn ? Theme.onOwnBubble(Theme.textSecondary) : Theme.textSecondary
    readonly property int pixelSize: Math.round(11 * Theme.fontScale)

    width: delivery.x + delivery.width
    height: Math.max(edited.height, root.alwaysShowTimestamps ? time.height : 0, delivery.height)

    OstrelLoader {
        id: edited
        y: Math.round((root.height - edited.height) / 2)
        active: root.bubble.view.edited
        sourceComponent: Tappable {
            text: BubbleStrings.edited
            enabled: root.bubble.view.hasEditHistory
            radius: 12
            contentItem: OstrelText {
                text: BubbleStrings.edited
                singleLine: true
                color: root.color
                font.pixelSize: root.pixelSize
                font.italic: true
                Accessible.ignored: true
            }
            onClicked: root.bubble.showEditHistorySheet()
        }
    }
    OstrelText {
        id: time

        property bool isHeld: false

        x: edited.active ? Math.ceil(edited.width) + 4 : 0
        y: Math.round((root.height - time.height) / 2)
        visible: root.alwaysShowTimestamps
        text: root.bubble.timeText
        singleLine: true
        color: root.color
        font.pixelSize: root.pixelSize

        HoverHandler {
            id: hover
        }
        TapHandler {
            acceptedDevices: PointerDevice.TouchScreen
            gesturePolicy: TapHandler.WithinBounds
            onLongPressed: time.isHeld = true
            onPressedChanged: time.isHeld = false
        }
        OstrelLoader {
            anchors.fill: parent
            active: hover.hovered || time.isHeld
            sourceComponent: HoverTip {
                text: root.bubble.fullTimeText
            }
        }
    }
    OstrelLoader {
        id: delivery
        x: time.x + (root.alwaysShowTimestamps ? Math.ceil(time.width) + (delivery.active ? 4 : 0) : 0)
        y: Math.round((root.height - delivery.height) / 2)
        active: root.bubble.view.isOwn
        sourceComponent: DeliveryIcon {
            bubble: root.bubble
            actions: root.actions
        }
    }
}
