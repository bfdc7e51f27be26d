import QtQuick
import QtQuick.Templates as T
import Ostrel.Core

// A list that scrolls as desktops do.
ListView {
    id: root

    readonly property alias wheel: wheelScroll

    clip: true
    reuseItems: true
    pixelAligned: true
    boundsBehavior: Flickable.StopAtBounds
    flickableDirection: root.orientation === ListView.Horizontal ? Flickable.HorizontalFlick : Flickable.VerticalFlick
    highlightMoveDuration: 0
    highlightResizeDuration: 0

    T.ScrollBar.vertical: OstrelScrollBar {}

    WheelScroll {
        id: wheelScroll
        target: root
        animated: !Theme.reduceMotion
    }
}
