import QtQuick
import Ostrel.Core
import Ostrel.Chat

// The bar below a room's timeline, and what stands above it.
FocusScope {
    id: root

    required property ChatComposerState controller
    readonly property real innerWidth: root.width - 32

    implicitHeight: column.implicitHeight

    Column {
        id: column
        topPadding: 4
        spacing: 8

        MentionPopup {
            x: 16
            width: root.innerWidth
            picker: root.controller.mentions
        }
        ComposerBanner {
            x: 16
            width: root.innerWidth
            visible: root.controller.editing || root.controller.replying
            iconName: root.controller.editing ? "edit" : "reply"
            title: root.controller.editing ? ComposerStrings.editingMessage : ComposerStrings.replyingTo(root.controller.targetSender || ComposerStrings.aMessage)
            subtitle: root.controller.targetText
            onClosed: root.controller.cancelIntent()
        }
        ComposerBar {
            width: root.width
            focus: true
            field: root.controller.field
            hint: root.controller.editing ? ComposerStrings.editMessage : ComposerStrings.message
            codeMode: root.controller.codeMode
            canToggleCode: true
            onCodeToggled: root.controller.toggleCodeMode()
        }
    }
}
