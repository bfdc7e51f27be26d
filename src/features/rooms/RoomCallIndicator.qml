import QtQuick
import Ostrel.Core
import Ostrel.Rooms

// Marks a voice channel, or else a room with a call in progress.
Icon {
    id: root

    property bool voiceChannel: false

    name: root.voiceChannel ? "volume_up" : "call"
    size: 14
    color: root.voiceChannel ? Theme.textMuted : Theme.success
    Accessible.name: tip.text

    HoverHandler {
        id: hover
    }
    OstrelToolTip {
        id: tip
        visible: hover.hovered
        text: root.voiceChannel ? RoomsStrings.voiceChannel : RoomsStrings.callInProgress
    }
}
