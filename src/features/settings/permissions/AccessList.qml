pragma ComponentBehavior: Bound

import QtQuick
import Ostrel.Core
import Ostrel.Settings

SettingsGroup {
    id: root

    required property AccessListController controller

    Repeater {
        model: root.controller.entries

        AccessRow {
            id: access
            onPrimaryClicked: root.controller.runPrimaryAction(access.row.item)
            onSecondaryClicked: root.controller.disableNotifications()
        }
    }
}
