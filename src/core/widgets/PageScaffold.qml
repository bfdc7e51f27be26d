import QtQuick
import Ostrel.Core

// A page: the background, a `TopBar`, and below it a body that the children fill by their anchors.
FocusScope {
    id: root

    default property alias content: body.data
    readonly property alias topBar: bar
    property alias title: bar.title
    property alias titleContent: bar.titleContent
    property alias actions: bar.actions
    property alias showBack: bar.showBack

    Rectangle {
        anchors.fill: parent
        color: Theme.background
    }
    TopBar {
        id: bar
        z: 1
        width: root.width
    }
    Item {
        id: body
        anchors.fill: parent
        anchors.topMargin: bar.visible ? bar.height : 0
    }
}
