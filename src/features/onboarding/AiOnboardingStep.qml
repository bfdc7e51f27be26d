import QtQuick
import QtQuick.Layouts
import Ostrel.Core
import Ostrel.Ai
import Ostrel.Onboarding

StepScaffold {
    id: root

    step: "ai"
    iconName: "auto_awesome"
    heading: OnboardingStrings.aiHeading
    explanation: OnboardingStrings.aiText
    handlesContinue: true
    canContinue: !root.controller.savingKey
    onContinued: root.controller.saveAiKeyAndContinue(key.text)

    Card {
        Layout.fillWidth: true
        spacing: 12

        AiPresetPicker {
            Layout.fillWidth: true
            selectedId: AiSettingsController.presetId
            onPicked: id => AiSettingsController.choosePreset(id)
        }
        Divider {
            Layout.fillWidth: true
        }
        OstrelTextField {
            id: key

            Layout.fillWidth: true
            label: AiStrings.apiKey
            placeholderText: AiSettingsController.hasApiKey ? AiStrings.keySaved : "sk-…"
            obscured: true
            onAccepted: root.controller.saveAiKeyAndContinue(key.text)
        }
    }
}
