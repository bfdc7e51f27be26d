import QtQuick
import Ostrel.Core
import Ostrel.Connect

// Whether chats that the own server's bridges bring in are joined without a tap.
SettingsGroup {
    SettingsSwitchTile {
        iconName: "mark_chat_read_outlined"
        title: ConnectStrings.autoAccept
        subtitle: ConnectStrings.autoAcceptHint
        value: NewChatPrefsController.prefs.autoAcceptBridgeInvites
        onChanged: on => NewChatPrefsController.setAutoAcceptBridgeInvites(on)
    }
}
