pragma ComponentBehavior: Bound

import QtQuick
import Ostrel.Core
import Ostrel.Auth

ScrollColumn {
    id: root

    required property AccountSwitcherController controller

    Repeater {
        model: root.controller.accounts

        SheetAction {
            required property accountRow row

            enabled: !root.controller.busy
            iconName: row.isActive ? "check_circle" : "account_circle_outlined"
            text: row.title
            subtitle: row.host
            Accessible.selected: row.isActive
            onClicked: root.controller.select(row.name)
        }
    }
    SheetAction {
        enabled: !root.controller.busy
        iconName: "add"
        text: AuthStrings.addAccount
        onClicked: root.controller.add()
    }
    SheetAction {
        iconName: "settings_outlined"
        text: AuthStrings.settings
        onClicked: root.controller.openSettings()
    }
}
