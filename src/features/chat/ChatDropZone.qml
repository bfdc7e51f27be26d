import QtQuick
import Ostrel.Core
import Ostrel.Chat
import Ostrel.Chat.Composer

// Takes what is dropped on the area that it covers, and shows a hint while something is dragged over it.
DropArea {
    id: root

    required property ChatScreenController controller

    // Accepting the proposed action could be a move, after which a file manager deletes the file.
    onEntered: drag => drag.accept(Qt.CopyAction)
    onDropped: drop => {
        root.controller.sendDroppedFiles(drop.urls);
        drop.accept(Qt.CopyAction);
    }

    Rectangle {
        anchors.fill: parent
        visible: root.containsDrag
        color: Qt.alpha(Theme.accent, 0.08)
        border.width: 3
        border.color: Theme.accent

        Rectangle {
            anchors.centerIn: parent
            width: hint.width + 40
            height: hint.height + 24
            radius: 24
            color: Theme.surface2
            border.color: Theme.accent

            OstrelText {
                id: hint
                anchors.centerIn: parent
                width: Math.min(Math.ceil(hint.implicitWidth), root.width - 72)
                text: AttachStrings.dropHere
                horizontalAlignment: Text.AlignHCenter
                font.weight: Font.DemiBold
            }
        }
    }
}
