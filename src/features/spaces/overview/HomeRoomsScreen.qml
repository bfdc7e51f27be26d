pragma ComponentBehavior: Bound
import QtQuick
import Ostrel.Core
import Ostrel.Rooms
import Ostrel.Spaces

// The chats that no space lists, as the chat list shows them.
PageScaffold {
    id: root

    required property HomeRoomsController controller

    title: SpacesStrings.home
    showBack: true

    EmptyState {
        anchors.centerIn: parent
        visible: list.count === 0
        iconName: "chat_outlined"
        title: SpacesStrings.noChatsHere
        message: SpacesStrings.everyChatInASpace
    }
    OstrelListView {
        id: list
        anchors.fill: parent
        model: root.controller.rooms

        delegate: RoomTile {
            id: tile

            // Its `row` is the model's role of that name.
            x: 8
            width: ListView.view.width - 16
            compact: false
            unreadAsDot: false
            voiceMembers: tile.row.voiceChannel ? root.controller.voiceMembers(tile.roomId) : undefined
            onClicked: root.controller.open(tile.roomId)
            onPressAndHold: root.controller.showSheet(tile.roomId)
            onSecondaryClicked: root.controller.showMenu(tile.roomId, tile.secondaryPosition)
        }
    }
}
