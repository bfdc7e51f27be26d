import QtQuick
import QtQuick.Layouts
import Ostrel.Core
import Ostrel.Settings

// How the room list starts, sorts and reacts.
ColumnLayout {
    id: root

    required property ChatPrefsScreenController controller
    readonly property chatPrefs prefs: ChatPrefsController.prefs

    spacing: 0

    SettingsSectionHeader {
        title: ChatPrefsStrings.home
    }
    Card {
        SegmentedChoice {
            choice: root.controller.homeLayout
        }
    }
    SettingsGroup {
        Layout.topMargin: 12

        SettingsSwitchTile {
            iconName: "label_outlined"
            title: ChatPrefsStrings.spaceLabels
            subtitle: ChatPrefsStrings.spaceLabelsSummary
            value: root.prefs.showSpaceLabelsOnChats
            onChanged: on => ChatPrefsController.setShowSpaceLabelsOnChats(on)
        }
    }

    SettingsSectionHeader {
        title: ChatPrefsStrings.sortingAndLayout
    }
    Card {
        spacing: 16

        SegmentedChoice {
            label: ChatPrefsStrings.sortBy
            choice: root.controller.sortMode
        }
        SegmentedChoice {
            label: ChatPrefsStrings.tileDensity
            choice: root.controller.tileDensity
        }
    }
    SettingsGroup {
        Layout.topMargin: 12

        SettingsSwitchTile {
            iconName: "view_agenda_outlined"
            title: ChatPrefsStrings.sections
            subtitle: ChatPrefsStrings.sectionsSummary
            value: root.prefs.groupIntoSections
            onChanged: on => ChatPrefsController.setGroupIntoSections(on)
        }
        SettingsSwitchTile {
            iconName: "fiber_manual_record"
            title: ChatPrefsStrings.unreadDots
            subtitle: ChatPrefsStrings.unreadDotsSummary
            value: root.prefs.showUnreadCountsAsDots
            onChanged: on => ChatPrefsController.setShowUnreadCountsAsDots(on)
        }
    }

    SettingsSectionHeader {
        title: ChatPrefsStrings.swipeActions
    }
    Card {
        spacing: 16

        // An action is named for the edge at which it appears, a gesture for the way that the row moves.
        SwipeActionPicker {
            label: ChatPrefsStrings.swipeRight
            choice: root.controller.swipeActionLeft
        }
        SwipeActionPicker {
            label: ChatPrefsStrings.swipeLeft
            choice: root.controller.swipeActionRight
        }
    }
}
