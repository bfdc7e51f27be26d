import QtQuick
import QtQuick.Layouts
import Ostrel.Core

Item {
    id: root

    required property Overlays overlays

    implicitHeight: Math.max(48, row.implicitHeight + 16)
    opacity: root.overlays.snackShown ? 1 : 0
    visible: root.opacity > 0

    Behavior on opacity {
        NumberAnimation {
            duration: 150 * Theme.motion
        }
    }

    Shadow {
        anchors.fill: parent
        elevation: 6
    }
    Rectangle {
        anchors.fill: parent
        radius: 18
        color: root.overlays.snack.isError ? Theme.over(Theme.danger, 0.22, Theme.surface3) : Theme.surface3
        border.color: Theme.surface4

        InputShield {
            onClicked: root.overlays.hideSnack()
        }
    }
    RowLayout {
        id: row
        x: 16
        width: root.width - 24
        anchors.verticalCenter: parent.verticalCenter

        OstrelText {
            Layout.fillWidth: true
            Layout.rightMargin: 8
            text: root.overlays.snack.text
            textStyle: Theme.bodyMedium
            color: Theme.text
            maximumLineCount: 8
            Accessible.role: Accessible.AlertMessage
        }
        TextButton {
            visible: root.overlays.snack.actionLabel !== ""
            compact: true
            text: root.overlays.snack.actionLabel
            onClicked: root.overlays.pressSnackAction()
        }
    }
}
