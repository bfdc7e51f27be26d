pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Layouts
import Ostrel.Core
import Ostrel.Ai

// "AI & voice messages": the service, the key, the models, and what suggestions learn from.
SettingsPageScaffold {
    id: root

    required property AiSettingsPageController controller

    title: AiStrings.pageTitle

    SettingsSectionHeader {
        title: AiStrings.provider
    }
    StatusCard {
        Layout.fillWidth: true
        visible: root.controller.hostNotice !== ""
        iconName: "warning_amber"
        tone: "#F59E0B"
        message: root.controller.hostNotice
        actionLabel: root.controller.confirmLabel
        onActionClicked: root.controller.confirmHost()
    }
    Card {
        Layout.fillWidth: true
        spacing: 12

        AiPresetPicker {
            Layout.fillWidth: true
            selectedId: root.controller.presetId
            onPicked: id => root.controller.applyPreset(id)
        }
        Divider {
            Layout.fillWidth: true
        }
        OstrelTextField {
            Layout.fillWidth: true
            label: AiStrings.baseUrl
            placeholderText: "https://api.example.com/v1"
            inputMethodHints: Qt.ImhUrlCharactersOnly | Qt.ImhNoAutoUppercase
            text: root.controller.baseUrl
            onTextEdited: root.controller.editBaseUrl(text)
        }
        OstrelTextField {
            id: keyField

            Layout.fillWidth: true
            label: AiStrings.apiKey
            placeholderText: AiSettingsController.hasApiKey ? AiStrings.keySaved : "sk-…"
            obscured: true
            revealed: root.controller.showKey
            text: root.controller.apiKey
            onTextEdited: root.controller.editApiKey(text)
            onAccepted: root.controller.saveApiKey()
            suffix: [
                IconButton {
                    iconName: root.controller.showKey ? "visibility_off_outlined" : "visibility_outlined"
                    text: root.controller.showKey ? AiStrings.hideKey : AiStrings.showKey
                    onClicked: root.controller.toggleKey()
                },
                IconButton {
                    visible: root.controller.apiKey.trim() !== ""
                    iconName: "save_outlined"
                    text: AiStrings.saveKey
                    onClicked: root.controller.saveApiKey()
                },
                IconButton {
                    visible: root.controller.apiKey.trim() === "" && AiSettingsController.hasApiKey
                    iconName: "delete_outlined"
                    text: AiStrings.removeKey
                    onClicked: root.controller.clearApiKey()
                }
            ]
        }
        OstrelTextField {
            Layout.fillWidth: true
            label: AiStrings.model
            placeholderText: root.controller.defaultModel
            inputMethodHints: Qt.ImhNoAutoUppercase | Qt.ImhNoPredictiveText
            text: root.controller.model
            onTextEdited: root.controller.editModel(text)
        }
        OstrelTextField {
            Layout.fillWidth: true
            label: AiStrings.transcribeModel
            placeholderText: "whisper-1 (optional)"
            inputMethodHints: Qt.ImhNoAutoUppercase | Qt.ImhNoPredictiveText
            text: root.controller.transcribeModel
            onTextEdited: root.controller.editTranscribeModel(text)
        }
        Flow {
            Layout.fillWidth: true
            spacing: 8

            OutlinedButton {
                compact: true
                iconName: "download"
                text: AiStrings.fetchModels
                enabled: !root.controller.busy
                onClicked: root.controller.fetchModels()
            }
            OutlinedButton {
                compact: true
                iconName: "network_check"
                text: AiStrings.testConnection
                enabled: !root.controller.busy
                onClicked: root.controller.testConnection()
            }
        }
        AiStatusLine {
            Layout.fillWidth: true
            visible: root.controller.status !== ""
            text: root.controller.status
            tone: root.controller.tone
            canRetry: root.controller.canRetry
            onRetried: root.controller.retry()
        }
    }
    SettingsNote {
        iconName: "info_outlined"
        text: AiStrings.dataNote
    }
    SettingsGroup {
        SettingsTile {
            iconName: "open_in_new"
            title: AiStrings.getKey
            subtitle: root.controller.docsUrl
            showChevron: true
            onClicked: root.controller.openDocs()
        }
        SettingsTile {
            visible: AiSettingsController.configured
            iconName: "delete_forever_outlined"
            destructive: true
            title: AiStrings.forgetProvider
            subtitle: AiStrings.forgetProviderSummary
            onClicked: root.controller.forgetProvider()
        }
    }

    SettingsSectionHeader {
        title: AiStrings.suggestions
    }
    SettingsGroup {
        SettingsSwitchTile {
            iconName: "auto_awesome"
            title: AiStrings.suggestAutomatically
            subtitle: AiStrings.suggestAutomaticallySummary
            value: ChatPrefsController.prefs.aiSuggestAutomatically
            onChanged: on => ChatPrefsController.setAiSuggestAutomatically(on)
        }
    }

    SettingsSectionHeader {
        title: AiStrings.writingStyle
    }
    SettingsGroup {
        SettingsTile {
            iconName: "draw_outlined"
            title: AiStrings.styleProfile
            subtitle: StyleLearning.profileSummary
            interactive: false
        }
        SettingsTile {
            iconName: "refresh"
            title: AiStrings.rebuildNow
            subtitle: AiStrings.rebuildSummary
            enabled: !StyleLearning.refreshing
            onClicked: root.controller.rebuildProfile()
            trailing: InlineSpinner {
                visible: StyleLearning.refreshing
                size: 20
            }
        }
        SettingsTile {
            iconName: "forum_outlined"
            title: AiStrings.learnedExchanges
            subtitle: AiStrings.pairCount(StyleLearning.pairCount)
            interactive: false
        }
        SettingsTile {
            visible: StyleLearning.sampleCount > 0 || StyleLearning.pairCount > 0
            iconName: "delete_outlined"
            destructive: true
            title: AiStrings.clearProfile
            onClicked: root.controller.clearProfile()
        }
    }

    SettingsSectionHeader {
        title: AiStrings.mutedChats
    }
    SettingsNote {
        visible: root.controller.mutedRooms.length === 0
        iconName: "notifications_off_outlined"
        text: AiStrings.noMutedChats
    }
    SettingsGroup {
        visible: root.controller.mutedRooms.length > 0

        Repeater {
            model: root.controller.mutedRooms

            SettingsTile {
                id: muted

                required property mutedRoomRow modelData

                iconName: "notifications_off_outlined"
                title: muted.modelData.name
                subtitle: AiStrings.mutedHere
                interactive: false
                trailing: IconButton {
                    iconName: "undo"
                    text: AiStrings.unmute
                    onClicked: root.controller.unmute(muted.modelData.id)
                }
            }
        }
    }
    ViewHost {
        Layout.fillWidth: true
        view: root.controller.voiceSection
    }
}
