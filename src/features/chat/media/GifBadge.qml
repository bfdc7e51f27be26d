import QtQuick
import Ostrel.Core
import Ostrel.Chat.Media

// Marks the top left corner of a picture that moves.
Rectangle {
    x: 8
    y: 8
    width: Math.ceil(label.width) + 12
    height: label.height + 2
    radius: 12
    color: Qt.alpha(Theme.background, 0.7)

    OstrelText {
        id: label
        anchors.centerIn: parent
        text: AttachmentStrings.gif
        textStyle: Theme.labelSmall
        font.weight: Font.Bold
        color: Theme.text
        Accessible.ignored: true
    }
}
