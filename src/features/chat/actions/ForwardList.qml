pragma ComponentBehavior: Bound
import QtQuick
import Ostrel.Core
import Ostrel.Chat.Actions

// The joined rooms, to choose one from.
FocusScope {
    id: root

    required property ForwardSheetController controller

    // The same whatever is found, so that the field stands still while one types.
    implicitHeight: 440

    OstrelTextField {
        id: search
        x: 20
        width: root.width - 40
        focus: true
        placeholderText: ActionStrings.searchChats
        prefixIcon: "search"
        onTextChanged: root.controller.search(search.text)
    }
    OstrelListView {
        id: list
        anchors.fill: parent
        anchors.topMargin: search.height + 12
        anchors.leftMargin: 12
        anchors.rightMargin: 12
        model: root.controller.rooms

        delegate: ListTile {
            id: tile

            required property forwardTarget row

            width: list.width
            text: tile.row.name
            singleLine: true
            leading: OstrelAvatar {
                size: 40
                displayName: tile.row.name
                seed: tile.row.roomId
                source: tile.row.avatar
            }
            onClicked: root.controller.choose(tile.row.roomId)
        }
    }
    EmptyState {
        anchors.fill: list
        visible: list.count === 0
        iconName: "search_off"
        title: ActionStrings.noChatsMatch
    }
}
