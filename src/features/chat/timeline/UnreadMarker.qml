import QtQuick
import Ostrel.Core
import Ostrel.Chat.Base

// The line between what has been read and what has not.
Item {
    id: root

    implicitHeight: label.height + 16

    Divider {
        anchors.left: parent.left
        anchors.leftMargin: 16
        anchors.right: label.left
        anchors.verticalCenter: parent.verticalCenter
        color: Qt.alpha(Theme.accent, 0.5)
    }
    OstrelText {
        id: label
        anchors.centerIn: parent
        leftPadding: 8
        rightPadding: 8
        text: ChatStrings.newMessages
        singleLine: true
        textStyle: Theme.labelSmall
        font.weight: Font.DemiBold
        color: Theme.accent
    }
    Divider {
        anchors.left: label.right
        anchors.right: parent.right
        anchors.rightMargin: 16
        anchors.verticalCenter: parent.verticalCenter
        color: Qt.alpha(Theme.accent, 0.5)
    }
}
