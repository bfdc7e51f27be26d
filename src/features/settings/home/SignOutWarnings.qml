import QtQuick
import QtQuick.Layouts
import Ostrel.Core
import Ostrel.Settings

// The body of the question before a sign-out.
ColumnLayout {
    id: root

    required property SignOutRisks controller

    spacing: 16

    OstrelText {
        Layout.fillWidth: true
        text: SettingsHomeStrings.signOutMessage
        color: Theme.textSecondary
    }
    OstrelText {
        Layout.fillWidth: true
        visible: root.controller.hasNoOwnPassword
        text: SettingsHomeStrings.noOwnPassword
        color: Theme.danger
    }
    Card {
        visible: root.controller.keyWarning !== ""
        padding: 12
        radius: 12
        color: Theme.over(Theme.warning, 0.12, Theme.surface1)
        border.color: Qt.alpha(Theme.warning, 0.4)

        RowLayout {
            spacing: 10

            Icon {
                Layout.alignment: Qt.AlignTop
                name: "key_off"
                size: 18
                color: Theme.warning
            }
            OstrelText {
                Layout.fillWidth: true
                text: root.controller.keyWarning
                textStyle: Theme.bodyMedium
                color: Theme.text
            }
        }
    }
}
