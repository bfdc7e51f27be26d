import QtQuick
import QtQuick.Layouts
import Ostrel.Core
import Ostrel.RoomDetails
import Ostrel.People

// The top of the member sheet: the person, their id and their role.
ColumnLayout {
    id: root

    required property MemberSheetHeader controller

    spacing: 8

    Tappable {
        Layout.alignment: Qt.AlignHCenter
        Layout.topMargin: 8
        text: PeopleStrings.profilePicture
        radius: 38
        padding: 0
        background: null
        onClicked: root.controller.openAvatar()

        contentItem: OstrelAvatar {
            size: 76
            displayName: root.controller.name
            seed: root.controller.userId
            source: root.controller.avatarUrl
        }
    }
    OstrelText {
        Layout.fillWidth: true
        Layout.leftMargin: 20
        Layout.rightMargin: 20
        horizontalAlignment: Text.AlignHCenter
        text: root.controller.name
        textStyle: Theme.titleLarge
        wrapMode: Text.Wrap
    }
    Tappable {
        Layout.alignment: Qt.AlignHCenter
        Layout.maximumWidth: root.width - 40
        text: RoomDetailsStrings.copyAddress(root.controller.userId)
        background: null
        onClicked: root.controller.copyUserId()

        contentItem: RowLayout {
            spacing: 6

            OstrelText {
                Layout.fillWidth: true
                text: root.controller.userId
                textStyle: Theme.bodyMedium
                color: Theme.textMuted
                singleLine: true
                elide: Text.ElideRight
                Accessible.ignored: true
            }
            Icon {
                name: "content_copy"
                size: 14
                color: Theme.textMuted
            }
        }
    }
    Flow {
        Layout.alignment: Qt.AlignHCenter
        spacing: 8

        InfoChip {
            visible: root.controller.role !== ""
            text: root.controller.role
            tone: Theme.accent
        }
        InfoChip {
            visible: root.controller.invited
            text: RoomDetailsStrings.invited
            tone: "#FBBF24"
        }
        InfoChip {
            visible: root.controller.ignored
            text: PeopleStrings.ignored
            tone: "#F87171"
        }
    }
}
