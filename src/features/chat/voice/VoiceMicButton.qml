import QtQuick
import Ostrel.Chat.Base
import Ostrel.Chat.Voice

// Starts a recording, sends it, or sends a failed one again.
ComposerCircleButton {
    id: root

    required property VoiceSession session

    objectName: "composer-voice"
    iconName: root.session.idle ? "mic" : "send"
    text: root.session.idle ? VoiceStrings.voiceMessage : VoiceStrings.send
    filled: !root.session.idle
    onClicked: {
        if (root.session.idle)
            root.session.start();
        else if (root.session.recording)
            root.session.finish();
        else
            root.session.retry();
    }
}
