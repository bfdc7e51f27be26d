pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Layouts
import Ostrel.Core
import Ostrel.Transcription

// The voice block of the AI settings: what is transcribed and shared, and who recognises the words.
Item {
    id: root

    required property VoiceSectionController controller
    readonly property transcriptionPrefs prefs: TranscriptionPrefsController.prefs

    implicitHeight: column.implicitHeight

    component BackendTile: SettingsTile {
        id: tile

        property bool selected: false

        Accessible.role: Accessible.RadioButton
        Accessible.checkable: true
        Accessible.checked: tile.selected

        trailing: Rectangle {
            width: 20
            height: 20
            radius: 10
            color: "transparent"
            border.width: 2
            border.color: tile.selected ? Theme.accent : Theme.textMuted

            Rectangle {
                anchors.centerIn: parent
                width: 10
                height: 10
                radius: 5
                visible: tile.selected
                color: Theme.accent
            }
        }
    }

    ColumnLayout {
        id: column
        width: root.width
        spacing: 0

        SettingsSectionHeader {
            title: TranscriptionStrings.voiceMessages
        }
        SettingsGroup {
            SettingsSwitchTile {
                objectName: "ai-voice-automatic"
                iconName: "notes"
                title: TranscriptionStrings.transcribeAutomatically
                subtitle: TranscriptionStrings.transcribeAutomaticallySummary
                value: root.prefs.automatic
                onChanged: on => TranscriptionPrefsController.setAutomatic(on)
            }
            SettingsSwitchTile {
                objectName: "ai-voice-share"
                iconName: "devices"
                title: TranscriptionStrings.shareTranscripts
                subtitle: TranscriptionStrings.shareTranscriptsSummary
                value: root.prefs.share
                onChanged: on => TranscriptionPrefsController.setShare(on)
            }
            SettingsSwitchTile {
                objectName: "ai-voice-dictation"
                iconName: "keyboard_voice"
                title: TranscriptionStrings.dictation
                subtitle: TranscriptionStrings.dictationSummary
                value: root.prefs.dictation
                onChanged: on => TranscriptionPrefsController.setDictation(on)
            }
            SettingsTile {
                objectName: "ai-voice-clear"
                visible: root.controller.storedCount > 0
                destructive: true
                iconName: "delete_outlined"
                title: TranscriptionStrings.deleteTranscripts
                subtitle: TranscriptionStrings.storedCount(root.controller.storedCount)
                onClicked: root.controller.clear()
            }
        }

        SettingsSectionHeader {
            title: TranscriptionStrings.speechRecognition
        }
        SettingsGroup {
            BackendTile {
                objectName: "ai-voice-backend-server"
                iconName: "dns_outlined"
                title: TranscriptionStrings.serverBackend
                subtitle: TranscriptionStrings.serverBackendSummary
                          + (root.controller.offerLine !== "" ? "\n" + root.controller.offerLine : "")
                selected: root.prefs.useServer
                onClicked: TranscriptionPrefsController.setUseServer(true)
            }
            BackendTile {
                objectName: "ai-voice-backend-provider"
                iconName: "auto_awesome"
                title: TranscriptionStrings.providerBackend
                subtitle: root.controller.providerLine
                selected: !root.prefs.useServer
                onClicked: TranscriptionPrefsController.setUseServer(false)
            }
        }
        SettingsNote {
            iconName: "info_outlined"
            text: TranscriptionStrings.fallbackNote
        }
        SettingsNote {
            iconName: "lock_outlined"
            text: TranscriptionStrings.privacyNote
        }
    }
}
