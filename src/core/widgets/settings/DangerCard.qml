import QtQuick
import QtQuick.Layouts
import Ostrel.Core

// Explains a destructive action. The `action` is an `OutlinedButton` in the danger tone.
Card {
    id: root

    property alias title: heading.text
    property alias body: explanation.text
    property alias action: actionRow.data

    color: Theme.over(Theme.danger, 0.08, Theme.surface1)
    border.color: Qt.alpha(Theme.danger, 0.4)

    OstrelText {
        id: heading
        Layout.fillWidth: true
        textStyle: Theme.titleSmall
        color: Theme.danger
    }
    OstrelText {
        id: explanation
        Layout.fillWidth: true
        Layout.topMargin: 4
        textStyle: Theme.bodyMedium
    }
    RowLayout {
        id: actionRow
        Layout.topMargin: 16
    }
}
