pragma ComponentBehavior: Bound
import QtQuick
import Ostrel.Core
import Ostrel.Ai

// One chip per AI service; tapping one, even the chosen one, reports it.
Flow {
    id: root

    property string selectedId
    signal picked(string id)

    spacing: 8

    Repeater {
        model: AiSettingsController.presets

        ChoiceChip {
            required property aiPresetChip modelData

            text: modelData.id === "custom" ? AiStrings.custom : modelData.label
            selected: modelData.id === root.selectedId
            onClicked: root.picked(modelData.id)
        }
    }
}
