import QtQuick
import Ostrel.Chat.Base
import Ostrel.Chat.Composer
import Ostrel.Chat.Threads
import Ostrel.Chat.Voice

// The bar below a thread.
FocusScope {
    id: root

    required property ThreadComposerController controller

    implicitHeight: column.implicitHeight

    Column {
        id: column
        topPadding: 4
        spacing: 8

        VoiceSendingLine {
            session: root.controller.voice
        }
        ComposerBar {
            width: root.width
            focus: true
            field: root.controller.field
            voice: root.controller.voice
            hint: ChatStrings.replyInThread
            canSend: !root.controller.busy
            onPickerRequested: root.controller.appendEmoji()
        }
    }
}
