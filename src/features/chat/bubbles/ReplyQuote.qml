import QtQuick
import Ostrel.Core
import Ostrel.Chat.Base

// The message that a reply answers; `text` is what it said.
Tappable {
    id: root

    required property replyPreview preview
    // The palette is read so that the colour follows a change of theme; the call alone would keep the first one.
    readonly property color senderColor: {
        void Theme.background;
        return root.preview.senderId ? Theme.senderTextColorFor(root.preview.senderId) : Theme.accent;
    }

    leftPadding: 11
    rightPadding: 8
    verticalPadding: 4
    radius: 12
    color: Qt.alpha(Theme.background, 0.35)

    contentItem: Item {
        implicitWidth: Math.ceil(Math.max(name.implicitWidth, quoted.implicitWidth))
        implicitHeight: name.height + quoted.height

        OstrelText {
            id: name
            width: root.availableWidth
            text: root.preview.senderName || BubbleStrings.message
            singleLine: true
            textStyle: Theme.labelMedium
            font.weight: Font.DemiBold
            color: root.senderColor
        }
        OstrelText {
            id: quoted
            y: name.height
            width: root.availableWidth
            text: root.text
            textStyle: Theme.bodyMedium
            maximumLineCount: 2
            Accessible.ignored: true
        }
    }

    // The bar follows the rounded corners.
    Item {
        width: 3
        height: root.height
        clip: true

        Rectangle {
            width: 2 * root.radius
            height: root.height
            radius: root.radius
            color: root.senderColor
        }
    }
}
