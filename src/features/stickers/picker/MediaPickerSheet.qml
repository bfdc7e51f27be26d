pragma ComponentBehavior: Bound
import QtQuick
import Ostrel.Core
import Ostrel.Stickers

// Emoji, stickers and GIFs, in three tabs. A tab is built when it is first shown.
FocusScope {
    id: root

    required property MediaPickerController controller
    property int current: 0
    readonly property list<string> names: [StickerStrings.emojiTab, StickerStrings.stickersTab, StickerStrings.gifsTab]

    function show(tab: int): void {
        root.current = tab;
        if (tab === 0) {
            emojiPane.forceActiveFocus();
            return;
        }
        const loader = tab === 1 ? stickerTab : gifTab;
        loader.active = true;
        (loader.item as Item).forceActiveFocus();
    }

    implicitHeight: tabs.height + 8 + 384

    Row {
        id: tabs
        height: 46

        Repeater {
            model: 3

            Tappable {
                id: tab

                required property int index

                width: root.width / 3
                height: tabs.height
                text: root.names[tab.index]
                Accessible.role: Accessible.PageTab
                Accessible.selected: tab.index === root.current
                onClicked: root.show(tab.index)

                contentItem: OstrelText {
                    text: tab.text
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
        anchors.bottom: tabs.bottom
        width: root.width
    }
    Rectangle {
        anchors.bottom: tabs.bottom
        x: root.current * root.width / 3
        width: root.width / 3
        height: 2
        color: Theme.accent
    }
    Item {
        anchors.fill: parent
        anchors.topMargin: tabs.height + 8

        ViewHost {
            id: emojiPane
            anchors.fill: parent
            visible: root.current === 0
            focus: true
            view: root.controller.emojiPane
        }
        OstrelLoader {
            id: stickerTab
            anchors.fill: parent
            active: false
            visible: root.current === 1

            sourceComponent: StickerTab {
                controller: root.controller.stickers
            }
        }
        OstrelLoader {
            id: gifTab
            anchors.fill: parent
            active: false
            visible: root.current === 2

            sourceComponent: GifTab {
                controller: root.controller.gifs
            }
        }
    }
}
