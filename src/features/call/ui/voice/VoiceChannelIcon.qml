import QtQuick
import Ostrel.Core
import Ostrel.Call.Ui

// The mark of a voice channel: a speaker, in the muted text colour unless its user gives one.
Icon {
    id: root

    name: "volume_up"
    color: Theme.textMuted

    Accessible.role: Accessible.StaticText
    Accessible.name: CallStrings.voiceChannel

    HoverHandler {
        id: hover
    }
    OstrelToolTip {
        visible: hover.hovered
        text: CallStrings.voiceChannel
    }
}
