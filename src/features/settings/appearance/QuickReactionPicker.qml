pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Layouts
import Ostrel.Core
import Ostrel.Settings

// Chooses the emoji that a double tap reacts with.
ColumnLayout {
    id: root

    required property AppearanceController controller

    spacing: 0

    OstrelText {
        Layout.fillWidth: true
        Layout.margins: 16
        Layout.topMargin: 12
        Layout.bottomMargin: 8
        text: AppearanceStrings.quickReaction
        textStyle: Theme.labelSmall
        color: Theme.textSecondary
    }
    Flow {
        Layout.fillWidth: true
        Layout.margins: 16
        Layout.topMargin: 0
        spacing: 4

        Repeater {
            model: root.controller.quickReactions

            Chip {
                id: chip

                required property string modelData

                text: chip.modelData
                pixelSize: 18
                selected: chip.modelData === EffectsPrefsController.prefs.quickReaction
                borderColor: chip.selected ? Theme.accent : Theme.surface4
                onClicked: EffectsPrefsController.setQuickReaction(chip.modelData)
            }
        }
        IconButton {
            width: 46
            height: 36
            visible: root.controller.canPickEmoji
            iconName: "add_reaction_outlined"
            iconSize: 18
            color: Theme.surface2
            borderColor: Theme.surface4
            text: AppearanceStrings.quickReaction
            onClicked: root.controller.pickQuickReaction()
        }
    }
}
