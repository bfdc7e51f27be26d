import QtQuick
import Ostrel.Core
import Ostrel.Call.Ui

// A voice channel's options, on its call screen: whether joining it starts with the microphone off.
IconButton {
    id: root

    property bool autoMuted: false

    signal toggleAutoMute

    iconName: "more_vert"
    text: CallStrings.channelOptions
    onClicked: menu.open()

    OstrelMenu {
        id: menu

        OstrelMenuItem {
            text: CallStrings.muteOnJoin
            selected: root.autoMuted
            onTriggered: root.toggleAutoMute()
        }
    }
}
