pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Layouts
import Ostrel.Core
import Ostrel.Chat.Scheduling

// Asks when a message is to be sent.
ScrollColumn {
    id: root

    required property ScheduleSheetController controller

    padding: 16
    topPadding: 8

    Card {
        Layout.bottomMargin: 12
        padding: 12
        color: Theme.surface2
        border.width: 0

        OstrelText {
            Layout.fillWidth: true
            text: root.controller.preview
            color: Theme.textSecondary
        }
    }
    SettingsGroup {
        Repeater {
            model: root.controller.choices

            SettingsTile {
                id: choice

                required property scheduleChoice modelData

                iconName: "schedule"
                title: choice.modelData.label
                subtitle: choice.modelData.when
                onClicked: root.controller.pick(choice.modelData)
            }
        }
        SettingsTile {
            iconName: "calendar_month"
            title: ScheduleStrings.pickDateAndTime
            onClicked: root.controller.pickCustom()
        }
    }
    SettingsNote {
        iconName: root.controller.serverHolds ? "cloud_done" : "smartphone"
        text: root.controller.serverHolds ? ScheduleStrings.serverNote : ScheduleStrings.deviceNote
    }
}
