import QtQuick
import QtQuick.Layouts
import Ostrel.Core
import Ostrel.Settings

// A miniature chat in the `preview` palette. Its frame and name are in the colours of the present theme.
PressableScale {
    id: root

    required property appPalette preview
    property bool selected: false

    text: root.preview.name
    padding: 4
    bottomPadding: 8
    radius: 21
    focusColor: Theme.text
    Accessible.selectable: true
    Accessible.selected: root.selected

    contentItem: ColumnLayout {
        spacing: 8

        MiniChat {
            Layout.fillWidth: true
            preview: root.preview
        }
        RowLayout {
            id: label

            Layout.alignment: Qt.AlignHCenter
            Layout.fillWidth: false
            Layout.maximumWidth: root.availableWidth
            spacing: 4

            Icon {
                id: check

                // On a card too narrow for a word of the name beside it, the frame and the colour of the
                // name mark the choice alone, and the name stays whole.
                visible: root.selected && besideCheck.contentWidth <= besideCheck.width
                name: "check_circle"
                size: 15
                color: Theme.accent
            }
            // Two lines, so that a long name such as "Midnight OLED" shows whole on a narrow card.
            OstrelText {
                id: nameText

                Layout.fillWidth: true
                text: root.preview.name
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.WordWrap
                maximumLineCount: 2
                textStyle: Theme.labelMedium
                font.weight: root.selected ? Font.DemiBold : Font.Medium
                color: root.selected ? Theme.accent : Theme.textSecondary
                Accessible.ignored: true
            }
        }
        // The name as it would be set beside the check; a word longer than the line stands out past it.
        Text {
            id: besideCheck

            visible: false
            width: root.availableWidth - check.size - label.spacing
            text: nameText.text
            font: nameText.font
            wrapMode: Text.WordWrap
        }
    }

    Rectangle {
        anchors.fill: parent
        radius: root.radius
        color: "transparent"
        border.width: 2.5
        border.color: Qt.alpha(Theme.accent, root.selected && !root.visualFocus ? 1 : 0)

        Behavior on border.color {
            ColorAnimation {
                duration: 200 * Theme.motion
                easing.type: Easing.OutCubic
            }
        }
    }
}
