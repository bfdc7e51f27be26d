import QtQuick
import QtQuick.Layouts
import Ostrel.Core

// Says above the field which message is being edited or replied to.
Rectangle {
    id: root

    property alias title: title.text
    property alias subtitle: subtitle.text
    property alias iconName: icon.name

    signal closed

    implicitHeight: row.implicitHeight + 12
    radius: 12
    color: Theme.surface2

    RowLayout {
        id: row
        anchors.fill: parent
        anchors.margins: 6
        anchors.leftMargin: 8
        spacing: 10

        Rectangle {
            Layout.fillHeight: true
            implicitWidth: 3
            radius: 1.5
            color: Theme.accent
        }
        Icon {
            id: icon
            size: 18
            color: Theme.accent
        }
        Column {
            Layout.fillWidth: true

            OstrelText {
                id: title
                width: parent.width
                singleLine: true
                textStyle: Theme.labelMedium
                color: Theme.accent
                font.weight: Font.DemiBold
            }
            OstrelText {
                id: subtitle
                width: parent.width
                singleLine: true
                textStyle: Theme.bodyMedium
            }
        }
        IconButton {
            compact: true
            iconName: "close"
            text: CommonStrings.cancel
            onClicked: root.closed()
        }
    }
}
