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
    onContinued: root.save()

    function save() {
        root.controller.saveAiAndContinue(key.text, baseUrl.visible ? baseUrl.text : "", model.text);
    }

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
            id: baseUrl

            Layout.fillWidth: true
            visible: root.controller.aiNeedsAddress
            label: AiStrings.baseUrl
            placeholderText: "https://api.example.com/v1"
            inputMethodHints: Qt.ImhUrlCharactersOnly | Qt.ImhNoAutoUppercase
            text: root.controller.aiBaseUrl
        }
        OstrelTextField {
            id: model

            Layout.fillWidth: true
            label: AiStrings.model
            placeholderText: root.controller.aiDefaultModel
            inputMethodHints: Qt.ImhNoAutoUppercase | Qt.ImhNoPredictiveText
            text: root.controller.aiModel
        }
        OstrelTextField {
            id: key

            Layout.fillWidth: true
            label: AiStrings.apiKey
            placeholderText: AiSettingsController.hasApiKey ? AiStrings.keySaved : "sk-…"
            obscured: true
            onAccepted: root.save()
        }
    }
}
