import QtQuick
import QtQuick.Layouts
import Ostrel.Core
import Ostrel.Chat.Scheduling

// Says how many messages wait for a room and when the next goes out, and opens their list.
Tappable {
    id: root

    required property ScheduledListController controller

    visible: root.text !== ""
    text: root.controller.summary
    horizontalPadding: 12
    verticalPadding: 8
    radius: 18
    color: Theme.surface2
    onClicked: root.controller.openList()

    contentItem: RowLayout {
        spacing: 8

        Icon {
            name: "schedule"
            size: 18
            color: Theme.accent
        }
        OstrelText {
            Layout.fillWidth: true
            text: root.text
            textStyle: Theme.bodyMedium
            Accessible.ignored: true
        }
        Icon {
            name: "chevron_right"
            size: 20
            color: Theme.textMuted
        }
    }
}
