import QtQuick
import QtQuick.Layouts
import Ostrel.Core
import Ostrel.RoomDetails

// A file or a link: its icon in a tinted square, its title and lines, and a button for its actions.
Tappable {
    id: root

    required property roomItemRow row

    signal actionsRequested

    implicitHeight: Math.max(56, content.implicitHeight + 16)
    horizontalPadding: 16
    verticalPadding: 8
    radius: 18
    text: root.row.title
    onPressAndHold: root.actionsRequested()
    onSecondaryClicked: root.actionsRequested()

    contentItem: RowLayout {
        id: content
        spacing: 12

        Rectangle {
            Layout.alignment: Qt.AlignTop
            implicitWidth: 40
            implicitHeight: 40
            radius: 12
            color: Qt.alpha(Theme.accent, 0.16)

            Icon {
                anchors.centerIn: parent
                visible: !root.row.opening
                name: root.row.icon
                size: 20
                color: Theme.accent
            }
            InlineSpinner {
                anchors.centerIn: parent
                visible: root.row.opening
                size: 20
                strokeWidth: 2
                value: root.row.progress
            }
        }
        ColumnLayout {
            Layout.fillWidth: true
            spacing: 2

            OstrelText {
                Layout.fillWidth: true
                text: root.row.title
                textStyle: Theme.bodyLarge
                wrapMode: Text.WrapAtWordBoundaryOrAnywhere
                maximumLineCount: 2
                elide: Text.ElideRight
                Accessible.ignored: true
            }
            Repeater {
                model: root.row.lines

                OstrelText {
                    required property string modelData

                    Layout.fillWidth: true
                    text: modelData
                    textStyle: Theme.bodySmall
                    color: Theme.textSecondary
                    wrapMode: Text.WrapAtWordBoundaryOrAnywhere
                    maximumLineCount: 2
                    elide: Text.ElideRight
                    Accessible.ignored: true
                }
            }
        }
        IconButton {
            Layout.alignment: Qt.AlignVCenter
            iconName: "more_vert"
            text: RoomFilesStrings.more
            onClicked: root.actionsRequested()
        }
    }
}
