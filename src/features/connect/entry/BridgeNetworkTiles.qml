pragma ComponentBehavior: Bound
import QtQuick
import Ostrel.Core
import Ostrel.Connect

// One row per network that can be connected, with how far it is.
SettingsGroup {
    id: root

    required property BridgeTilesController controller

    visible: tiles.count > 0

    Repeater {
        id: tiles
        model: root.controller.tiles

        SettingsTile {
            required property bridgeTile modelData

            iconName: modelData.connected ? "check_circle" : modelData.icon
            iconColor: modelData.connected ? Theme.success : Theme.accent
            title: modelData.label
            subtitle: modelData.line
            showChevron: true
            onClicked: root.controller.tap(modelData.id)
        }
    }
}
