import QtQuick
import Ostrel.Core

// The frame of a settings page: its children stand in one scrolling column.
PageScaffold {
    id: root

    default property alias sections: column.content
    // Where the back button leads when there is no page below this one.
    property string parentLocation: "/settings"

    showBack: true
    topBar.navigatesBack: false
    topBar.onBackClicked: Router.canPop ? Router.pop() : Router.go(root.parentLocation)

    content: ScrollColumn {
        id: column
        anchors.fill: parent
        horizontalPadding: 16
        topPadding: 4
        bottomPadding: 32
        maximumWidth: 720
    }
}
