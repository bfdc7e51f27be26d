pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Layouts
import Ostrel.Core
import Ostrel.Ai

// Three suggested replies; below them a draft from an instruction, or the answer to a question.
ColumnLayout {
    id: root

    required property AiSuggestionsSheetController controller

    spacing: 8

    component SuggestionRow: Tappable {
        id: suggestion

        Layout.fillWidth: true
        horizontalPadding: 16
        verticalPadding: 12
        radius: 14


        contentItem: RowLayout {
            spacing: 12

            OstrelText {
                Layout.fillWidth: true
                text: suggestion.text
                textStyle: Theme.bodyLarge
            }
            Icon {
                name: "north_east"
                size: 18
            }
        }
    }

    component ErrorLine: RowLayout {
        id: line

        property string text
        property bool canRetry: true
        signal retried

        Layout.fillWidth: true
        Layout.leftMargin: 16
        Layout.rightMargin: 16
        spacing: 8

        OstrelText {
            Layout.fillWidth: true
            text: line.text
            color: Theme.danger
        }
        TextButton {
            visible: line.canRetry
            text: AiStrings.tryAgain
            onClicked: line.retried()
        }
    }

    ColumnLayout {
        Layout.fillWidth: true
        Layout.leftMargin: 16
        Layout.rightMargin: 16
        visible: root.controller.loading && root.controller.suggestions.length === 0
        spacing: 12

        Repeater {
            model: [1, 0.82, 0.6]

            ShimmerBox {
                required property real modelData

                Layout.preferredWidth: parent.width * modelData
                Layout.preferredHeight: 18
                radius: 8
            }
        }
    }
    Repeater {
        model: root.controller.error === "" || root.controller.suggestions.length > 0 ? root.controller.suggestions : []

        SuggestionRow {
            required property string modelData

            text: modelData
            onClicked: root.controller.pick(modelData)
        }
    }
    ErrorLine {
        visible: root.controller.error !== "" && root.controller.suggestions.length === 0
        text: root.controller.error
        canRetry: !root.controller.loading
        onRetried: root.controller.generate()
    }
    Divider {
        Layout.fillWidth: true
    }
    RowLayout {
        Layout.fillWidth: true
        Layout.leftMargin: 8
        Layout.rightMargin: 8

        TextButton {
            text: AiStrings.regenerate
            iconName: root.controller.loading ? "" : "refresh"
            busy: root.controller.loading
            enabled: !root.controller.loading
            onClicked: root.controller.generate()
        }
        Item {
            Layout.fillWidth: true
        }
        TextButton {
            text: AiStrings.notHere
            iconName: "notifications_off_outlined"
            onClicked: root.controller.mute()
        }
    }
    OstrelText {
        Layout.fillWidth: true
        Layout.leftMargin: 16
        Layout.rightMargin: 16
        text: AiStrings.sheetHint
        textStyle: Theme.bodySmall
        color: Theme.textSecondary
    }
    Divider {
        Layout.fillWidth: true
    }
    OstrelText {
        Layout.leftMargin: 16
        text: AiStrings.tellIt
        textStyle: Theme.titleSmall
    }
    Row {
        Layout.leftMargin: 16
        spacing: 8

        ChoiceChip {
            text: AiStrings.draftReply
            selected: !root.controller.questionMode
            enabled: !root.controller.asking
            onClicked: root.controller.setQuestionMode(false)
        }
        ChoiceChip {
            text: AiStrings.askQuestion
            selected: root.controller.questionMode
            enabled: !root.controller.asking
            onClicked: root.controller.setQuestionMode(true)
        }
    }
    RowLayout {
        Layout.fillWidth: true
        Layout.leftMargin: 16
        Layout.rightMargin: 8
        spacing: 4

        OstrelTextArea {
            id: instruction

            Layout.fillWidth: true
            minLines: 1
            maxLines: 4
            enabled: !root.controller.asking
            placeholderText: root.controller.questionMode ? AiStrings.questionHint : AiStrings.draftHint
            submitsOnReturn: true
            onSubmitted: root.controller.ask(instruction.text)
        }
        Item {
            implicitWidth: 40
            implicitHeight: 40

            IconButton {
                anchors.centerIn: parent
                visible: !root.controller.asking
                iconName: "send"
                text: AiStrings.send
                onClicked: root.controller.ask(instruction.text)
            }
            InlineSpinner {
                anchors.centerIn: parent
                visible: root.controller.asking
                size: 18
            }
        }
    }
    ErrorLine {
        visible: root.controller.instructionError !== ""
        text: root.controller.instructionError
        canRetry: !root.controller.asking
        onRetried: root.controller.ask(instruction.text)
    }
    SuggestionRow {
        visible: root.controller.answer !== "" && !root.controller.questionMode
        text: root.controller.answer
        onClicked: root.controller.pick(root.controller.answer)
    }
    Rectangle {
        Layout.fillWidth: true
        Layout.leftMargin: 16
        Layout.rightMargin: 16
        Layout.bottomMargin: 8
        visible: root.controller.answer !== "" && root.controller.questionMode
        implicitHeight: answerText.implicitHeight + 24
        radius: 18
        color: Theme.surface1
        border.color: Theme.surface4

        SelectableText {
            id: answerText
            x: 12
            y: 12
            width: parent.width - 24
            text: root.controller.answer
            font.pixelSize: Theme.bodyMedium.pixelSize
        }
    }
}
