pragma ComponentBehavior: Bound
import QtQuick
import Ostrel.Core
import Ostrel.Stickers

// The choice of a service, a search field, and results that go on as they are scrolled.
FocusScope {
    id: root

    required property GifTabController controller
    readonly property bool isEmpty: grid.count === 0

    Row {
        id: chips
        spacing: 8

        Repeater {
            model: root.controller.serviceLabels

            ChoiceChip {
                required property string modelData

                text: modelData
                selected: modelData === root.controller.serviceLabel
                onClicked: root.controller.selectService(modelData)
            }
        }
    }
    OstrelTextField {
        id: search
        y: chips.height + 8
        width: root.width
        visible: root.controller.hasService
        focus: true
        prefixIcon: "search"
        placeholderText: StickerStrings.searchService(root.controller.serviceLabel)
        onTextChanged: root.controller.setQuery(search.text)
    }
    OstrelGridView {
        id: grid
        anchors.top: search.bottom
        anchors.topMargin: 8
        anchors.bottom: attribution.top
        width: root.width + 4
        cellWidth: Math.floor(grid.width / Math.max(1, Math.ceil(grid.width / 144)))
        cellHeight: grid.cellWidth
        model: root.controller.items
        reuseItems: false // a pooled picture would go on playing
        Window.onActiveFocusItemChanged: grid.wheel.reveal(grid.Window.activeFocusItem)
        onContentYChanged: {
            if (grid.originY + grid.contentHeight - grid.contentY - grid.height < 400)
                root.controller.loadNextPage();
        }

        delegate: Tappable {
            id: cell

            required property gifItem row
            readonly property PictureLoad load: root.controller.previewOf(cell.row)

            width: grid.cellWidth - 4
            height: grid.cellHeight - 4
            radius: 8
            color: Theme.surface2
            text: cell.row.title || "GIF"
            onClicked: root.controller.choose(cell.row)

            InViewWatcher {
                id: watcher
                anchors.fill: parent
                anchors.margins: cell.visualFocus ? 4 : 0

                PictureView {
                    id: picture
                    anchors.fill: parent
                    picture: cell.load.picture
                    radius: cell.radius
                    playing: watcher.inView && !Theme.reduceMotion
                }
            }
            Icon {
                anchors.centerIn: parent
                visible: cell.load.failed || picture.broken
                name: "broken_image_outlined"
                color: Theme.textMuted
            }
            OstrelToolTip {
                visible: cell.hovered && cell.row.title !== ""
                text: cell.row.title
            }
        }
    }
    InlineSpinner {
        anchors.centerIn: grid
        visible: root.isEmpty && root.controller.loading
    }
    TextButton {
        anchors.centerIn: grid
        width: Math.min(implicitWidth, root.width)
        visible: root.isEmpty && root.controller.failed
        wraps: true
        text: StickerStrings.gifsFailed
        onClicked: root.controller.loadNextPage()
    }
    OstrelText {
        anchors.centerIn: grid
        width: root.width
        visible: root.isEmpty && !root.controller.loading && !root.controller.failed
        text: root.controller.hasService ? StickerStrings.noGifsFound : StickerStrings.serviceNotSetUp(root.controller.serviceLabel)
        textStyle: Theme.bodySmall
        color: Theme.textMuted
        horizontalAlignment: Text.AlignHCenter
    }
    OstrelText {
        id: attribution
        anchors.bottom: parent.bottom
        anchors.horizontalCenter: parent.horizontalCenter
        visible: root.controller.hasService
        padding: 4
        text: StickerStrings.poweredBy(root.controller.serviceLabel)
        textStyle: Theme.bodySmall
        color: Theme.textMuted
    }
}
