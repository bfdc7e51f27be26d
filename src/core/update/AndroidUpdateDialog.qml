import QtQuick
import QtQuick.Layouts
import Ostrel.Core

DialogFrame {
    id: root

    required property AndroidUpdateController controller
    readonly property androidUpdateContent shown: root.controller.content

    title: root.shown.title
    actions: [
        TextButton {
            visible: text !== ""
            text: root.shown.dismissLabel
            onClicked: root.controller.dismiss()
        },
        TextButton {
            visible: root.shown.offersDownloadPage
            text: UpdateStrings.openDownloadPage
            onClicked: root.controller.openDownloadPage()
        },
        TextButton {
            visible: text !== "" && root.shown.prefersDownloadPage
            text: root.shown.proceedLabel
            onClicked: root.controller.proceed()
        },
        FilledButton {
            visible: text !== ""
            text: root.shown.prefersDownloadPage ? UpdateStrings.openDownloadPage : root.shown.proceedLabel
            onClicked: root.shown.prefersDownloadPage ? root.controller.openDownloadPage() : root.controller.proceed()
        }
    ]

    Keys.onEscapePressed: root.controller.dismiss()

    InlineSpinner {
        Layout.alignment: Qt.AlignHCenter
        visible: root.shown.text === ""
    }
    OstrelText {
        Layout.fillWidth: true
        text: root.shown.text
        textStyle: Theme.bodyMedium
    }
    OstrelProgressBar {
        visible: root.shown.working
        indeterminate: root.shown.progress < 0
        value: root.shown.progress
    }
    OstrelText {
        Layout.fillWidth: true
        visible: text !== ""
        text: root.shown.note
        textStyle: Theme.bodySmall
    }
    OstrelText {
        Layout.fillWidth: true
        visible: text !== ""
        text: root.shown.warning
        textStyle: Theme.bodyMedium
        color: Theme.danger
    }
}
