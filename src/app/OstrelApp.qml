import QtQuick
import Ostrel.Core
import Ostrel.App

Rectangle {
    id: root
    property view page
    color: "#0A1020"

    ViewHost {
        anchors.fill: parent
        view: root.page
        visible: !root.page.isEmpty
    }
    Text { text: AppStrings.pageNotFound(1) }
}
