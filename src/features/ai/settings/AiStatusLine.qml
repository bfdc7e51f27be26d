import QtQuick
import QtQuick.Layouts
import Ostrel.Core
import Ostrel.Ai

// How the last test or fetch went; a failure offers to try again.
RowLayout {
    id: root

    property string text
    // 0 busy, 1 success, 2 failure.
    property int tone: 0
    property bool canRetry: false
    signal retried

    readonly property color toneColor: root.tone === 1 ? "#34D399" : root.tone === 2 ? "#F87171" : Theme.textSecondary

    spacing: 8

    Item {
        implicitWidth: 18
        implicitHeight: 18

        InlineSpinner {
            anchors.centerIn: parent
            visible: root.tone === 0
            size: 16
        }
        Icon {
            anchors.centerIn: parent
            visible: root.tone !== 0
            name: root.tone === 1 ? "check_circle" : "error_outlined"
            size: 18
            color: root.toneColor
        }
    }
    OstrelText {
        Layout.fillWidth: true
        text: root.text
        color: root.toneColor
        textStyle: Theme.bodyMedium
    }
    TextButton {
        visible: root.canRetry
        text: AiStrings.retry
        tone: root.toneColor
        onClicked: root.retried()
    }
}
