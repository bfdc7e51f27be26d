import QtQuick
import QtQuick.Templates as T
import Ostrel.Core

// An area that scrolls as desktops do, up and down unless `flickableDirection` says otherwise.
Flickable {
    id: root

    readonly property alias wheel: wheelScroll

    clip: true
    pixelAligned: true
    boundsBehavior: Flickable.StopAtBounds
    flickableDirection: Flickable.VerticalFlick

    T.ScrollBar.vertical: OstrelScrollBar {}

    WheelScroll {
        id: wheelScroll
        target: root
        animated: !Theme.reduceMotion
    }
}
