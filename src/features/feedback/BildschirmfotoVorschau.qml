import QtQuick
import QtQuick.Layouts
import Ostrel.Core
import Ostrel.Feedback

// The screenshot's switch and preview, or a line saying that there is none.
Item {
    id: root

    required property FeedbackSheetController controller

    implicitHeight: root.controller.hatFoto ? card.implicitHeight : missing.implicitHeight

    OstrelText {
        id: missing
        width: root.width
        visible: !root.controller.hatFoto
        text: FeedbackStrings.noScreenshot
        textStyle: Theme.bodySmall
        color: Theme.textSecondary
    }
    Card {
        id: card
        width: root.width
        visible: root.controller.hatFoto
        padding: 8
        spacing: 8

        SwitchRow {
            Layout.fillWidth: true
            text: FeedbackStrings.includeScreenshot
            subtitle: FeedbackStrings.includeScreenshotHint
            enabled: !root.controller.beschaeftigt
            isOn: root.controller.mitFoto
            onSwitched: on => root.controller.mitFoto = on
        }
        PictureView {
            readonly property real shownHeight: Math.min(180, (card.width - 16) / root.controller.fotoSeitenverhaeltnis)

            Layout.alignment: Qt.AlignHCenter
            Layout.preferredHeight: shownHeight
            Layout.preferredWidth: shownHeight * root.controller.fotoSeitenverhaeltnis
            picture: root.controller.foto
            radius: 10
            opacity: root.controller.mitFoto ? 1 : 0.3

            Behavior on opacity {
                NumberAnimation {
                    duration: 120
                }
            }
        }
    }
}
