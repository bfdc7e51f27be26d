import QtQuick
import QtQuick.Layouts
import Ostrel.Core
import Ostrel.Settings

// What a message shows.
ColumnLayout {
    id: root

    readonly property chatPrefs prefs: ChatPrefsController.prefs

    spacing: 0

    SettingsSectionHeader {
        title: ChatPrefsStrings.messageDisplay
    }
    SettingsGroup {
        SettingsSwitchTile {
            iconName: "format_align_right"
            title: ChatPrefsStrings.ownOnRight
            subtitle: ChatPrefsStrings.ownOnRightSummary(root.prefs.ownMessagesOnRight)
            value: root.prefs.ownMessagesOnRight
            onChanged: on => ChatPrefsController.setOwnMessagesOnRight(on)
        }
        SettingsSwitchTile {
            iconName: "palette_outlined"
            title: ChatPrefsStrings.senderColours
            subtitle: ChatPrefsStrings.senderColoursSummary
            value: root.prefs.showSenderColours
            onChanged: on => ChatPrefsController.setShowSenderColours(on)
        }
        SettingsSwitchTile {
            iconName: "schedule"
            title: ChatPrefsStrings.clock
            subtitle: ChatPrefsStrings.clockSample(root.prefs.use24HourTime)
            value: root.prefs.use24HourTime
            onChanged: on => ChatPrefsController.setUse24HourTime(on)
        }
        SettingsSwitchTile {
            iconName: "more_time"
            title: ChatPrefsStrings.timestamps
            subtitle: ChatPrefsStrings.timestampsSummary
            value: root.prefs.alwaysShowTimestamps
            onChanged: on => ChatPrefsController.setAlwaysShowTimestamps(on)
        }
        SettingsSwitchTile {
            iconName: "horizontal_rule"
            title: ChatPrefsStrings.dateSeparators
            subtitle: ChatPrefsStrings.dateSeparatorsSummary
            value: root.prefs.showDateSeparators
            onChanged: on => ChatPrefsController.setShowDateSeparators(on)
        }
        SettingsSwitchTile {
            iconName: "mood"
            title: ChatPrefsStrings.showReactions
            value: root.prefs.showReactions
            onChanged: on => ChatPrefsController.setShowReactions(on)
        }
        SettingsSwitchTile {
            iconName: "done_all"
            title: ChatPrefsStrings.showReceipts
            subtitle: ChatPrefsStrings.showReceiptsSummary
            value: root.prefs.showReadReceipts
            onChanged: on => ChatPrefsController.setShowReadReceipts(on)
        }
        SettingsSwitchTile {
            iconName: "open_in_full"
            title: ChatPrefsStrings.enlargeEmoji
            value: root.prefs.enlargeEmojiOnlyMessages
            onChanged: on => ChatPrefsController.setEnlargeEmojiOnlyMessages(on)
        }
        SettingsSwitchTile {
            iconName: "link"
            title: ChatPrefsStrings.linkPreviews
            subtitle: ChatPrefsStrings.linkPreviewsSummary
            value: root.prefs.showLinkPreviews
            onChanged: on => ChatPrefsController.setShowLinkPreviews(on)
        }
    }
}
