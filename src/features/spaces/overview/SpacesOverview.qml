pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Layouts
import Ostrel.Core
import Ostrel.Spaces

// The spaces at the top, and the chats that belong to none, in the chat list's place.
Item {
    id: root

    required property SpacesOverviewController controller

    RowLayout {
        id: header
        width: root.width
        height: 52

        OstrelText {
            Layout.fillWidth: true
            Layout.leftMargin: 16
            text: SpacesStrings.spaces
            textStyle: Theme.titleLarge
            singleLine: true
        }
        IconButton {
            iconName: "tag"
            text: SpacesStrings.joinByAddress
            onClicked: root.controller.joinByAddress()
        }
        IconButton {
            Layout.rightMargin: 8
            iconName: "add"
            text: SpacesStrings.newSpace
            onClicked: root.controller.newSpace()
        }
    }
    ScrollColumn {
        anchors.fill: parent
        anchors.topMargin: header.height
        bottomPadding: 96

        SpaceEntryTile {
            Layout.fillWidth: true
            iconName: "home"
            title: SpacesStrings.home
            subtitle: root.controller.homeSubtitle
            onClicked: root.controller.openHome()
        }
        Repeater {
            model: root.controller.spaces

            ColumnLayout {
                id: entry

                required property spaceRow modelData

                Layout.fillWidth: true
                spacing: 0

                SpaceEntryTile {
                    Layout.fillWidth: true
                    iconName: "workspaces"
                    title: entry.modelData.title
                    subtitle: entry.modelData.subtitle
                    onClicked: root.controller.open(entry.modelData.id)
                    onPressAndHold: root.controller.showActions(entry.modelData.id)
                    onSecondaryClicked: root.controller.showActions(entry.modelData.id)
                }
                ViewHost {
                    Layout.fillWidth: true
                    Layout.leftMargin: 72
                    view: root.controller.occupiedVoiceChannels(entry.modelData.id)
                }
            }
        }
    }
}
