import QtQuick
import QtQuick.Layouts
import Ostrel.Core
import Ostrel.Settings

// Who is signed in. It leads to the account's page, if there is one.
Tappable {
    id: root

    required property SettingsHomeController controller

    text: root.controller.displayName
    enabled: root.controller.hasAccountPage
    padding: 16
    radius: 18
    color: Theme.surface1
    borderColor: Theme.surface4
    onClicked: root.controller.open("account")
    Layout.fillWidth: true

    contentItem: RowLayout {
        spacing: 16

        OstrelAvatar {
            size: 56
            displayName: root.controller.displayName
            seed: root.controller.userId
            source: root.controller.avatar
        }
        ColumnLayout {
            spacing: 2

            OstrelText {
                Layout.fillWidth: true
                text: root.controller.displayName
                singleLine: true
                textStyle: Theme.titleMedium
                Accessible.ignored: true
            }
            OstrelText {
                Layout.fillWidth: true
                text: root.controller.userId || SettingsHomeStrings.notSignedIn
                singleLine: true
                textStyle: Theme.bodyMedium
            }
        }
        Icon {
            visible: root.enabled
            name: "chevron_right"
            color: Theme.textMuted
        }
    }
}
