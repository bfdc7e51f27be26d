pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Layouts
import Ostrel.Core
import Ostrel.Chat.Composer

DialogFrame {
    id: root

    required property CreatePollController controller

    implicitWidth: 380 + 48
    spacing: 8
    title: AttachStrings.newPoll
    actions: [
        TextButton {
            text: CommonStrings.cancel
            onClicked: root.controller.close()
        },
        FilledButton {
            text: AttachStrings.createPoll
            onClicked: root.controller.submit(question.text, multiple.checked)
        }
    ]

    OstrelTextField {
        id: question
        focus: true
        label: AttachStrings.question
    }
    Repeater {
        model: root.controller.options

        RowLayout {
            id: option

            required property int index

            OstrelTextField {
                id: field
                label: AttachStrings.option(option.index + 1)
                onTextChanged: root.controller.setOption(option.index, field.text)
            }
            IconButton {
                // Level with the field's box, not with the room kept above it for the floating label.
                Layout.topMargin: field.topPadding
                visible: root.controller.canRemoveOption
                iconName: "close"
                text: AttachStrings.removeOption
                onClicked: root.controller.removeOption(option.index)
            }
        }
    }
    TextButton {
        visible: root.controller.canAddOption
        iconName: "add"
        text: AttachStrings.addOption
        onClicked: root.controller.addOption()
    }
    ListTile {
        horizontalPadding: 4
        text: AttachStrings.allowMultiple
        focusPolicy: Qt.NoFocus
        Accessible.ignored: true
        onClicked: multiple.toggle()

        trailing: OstrelSwitch {
            id: multiple
            text: AttachStrings.allowMultiple
        }
    }
}
