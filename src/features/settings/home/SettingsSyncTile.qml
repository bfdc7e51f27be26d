import QtQuick
import Ostrel.Core
import Ostrel.Settings

SettingsSwitchTile {
    id: root

    required property SettingsSyncSwitch syncSwitch
    required property string userId

    iconName: "sync"
    title: SettingsHomeStrings.syncSettings
    subtitle: SettingsHomeStrings.syncExplanation(root.userId)
    value: root.syncSwitch.on
    onChanged: on => root.syncSwitch.set(on)
}
