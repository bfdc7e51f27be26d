pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Layouts
import Ostrel.Core
import Ostrel.Settings

SettingsPageScaffold {
    id: root

    required property HiddenChatsController controller

    title: SettingsStrings.hidden

    SettingsNote {
        Layout.bottomMargin: 16
        iconName: "visibility_off_outlined"
        text: HiddenChatsStrings.explanation
    }
    SettingsGroup {
        visible: rooms.count > 0

        Repeater {
            id: rooms
            model: root.controller.rooms

            SettingsTile {
                id: tile

                required property settingsRow row

                iconName: tile.row.icon
                title: tile.row.title
                subtitle: tile.row.subtitle
                onClicked: root.controller.open(tile.row.id)

                trailing: TextButton {
                    text: HiddenChatsStrings.unhide
                    Accessible.description: tile.row.title
                    onClicked: root.controller.unhide(tile.row.id)
                }
            }
        }
    }
    EmptyState {
        visible: rooms.count === 0
        iconName: "visibility_off_outlined"
        title: HiddenChatsStrings.nothingHidden
        message: HiddenChatsStrings.howToHide
    }
}
