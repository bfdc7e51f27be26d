import QtQuick
import Ostrel.Core
import Ostrel.Chat.Base

// Leads to the replies that a message has in its thread.
BubblePill {
    id: root

    required property threadSummary thread

    topInset: 4
    topPadding: 8
    pressedScale: 1
    text: `${BubbleStrings.replies(root.thread.replyCount)} · ${root.thread.latestSenderName}`

    contentItem: Item {
        implicitWidth: Math.ceil(label.implicitWidth) + 36
        implicitHeight: label.implicitHeight

        Icon {
            anchors.verticalCenter: parent.verticalCenter
            name: "forum_outlined"
            size: 14
            color: Theme.accent
        }
        OstrelText {
            id: label
            x: 18
            width: root.availableWidth - 36
            text: root.text
            singleLine: true
            textStyle: Theme.labelSmall
            font.weight: Font.DemiBold
            color: Theme.accent
            Accessible.ignored: true
        }
        Icon {
            anchors.right: parent.right
            anchors.verticalCenter: parent.verticalCenter
            name: "chevron_right"
            size: 14
            color: Theme.textMuted
        }
    }
}
