import QtQuick

// Fills a `row` of a `SettingsGroup` from edge to edge, rounded only where it meets the card's corners.
Item {
    id: root

    required property Item row
    property alias color: fill.color
    readonly property bool isFirst: root.row.y === 0
    readonly property bool isLast: root.row.y + root.row.height >= (root.row.parent?.height ?? 0)

    clip: true

    Rectangle {
        id: fill
        anchors.fill: parent
        anchors.topMargin: root.isFirst ? 0 : -fill.radius
        anchors.bottomMargin: root.isLast ? 0 : -fill.radius
        radius: 17
    }
}
