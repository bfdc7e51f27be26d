pragma ComponentBehavior: Bound
import QtQuick
import Ostrel.Core
import Ostrel.Chat.Base
import Ostrel.Chat.Bubbles
import Ostrel.Chat.Html

// A text, a notice, an emote after its sender's name, or a few emoji.
Item {
    id: root

    required property BubbleController bubble
    required property int maxWidth
    required property bool enlargeEmojiOnlyMessages

    readonly property int kind: root.bubble.view.kind
    readonly property bool isEmote: root.kind === Message.BubbleKind.emote
    readonly property bool isEnlarged: root.kind === Message.BubbleKind.emojiOnly && root.enlargeEmojiOnlyMessages

    signal openMention(string target)

    implicitWidth: body.x + body.implicitWidth
    implicitHeight: Math.max(prefix.height, body.implicitHeight)

    OstrelLoader {
        id: prefix
        width: Math.min(Math.ceil(prefix.implicitWidth), root.maxWidth / 2)
        active: root.isEmote
        sourceComponent: OstrelHtml {
            source: root.bubble.view.senderName
            isPlain: true
            maxWidth: root.maxWidth / 2
            font.italic: true
            font.weight: Font.DemiBold
        }
    }
    OstrelHtml {
        id: body
        x: root.isEmote ? prefix.width + 4 : 0
        source: root.isEnlarged ? root.bubble.view.plainBody.trim() : root.bubble.html
        maxWidth: root.maxWidth - body.x
        color: root.kind === Message.BubbleKind.notice ? Theme.textSecondary : Theme.text
        lineHeight: root.isEnlarged ? 1.15 : 1.35
        font.italic: root.isEmote
        font.pixelSize: root.isEnlarged ? 44 * Theme.fontScale : Theme.bodyLarge.pixelSize
        onOpenMention: target => root.openMention(target)
    }
}
