import QtQuick
import Ostrel.Core
import Ostrel.Chat.Media

// A sound file, with a button that plays it.
Rectangle {
    id: root

    property alias view: controller.view

    implicitWidth: 260
    implicitHeight: Math.max(52, title.height + time.height + 12)
    radius: 18
    color: Qt.alpha(Theme.surface2, 0.6)
    // A row that is out of use, covered or locked has no button to stop it with.
    onVisibleChanged: if (!root.visible) controller.pause()

    AudioController {
        id: controller
    }
    IconButton {
        x: 8
        anchors.verticalCenter: parent.verticalCenter
        implicitWidth: 36
        color: Theme.accent
        focusColor: Theme.text
        iconName: controller.loading ? "" : controller.playing ? "pause" : "play_arrow"
        iconSize: 20
        iconColor: Theme.accentText
        text: controller.playing ? AttachmentStrings.pause : AttachmentStrings.play
        onClicked: controller.toggle()

        InlineSpinner {
            anchors.centerIn: parent
            visible: controller.loading
            color: Theme.accentText
        }
    }
    Column {
        x: 52
        width: root.width - 64
        anchors.verticalCenter: parent.verticalCenter

        OstrelText {
            id: title
            width: parent.width
            text: controller.title
            singleLine: true
            textStyle: Theme.labelMedium
            color: Theme.text
        }
        OstrelText {
            id: time
            visible: controller.timeText !== ""
            text: controller.timeText
            singleLine: true
            color: Theme.textSecondary
            font.pixelSize: 11 * Theme.fontScale
        }
    }
}
