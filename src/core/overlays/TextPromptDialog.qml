import QtQuick
import QtQuick.Layouts
import Ostrel.Core

DialogFrame {
    id: root

    required property TextPromptController controller
    readonly property textPromptOptions options: root.controller.options
    readonly property bool multiline: root.options.maxLines > 1 && !root.options.obscureText

    title: root.options.title
    actions: [
        TextButton {
            text: CommonStrings.cancel
            onClicked: root.controller.close()
        },
        TextButton {
            text: root.options.confirmLabel || CommonStrings.save
            onClicked: root.controller.submit(root.multiline ? area.text : field.text)
        }
    ]

    OstrelText {
        Layout.fillWidth: true
        visible: root.options.message !== ""
        text: root.options.message
        textStyle: Theme.bodyMedium
    }
    OstrelTextField {
        id: field
        visible: !root.multiline
        focus: !root.multiline
        placeholderText: root.options.hintText
        obscured: root.options.obscureText
        revealable: root.options.revealable
        maxLength: root.options.maxLength
        Accessible.name: root.options.hintText || root.title
        onAccepted: root.controller.submit(field.text)
        // Once: the options are made anew when the language changes, and what was typed stays.
        Component.onCompleted: field.text = root.multiline ? "" : root.options.initialValue
    }
    OstrelTextArea {
        id: area
        visible: root.multiline
        focus: root.multiline
        placeholderText: root.options.hintText
        maxLines: root.options.maxLines
        maxLength: root.options.maxLength
        Accessible.name: root.options.hintText || root.title
        Component.onCompleted: {
            area.text = root.multiline ? root.options.initialValue : "";
            area.editor.cursorPosition = area.editor.length;
        }
    }
}
