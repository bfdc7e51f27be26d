import QtQuick
import Ostrel.Core
import Ostrel.Chat.Composer
import Ostrel.Chat.Scheduling
import Ostrel.Chat.Voice

// The bar below a room's timeline, and what stands above it.
FocusScope {
    id: root

    required property ChatComposerState controller
    readonly property real innerWidth: root.width - 32
    readonly property ComposerDictation dictation: root.controller.dictation
    readonly property ComposerSuggestions suggestions: root.controller.suggestions
    readonly property bool canDictate: root.dictation?.available ?? false
    // In a narrow bar dictation starts from the attach sheet; its button is there to end it.
    readonly property bool dictatesFromBar: root.canDictate && (root.width >= 420 || !root.dictation.idle)

    implicitHeight: column.implicitHeight

    SnackClearance {
        item: root
    }

    Column {
        id: column
        topPadding: 4
        spacing: 8

        MentionPopup {
            x: 16
            width: root.innerWidth
            picker: root.controller.mentions
        }
        ViewHost {
            width: root.width

            Binding on view {
                when: root.suggestions !== null && ChatPrefsController.prefs.aiSuggestAutomatically
                value: root.suggestions?.chips
            }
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
        ScheduledMessagesBar {
            x: 16
            width: root.innerWidth
            controller: root.controller.scheduled
        }
        VoiceSendingLine {
            session: root.controller.voice
        }
        ComposerBar {
            width: root.width
            focus: true
            field: root.controller.field
            voice: root.controller.voice
            hint: root.controller.editing ? ComposerStrings.editMessage : ComposerStrings.message
            codeMode: root.controller.codeMode
            canAttach: true
            canToggleCode: true
            dictationIdle: root.dictation?.idle ?? true
            canSuggest: root.suggestions?.available ?? false
            onAttachRequested: root.controller.attachments.attach(root.canDictate && !root.dictatesFromBar)
            onPickerRequested: root.controller.openPicker()
            onSuggestRequested: root.suggestions.suggest()
            onScheduleRequested: root.controller.schedule()
            onCodeToggled: root.controller.toggleCodeMode()

            Binding on dictationButton {
                when: root.dictatesFromBar
                value: root.dictation?.button
            }
        }
    }
}
