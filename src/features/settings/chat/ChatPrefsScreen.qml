import QtQuick
import QtQuick.Layouts
import Ostrel.Core
import Ostrel.Settings

SettingsPageScaffold {
    id: root

    required property ChatPrefsScreenController controller
    readonly property chatPrefs prefs: ChatPrefsController.prefs

    title: SettingsStrings.chat

    ChatPrefsHomeSection {
        controller: root.controller
    }

    SettingsSectionHeader {
        title: ChatPrefsStrings.composer
    }
    SettingsGroup {
        SettingsSwitchTile {
            iconName: "keyboard_return"
            title: ChatPrefsStrings.enterToSend
            subtitle: ChatPrefsStrings.enterToSendSummary(root.prefs.enterToSend)
            value: root.prefs.enterToSend
            onChanged: on => ChatPrefsController.setEnterToSend(on)
        }
        SettingsSwitchTile {
            iconName: "text_format"
            title: ChatPrefsStrings.markdown
            subtitle: ChatPrefsStrings.markdownSummary
            value: root.prefs.markdownFormatting
            onChanged: on => ChatPrefsController.setMarkdownFormatting(on)
        }
        SettingsSwitchTile {
            iconName: "task_alt"
            title: ChatPrefsStrings.confirmFiles
            subtitle: ChatPrefsStrings.confirmFilesSummary
            value: root.prefs.confirmBeforeSendingFiles
            onChanged: on => ChatPrefsController.setConfirmBeforeSendingFiles(on)
        }
    }

    SettingsSectionHeader {
        title: ChatPrefsStrings.privacy
    }
    SettingsGroup {
        SettingsSwitchTile {
            iconName: "done_all"
            title: ChatPrefsStrings.sendReceipts
            subtitle: ChatPrefsStrings.sendReceiptsSummary(root.prefs.sendReadReceipts)
            value: root.prefs.sendReadReceipts
            onChanged: on => ChatPrefsController.setSendReadReceipts(on)
        }
        SettingsSwitchTile {
            iconName: "more_horiz"
            title: ChatPrefsStrings.sendTyping
            subtitle: ChatPrefsStrings.sendTypingSummary(root.prefs.sendTypingNotifications)
            value: root.prefs.sendTypingNotifications
            onChanged: on => ChatPrefsController.setSendTypingNotifications(on)
        }
        SettingsSwitchTile {
            iconName: "circle"
            title: ChatPrefsStrings.sharePresence
            subtitle: ChatPrefsStrings.sharePresenceSummary(root.prefs.sharePresence)
            value: root.prefs.sharePresence
            onChanged: on => ChatPrefsController.setSharePresence(on)
        }
    }
    SettingsNote {
        iconName: "privacy_tip_outlined"
        text: ChatPrefsStrings.privacyNote
    }

    ChatPrefsDisplaySection {}

    SettingsSectionHeader {
        title: ChatPrefsStrings.timeline
    }
    SettingsGroup {
        SettingsSwitchTile {
            iconName: "login"
            title: ChatPrefsStrings.joinLeave
            subtitle: ChatPrefsStrings.joinLeaveSummary
            value: root.prefs.showJoinLeaveEvents
            onChanged: on => ChatPrefsController.setShowJoinLeaveEvents(on)
        }
        SettingsSwitchTile {
            iconName: "play_circle_outline"
            title: ChatPrefsStrings.autoplayMedia
            subtitle: ChatPrefsStrings.autoplayMediaSummary
            value: root.prefs.autoplayMedia
            onChanged: on => ChatPrefsController.setAutoplayMedia(on)
        }
        SettingsSwitchTile {
            iconName: "gif_box_outlined"
            title: ChatPrefsStrings.autoplayGifs
            subtitle: ChatPrefsStrings.autoplayGifsSummary
            value: root.prefs.autoplayGifs
            onChanged: on => ChatPrefsController.setAutoplayGifs(on)
        }
        SettingsSwitchTile {
            iconName: "arrow_circle_up"
            title: ChatPrefsStrings.jumpToUnread
            subtitle: ChatPrefsStrings.jumpToUnreadSummary(root.prefs.jumpToUnread)
            value: root.prefs.jumpToUnread
            onChanged: on => ChatPrefsController.setJumpToUnread(on)
        }
    }

    ViewHost {
        Layout.fillWidth: true
        view: root.controller.stickerSection
    }
    ViewHost {
        Layout.fillWidth: true
        view: root.controller.callSection
    }

    SettingsSectionHeader {
        title: ChatPrefsStrings.downloads
    }
    SettingsGroup {
        SettingsTile {
            iconName: "folder_outlined"
            title: ChatPrefsStrings.downloadFolder
            subtitle: root.controller.downloadFolder
            showChevron: true
            onClicked: root.controller.pickFolder()
        }
        SettingsTile {
            visible: root.controller.hasOwnFolder
            iconName: "restore"
            title: ChatPrefsStrings.useSystemDefault
            onClicked: root.controller.useDefaultFolder()
        }
    }
}
