import QtQuick
import QtQuick.Layouts
import Ostrel.Core
import Ostrel.Settings

SettingsPageScaffold {
    id: root

    required property NotificationsController controller
    readonly property PushRulesEditor rules: root.controller.rules
    readonly property chatPrefs prefs: ChatPrefsController.prefs

    title: SettingsStrings.notifications

    SettingsSectionHeader {
        title: NotificationSettingsStrings.thisDevice
    }
    AccessList {
        controller: root.controller.access
    }
    SettingsGroup {
        Layout.topMargin: 12

        SettingsSwitchTile {
            enabled: root.controller.hasDeviceSound
            iconName: "volume_up_outlined"
            title: NotificationSettingsStrings.deviceSound
            subtitle: NotificationSettingsStrings.deviceSoundSummary
            value: root.controller.deviceSound
            onChanged: on => root.controller.setDeviceSound(on)
        }
        SettingsTile {
            visible: root.controller.access.hasSystemSettings
            iconName: "music_note_outlined"
            title: NotificationSettingsStrings.chooseSound
            subtitle: NotificationSettingsStrings.chooseSoundSummary
            showChevron: true
            onClicked: root.controller.access.openNotificationSettings()
        }
    }

    SettingsSectionHeader {
        title: NotificationSettingsStrings.shade
    }
    SettingsGroup {
        SettingsSwitchTile {
            iconName: "short_text"
            title: NotificationSettingsStrings.latestOnly
            subtitle: NotificationSettingsStrings.latestOnlySummary(root.prefs.notifyLatestOnly)
            value: root.prefs.notifyLatestOnly
            onChanged: on => ChatPrefsController.setNotifyLatestOnly(on)
        }
        SettingsSwitchTile {
            iconName: "auto_delete_outlined"
            title: NotificationSettingsStrings.hideStale
            subtitle: NotificationSettingsStrings.hideStaleSummary(root.prefs.notifyHideStale)
            value: root.prefs.notifyHideStale
            onChanged: on => ChatPrefsController.setNotifyHideStale(on)
        }
    }

    SettingsSectionHeader {
        title: NotificationSettingsStrings.whatNotifies
    }
    SettingsGroup {
        SettingsSwitchTile {
            enabled: root.rules.canSetMaster
            iconName: "notifications_active_outlined"
            title: NotificationSettingsStrings.master
            subtitle: NotificationSettingsStrings.masterSummary(root.rules.master)
            value: root.rules.master
            onChanged: on => root.rules.setMaster(on)
        }
    }
    SettingsNote {
        visible: !root.rules.isLoaded
        iconName: "sync"
        text: NotificationSettingsStrings.waitingForRules
    }

    SettingsSectionHeader {
        title: NotificationSettingsStrings.notifyAbout
    }
    SettingsGroup {
        SettingsSwitchTile {
            enabled: root.rules.canEdit
            iconName: "forum_outlined"
            title: NotificationSettingsStrings.directMessages
            subtitle: NotificationSettingsStrings.directMessagesSummary
            value: root.rules.directMessages
            onChanged: on => root.rules.setDirectMessages(on)
        }
        SettingsSwitchTile {
            enabled: root.rules.canEdit
            iconName: "alternate_email"
            title: NotificationSettingsStrings.mentions
            subtitle: NotificationSettingsStrings.mentionsSummary
            value: root.rules.mentions
            onChanged: on => root.rules.setMentions(on)
        }
        SettingsSwitchTile {
            enabled: root.rules.canEdit
            iconName: "mark_email_unread_outlined"
            title: NotificationSettingsStrings.invites
            subtitle: NotificationSettingsStrings.invitesSummary
            value: root.rules.invites
            onChanged: on => root.rules.setInvites(on)
        }
        SettingsSwitchTile {
            enabled: root.rules.canEdit
            iconName: "volume_up_outlined"
            title: NotificationSettingsStrings.playSound
            subtitle: NotificationSettingsStrings.playSoundSummary
            value: root.rules.sound
            onChanged: on => root.rules.setSound(on)
        }
    }

    SettingsSectionHeader {
        title: NotificationSettingsStrings.keywords
    }
    KeywordEditor {
        id: keywordEditor
        keywords: root.rules.keywords
        enabled: root.rules.canEdit
        onAdd: keyword => root.rules.addKeyword(keyword)
        onRemove: keyword => root.rules.removeKeyword(keyword)
    }
    Connections {
        target: root.rules

        function onKeywordRefused(keyword: string): void {
            keywordEditor.offer(keyword);
        }
    }
    SettingsNote {
        iconName: "lightbulb_outlined"
        text: NotificationSettingsStrings.keywordsNote
    }

    SettingsSectionHeader {
        title: NotificationSettingsStrings.privacy
    }
    SettingsGroup {
        SettingsTile {
            iconName: "visibility_off_outlined"
            title: NotificationSettingsStrings.hideContent
            subtitle: NotificationSettingsStrings.hideContentSummary(root.controller.hidesContent)
            interactive: root.controller.hasLockPage
            showChevron: true
            onClicked: root.controller.openLockPage()
        }
    }

    SettingsSectionHeader {
        title: NotificationSettingsStrings.breakthrough
    }
    SettingsGroup {
        SettingsSwitchTile {
            iconName: "star_outline"
            title: NotificationSettingsStrings.favourites
            subtitle: NotificationSettingsStrings.favouritesSummary(root.prefs.favouriteBreakthrough)
            value: root.prefs.favouriteBreakthrough
            onChanged: on => ChatPrefsController.setFavouriteBreakthrough(on)
        }
    }
}
