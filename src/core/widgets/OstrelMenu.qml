import QtQuick
import QtQuick.Templates as T
import Ostrel.Core

// A pop-up menu of `OstrelMenuItem`s: `popup()` opens it at the pointer, `open()` below its parent.
T.Menu {
    id: root

    // A popup lies above the app lock, so it must not outlast the item that it belongs to.
    readonly property bool isReachable: root.parent !== null && root.parent.visible && root.parent.enabled

    y: root.parent ? root.parent.height : 0
    implicitWidth: {
        let widest = 160;
        for (let i = 0; i < root.count; ++i)
            widest = Math.max(widest, root.itemAt(i).implicitWidth);
        return widest + root.leftPadding + root.rightPadding;
    }
    implicitHeight: list.contentHeight + root.topPadding + root.bottomPadding
    margins: 8
    padding: 6
    modal: true
    dim: false
    focus: true

    onIsReachableChanged: if (!root.isReachable) root.close()

    contentItem: ListView {
        id: list
        model: root.contentModel
        currentIndex: root.currentIndex
        interactive: list.contentHeight > list.height
        clip: true
    }
    background: Item {
        Shadow {
            anchors.fill: parent
        }
        Rectangle {
            anchors.fill: parent
            radius: 18
            color: Theme.surface2
            border.color: Theme.surface4
        }
    }
}
