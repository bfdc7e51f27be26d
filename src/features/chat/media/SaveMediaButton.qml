import QtQuick
import Ostrel.Core
import Ostrel.Chat.Media

IconButton {
    id: root

    required property SaveController saver

    enabled: !root.saver.saving
    iconName: root.saver.saving ? "" : "download"
    iconColor: "white"
    inkColor: "white"
    text: CommonStrings.save
    onClicked: root.saver.save()

    InlineSpinner {
        anchors.centerIn: parent
        visible: root.saver.saving
        value: root.saver.progress
        color: "white"
    }
}
