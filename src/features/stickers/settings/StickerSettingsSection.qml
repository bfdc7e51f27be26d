import QtQuick
import QtQuick.Layouts
import Ostrel.Core
import Ostrel.Stickers

// The section of the chat preferences for stickers and GIFs.
Item {
    id: root

    required property StickerSettingsController controller

    implicitHeight: column.implicitHeight

    ColumnLayout {
        id: column
        width: root.width
        spacing: 0

        SettingsSectionHeader {
            title: StickerStrings.section
        }
        SettingsGroup {
            SettingsTile {
                iconName: "sticky_note_2_outlined"
                title: StickerStrings.myStickers
                subtitle: StickerStrings.myStickersSummary
                showChevron: true
                onClicked: Router.push(root.controller.myStickersLocation)
            }
            SettingsSwitchTile {
                iconName: "gif_box_outlined"
                title: StickerStrings.gifSearch
                subtitle: StickerStrings.gifPrivacy
                value: GifPrefsController.prefs.enabled
                onChanged: on => GifPrefsController.setEnabled(on)
            }
            SettingsTile {
                visible: GifPrefsController.prefs.enabled
                iconName: "shield_outlined"
                title: StickerStrings.gifFilter
                subtitle: root.controller.filterLabel
                showChevron: true
                onClicked: root.controller.chooseFilter()
            }
        }
    }
}
