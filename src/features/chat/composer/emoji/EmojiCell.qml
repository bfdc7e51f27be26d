pragma ComponentBehavior: Bound
import QtQuick
import Ostrel.Core
import Ostrel.Chat.Composer

// One emoji of the grid. A long press or a right click offers its skin tones.
Tappable {
    id: root

    required property emojiRecord emoji
    readonly property bool hasSkinTones: root.emoji.skinTones.length > 0

    signal chosen(string text)

    radius: 18
    text: root.emoji.text
    focusPolicy: Qt.NoFocus
    borderColor: root.activeFocus ? Theme.accent : "transparent"
    Accessible.description: root.emoji.keywords

    onClicked: root.chosen(root.text)
    onPressAndHold: root.hasSkinTones ? tones.active = true : root.clicked()
    onSecondaryClicked: tones.active = root.hasSkinTones

    contentItem: EmojiGlyph {
        text: root.text
    }

    Rectangle {
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        anchors.margins: root.width / 8
        visible: root.hasSkinTones
        width: 6
        height: 6
        radius: 3
        color: Theme.surface4
    }
    OstrelLoader {
        anchors.fill: parent
        active: root.hovered && !root.down && !tones.active && root.emoji.keywords !== ""
        sourceComponent: Item {
            OstrelToolTip {
                text: root.emoji.keywords
                Component.onCompleted: visible = true
            }
        }
    }
    OstrelLoader {
        id: tones
        anchors.fill: parent
        active: false
        sourceComponent: Item {
            SkinTonePopup {
                variants: [root.text, ...root.emoji.skinTones]
                onChosen: text => root.chosen(text)
                onClosed: tones.active = false
                Component.onCompleted: open()
            }
        }
    }
}
