pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Layouts
import Ostrel.Core
import Ostrel.Stickers

// The stickers of the user's own pack, to rename and to remove.
SettingsPageScaffold {
    id: root

    required property MyStickersController controller

    title: StickerStrings.myStickers

    EmptyState {
        visible: rows.count === 0
        iconName: "sticky_note_2_outlined"
        title: StickerStrings.noOwnStickers
        message: StickerStrings.noOwnStickersMessage
    }
    SettingsGroup {
        visible: rows.count > 0

        Repeater {
            id: rows
            model: root.controller.stickers

            Item {
                id: row

                required property sticker modelData

                implicitHeight: Math.max(40, names.height) + 24
                Layout.fillWidth: true

                StickerThumb {
                    id: thumb
                    x: 16
                    anchors.verticalCenter: parent.verticalCenter
                    size: 40
                    load: root.controller.thumbOf(row.modelData, thumb.sidePx)
                }
                Column {
                    id: names
                    anchors.left: thumb.right
                    anchors.leftMargin: 12
                    anchors.right: buttons.left
                    anchors.verticalCenter: parent.verticalCenter
                    spacing: 2

                    OstrelText {
                        width: names.width
                        text: row.modelData.body
                        textStyle: Theme.titleSmall
                        singleLine: true
                    }
                    OstrelText {
                        width: names.width
                        text: ":" + row.modelData.shortcode + ":"
                        textStyle: Theme.bodyMedium
                        singleLine: true
                    }
                }
                Row {
                    id: buttons
                    anchors.right: parent.right
                    anchors.rightMargin: 8
                    anchors.verticalCenter: parent.verticalCenter

                    IconButton {
                        iconName: "edit_outlined"
                        text: StickerStrings.rename
                        onClicked: root.controller.rename(row.modelData)
                    }
                    IconButton {
                        iconName: "delete_outlined"
                        text: CommonStrings.remove
                        onClicked: root.controller.remove(row.modelData)
                    }
                }
            }
        }
    }
}
