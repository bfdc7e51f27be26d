import QtQuick
import QtQuick.Templates as T
import Ostrel.Core

// Set `visible` to ask for it: it appears above its parent after a moment.
T.ToolTip {
    id: root

    x: root.parent ? (root.parent.width - root.implicitWidth) / 2 : 0
    y: -root.implicitHeight - 6
    implicitWidth: Math.min(360, Math.ceil(label.implicitWidth) + root.leftPadding + root.rightPadding)
    implicitHeight: label.implicitHeight + root.topPadding + root.bottomPadding
    margins: 8
    horizontalPadding: 10
    verticalPadding: 5
    delay: 500
    enabled: false
    closePolicy: T.Popup.NoAutoClose

    contentItem: OstrelText {
        id: label
        text: root.text
        textStyle: Theme.labelMedium
        color: Theme.text
    }
    background: Rectangle {
        radius: 12
        color: Theme.surface3
        border.color: Theme.surface4
    }
}
