pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Layouts
import Ostrel.Core
import Ostrel.Settings

SettingsPageScaffold {
    id: root

    required property AccountController controller

    title: AccountStrings.title

    // The profile card.
    ColumnLayout {
        Layout.fillWidth: true
        Layout.topMargin: 12
        spacing: 8

        Item {
            Layout.alignment: Qt.AlignHCenter
            implicitWidth: 96
            implicitHeight: 96

            OstrelAvatar {
                size: 96
                displayName: root.controller.shownName
                seed: root.controller.userId
                source: root.controller.avatar
            }
            Tappable {
                anchors.right: parent.right
                anchors.bottom: parent.bottom
                width: 34
                height: 34
                radius: 17
                color: Theme.accent
                borderColor: Theme.background
                text: AccountStrings.changePicture
                onClicked: root.controller.pickAvatar()

                contentItem: Item {
                    Icon {
                        anchors.centerIn: parent
                        visible: !root.controller.avatarBusy
                        name: "photo_camera"
                        size: 18
                        color: Theme.accentText
                    }
                    InlineSpinner {
                        anchors.centerIn: parent
                        visible: root.controller.avatarBusy
                        size: 16
                        color: Theme.accentText
                    }
                }
            }
        }
        OstrelText {
            Layout.fillWidth: true
            horizontalAlignment: Text.AlignHCenter
            text: root.controller.shownName
            textStyle: Theme.titleLarge
        }
        TextButton {
            Layout.alignment: Qt.AlignHCenter
            visible: root.controller.hasAvatar
            enabled: !root.controller.avatarBusy
            text: AccountStrings.removePicture
            onClicked: root.controller.removeAvatar()
        }
    }

    SettingsSectionHeader {
        title: AccountStrings.profile
    }
    SettingsGroup {
        SettingsTile {
            iconName: "badge_outlined"
            title: AccountStrings.displayName
            subtitle: root.controller.shownName
            showChevron: true
            trailing: [
                InlineSpinner {
                    visible: root.controller.nameBusy
                },
                Icon {
                    visible: !root.controller.nameBusy
                    name: "chevron_right"
                    color: Theme.textMuted
                }
            ]
            onClicked: root.controller.editDisplayName()
        }
        SettingsTile {
            iconName: "chat_bubble_outline"
            title: AccountStrings.statusRow
            subtitle: root.controller.statusText
            showChevron: true
            trailing: [
                InlineSpinner {
                    visible: root.controller.statusBusy
                },
                Icon {
                    visible: !root.controller.statusBusy
                    name: "chevron_right"
                    color: Theme.textMuted
                }
            ]
            onClicked: root.controller.editStatus()
        }
    }
    SettingsNote {
        iconName: "info_outlined"
        text: AccountStrings.statusNote
    }
    SettingsNote {
        visible: !root.controller.hasPresence
        iconName: "info_outlined"
        text: AccountStrings.noPresenceNote
    }

    SettingsSectionHeader {
        title: AccountStrings.identity
    }
    SettingsGroup {
        CopyTile {
            iconName: "alternate_email"
            title: AccountStrings.matrixId
            value: root.controller.shownUserId
            onCopied: root.controller.copy(title, value)
        }
        CopyTile {
            iconName: "dns_outlined"
            title: AccountStrings.homeserver
            value: root.controller.homeserver
            onCopied: root.controller.copy(title, value)
        }
        CopyTile {
            iconName: "devices"
            title: AccountStrings.thisSession
            value: root.controller.deviceId
            onCopied: root.controller.copy(title, value)
        }
    }

    SettingsGroup {
        visible: root.controller.hasGeneratedPassword
        Layout.topMargin: 16

        SettingsTile {
            iconName: "key"
            title: AccountStrings.setPassword
            subtitle: AccountStrings.setPasswordSubtitle
            showChevron: true
            onClicked: root.controller.showSetOwnPasswordDialog()
        }
    }

    SettingsSectionHeader {
        title: AccountStrings.data
    }
    SettingsGroup {
        SettingsTile {
            visible: root.controller.canExport
            iconName: "download"
            title: AccountStrings.exportAllChats
            subtitle: AccountStrings.exportAllChatsSubtitle
            showChevron: true
            onClicked: root.controller.exportAllChats()
        }
        SettingsTile {
            visible: root.controller.canExport
            iconName: "inventory_2_outlined"
            title: AccountStrings.exportAllCommunication
            subtitle: AccountStrings.exportAllCommunicationSubtitle
            showChevron: true
            trailing: [
                InlineSpinner {
                    visible: root.controller.exporting
                },
                Icon {
                    visible: !root.controller.exporting
                    name: "chevron_right"
                    color: Theme.textMuted
                }
            ]
            onClicked: root.controller.exportAllCommunication()
        }
        SettingsTile {
            iconName: "description_outlined"
            title: AccountStrings.downloadAccountData
            subtitle: AccountStrings.downloadAccountDataSubtitle
            showChevron: true
            onClicked: root.controller.exportAccountData()
        }
        SettingsTile {
            visible: root.controller.isOstrelAccount
            iconName: "mail_outline"
            title: AccountStrings.requestData
            subtitle: root.controller.hasContactAddress ? AccountStrings.requestDataSubtitle : AccountStrings.noContactAddress
            interactive: root.controller.hasContactAddress
            showChevron: true
            onClicked: root.controller.requestDataAccess()
        }
    }
    SettingsNote {
        iconName: "verified_user_outlined"
        text: root.controller.isOstrelAccount ? AccountStrings.ostrelRightsNote : AccountStrings.otherServerRightsNote
    }

    SettingsSectionHeader {
        title: AccountStrings.dangerZone
    }
    DangerCard {
        Layout.fillWidth: true
        title: AccountStrings.deactivateAccount
        body: AccountStrings.deactivateExplanation(root.controller.shownUserId)
        action: OutlinedButton {
            iconName: "person_off"
            text: AccountStrings.deactivateAccount
            wraps: true
            tone: Theme.danger
            borderColor: Qt.alpha(Theme.danger, 0.5)
            busy: root.controller.deactivating
            enabled: !root.controller.deactivating
            onClicked: root.controller.deactivate()
        }
    }
}
