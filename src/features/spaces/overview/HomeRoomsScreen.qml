pragma ComponentBehavior: Bound
import QtQuick
import Ostrel.Core
import Ostrel.Spaces

// The chats that no space lists.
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

        delegate: ListTile {
            id: room

            required property spaceRow modelData

            width: ListView.view.width
            text: room.modelData.title
            iconName: "chat_outlined"
            onClicked: root.controller.open(room.modelData.id)
        }
    }
}
