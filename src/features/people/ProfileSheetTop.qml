import QtQuick
import QtQuick.Layouts
import Ostrel.Core
import Ostrel.People

// The top of the profile sheet: the person, their id, what they share with the own user, and the encryption
// of a new direct chat.
ColumnLayout {
    id: root

    required property ProfileSheetHeader controller

    spacing: 8

    Tappable {
        Layout.alignment: Qt.AlignHCenter
        Layout.topMargin: 8
        enabled: root.controller.avatarOpens
        text: PeopleStrings.profilePicture
        radius: 38
        padding: 0
        background: null

        contentItem: OstrelAvatar {
            size: 76
            displayName: root.controller.name
            seed: root.controller.userId
            source: root.controller.avatarUrl
        }
        onClicked: root.controller.openAvatar()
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
        text: PeopleStrings.copyUserId(root.controller.userId)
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
            visible: root.controller.sharedRoomsText !== ""
            text: root.controller.sharedRoomsText
            iconName: "forum"
        }
        InfoChip {
            visible: root.controller.ignored
            text: PeopleStrings.ignored
            tone: "#F87171"
        }
    }
    SwitchRow {
        Layout.fillWidth: true
        // Its lock in a circle and its text line up with those of the action rows below.
        Layout.leftMargin: 16
        Layout.rightMargin: 16
        visible: root.controller.offersEncryption
        leading: IconCircle {
            Layout.rightMargin: 4
            name: "lock"
        }
        text: PeopleStrings.encrypt
        subtitle: PeopleStrings.encryptHint
        isOn: root.controller.encrypt
        onSwitched: on => root.controller.encrypt = on
    }
}
