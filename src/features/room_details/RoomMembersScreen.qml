pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Layouts
import Ostrel.Core
import Ostrel.RoomDetails
import Ostrel.People

PageScaffold {
    id: root

    required property RoomMembersController controller

    title: RoomDetailsStrings.people
    actions: IconButton {
        visible: root.controller.found && root.controller.joined
        iconName: "person_add"
        iconColor: root.controller.mayInvite ? Theme.textSecondary : Theme.textMuted
        text: RoomDetailsStrings.invite
        onClicked: root.controller.invite()
    }

    EmptyState {
        anchors.fill: parent
        visible: !root.controller.found
        iconName: "help_outline"
        title: RoomDetailsStrings.roomNotFound
    }
    ColumnLayout {
        anchors.fill: parent
        anchors.topMargin: 4
        visible: root.controller.found
        spacing: 8

        OstrelTextField {
            Layout.fillWidth: true
            Layout.maximumWidth: 720
            Layout.alignment: Qt.AlignHCenter
            Layout.leftMargin: 16
            Layout.rightMargin: 16
            prefixIcon: "search"
            placeholderText: RoomDetailsStrings.searchMembers
            inputMethodHints: Qt.ImhNoPredictiveText
            Accessible.name: RoomDetailsStrings.searchMembers
            onTextEdited: root.controller.query = text
        }
        Item {
            Layout.fillWidth: true
            Layout.fillHeight: true

            InlineSpinner {
                anchors.centerIn: parent
                visible: root.controller.loading
            }
            EmptyState {
                anchors.fill: parent
                visible: root.controller.noneMatch
                iconName: "search_off"
                title: RoomDetailsStrings.noMembersMatch
            }
            OstrelListView {
                id: list
                Accessible.name: RoomDetailsStrings.members
                anchors.fill: parent
                anchors.leftMargin: Math.max(8, (parent.width - 720) / 2)
                anchors.rightMargin: anchors.leftMargin
                model: root.controller.rows
                bottomMargin: 64

                delegate: Item {
                    id: line
                    required property memberRow row
                    width: ListView.view.width
                    implicitHeight: line.row.isHeading ? heading.implicitHeight : tile.implicitHeight

                    SectionHeader {
                        id: heading
                        width: parent.width
                        visible: line.row.isHeading
                        leftPadding: 12
                        topPadding: 16
                        text: line.row.title
                    }
                    MemberTile {
                        id: tile
                        width: parent.width
                        visible: !line.row.isHeading
                        title: line.row.title
                        subtitle: line.row.subtitle
                        userId: line.row.id
                        avatarUrl: line.row.avatarUrl
                        badge: line.row.badge
                        invited: line.row.invited
                        onClicked: root.controller.openMember(line.row.id)
                    }
                }
            }
            Fab {
                anchors.right: parent.right
                anchors.bottom: parent.bottom
                anchors.margins: 16
                visible: root.controller.mayInvite
                iconName: "person_add"
                text: RoomDetailsStrings.invitePeople
                onClicked: root.controller.invite()
            }
        }
    }
}
