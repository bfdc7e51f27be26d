import QtQuick
import Ostrel.Core
import Ostrel.Call.Ui

// The push-to-talk key: which it is, or that there is none; a press asks for another.
SettingsTile {
    id: root

    required property CallSettingsController controller

    iconName: "keyboard"
    title: CallStrings.pushToTalk
    subtitle: root.controller.pushToTalkSummary
    showChevron: true
    onClicked: root.controller.choosePushToTalkKey()
}
