import QtQuick
import Ostrel.Core
import Ostrel.Chat.Media

// The name and size of a file, with a button that saves it.
Item {
    id: root

    property alias view: controller.view
    required property int maxWidth

    implicitWidth: save.x + save.width
    implicitHeight: Math.max(40, texts.height)

    FileCardController {
        id: controller
    }
    Rectangle {
        anchors.verticalCenter: parent.verticalCenter
        width: 40
        height: 40
        radius: 12
        color: Qt.alpha(Theme.accent, 0.16)

        Icon {
            anchors.centerIn: parent
            visible: !controller.saver.saving
            name: "insert_drive_file"
            size: 20
            color: Theme.accent
        }
        InlineSpinner {
            anchors.centerIn: parent
            visible: controller.saver.saving
            size: 20
            value: controller.saver.progress
        }
    }
    Item {
        id: texts
        x: 52
        anchors.verticalCenter: parent.verticalCenter
        width: Math.min(Math.min(280, root.maxWidth) - 92, Math.ceil(Math.max(title.implicitWidth, size.width)))
        height: title.height + (controller.sizeText ? size.height : 0)

        OstrelText {
            id: title
            width: texts.width
            text: controller.title
            maximumLineCount: 2
        }
        OstrelText {
            id: size
            y: title.height
            text: controller.sizeText
            textStyle: Theme.bodySmall
            color: root.view.isOwn ? Theme.onOwnBubble(Theme.textMuted) : Theme.textMuted
        }
    }
    IconButton {
        id: save
        x: texts.x + texts.width + 8
        anchors.verticalCenter: parent.verticalCenter
        compact: true
        enabled: !controller.saver.saving
        iconName: "download"
        iconSize: 20
        text: AttachmentStrings.saveFile
        onClicked: controller.saver.save()
    }
}
