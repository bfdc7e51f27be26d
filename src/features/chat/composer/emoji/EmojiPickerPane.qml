pragma ComponentBehavior: Bound
import QtQuick
import Ostrel.Core
import Ostrel.Chat.Composer

// A search field above the emoji: by category, or those that the search finds.
FocusScope {
    id: root

    required property EmojiPickerController controller

    implicitHeight: search.height + 8 + 320

    OstrelTextField {
        id: search
        objectName: "emoji-search"
        x: 16
        width: root.width - 32
        focus: true
        prefixIcon: "search"
        placeholderText: EmojiStrings.searchEmoji
        EnterKey.type: Qt.EnterKeySearch
        Keys.onDownPressed: if (grid.count > 0) grid.forceActiveFocus()
        onTextChanged: root.controller.query = search.text
        onAccepted: root.controller.chooseFirstResult()

        suffix: IconButton {
            visible: root.controller.searching
            iconName: "close"
            text: EmojiStrings.clearSearch
            onClicked: search.clear()
        }
    }
    EmojiCategoryBar {
        id: tabs
        y: search.height + 8
        width: root.width
        visible: !root.controller.searching
        current: root.controller.tab
        onPicked: tab => root.controller.tab = tab
    }
    OstrelGridView {
        id: grid
        anchors.fill: parent
        anchors.topMargin: tabs.y + (tabs.visible ? tabs.height : 0)
        anchors.leftMargin: 8
        anchors.rightMargin: 8
        cellWidth: Math.max(1, Math.floor(grid.width / 8))
        cellHeight: grid.cellWidth
        activeFocusOnTab: true
        model: root.controller.emoji

        delegate: EmojiCell {
            required property emojiRecord modelData

            width: grid.cellWidth
            height: grid.cellHeight
            emoji: modelData
            onChosen: text => root.controller.choose(text)
        }
    }
    OstrelText {
        anchors.fill: grid
        visible: grid.count === 0 && (root.controller.searching || root.controller.tab === 0)
        text: root.controller.searching ? EmojiStrings.noMatch : EmojiStrings.noRecent
        horizontalAlignment: Text.AlignHCenter
        color: Theme.textMuted
    }
}
