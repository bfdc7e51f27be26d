pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Layouts
import Ostrel.Core
import Ostrel.Settings

SettingsPageScaffold {
    id: root

    required property SecurityController controller

    title: SecurityStrings.title

    EncryptionCard {
        isActive: root.controller.hasEncryption
        deviceId: root.controller.deviceId
    }
    NewChatEncryptionSection {}

    SettingsSectionHeader {
        title: SecurityStrings.keyBackup
    }
    BackupGroup {
        controller: root.controller
    }

    SettingsSectionHeader {
        title: SecurityStrings.thisSession
    }
    SettingsGroup {
        SettingsTile {
            id: verify
            iconName: "qr_code_scanner"
            title: SecurityStrings.verifyThisSession
            subtitle: root.controller.hasEncryption ? SecurityStrings.verifySummary : SecurityStrings.needsEncryption
            interactive: root.controller.hasEncryption && !root.controller.busy
            onClicked: root.controller.verifyThisSession()

            trailing: [
                InlineSpinner {
                    visible: root.controller.busy
                },
                Icon {
                    visible: verify.interactive
                    name: "chevron_right"
                    color: Theme.textMuted
                }
            ]
        }
        SettingsTile {
            interactive: false
            iconName: "fingerprint"
            title: SecurityStrings.sessionKey
            subtitle: root.controller.sessionKey
        }
    }

    SettingsSectionHeader {
        title: SecurityStrings.ignoredUsers(ignored.count)
    }
    Card {
        Layout.fillWidth: true
        visible: ignored.count === 0

        OstrelText {
            Layout.fillWidth: true
            text: SecurityStrings.nobodyIgnored
            textStyle: Theme.bodyMedium
        }
    }
    SettingsGroup {
        visible: ignored.count > 0

        Repeater {
            id: ignored
            model: root.controller.ignoredUsers

            SettingsTile {
                id: user

                required property settingsRow row

                interactive: false
                iconName: "person_off_outlined"
                title: user.row.id
                subtitle: SecurityStrings.ignoredSummary

                // In a narrow row the button stands under the text, which keeps its icon and its width.
                readonly property bool narrow: atEnd.implicitWidth >= user.width / 3

                trailing: TextButton {
                    id: atEnd

                    visible: !user.narrow
                    text: SecurityStrings.unignore
                    enabled: !root.controller.busy
                    Accessible.description: user.row.id
                    onClicked: root.controller.unignore(user.row.id)
                }
                below: TextButton {
                    visible: user.narrow
                    leftPadding: 0
                    text: SecurityStrings.unignore
                    enabled: !root.controller.busy
                    Accessible.description: user.row.id
                    onClicked: root.controller.unignore(user.row.id)
                }
            }
        }
    }
    SettingsNote {
        iconName: "info_outlined"
        text: SecurityStrings.ignoreNote
    }

    ViewHost {
        Layout.fillWidth: true
        view: root.controller.diagnostics
    }
}
