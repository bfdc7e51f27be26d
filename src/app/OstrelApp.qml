import QtQuick
import Ostrel.Core

Rectangle {
    color: Theme.background

    PageStack {
        anchors.fill: parent
        focus: true
        router: Router
    }
    OverlayHost {
        anchors.fill: parent
    }
}
