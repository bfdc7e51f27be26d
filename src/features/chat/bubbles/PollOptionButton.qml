import QtQuick
import Ostrel.Core
import Ostrel.Chat.Polls

// One answer of a poll, with its share of the votes once those may be seen.
Tappable {
    id: root

    required property pollOptionRow row
    readonly property color tone: root.row.selected ? Theme.accent : Theme.textMuted

    implicitHeight: content.height + root.topPadding + root.bottomPadding
    text: root.row.text
    radius: 12
    horizontalPadding: 10
    verticalPadding: 8
    color: Theme.surface2
    borderColor: root.row.selected ? Theme.accent : Theme.surface4
    Accessible.role: Accessible.CheckBox
    Accessible.checked: root.row.selected

    Item {
        id: content
        x: root.leftPadding
        y: root.topPadding
        width: root.availableWidth
        height: voters.visible ? voters.y + voters.height : root.row.showsResults ? bar.y + bar.height : label.height

        Icon {
            y: Math.round((label.lineHeight - size) / 2)
            name: root.row.selected ? "check_circle" : "radio_button_unchecked"
            size: 16
            color: root.tone
        }
        OstrelText {
            id: label
            x: 24
            width: root.availableWidth - label.x - count.width
            text: root.row.text
            maximumLineCount: 10
            textStyle: Theme.bodyMedium
            color: Theme.text
            Accessible.ignored: true
        }
        OstrelText {
            id: count
            anchors.right: parent.right
            leftPadding: 8
            text: root.row.showsResults ? root.row.count : ""
            singleLine: true
            textStyle: Theme.bodyMedium
            color: Theme.textSecondary
        }
        OstrelProgressBar {
            id: bar
            y: label.height + 6
            width: root.availableWidth
            visible: root.row.showsResults
            value: root.row.share
            tone: root.tone
            color: Theme.surface4
        }
        OstrelText {
            id: voters
            y: bar.y + bar.height + 4
            width: root.availableWidth
            visible: root.row.voters !== ""
            text: root.row.voters
            singleLine: true
            textStyle: Theme.labelSmall
        }
    }
}
