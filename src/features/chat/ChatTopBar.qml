pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Layouts
import Ostrel.Core
import Ostrel.Chat
import Ostrel.Chat.Base

// The room's title or the search field, and the room's actions: in a row, or in a menu if the window is narrow.
TopBar {
    id: root

    required property ChatScreenController controller
    readonly property bool searching: root.controller.hasRoom && root.controller.searchOpen
    readonly property bool showsActions: root.controller.hasRoom && !root.searching

    showBack: !Router.wide
    titleContent: OstrelLoader {
        Layout.fillWidth: true
        sourceComponent: !root.controller.hasRoom ? unknownRoom : root.searching ? searchField : roomTitle
    }
    actions: [
        ViewHost {
            visible: root.showsActions
            view: root.controller.callActions
        },
        IconButton {
            visible: root.searching || (root.showsActions && Router.wide)
            iconName: root.searching ? "close" : "search"
            text: root.searching ? ChatStrings.closeSearch : ChatStrings.searchInRoom
            onClicked: root.controller.toggleSearch()
        },
        OstrelLoader {
            active: root.showsActions
            visible: root.showsActions
            sourceComponent: Router.wide ? buttons : overflow
        }
    ]

    Component {
        id: unknownRoom

        OstrelText {
            text: ChatStrings.chat
            textStyle: Theme.titleLarge
        }
    }
    Component {
        id: roomTitle

        RoomTitle {
            controller: root.controller
        }
    }
    Component {
        id: searchField

        OstrelTextField {
            id: field
            boxHeight: 42
            prefixIcon: "search"
            placeholderText: ChatStrings.searchAllMessages
            onTextChanged: root.controller.search(field.text)
            Keys.onEscapePressed: root.controller.toggleSearch()
            Component.onCompleted: Qt.callLater(field.forceActiveFocus) // qmllint disable
        }
    }
    Component {
        id: buttons

        Row {
            IconButton {
                visible: root.controller.hasMedia
                iconName: "perm_media_outlined"
                text: ChatStrings.mediaFilesAndLinks
                onClicked: root.controller.openMedia()
            }
            IconButton {
                visible: root.controller.hasDetails
                iconName: "info_outlined"
                text: ChatStrings.roomDetails
                onClicked: root.controller.openDetails()
            }
            IconButton {
                visible: root.controller.canReport
                iconName: "bug_report_outlined"
                text: ChatStrings.reportAProblem
                onClicked: root.controller.reportProblem()
            }
        }
    }
    Component {
        id: overflow

        IconButton {
            iconName: "more_vert"
            text: ChatStrings.moreActions
            onClicked: menu.open()

            OstrelMenu {
                id: menu

                OstrelMenuItem {
                    iconSize: 18
                    iconName: "search"
                    text: ChatStrings.searchInRoom
                    onTriggered: root.controller.toggleSearch()
                }
                OstrelMenuItem {
                    iconSize: 18
                    shown: root.controller.hasDetails
                    iconName: "info_outlined"
                    text: ChatStrings.roomDetails
                    onTriggered: root.controller.openDetails()
                }
                OstrelMenuItem {
                    iconSize: 18
                    shown: root.controller.hasMedia
                    iconName: "perm_media_outlined"
                    text: ChatStrings.mediaFilesAndLinks
                    onTriggered: root.controller.openMedia()
                }
                OstrelMenuItem {
                    iconSize: 18
                    shown: root.controller.canReport
                    iconName: "bug_report_outlined"
                    text: ChatStrings.reportAProblem
                    onTriggered: root.controller.reportProblemAfterMenu()
                }
            }
        }
    }
}
