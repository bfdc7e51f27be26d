import QtQuick
import QtQuick.Layouts
import Ostrel.Core
import Ostrel.Chat.Base
import Ostrel.Chat.Voice

// Stands in place of the message field while a recording runs, or waits after it could not be sent.
RowLayout {
    id: root

    required property VoiceSession session

    spacing: 0
    Accessible.role: Accessible.StatusBar
    Accessible.name: root.session.recording ? VoiceStrings.recording : VoiceStrings.notSent

    ComposerCircleButton {
        objectName: "voice-cancel"
        iconName: "delete_outline"
        text: VoiceStrings.discard
        onClicked: root.session.recording ? root.session.cancel() : root.session.discard()
    }
    RowLayout {
        visible: root.session.recording
        spacing: 8

        PulsingDot {}
        OstrelText {
            id: time
            // As wide as the widest digits, so that the waveform stands still.
            Layout.preferredWidth: zeros.advanceWidth + 4
            text: root.session.meter.elapsedText
            singleLine: true
            elide: Text.ElideNone

            TextMetrics {
                id: zeros
                font: time.font
                text: time.text.replace(/\d/g, "0")
            }
        }
        LiveWaveformPainter {
            Layout.fillWidth: true
            Layout.preferredHeight: 28
            Layout.rightMargin: 8
            levels: root.session.meter.levels
            color: Theme.accent
        }
    }
    RowLayout {
        visible: !root.session.recording
        spacing: 8

        Icon {
            name: "error_outline"
            size: 18
            color: Theme.danger
        }
        OstrelText {
            Layout.fillWidth: true
            text: VoiceStrings.notSent
            singleLine: true
            color: Theme.textMuted
        }
        TextButton {
            text: VoiceStrings.retry
            onClicked: root.session.retry()
        }
    }
}
