import QtQuick
import QtQuick.Layouts
import Ostrel.Core

// A column of children that scrolls when it is higher than its place, and keeps the focused one in view.
// The column is centred where it would be wider than `maximumWidth`.
OstrelFlickable {
    id: root

    default property alias content: column.data
    property alias spacing: column.spacing
    property real padding: 0
    property real horizontalPadding: root.padding
    property real topPadding: root.padding
    property real bottomPadding: root.padding
    property real maximumWidth: Infinity
    property bool centerVertically: false

    implicitWidth: column.implicitWidth + 2 * root.horizontalPadding
    implicitHeight: column.implicitHeight + root.topPadding + root.bottomPadding
    contentHeight: root.implicitHeight

    Window.onActiveFocusItemChanged: root.wheel.reveal(root.Window.activeFocusItem)

    ColumnLayout {
        id: column
        x: Math.round((root.width - column.width) / 2)
        y: root.topPadding + (root.centerVertically ? Math.max(0, Math.round((root.height - root.implicitHeight) / 2)) : 0)
        width: Math.min(root.maximumWidth, root.width - 2 * root.horizontalPadding)
        spacing: 0
    }
}
