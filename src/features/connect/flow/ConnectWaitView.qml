import QtQuick
import QtQuick.Layouts
import Ostrel.Core
import Ostrel.Connect

// The QR code or pairing code, while the bridge waits for the phone.
ScrollColumn {
    id: root

    required property ConnectController controller

    horizontalPadding: 16
    topPadding: 24
    bottomPadding: 24
    maximumWidth: 560
    centerVertically: true
    spacing: 0

    InlineSpinner {
        Layout.alignment: Qt.AlignHCenter
        visible: root.controller.display === ConnectController.Display.spinner
        size: 32
    }
    Rectangle {
        Layout.alignment: Qt.AlignHCenter
        visible: root.controller.display === ConnectController.Display.qr
        implicitWidth: qr.width + 32
        implicitHeight: qr.height + 32
        radius: 18
        color: "white"
        border.color: Theme.surface4

        QrCode {
            id: qr
            anchors.centerIn: parent
            width: 220
            height: 220
            text: root.controller.display === ConnectController.Display.qr ? root.controller.displayData : ""
            Accessible.role: Accessible.Graphic
            Accessible.name: ConnectStrings.scanToConnect
        }
    }
    Rectangle {
        Layout.alignment: Qt.AlignHCenter
        Layout.maximumWidth: root.width - 32
        visible: root.controller.display === ConnectController.Display.code
        implicitWidth: code.implicitWidth + 48
        implicitHeight: code.implicitHeight + 32
        radius: 18
        color: Theme.surface1
        border.color: Theme.surface4

        SelectableText {
            id: code
            anchors.centerIn: parent
            width: Math.min(code.implicitWidth, parent.width - 48)
            text: root.controller.display === ConnectController.Display.code ? root.controller.displayData : ""
            textStyle: Theme.headlineLarge
            font.bold: true
            font.letterSpacing: 4
            wrapMode: Text.WrapAnywhere
            horizontalAlignment: Text.AlignHCenter
        }
    }
    OstrelText {
        Layout.fillWidth: true
        Layout.topMargin: 24
        Layout.leftMargin: 24
        Layout.rightMargin: 24
        horizontalAlignment: Text.AlignHCenter
        text: root.controller.instructions
        color: Theme.textSecondary
    }
    TextButton {
        Layout.alignment: Qt.AlignHCenter
        Layout.topMargin: 24
        text: CommonStrings.cancel
        onClicked: root.controller.cancel()
    }
}
