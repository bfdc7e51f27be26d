import QtQuick
import QtQuick.Layouts
import Ostrel.Core
import Ostrel.Connect

// The networks that can be brought into Ostrel, and how their chats arrive.
SettingsPageScaffold {
    id: root

    required property BridgeTilesController controller

    title: ConnectStrings.title

    BridgeNetworkTiles {
        Layout.topMargin: 8
        controller: root.controller
    }
    SettingsNote {
        iconName: "info_outlined"
        text: ConnectStrings.howBridgesWork
    }
    BridgeAutoAcceptTile {
        Layout.topMargin: 16
    }
}
