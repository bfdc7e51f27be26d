import QtQuick
import Ostrel.Core

// A number that rolls upwards when it changes. `text` is how the `value` is shown.
Item {
    id: root

    property int value
    property string text: root.value
    property alias color: current.color
    property alias font: current.font
    // Off while a reused row takes on another item's number.
    property bool animated: true
    property real progress: 1

    implicitWidth: Math.ceil(current.implicitWidth)
    implicitHeight: current.implicitHeight
    clip: roll.running

    onTextChanged: {
        if (root.animated && root.visible && !Theme.reduceMotion && current.text !== "") {
            previous.text = current.text;
            roll.restart();
        }
        current.text = root.text;
    }
    Component.onCompleted: current.text = root.text

    NumberAnimation {
        id: roll
        target: root
        property: "progress"
        from: 0
        to: 1
        duration: 200
    }
    EmojiText {
        id: previous

        readonly property real gone: 1 - Math.pow(1 - root.progress, 2)

        anchors.horizontalCenter: parent.horizontalCenter
        y: -0.6 * root.height * previous.gone
        visible: roll.running
        opacity: 1 - previous.gone
        color: current.color
        font: current.font
        Accessible.ignored: true
    }
    EmojiText {
        id: current

        readonly property real missing: Math.pow(1 - root.progress, 3)

        anchors.horizontalCenter: parent.horizontalCenter
        y: 0.6 * root.height * current.missing
        opacity: 1 - current.missing
        color: Theme.text
        font.family: Theme.fontFamily
        font.pixelSize: Theme.labelMedium.pixelSize
    }
}
