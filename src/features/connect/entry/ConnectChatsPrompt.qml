import QtQuick
import QtQuick.Layouts
import Ostrel.Core
import Ostrel.Connect

// Under an empty chat list: chats from elsewhere can come here.
ColumnLayout {
    id: root

    spacing: 8

    OstrelText {
        // Narrow enough for the chat list of a narrow window, whose empty state holds it.
        Layout.preferredWidth: 260
        Layout.alignment: Qt.AlignHCenter
        horizontalAlignment: Text.AlignHCenter
        text: ConnectStrings.promptText
        textStyle: Theme.bodyMedium
        color: Theme.textSecondary
    }
    TextButton {
        Layout.alignment: Qt.AlignHCenter
        iconName: "link"
        text: ConnectStrings.connectChats
        onClicked: Router.push("/settings/bridges")
    }
}
