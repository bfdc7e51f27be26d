pragma ComponentBehavior: Bound
import QtQuick
import Ostrel.Core
import Ostrel.Chat.Actions
import Ostrel.Chat.Base
import Ostrel.Chat.Bubbles

// The quote, the content and the meta line of a message, in their frame unless the message is bare.
Item {
    id: root

    required property BubbleController bubble
    required property bubbleOptions options
    required property RowActions actions
    required property bool alignEnd
    required property int maxWidth

    readonly property bool bare: root.bubble.bare
    readonly property bool isOwn: root.bubble.view.isOwn
    readonly property bool hasTail: root.bubble.view.isGroupEnd
    readonly property int radius: root.options.compact ? 10 : 18
    readonly property int sidePadding: root.bare ? 0 : root.options.compact ? 10 : 12
    readonly property int topPadding: root.bare ? 0 : root.options.compact ? 4 : 8
    readonly property int bottomPadding: root.bare ? 0 : root.options.compact ? 4 : 6
    readonly property int smallest: root.bare ? 0 : 2 * root.radius + 4
    readonly property int innerWidth: (root.bare ? root.maxWidth : Math.min(root.maxWidth, 560)) - 2 * root.sidePadding
    readonly property int shownWidth: Math.ceil(Math.max(quote.width, content.width))

    width: Math.max(root.smallest, Math.max(root.shownWidth, meta.width) + 2 * root.sidePadding)
    height: Math.max(root.smallest, meta.y + meta.height + root.bottomPadding)
    opacity: !root.bare && root.bubble.view.delivery === Message.MessageDelivery.sending ? 0.6 : 1

    Behavior on opacity {
        enabled: root.bubble.settled

        NumberAnimation {
            duration: 120
            easing.type: Easing.OutCubic
        }
    }

    BubbleFrame {
        anchors.fill: parent
        visible: !root.bare
        color: root.isOwn ? Theme.ownBubble : Theme.otherBubble
        borderColor: root.isOwn ? Qt.alpha(Theme.accent, 0.5) : Qt.alpha(Theme.textMuted, 0.35)
        shadowOpacity: Theme.isDark ? 0.32 : 0.08
        radius: root.radius
        bottomLeftRadius: root.hasTail && !root.alignEnd ? 6 : root.radius
        bottomRightRadius: root.hasTail && root.alignEnd ? 6 : root.radius
    }
    OstrelLoader {
        id: quote
        x: content.x
        y: root.topPadding
        width: Math.min(quote.implicitWidth, root.innerWidth)
        active: root.bubble.view.hasReplyPreview
        sourceComponent: ReplyQuote {
            preview: root.bubble.view.replyPreview
            text: root.bubble.replyText
            enabled: root.actions !== null
            onClicked: root.actions.showReply(root.bubble.view)
        }
    }
    MessageContent {
        id: content
        x: root.bare && root.alignEnd ? root.width - root.shownWidth : root.sidePadding
        y: quote.y + (quote.active ? quote.height + 8 : 0)
        bubble: root.bubble
        actions: root.actions
        maxWidth: root.innerWidth
        enlargeEmojiOnlyMessages: root.options.enlargeEmojiOnlyMessages
    }
    BubbleMeta {
        id: meta
        x: root.bare && !root.alignEnd ? 0 : root.width - root.sidePadding - meta.width
        y: content.y + content.height + 2
        bubble: root.bubble
        actions: root.actions
        alwaysShowTimestamps: root.options.alwaysShowTimestamps
    }
}
