import QtQuick
import QtQuick.Templates as T
import Ostrel.Core
import Ostrel.Chat.Base

// The controls over a block of code, which `OstrelHtml` draws.
Item {
    id: root

    property alias contentWidth: scroller.contentWidth

    signal scrolled(real offset)
    signal copyRequested

    Flickable {
        id: scroller
        anchors.fill: parent
        interactive: scroller.contentWidth > scroller.width
        flickableDirection: Flickable.HorizontalFlick
        boundsBehavior: Flickable.StopAtBounds
        onContentXChanged: root.scrolled(scroller.contentX)
        Component.onCompleted: root.scrolled(0)

        T.ScrollBar.horizontal: OstrelScrollBar {
            leftPadding: 8
            rightPadding: 8
        }
    }
    IconButton {
        x: root.width - width - 2
        y: 2
        compact: true
        iconName: "content_copy"
        iconSize: 16
        text: BubbleStrings.copyCode
        onClicked: root.copyRequested()
    }
}
