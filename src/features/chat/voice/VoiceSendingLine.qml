import QtQuick
import Ostrel.Core
import Ostrel.Chat.Voice

// Stands above the bar while voice messages are on their way.
Row {
    id: root

    required property VoiceSession session

    visible: root.session.sending > 0
    leftPadding: 20
    rightPadding: 16
    spacing: 8

    InlineSpinner {
        anchors.verticalCenter: parent.verticalCenter
        size: 14
    }
    OstrelText {
        text: VoiceStrings.sending
        singleLine: true
        textStyle: Theme.labelMedium
        color: Theme.textMuted
    }
}
