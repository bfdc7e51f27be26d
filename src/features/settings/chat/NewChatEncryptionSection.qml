import QtQuick
import QtQuick.Layouts
import Ostrel.Core
import Ostrel.Settings

// The part of the security page that says how new chats begin.
ColumnLayout {
    id: root

    readonly property newChatPrefs prefs: NewChatPrefsController.prefs

    spacing: 0

    SettingsSectionHeader {
        title: ChatPrefsStrings.newChatEncryption
    }
    SettingsGroup {
        SettingsSwitchTile {
            iconName: "person_outline"
            title: ChatPrefsStrings.encryptDirect
            subtitle: ChatPrefsStrings.encryptDirectSummary
            value: root.prefs.encryptNewDirectChats
            onChanged: on => NewChatPrefsController.setEncryptNewDirectChats(on)
        }
        SettingsSwitchTile {
            iconName: "group_outlined"
            title: ChatPrefsStrings.encryptRooms
            subtitle: ChatPrefsStrings.encryptRoomsSummary
            value: root.prefs.encryptNewRooms
            onChanged: on => NewChatPrefsController.setEncryptNewRooms(on)
        }
    }
    SettingsNote {
        iconName: "lock_outlined"
        text: ChatPrefsStrings.newChatEncryptionNote
    }
}
