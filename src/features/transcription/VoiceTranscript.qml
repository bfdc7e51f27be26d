pragma ComponentBehavior: Bound
import QtQuick
import Ostrel.Core
import Ostrel.Transcription

// What was said in a voice message, or how far its transcription has come.
Item {
    id: root

    required property VoiceTranscriptController controller
    readonly property int mode: root.controller.mode

    implicitHeight: root.mode === VoiceTranscriptController.Mode.hidden ? 0 : column.y + column.height
    visible: root.mode !== VoiceTranscriptController.Mode.hidden

    Rectangle {
        id: border
        y: 8
        width: root.width
        height: 1
        color: Qt.alpha(Theme.textSecondary, 0.16)
    }
    Column {
        id: column
        y: border.y + border.height + 8
        width: root.width
        spacing: 4

        TextButton {
            visible: root.mode === VoiceTranscriptController.Mode.button
            compact: true
            horizontalPadding: 8
            verticalPadding: 0
            iconName: "notes"
            iconSize: 16
            text: TranscriptionStrings.transcribe
            onClicked: root.controller.transcribe()
        }

        // The pending line, a failure, or the note that nothing is set up. The button goes below the text when
        // both would not fit side by side.
        Item {
            id: status

            readonly property bool hasButton: root.mode === VoiceTranscriptController.Mode.pending
                                              || root.mode === VoiceTranscriptController.Mode.failed
            readonly property bool stacked: status.hasButton && status.width - 22 - statusButton.implicitWidth - 8 < 150

            visible: status.hasButton || root.mode === VoiceTranscriptController.Mode.notSetUp
            width: column.width
            height: status.stacked ? statusText.height + statusButton.height
                                   : Math.max(statusText.height, status.hasButton ? statusButton.height : 0)

            Item {
                width: 14
                height: statusText.height
                y: status.stacked ? 0 : (status.height - statusText.height) / 2
                InlineSpinner {
                    anchors.centerIn: parent
                    visible: root.mode === VoiceTranscriptController.Mode.pending
                    size: 12
                    strokeWidth: 2
                }
                Icon {
                    anchors.centerIn: parent
                    visible: root.mode !== VoiceTranscriptController.Mode.pending
                    name: root.mode === VoiceTranscriptController.Mode.failed ? "error_outline" : "info_outlined"
                    size: 14
                    color: Theme.textMuted
                }
            }
            OstrelText {
                id: statusText
                x: 22
                y: status.stacked ? 0 : (status.height - statusText.height) / 2
                width: status.width - 22 - (status.hasButton && !status.stacked ? statusButton.width + 8 : 0)
                text: root.controller.statusText
                textStyle: Theme.bodySmall
                color: Theme.textSecondary
            }
            TextButton {
                id: statusButton
                objectName: root.mode === VoiceTranscriptController.Mode.pending ? "voice-transcript-cancel" : ""
                visible: status.hasButton
                x: status.stacked ? 22 - 8 : status.width - statusButton.width
                y: status.stacked ? statusText.height : (status.height - statusButton.height) / 2
                compact: true
                horizontalPadding: 8
                verticalPadding: 0
                text: root.mode === VoiceTranscriptController.Mode.pending ? TranscriptionStrings.cancel
                                                                           : TranscriptionStrings.retry
                onClicked: root.mode === VoiceTranscriptController.Mode.pending ? root.controller.cancel()
                                                                                : root.controller.retry()
            }
        }

        // The finished text.
        Item {
            id: header
            visible: root.mode === VoiceTranscriptController.Mode.done
            width: column.width
            height: Math.max(label.height, again.height)

            Icon {
                id: notes
                anchors.verticalCenter: parent.verticalCenter
                name: "notes"
                size: 14
                color: Theme.accent
            }
            OstrelText {
                id: label
                x: notes.width + 4
                anchors.verticalCenter: parent.verticalCenter
                text: TranscriptionStrings.transcript
                singleLine: true
                textStyle: Theme.labelSmall
                color: Theme.accent
                font.weight: Font.DemiBold
            }
            IconButton {
                id: again
                objectName: "voice-transcript-again"
                anchors.right: parent.right
                anchors.verticalCenter: parent.verticalCenter
                width: 28
                height: 28
                compact: true
                iconName: "refresh"
                iconSize: 16
                iconColor: Theme.textMuted
                text: TranscriptionStrings.transcribeAgain
                onClicked: root.controller.transcribeAgain()
            }
        }
        OstrelText {
            id: transcriptText
            visible: root.mode === VoiceTranscriptController.Mode.done
            width: column.width
            text: root.controller.text
            textStyle: Theme.bodyMedium
            color: Theme.text
            maximumLineCount: root.controller.expanded ? 100000 : 6
        }
        TextButton {
            // Only a text of more than six lines folds, however wide the bubble has become since it unfolded.
            visible: root.mode === VoiceTranscriptController.Mode.done
                     && (root.controller.expanded ? transcriptText.lineCount > 6 : transcriptText.truncated)
            compact: true
            horizontalPadding: 8
            verticalPadding: 0
            text: root.controller.expanded ? TranscriptionStrings.showLess : TranscriptionStrings.showMore
            onClicked: root.controller.toggleExpanded()
        }
    }
}
