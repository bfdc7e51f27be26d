import QtQuick
import QtQuick.Layouts
import Ostrel.Core
import Ostrel.Settings

ScrollColumn {
    id: root

    required property KeyBackupSheetController controller
    readonly property int stage: root.controller.stage

    horizontalPadding: 20
    bottomPadding: 16
    spacing: 16

    OstrelText {
        Layout.fillWidth: true
        visible: root.controller.error !== ""
        text: root.controller.error
        textStyle: Theme.bodyMedium
        color: Theme.danger
    }

    InlineSpinner {
        Layout.alignment: Qt.AlignHCenter
        Layout.margins: 32
        visible: root.stage === KeyBackupSheetController.Stage.progress
        size: 32
    }
    SheetStep {
        visible: root.stage === KeyBackupSheetController.Stage.create
        iconName: "enhanced_encryption"
        title: KeyBackupSheetStrings.createTitle
        text: KeyBackupSheetStrings.createText

        FilledButton {
            text: KeyBackupSheetStrings.create
            wraps: true
            onClicked: root.controller.createKey()
        }
    }
    SheetStep {
        id: askKey
        visible: root.stage === KeyBackupSheetController.Stage.askKey
        iconName: "key"
        title: KeyBackupSheetStrings.askTitle
        text: KeyBackupSheetStrings.askText

        OstrelTextField {
            id: field
            focus: askKey.visible
            placeholderText: KeyBackupSheetStrings.keyHint
            obscured: true
            revealable: true
            Accessible.name: SecurityStrings.recoveryKey
            onAccepted: root.controller.unlockExisting(field.text)
        }
        FilledButton {
            Layout.topMargin: 8
            text: KeyBackupSheetStrings.unlock
            busy: root.controller.busy
            enabled: !root.controller.busy
            onClicked: root.controller.unlockExisting(field.text)
        }
    }
    SheetStep {
        visible: root.stage === KeyBackupSheetController.Stage.done
        iconName: "verified"
        iconSize: 44
        iconColor: Theme.success
        title: KeyBackupSheetStrings.doneTitle
    }
    SheetStep {
        visible: root.stage === KeyBackupSheetController.Stage.failed
        iconName: "error_outline"
        title: KeyBackupSheetStrings.failedTitle
        text: root.controller.explanation
    }

    SheetStep {
        visible: root.controller.recoveryKey !== ""
        text: KeyBackupSheetStrings.saveKey

        Card {
            Layout.fillWidth: true
            color: Theme.surface2

            SelectableText {
                Layout.fillWidth: true
                text: root.controller.recoveryKey
                horizontalAlignment: Text.AlignHCenter
                font.family: Theme.codeFontFamily
                font.letterSpacing: 1.2
            }
        }
        OutlinedButton {
            Layout.topMargin: 4
            iconName: "content_copy"
            text: KeyBackupSheetStrings.copyKey
            wraps: true
            onClicked: root.controller.copyKey()
        }
    }
    FilledButton {
        readonly property bool isDone: root.stage === KeyBackupSheetController.Stage.done

        visible: isDone || root.stage === KeyBackupSheetController.Stage.failed || root.stage === KeyBackupSheetController.Stage.keyOnly
        text: isDone ? CommonStrings.done : CommonStrings.close
        onClicked: root.controller.close()
    }
}
