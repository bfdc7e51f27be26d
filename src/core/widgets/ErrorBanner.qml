import QtQuick
import QtQuick.Layouts
import Ostrel.Core

// A message in one of the `BannerTone`s, with its own outer margins.
Item {
    id: root

    enum BannerTone {
        Error,
        Warning,
        Info
    }

    property string message
    property int tone: ErrorBanner.Error
    property bool busy: false
    property bool retryable: false
    property string retryLabel: CommonStrings.retry
    property bool dismissible: false
    property real horizontalMargin: 16
    readonly property color toneColor: [Theme.danger, Theme.warning, Theme.accent][root.tone]

    signal retried
    signal dismissed

    implicitHeight: row.implicitHeight + 24 + 12
    Layout.fillWidth: true

    Rectangle {
        x: root.horizontalMargin
        width: root.width - 2 * root.horizontalMargin
        height: root.height - 12
        radius: 18
        color: Theme.over(root.toneColor, 0.14, Theme.surface1)
        border.color: Qt.alpha(root.toneColor, 0.45)

        GridLayout {
            id: row

            // Beside a button that takes much of a narrow banner, the message would stand in a column of a
            // few words a line: the button then goes under it, at the end.
            readonly property bool stacked: root.retryable && retry.implicitWidth > row.width * 0.3

            x: 16
            y: 12
            width: parent.width - 32
            columnSpacing: 0
            rowSpacing: 4

            InlineSpinner {
                // A banner can stay for hours, and must not keep the window drawing all that time.
                turns: 2
                visible: root.busy
                size: 20
                color: root.toneColor
                Layout.row: 0
                Layout.column: 0
            }
            Icon {
                visible: !root.busy
                name: ["error_outline", "portable_wifi_off", "info_outlined"][root.tone]
                size: 20
                color: root.toneColor
                Layout.row: 0
                Layout.column: 0
            }
            OstrelText {
                Layout.fillWidth: true
                Layout.leftMargin: 12
                Layout.row: 0
                Layout.column: 1
                text: root.message
                textStyle: Theme.bodyMedium
                color: Theme.text
                Accessible.role: Accessible.AlertMessage
            }
            TextButton {
                id: retry

                visible: root.retryable
                compact: true
                text: root.retryLabel
                tone: root.toneColor
                Layout.row: row.stacked ? 1 : 0
                Layout.column: row.stacked ? 1 : 2
                Layout.columnSpan: row.stacked ? 2 : 1
                Layout.alignment: Qt.AlignRight | Qt.AlignVCenter
                onClicked: root.retried()
            }
            IconButton {
                visible: root.dismissible
                compact: true
                iconName: "close"
                iconColor: root.toneColor
                text: CommonStrings.dismiss
                Layout.row: 0
                Layout.column: 3
                onClicked: root.dismissed()
            }
        }
    }
}
