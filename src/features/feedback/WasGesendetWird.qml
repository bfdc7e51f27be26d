pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Layouts
import Ostrel.Core
import Ostrel.Feedback

// A panel, collapsed at first, that lists what a report holds.
ColumnLayout {
    id: root

    required property FeedbackSheetController controller
    property bool expanded: false

    spacing: 6

    Tappable {
        id: header
        Layout.fillWidth: true
        text: FeedbackStrings.whatGetsSent
        verticalPadding: 6
        Accessible.role: Accessible.Button
        onClicked: root.expanded = !root.expanded

        contentItem: RowLayout {
            spacing: 8

            OstrelText {
                Layout.fillWidth: true
                text: header.text
                textStyle: Theme.titleSmall
            }
            Icon {
                name: root.expanded ? "expand_less" : "expand_more"
            }
        }
    }
    Repeater {
        model: root.expanded ? root.controller.gesendetZeilen : []

        OstrelText {
            required property string modelData

            Layout.fillWidth: true
            text: "· " + modelData
            textStyle: Theme.bodyMedium
        }
    }
    OstrelText {
        Layout.fillWidth: true
        visible: root.expanded
        text: FeedbackStrings.redactionNote
        textStyle: Theme.bodySmall
        color: Theme.textSecondary
    }
}
