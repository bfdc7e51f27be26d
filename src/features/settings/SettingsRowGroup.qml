pragma ComponentBehavior: Bound

import QtQuick
import Ostrel.Core
import Ostrel.Settings

// A `SettingsGroup` of the rows that a controller has worked out.
SettingsGroup {
    id: root

    property alias model: repeater.model

    signal opened(string id)

    Repeater {
        id: repeater

        SettingsTile {
            id: tile

            required property settingsRow row

            iconName: tile.row.icon
            title: tile.row.title
            subtitle: tile.row.subtitle
            interactive: tile.row.tappable
            showChevron: true
            onClicked: if (tile.interactive) root.opened(tile.row.id)
        }
    }
}
