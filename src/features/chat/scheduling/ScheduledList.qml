pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Layouts
import Ostrel.Core
import Ostrel.Chat.Scheduling

// The messages that wait for their time, each with a button that cancels it.
ScrollColumn {
    id: root

    required property ScheduledListController controller

    horizontalPadding: 16
    bottomPadding: 16
    spacing: 8

    OstrelText {
        Layout.fillWidth: true
        Layout.margins: 20
        visible: cards.count === 0
        text: ScheduleStrings.nothingScheduled
        horizontalAlignment: Text.AlignHCenter
        color: Theme.textSecondary
    }
    Repeater {
        id: cards
        model: root.controller.rows

        ListTile {
            id: card

            required property scheduledRow row

            interactive: false
            color: Theme.surface2
            text: card.row.title
            subtitle: card.row.subtitle

            leading: IconCircle {
                size: 36
                name: card.row.failed ? "error_outline" : card.row.onServer ? "cloud_done" : "smartphone"
                tone: card.row.failed ? "#F87171" : Theme.accent
            }
            trailing: IconButton {
                iconName: "delete_outline"
                text: CommonStrings.cancel
                onClicked: root.controller.cancel(card.row)
            }
        }
    }
}
