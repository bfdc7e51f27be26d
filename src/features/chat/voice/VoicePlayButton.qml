import QtQuick
import Ostrel.Core
import Ostrel.Chat.Voice

// The round button of a voice message.
Tappable {
    id: root

    property bool playing: false
    property bool busy: false
    readonly property string symbolName: root.busy ? "" : root.playing ? "pause" : "play_arrow"

    implicitWidth: 38
    implicitHeight: 38
    radius: 19
    color: Theme.accent
    focusColor: Theme.text
    text: root.playing ? VoiceStrings.pause : VoiceStrings.play
    onSymbolNameChanged: entrance.restart()

    contentItem: Icon {
        id: symbol
        name: root.symbolName
        color: Theme.accentText
        scale: symbol.opacity
        rotation: -90 * (1 - symbol.opacity)

        InlineSpinner {
            anchors.centerIn: parent
            visible: root.busy
            color: Theme.accentText
        }
    }

    NumberAnimation {
        id: entrance
        target: symbol
        property: "opacity"
        from: 0
        to: 1
        duration: 200 * Theme.motion
        easing.type: Easing.OutCubic
    }
}
