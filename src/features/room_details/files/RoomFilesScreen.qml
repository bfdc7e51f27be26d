pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Layouts
import Ostrel.Core
import Ostrel.RoomDetails

// A room's photos and videos, files and links through its whole history, in three tabs by month, with how far
// the search through the history has come.
PageScaffold {
    id: root

    required property RoomFilesScreenController controller
    property int current: 0
    readonly property list<string> tabNames: [root.controller.mediaTab, root.controller.filesTab, root.controller.linksTab]
    // The lists of files and links keep to a readable width.
    readonly property real listMargin: Math.max(0, (root.width - 760) / 2)

    titleContent: ColumnLayout {
        spacing: 0

        OstrelText {
            Layout.fillWidth: true
            text: RoomDetailsStrings.mediaFilesLinks
            singleLine: true
            textStyle: Theme.titleLarge
            Accessible.role: Accessible.Heading
        }
        OstrelText {
            Layout.fillWidth: true
            visible: root.controller.roomName !== ""
            text: root.controller.roomName
            singleLine: true
            elide: Text.ElideRight
            textStyle: Theme.bodySmall
            color: Theme.textSecondary
        }
    }

    Row {
        id: tabBar
        width: root.width
        height: 46

        Repeater {
            model: 3

            Tappable {
                id: tab

                required property int index

                width: tabBar.width / 3
                height: tabBar.height
                text: root.tabNames[tab.index]
                Accessible.role: Accessible.PageTab
                Accessible.selected: tab.index === root.current
                onClicked: root.current = tab.index

                contentItem: OstrelText {
                    text: tab.text
                    singleLine: true
                    elide: Text.ElideRight
                    textStyle: Theme.titleSmall
                    color: tab.index === root.current ? Theme.accent : Theme.textMuted
                    horizontalAlignment: Text.AlignHCenter
                    verticalAlignment: Text.AlignVCenter
                    Accessible.ignored: true
                }
            }
        }
    }
    Divider {
        anchors.bottom: tabBar.bottom
        width: root.width
    }
    Rectangle {
        anchors.bottom: tabBar.bottom
        x: root.current * root.width / 3
        width: root.width / 3
        height: 2
        color: Theme.accent
    }

    // How far the search has come, or that a page failed.
    Item {
        id: strip
        anchors.top: tabBar.bottom
        width: root.width
        height: root.controller.failed ? banner.implicitHeight + 8 : root.controller.searching ? 36 : 0

        ErrorBanner {
            id: banner
            y: 8
            width: strip.width
            visible: root.controller.failed
            message: RoomFilesStrings.historyFailed
            retryable: true
            onRetried: root.controller.retry()
        }
        RowLayout {
            x: 16
            width: strip.width - 32
            anchors.verticalCenter: parent.verticalCenter
            visible: root.controller.searching
            spacing: 8

            InlineSpinner {
                size: 14
                strokeWidth: 2
            }
            OstrelText {
                Layout.fillWidth: true
                text: root.controller.progressText
                singleLine: true
                elide: Text.ElideRight
                textStyle: Theme.bodySmall
                color: Theme.textSecondary
            }
        }
    }

    Item {
        anchors.top: strip.bottom
        anchors.bottom: parent.bottom
        width: root.width

        // Photos and videos.
        Item {
            width: parent.width
            // A hidden tab keeps its place in its list, but makes no rows while hidden.
            height: root.current === 0 ? parent.height : 0
            visible: root.current === 0

            RoomFilesEmptyTab {
                visible: mediaList.count === 0
                searching: root.controller.searching
                iconName: "photo_library"
                title: RoomFilesStrings.noMedia
            }
            OstrelListView {
                id: mediaList

                readonly property real tileSize: Math.floor((mediaList.width - 32 - (root.controller.mediaColumns - 1) * 4) / root.controller.mediaColumns)

                anchors.fill: parent
                visible: mediaList.count > 0
                model: root.controller.mediaRows
                onWidthChanged: root.controller.mediaColumns = Math.max(1, Math.ceil((mediaList.width - 28) / 132))
                Component.onCompleted: root.controller.mediaColumns = Math.max(1, Math.ceil((mediaList.width - 28) / 132))
                bottomMargin: 32

                delegate: Item {
                    id: mediaLine

                    required property mediaRow row

                    width: ListView.view.width
                    implicitHeight: mediaLine.row.isHeader ? mediaHeader.implicitHeight : mediaList.tileSize + 4

                    RoomFilesMonthHeader {
                        id: mediaHeader
                        width: parent.width
                        visible: mediaLine.row.isHeader
                        text: mediaLine.row.title
                    }
                    Row {
                        x: 16
                        visible: !mediaLine.row.isHeader
                        spacing: 4

                        Repeater {
                            model: mediaLine.row.tiles

                            EventThumbnailTile {
                                required property string modelData

                                width: mediaList.tileSize
                                height: mediaList.tileSize
                                controller: root.controller.tile(modelData)
                                onActionsRequested: root.controller.showMediaActions(modelData)
                            }
                        }
                    }
                }
            }
        }

        // Files, with a filter by kind.
        Item {
            width: parent.width
            height: root.current === 1 ? parent.height : 0
            visible: root.current === 1

            RoomFilesEmptyTab {
                visible: fileList.count === 0
                searching: root.controller.searching
                iconName: "folder_open"
                title: RoomFilesStrings.noFiles
            }
            OstrelListView {
                id: fileList
                anchors.fill: parent
                anchors.leftMargin: root.listMargin
                anchors.rightMargin: root.listMargin
                visible: fileList.count > 0
                model: root.controller.fileRows
                bottomMargin: 32

                delegate: RoomFilesLine {
                    chips: root.controller.chips
                    onOpened: id => root.controller.openFile(id)
                    onCategorySelected: category => root.controller.selectCategory(category)
                    onActionsRequested: id => root.controller.showFileActions(id)
                }
            }
        }

        // Links.
        Item {
            width: parent.width
            height: root.current === 2 ? parent.height : 0
            visible: root.current === 2

            RoomFilesEmptyTab {
                visible: linkList.count === 0
                searching: root.controller.searching
                iconName: "link_off"
                title: RoomFilesStrings.noLinks
            }
            OstrelListView {
                id: linkList
                anchors.fill: parent
                anchors.leftMargin: root.listMargin
                anchors.rightMargin: root.listMargin
                visible: linkList.count > 0
                model: root.controller.linkRows
                bottomMargin: 32

                delegate: RoomFilesLine {
                    onOpened: id => root.controller.openLink(id)
                    onActionsRequested: id => root.controller.showLinkActions(id)
                }
            }
        }
    }
}
