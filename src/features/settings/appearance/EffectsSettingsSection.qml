import QtQuick
import QtQuick.Layouts
import Ostrel.Core
import Ostrel.Settings

ColumnLayout {
    id: root

    required property AppearanceController controller
    readonly property effectsPrefs prefs: EffectsPrefsController.prefs

    spacing: 0

    SettingsSectionHeader {
        title: AppearanceStrings.effects
    }
    SettingsGroup {
        SettingsSwitchTile {
            iconName: "motion_photos_off"
            title: AppearanceStrings.reduceMotion
            subtitle: AppearanceStrings.reduceMotionSummary
            value: root.prefs.reduceMotion
            onChanged: on => EffectsPrefsController.setReduceMotion(on)
        }
        SettingsSwitchTile {
            iconName: "celebration_outlined"
            title: AppearanceStrings.messageEffects
            subtitle: AppearanceStrings.messageEffectsSummary
            value: root.prefs.messageEffects
            onChanged: on => EffectsPrefsController.setMessageEffects(on)
        }
        SettingsSwitchTile {
            iconName: "touch_app_outlined"
            title: AppearanceStrings.doubleTap
            subtitle: AppearanceStrings.doubleTapSummary(root.prefs.quickReaction)
            value: root.prefs.doubleTapToReact
            onChanged: on => EffectsPrefsController.setDoubleTapToReact(on)
        }
        QuickReactionPicker {
            visible: root.prefs.doubleTapToReact
            controller: root.controller
        }
        SettingsSwitchTile {
            iconName: "reply"
            title: AppearanceStrings.swipeToReply
            subtitle: AppearanceStrings.swipeToReplySummary
            value: root.prefs.swipeToReply
            onChanged: on => EffectsPrefsController.setSwipeToReply(on)
        }
        SettingsSwitchTile {
            iconName: "arrow_forward"
            title: AppearanceStrings.swipeForward
            subtitle: AppearanceStrings.swipeForwardSummary
            value: root.prefs.swipeForward
            onChanged: on => EffectsPrefsController.setSwipeForward(on)
        }
    }
    SettingsNote {
        visible: root.controller.systemReducesMotion && !root.prefs.reduceMotion
        iconName: "info_outlined"
        text: AppearanceStrings.systemReducesMotion
    }
    SettingsNote {
        text: AppearanceStrings.touchNote
    }
}
