import QtQuick
import Ostrel.Core

Item {
    PageStack {
        anchors.fill: parent
        focus: true
        router: Router
    }
}
