pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Layouts
import Ostrel.Core
import Ostrel.RoomDetails

DialogFrame {
    id: root

    required property PowerLevelDialog controller

    implicitWidth: 360 + 48
    title: root.controller.title
    actions: [
        TextButton {
            text: CommonStrings.cancel
            onClicked: root.controller.cancel()
        },
        TextButton {
            text: RoomDetailsStrings.apply
            enabled: root.controller.canApply
            onClicked: root.controller.apply()
        }
    ]

    Repeater {
        model: root.controller.presets

        Tappable {
            id: preset
            required property levelPreset modelData
            Layout.fillWidth: true
            enabled: preset.modelData.enabled
            text: preset.modelData.label
            verticalPadding: 8
            Accessible.checkable: true
            Accessible.checked: root.controller.level === preset.modelData.level
            onClicked: root.controller.level = preset.modelData.level

            contentItem: RowLayout {
                spacing: 12

                ColumnLayout {
                    Layout.fillWidth: true
                    spacing: 2

                    // Texts that fill the column let it take the row's width, so every radio stands at its end.
                    OstrelText {
                        Layout.fillWidth: true
                        text: preset.modelData.label
                        textStyle: Theme.titleSmall
                        color: preset.enabled ? Theme.text : Theme.textMuted
                        Accessible.ignored: true
                    }
                    OstrelText {
                        Layout.fillWidth: true
                        text: preset.modelData.levelText
                        textStyle: Theme.bodySmall
                        color: Theme.textSecondary
                        Accessible.ignored: true
                    }
                }
                Icon {
                    name: root.controller.level === preset.modelData.level ? "radio_button_checked"
                                                                           : "radio_button_unchecked"
                    color: root.controller.level === preset.modelData.level ? Theme.accent : Theme.textMuted
                }
            }
        }
    }
    OstrelText {
        Layout.fillWidth: true
        visible: root.controller.otherLevelText !== ""
        text: root.controller.otherLevelText
        textStyle: Theme.bodySmall
        color: Theme.textSecondary
    }
}
