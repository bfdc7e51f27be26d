pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Layouts
import Ostrel.Core
import Ostrel.Rooms

// The own avatar, and then the title with the search buttons or the list's own search field.
Item {
    id: root

    required property HomeController controller
    readonly property RoomListController list: root.controller.list

    // The user wants to go on from the search field to its matches.
    signal listRequested

    implicitHeight: 60

    RowLayout {
        anchors.fill: parent
        anchors.leftMargin: 13
        anchors.rightMargin: 8
        spacing: 0

        PressableScale {
            id: account
            Layout.rightMargin: 12
            padding: 3
            radius: 20
            text: RoomsStrings.accountsAndSettings
            onClicked: root.controller.showAccounts()

            contentItem: OstrelAvatar {
                size: 34
                displayName: root.controller.ownName
                seed: root.controller.ownUserId
                source: root.controller.ownAvatar
            }

            OstrelToolTip {
                visible: account.hovered && !account.down
                text: account.text
            }
        }
        OstrelLoader {
            Layout.fillWidth: true
            sourceComponent: root.list.searchOpen ? searching : browsing
        }
    }

    Component {
        id: browsing

        RowLayout {
            spacing: 0

            OstrelText {
                Layout.fillWidth: true
                text: RoomsStrings.chats
                textStyle: Theme.titleLarge
                singleLine: true
                Accessible.role: Accessible.Heading
            }
            IconButton {
                iconName: "search"
                iconColor: Theme.text
                text: CommonStrings.search
                onClicked: root.list.searchOpen = true
            }
            IconButton {
                visible: root.controller.canSearchEverything
                iconName: "manage_search"
                iconColor: Theme.text
                text: RoomsStrings.searchEverything
                onClicked: root.controller.searchEverything()
            }
            IconButton {
                visible: root.controller.canReportProblem
                iconName: "bug_report_outlined"
                iconColor: Theme.text
                text: RoomsStrings.reportAProblem
                onClicked: root.controller.reportProblem()
            }
            IconButton {
                visible: Router.wide
                iconName: "menu_open"
                iconColor: Theme.text
                text: RoomsStrings.hideChatList
                onClicked: Sidebar.toggle()
            }
        }
    }
    Component {
        id: searching

        RowLayout {
            spacing: 4

            OstrelTextField {
                id: field
                boxHeight: 42
                prefixIcon: "search"
                placeholderText: RoomsStrings.searchChats
                onTextChanged: root.list.searchText = field.text
                onAccepted: root.listRequested()
                Keys.onDownPressed: root.listRequested()
                Keys.onEscapePressed: root.list.searchOpen = false
                Component.onCompleted: field.forceActiveFocus()
            }
            IconButton {
                iconName: "close"
                iconColor: Theme.text
                text: RoomsStrings.closeSearch
                onClicked: root.list.searchOpen = false
            }
        }
    }
}
