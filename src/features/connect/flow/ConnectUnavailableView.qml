import QtQuick
import QtQuick.Layouts
import Ostrel.Core
import Ostrel.Connect

// The account's server has no bridge for the network: an account on the operator's server can bring it.
ScrollColumn {
    id: root

    required property ConnectController controller

    horizontalPadding: 24
    topPadding: 24
    bottomPadding: 24
    maximumWidth: 560
    centerVertically: true
    spacing: 20

    OstrelText {
        Layout.fillWidth: true
        horizontalAlignment: Text.AlignHCenter
        text: root.controller.unavailableText
    }
    FilledButton {
        visible: root.controller.offersOstrelAccount
        text: ConnectStrings.createOstrelAccount
        onClicked: root.controller.createOstrelAccount()
    }
}
