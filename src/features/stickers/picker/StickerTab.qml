pragma ComponentBehavior: Bound
import QtQuick
import Ostrel.Core
import Ostrel.Stickers

// A search field above the stickers, pack by pack.
FocusScope {
    id: root

    required property StickerTabController controller
    readonly property int columns: Math.max(1, Math.ceil(list.width / 84))
    readonly property real cellSize: Math.floor(list.width / root.columns)

    Binding {
        target: root.controller
        property: "columns"
        value: root.columns
    }
    OstrelTextField {
        id: search
        x: 16
        width: root.width - 32
        focus: true
        prefixIcon: "search"
        placeholderText: StickerStrings.searchStickers
        onTextChanged: {
            root.controller.query = search.text;
            list.positionViewAtBeginning();
        }
    }
    OstrelListView {
        id: list
        anchors.fill: parent
        anchors.topMargin: search.height + 8
        anchors.leftMargin: 8
        anchors.rightMargin: 8
        model: root.controller.lines
        reuseItems: false // a pooled picture would go on playing

        Window.onActiveFocusItemChanged: list.wheel.reveal(list.Window.activeFocusItem)

        delegate: Column {
            id: line

            required property stickerLine row

            OstrelText {
                width: list.width
                visible: line.row.title !== ""
                padding: 8
                text: line.row.title
                textStyle: Theme.labelMedium
                singleLine: true
                color: Theme.textMuted
            }
            Row {
                Repeater {
                    model: line.row.stickers

                    Tappable {
                        id: cell

                        required property sticker modelData

                        width: root.cellSize
                        height: root.cellSize
                        radius: 12
                        text: cell.modelData.body
                        onClicked: root.controller.choose(cell.modelData)

                        StickerThumb {
                            id: thumb
                            anchors.centerIn: parent
                            scale: Math.min(1, cell.width / thumb.size)
                            load: root.controller.thumbOf(cell.modelData, thumb.sidePx)
                        }
                        OstrelToolTip {
                            visible: cell.hovered
                            text: cell.text
                        }
                    }
                }
            }
        }
    }
    OstrelText {
        anchors.centerIn: list
        visible: list.count === 0
        text: StickerStrings.noStickersFound
        color: Theme.textMuted
    }
}
