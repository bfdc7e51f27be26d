pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Layouts
import Ostrel.Core
import Ostrel.Feedback

// The content of the sheet "Report a problem".
ScrollColumn {
    id: root

    required property FeedbackSheetController controller

    horizontalPadding: 20
    bottomPadding: 16
    spacing: 14
    maximumWidth: 560

    Row {
        spacing: 8

        ChoiceChip {
            text: FeedbackStrings.categoryProblem
            iconName: "bug_report"
            selected: !root.controller.isIdea
            enabled: !root.controller.beschaeftigt
            onClicked: root.controller.isIdea = false
        }
        ChoiceChip {
            text: FeedbackStrings.categoryIdea
            iconName: "lightbulb"
            selected: root.controller.isIdea
            enabled: !root.controller.beschaeftigt
            onClicked: root.controller.isIdea = true
        }
    }
    OstrelTextArea {
        Layout.fillWidth: true
        label: FeedbackStrings.whatHappened
        minLines: 2
        maxLines: 4
        maxLength: 4000
        showsCounter: false
        onTextChanged: root.controller.beschreibung = text
    }
    BildschirmfotoVorschau {
        Layout.fillWidth: true
        controller: root.controller
    }
    InlineSpinner {
        visible: !root.controller.berichtFertig
        size: 18
    }
    WasGesendetWird {
        Layout.fillWidth: true
        visible: root.controller.berichtFertig
        controller: root.controller
    }
    OstrelText {
        Layout.fillWidth: true
        text: root.controller.weg
        textStyle: Theme.bodySmall
        color: Theme.textSecondary
    }
    FilledButton {
        visible: root.controller.kannSenden
        text: FeedbackStrings.sendReport
        iconName: "send"
        busy: root.controller.beschaeftigt
        enabled: !root.controller.beschaeftigt
        onClicked: root.controller.senden()
    }
    RowLayout {
        Layout.fillWidth: true
        spacing: 8

        TextButton {
            Layout.fillWidth: true
            text: FeedbackStrings.save
            enabled: !root.controller.beschaeftigt
            onClicked: root.controller.speichern()
        }
        TextButton {
            Layout.fillWidth: true
            text: FeedbackStrings.share
            enabled: !root.controller.beschaeftigt
            onClicked: root.controller.teilen()
        }
    }
}
