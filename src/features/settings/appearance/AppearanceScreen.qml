import QtQuick
import QtQuick.Layouts
import Ostrel.Core
import Ostrel.Settings

SettingsPageScaffold {
    id: root

    required property AppearanceController controller

    title: SettingsStrings.appearance

    SettingsSectionHeader {
        title: AppearanceStrings.theme
    }
    ThemeGrid {}
    SettingsGroup {
        Layout.topMargin: 12

        SettingsSwitchTile {
            iconName: "brightness_auto"
            title: AppearanceStrings.useSystemTheme
            subtitle: AppearanceStrings.useSystemThemeSummary
            value: ThemeController.followSystem
            onChanged: on => ThemeController.setFollowSystem(on)
        }
    }
    SettingsNote {
        visible: ThemeController.followSystem
        iconName: "info_outlined"
        text: AppearanceStrings.followingSystem(root.controller.systemIsDark, ThemeController.shownPalette.name)
    }

    SettingsSectionHeader {
        title: AppearanceStrings.accentColour
    }
    Card {
        AccentGrid {}
    }

    SettingsSectionHeader {
        title: AppearanceStrings.textSize
    }
    FontScaleCard {
        value: ThemeController.fontScale
        onChanged: scale => ThemeController.setFontScale(scale)
    }

    SettingsSectionHeader {
        title: AppearanceStrings.messages
    }
    Card {
        SegmentedChoice {
            choice: root.controller.bubbleStyle
        }
    }
    SettingsGroup {
        Layout.topMargin: 12

        SettingsSwitchTile {
            iconName: "people_outline"
            title: AppearanceStrings.showAvatars
            subtitle: AppearanceStrings.showAvatarsSummary
            value: ChatPrefsController.prefs.showAvatarsInGroups
            onChanged: on => ChatPrefsController.setShowAvatarsInGroups(on)
        }
    }

    EffectsSettingsSection {
        controller: root.controller
    }
}
