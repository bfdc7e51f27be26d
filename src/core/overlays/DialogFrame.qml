import QtQuick
import Ostrel.Core

// The root of every dialog: a title, a column of children that scrolls if need be, and the `actions`.
FocusScope {
    id: root

    property string title
    default property alias content: body.content
    property alias spacing: body.spacing
    property alias actions: actionFlow.data

    implicitWidth: 440
    implicitHeight: body.y + body.implicitHeight + actionFlow.height + 36

    Accessible.role: Accessible.Dialog
    Accessible.name: root.title

    Shadow {
        anchors.fill: parent
    }
    Rectangle {
        anchors.fill: parent
        radius: 18
        color: Theme.surface1
        border.color: Theme.surface4
    }
    OstrelText {
        id: heading
        x: 24
        y: 24
        width: root.width - 48
        text: root.title
        textStyle: Theme.titleLarge
        maximumLineCount: 4
    }
    ScrollColumn {
        id: body
        y: root.title ? heading.y + heading.height + 16 : 24
        width: root.width
        height: root.height - body.y - actionFlow.height - 36
        horizontalPadding: 24
        spacing: 12
    }
    // Side by side where they fit, else one below the other.
    Grid {
        id: actionFlow

        readonly property real rowWidth: Array.from(actionFlow.visibleChildren).reduce((sum, button) => sum + button.width + 8, -8)

        x: root.width - actionFlow.width - 16
        y: root.height - actionFlow.height - 16
        columns: actionFlow.rowWidth > root.width - 32 ? 1 : Math.max(1, actionFlow.children.length)
        horizontalItemAlignment: Grid.AlignRight
        verticalItemAlignment: Grid.AlignVCenter
        spacing: 8
    }
}
