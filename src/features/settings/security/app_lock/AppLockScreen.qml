import QtQuick
import Ostrel.Core
import Ostrel.Settings

SettingsPageScaffold {
    id: root

    required property AppLockScreenController controller

    title: AppLockScreenStrings.title

    SettingsGroup {
        SettingsSwitchTile {
            iconName: "lock_outlined"
            title: AppLockScreenStrings.requirePin
            subtitle: root.controller.enabled ? AppLockScreenStrings.requirePinOn : AppLockScreenStrings.requirePinOff
            value: root.controller.enabled
            onChanged: on => root.controller.setEnabled(on)
        }
    }

    SettingsSectionHeader {
        visible: root.controller.enabled
        title: AppLockScreenStrings.whenToAsk
    }
    SettingsGroup {
        visible: root.controller.enabled

        SettingsTile {
            iconName: "timer_outlined"
            title: AppLockScreenStrings.lockAfter
            subtitle: root.controller.delayLabel
            showChevron: true
            onClicked: root.controller.pickDelay()
        }
        SettingsTile {
            iconName: "password"
            title: AppLockScreenStrings.changePin
            subtitle: AppLockScreenStrings.changePinSummary
            showChevron: true
            onClicked: root.controller.changePin()
        }
        SettingsTile {
            iconName: "lock_clock_outlined"
            title: AppLockScreenStrings.lockNow
            subtitle: AppLockScreenStrings.lockNowSummary
            onClicked: root.controller.lockNow()
        }
    }
    SettingsNote {
        visible: root.controller.enabled
        iconName: "shield_outlined"
        text: AppLockScreenStrings.pinNote
    }

    SettingsSectionHeader {
        title: AppLockScreenStrings.notifications
    }
    SettingsGroup {
        SettingsSwitchTile {
            iconName: "visibility_off_outlined"
            title: AppLockScreenStrings.hideContent
            subtitle: AppLockScreenStrings.hideContentSummary
            value: root.controller.hidesNotificationContent
            onChanged: on => root.controller.setHideNotificationContent(on)
        }
    }
    SettingsNote {
        iconName: "lightbulb_outlined"
        text: AppLockScreenStrings.hideContentNote
    }
}
