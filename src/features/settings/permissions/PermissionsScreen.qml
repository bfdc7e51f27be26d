import QtQuick
import QtQuick.Layouts
import Ostrel.Core
import Ostrel.Settings

SettingsPageScaffold {
    id: root

    required property AccessListController controller

    title: SettingsStrings.permissions

    SettingsNote {
        text: PermissionsStrings.introduction
    }
    AccessList {
        Layout.topMargin: 12
        controller: root.controller
    }
}
