pragma ComponentBehavior: Bound
import QtQuick
import Ostrel.Core
import Ostrel.Chat.Actions
import Ostrel.Chat.Base
import Ostrel.Chat.Bubbles
import Ostrel.Chat.Html

// Stands for a message that is deleted, cannot be read, or can only be seen on a bridged network.
Item {
    id: root

    required property BubbleController bubble
    required property RowActions actions
    required property int maxWidth

    readonly property bool isBridged: root.bubble.view.hasBridgedNotice
    readonly property real actionWidth: action.active ? action.width + 8 : 0
    // A deleted own message still stands on the own bubble.
    readonly property color tone: root.bubble.view.isOwn && !root.bubble.bare ? Theme.onOwnBubble(Theme.textMuted) : Theme.textMuted

    implicitWidth: label.x + label.width + root.actionWidth
    implicitHeight: Math.max(label.height, action.height)

    Icon {
        id: icon
        y: Math.round((root.height - icon.height) / 2)
        name: root.bubble.placeholderIcon
        size: root.isBridged ? 14 : 16
        color: root.tone
    }
    OstrelHtml {
        id: label
        x: icon.width + (root.isBridged ? 4 : 8)
        y: Math.round((root.height - label.height) / 2)
        source: root.bubble.placeholderText
        isPlain: true
        maxWidth: root.maxWidth - label.x - root.actionWidth
        color: root.tone
        font.italic: true
        font.pixelSize: root.isBridged ? Theme.bodySmall.pixelSize : Theme.bodyLarge.pixelSize
    }
    OstrelLoader {
        id: action
        x: label.x + label.width + 8
        y: Math.round((root.height - action.height) / 2)
        active: root.actions !== null && root.bubble.view.kind === Message.BubbleKind.undecryptable
        sourceComponent: TextButton {
            text: BubbleStrings.requestKey
            textStyle: Theme.labelMedium
            horizontalPadding: 8
            minimumHeight: 0
            onClicked: root.actions.requestKey(root.bubble.view)
        }
    }
}
