pragma ComponentBehavior: Bound
import QtQuick
import Ostrel.Core
import Ostrel.Chat.Actions
import Ostrel.Chat.Base
import Ostrel.Chat.Bubbles

// One message, as wide as its list. It is laid out by bindings alone, so that it has its height as soon as it has
// its `view`, and it makes only the parts that the message needs. Without actions its controls are absent or inert.
Item {
    id: root

    required property messageView view
    property bubbleOptions options
    property bool highlighted: false
    property RowActions actions
    property MessageActions messageActions

    readonly property bool compact: root.options.compact
    readonly property bool isOwn: root.view.isOwn
    readonly property bool alignEnd: root.isOwn && root.options.ownMessagesOnRight
    readonly property int avatarSize: root.compact ? 24 : 30
    readonly property bool hasGutter: root.options.showAvatar && !root.isOwn
    readonly property int sidePadding: root.compact ? 12 : 16
    readonly property int columnX: root.sidePadding + (root.hasGutter ? root.avatarSize + 8 : 0)
    readonly property int columnWidth: Math.max(0, root.width - root.columnX - root.sidePadding)
    readonly property int columnBottom: receipts.y + receipts.height
    // The message itself, without what stands above and below it.
    readonly property alias body: body

    function alignedX(width: real): real {
        return root.columnX + (root.alignEnd ? Math.round(root.columnWidth - width) : 0);
    }

    implicitHeight: root.columnBottom + (!root.view.isGroupEnd ? 0 : root.compact ? 2 : 4)

    BubbleController {
        id: controller
        view: root.view
        use24HourTime: root.options.use24HourTime
    }
    Rectangle {
        anchors.fill: parent
        visible: root.highlighted
        color: Qt.alpha(Theme.accent, 0.1)
    }
    OstrelLoader {
        x: root.sidePadding
        y: root.columnBottom - root.avatarSize
        active: root.hasGutter && root.view.isGroupStart
        sourceComponent: PressableScale {
            text: root.view.senderName
            enabled: root.actions?.hasDetails ?? false
            radius: root.avatarSize / 2
            contentItem: OstrelAvatar {
                size: root.avatarSize
                displayName: root.view.senderName
                seed: root.view.senderId
                source: controller.avatarSource(root.view.senderAvatar)
            }
            onClicked: root.actions.openDetails()
        }
    }
    OstrelLoader {
        id: sender
        x: root.alignedX(sender.width) + (root.alignEnd ? 0 : 2)
        y: !root.view.isGroupStart ? 2 : root.compact ? 4 : 10
        width: Math.min(Math.ceil(sender.implicitWidth), root.columnWidth - 2)
        active: root.view.showSender
        sourceComponent: OstrelText {
            bottomPadding: 3
            text: root.view.senderName
            singleLine: true
            textStyle: Theme.labelMedium
            font.weight: Font.DemiBold
            // The palette is read so that the colour follows a change of theme; the call alone would keep the first one.
            color: {
                void Theme.background;
                return root.options.showSenderColours ? Theme.senderTextColorFor(root.view.senderId) : Theme.textSecondary;
            }
        }
    }
    BubbleBody {
        id: body
        x: root.alignedX(body.width)
        y: sender.y + sender.height
        bubble: controller
        options: root.options
        actions: root.actions
        alignEnd: root.alignEnd
        maxWidth: root.columnWidth
    }
    OstrelLoader {
        id: reactions
        x: root.columnX
        y: body.y + body.height
        width: root.columnWidth
        active: root.options.showReactions && controller.reactionCount > 0
        sourceComponent: ReactionsRow {
            view: root.view
            messageActions: root.messageActions
            alignEnd: root.alignEnd
            use24HourTime: root.options.use24HourTime
        }
    }
    OstrelLoader {
        id: thread
        x: root.alignedX(thread.width)
        y: reactions.y + reactions.height
        width: Math.min(thread.implicitWidth, root.columnWidth)
        active: root.view.hasThread
        sourceComponent: ThreadSummaryPill {
            thread: root.view.thread
            enabled: root.actions !== null
            onClicked: root.actions.openThread(root.view)
        }
    }
    OstrelLoader {
        id: receipts
        x: root.alignedX(receipts.width)
        y: thread.y + thread.height
        active: root.options.showReadReceipts && controller.receiptCount > 0
        sourceComponent: ReadReceiptStack {
            bubble: controller
        }
    }
}
