import QtQuick
import QtQuick.Layouts
import Ostrel.Core

// The caption of a section of the details pages, with an optional button at the end of its line.
Item {
    id: root

    property string text
    // A button at the end of the line.
    default property alias trailing: end.data
    property real leftPadding: 4
    property real topPadding: 24
    property real bottomPadding: 8

    implicitHeight: Math.max(caption.implicitHeight, end.implicitHeight) + root.topPadding + root.bottomPadding
    Layout.fillWidth: true

    OstrelText {
        id: caption
        x: root.leftPadding
        width: end.x - root.leftPadding - 8
        y: root.topPadding + (root.height - root.topPadding - root.bottomPadding - caption.height) / 2
        text: root.text.toUpperCase()
        textStyle: Theme.labelSmall
        font.weight: Font.DemiBold
        font.letterSpacing: 0.8
        color: Theme.textMuted
        Accessible.role: Accessible.Heading
    }
    Row {
        id: end
        x: root.width - end.width
        y: root.topPadding + (root.height - root.topPadding - root.bottomPadding - end.height) / 2
    }
}
