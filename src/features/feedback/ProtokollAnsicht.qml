pragma ComponentBehavior: Bound

import QtQuick
import Ostrel.Core
import Ostrel.Feedback

// The page "Log": what went wrong lately, grouped and counted.
SettingsPageScaffold {
    id: root

    required property ProtokollAnsichtController controller

    title: FeedbackStrings.log
    actions: [
        IconButton {
            iconName: "content_copy"
            text: FeedbackStrings.copyLog
            enabled: root.controller.hasGroups
            onClicked: root.controller.copy()
        }
    ]

    SettingsGroup {
        visible: root.controller.hasGroups

        Repeater {
            model: root.controller.rows

            SettingsTile {
                required property protokollZeile row

                interactive: false
                iconName: row.iconName
                iconColor: row.istFehler ? Theme.danger : Theme.accent
                title: row.titel
                subtitle: row.untertitel
            }
        }
    }
    SettingsNote {
        visible: !root.controller.hasGroups
        iconName: "info_outlined"
        text: FeedbackStrings.nothingRecorded
    }
}
