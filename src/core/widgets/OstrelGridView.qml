import QtQuick
import QtQuick.Templates as T
import Ostrel.Core

// A grid that scrolls as desktops do.
GridView {
    id: root

    readonly property alias wheel: wheelScroll

    clip: true
    reuseItems: true
    pixelAligned: true
    boundsBehavior: Flickable.StopAtBounds
    highlightMoveDuration: 0

    T.ScrollBar.vertical: OstrelScrollBar {}

    WheelScroll {
        id: wheelScroll
        target: root
        animated: !Theme.reduceMotion
    }
}
