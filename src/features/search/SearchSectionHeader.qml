pragma ComponentBehavior: Bound

import QtQuick
import Ostrel.Core
import Ostrel.Search

Item {
    id: root

    required property searchRow row

    signal cleared

    implicitHeight: 40

    OstrelText {
        id: title
        x: 12
        y: 16
        text: root.row.title
        textStyle: Theme.labelSmall
        font.capitalization: Font.AllUppercase
        font.letterSpacing: 0.9
        Accessible.role: Accessible.Heading
    }
    InlineSpinner {
        x: title.x + title.width + 8
        anchors.verticalCenter: title.verticalCenter
        visible: root.row.loading
        size: 12
    }
    OstrelLoader {
        anchors.right: parent.right
        anchors.verticalCenter: title.verticalCenter
        active: root.row.clearsHistory
        sourceComponent: TextButton {
            compact: true
            textStyle: Theme.labelMedium
            text: SearchStrings.clear
            onClicked: root.cleared()
        }
    }
}
