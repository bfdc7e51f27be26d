pragma ComponentBehavior: Bound
import QtQuick
import Ostrel.Core
import Ostrel.Chat.Actions
import Ostrel.Chat.Base

// Six reactions at one tap, and the way to all others.
Flickable {
    id: root

    required property QuickReactionsController controller
    readonly property int emojiSize: root.controller.compact ? 20 : 24

    implicitWidth: row.width
    implicitHeight: row.height
    contentWidth: row.width
    interactive: root.contentWidth > root.width
    flickableDirection: Flickable.HorizontalFlick
    boundsBehavior: Flickable.StopAtBounds
    clip: true

    Row {
        id: row
        leftPadding: root.controller.compact ? 12 : 16
        rightPadding: row.leftPadding
        // The compact row fills the menu's entry of 48 px.
        topPadding: root.controller.compact ? 6 : 8
        bottomPadding: row.topPadding

        Repeater {
            model: root.controller.emoji

            PressableScale {
                id: button

                required property string modelData

                width: root.emojiSize + 16
                height: root.emojiSize + 16
                radius: 12
                pressedScale: 0.88
                text: button.modelData
                contentItem: OstrelText {
                    horizontalAlignment: Text.AlignHCenter
                    text: button.modelData
                    font.pixelSize: root.emojiSize
                    lineHeightMode: Text.ProportionalHeight
                    lineHeight: 1
                    Accessible.ignored: true
                }
                onClicked: root.controller.react(button.modelData)
            }
        }
        PressableScale {
            width: root.emojiSize + 16
            height: root.emojiSize + 16
            visible: root.controller.canPick
            radius: 12
            pressedScale: 0.88
            text: BubbleStrings.addReaction
            contentItem: Icon {
                name: "add_reaction_outlined"
                size: root.emojiSize
            }
            onClicked: root.controller.pick()
        }
    }
}
