import QtQuick
import QtQuick.Layouts
import Ostrel.Core
import Ostrel.Chat.Composer

// A picture that is about to be sent, and the field for its caption.
DialogFrame {
    id: root

    required property ImageSendController controller
    readonly property bool broken: root.controller.aspectRatio === 0 || preview.broken

    implicitWidth: 420 + 48
    spacing: 16
    actions: [
        TextButton {
            text: CommonStrings.cancel
            onClicked: root.controller.close()
        },
        FilledButton {
            text: ComposerStrings.send
            onClicked: root.controller.send(caption.text)
        }
    ]

    Item {
        Layout.fillWidth: true
        implicitHeight: root.broken ? 120 : preview.height
        Accessible.role: Accessible.Graphic
        Accessible.name: root.controller.name

        PictureView {
            id: preview
            anchors.horizontalCenter: parent.horizontalCenter
            width: Math.min(root.width - 48, 320 * root.controller.aspectRatio)
            height: preview.width / (root.controller.aspectRatio || 1)
            radius: 12
            picture: root.controller.picture
        }
        Icon {
            anchors.centerIn: parent
            visible: root.broken
            name: "broken_image"
            size: 40
            color: Theme.textMuted
        }
    }
    OstrelTextField {
        id: caption
        focus: true
        placeholderText: AttachStrings.addCaption
        onAccepted: root.controller.send(caption.text)
    }
}
