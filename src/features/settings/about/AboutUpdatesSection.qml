import QtQuick
import QtQuick.Layouts
import Ostrel.Core
import Ostrel.Settings

ColumnLayout {
    id: root

    required property UpdatesSectionController controller
    readonly property settingsRow status: root.controller.status

    spacing: 0

    SettingsSectionHeader {
        title: AboutStrings.updates
    }
    SettingsGroup {
        SettingsTile {
            objectName: "about-update-status"
            iconName: root.status.icon
            title: root.status.title
            subtitle: root.status.subtitle
            interactive: root.status.tappable
            onClicked: root.controller.activate()

            trailing: [
                InlineSpinner {
                    visible: root.controller.isChecking
                    size: 20
                },
                Icon {
                    visible: root.controller.offersDownload
                    name: "chevron_right"
                    color: Theme.textMuted
                }
            ]
        }
        SettingsSwitchTile {
            objectName: "about-update-auto"
            visible: root.controller.isSupported
            iconName: "update"
            title: AboutStrings.checkAutomatically
            subtitle: AboutStrings.checkAutomaticallySummary
            value: root.controller.checkAutomatically
            onChanged: on => root.controller.setCheckAutomatically(on)
        }
    }
    SettingsNote {
        visible: root.controller.releaseNotes !== ""
        iconName: "new_releases_outlined"
        text: root.controller.releaseNotes
    }
}
