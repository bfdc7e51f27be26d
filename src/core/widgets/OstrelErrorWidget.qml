import QtQuick
import Ostrel.Core

// Stands in for a view that could not be built. Its colours are fixed, since the theme may be what failed.
Rectangle {
    id: root

    implicitWidth: 280
    implicitHeight: column.height + 40
    color: "#0A1020"

    Column {
        id: column

        anchors.centerIn: parent
        width: root.width - 40
        spacing: 12

        Icon {
            anchors.horizontalCenter: parent.horizontalCenter
            name: "error_outline"
            size: 32
            color: "#F87171"
        }
        Text {
            width: column.width
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
            text: "Something went wrong here"
            color: "#E9EEF9"
            font.family: "Inter"
            font.pixelSize: 16
            font.weight: Font.DemiBold
            lineHeight: 1.35
        }
        Text {
            id: report

            anchors.horizontalCenter: parent.horizontalCenter
            visible: ReportLink.available
            text: CommonStrings.reportProblem
            color: "#4F8CFF"
            font.family: "Inter"
            font.pixelSize: 14
            font.weight: Font.DemiBold
            font.underline: true
            Accessible.role: Accessible.Link
            Accessible.name: report.text
            Accessible.onPressAction: ReportLink.reportFailedView()

            TapHandler {
                onTapped: ReportLink.reportFailedView()
            }
            HoverHandler {
                cursorShape: Qt.PointingHandCursor
            }
        }
    }
}
