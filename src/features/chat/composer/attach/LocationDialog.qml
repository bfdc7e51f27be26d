import QtQuick
import Ostrel.Core
import Ostrel.Chat.Composer

DialogFrame {
    id: root

    required property LocationDialogController controller

    title: AttachStrings.shareLocation
    actions: [
        TextButton {
            text: CommonStrings.cancel
            onClicked: root.controller.close()
        },
        TextButton {
            id: share
            text: AttachStrings.share
            onClicked: root.controller.share(latitude.text, longitude.text)
        }
    ]

    OstrelTextField {
        id: latitude
        focus: true
        label: AttachStrings.latitude
        inputMethodHints: Qt.ImhFormattedNumbersOnly
        onAccepted: longitude.forceActiveFocus()
    }
    OstrelTextField {
        id: longitude
        label: AttachStrings.longitude
        inputMethodHints: Qt.ImhFormattedNumbersOnly
        onAccepted: share.activate()
    }
}
