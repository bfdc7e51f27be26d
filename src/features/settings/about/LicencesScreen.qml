import QtQuick
import QtQuick.Layouts
import Ostrel.Core
import Ostrel.Settings

SettingsPageScaffold {
    id: root

    required property LicencesController controller

    title: AboutStrings.licences

    Icon {
        Layout.alignment: Qt.AlignHCenter
        Layout.topMargin: 16
        name: "auto_awesome"
        size: 40
        color: Theme.accent
    }
    OstrelText {
        Layout.alignment: Qt.AlignHCenter
        Layout.topMargin: 8
        text: AboutStrings.applicationName
        textStyle: Theme.headlineSmall
    }
    OstrelText {
        Layout.alignment: Qt.AlignHCenter
        text: root.controller.version
        textStyle: Theme.bodyMedium
    }
    OstrelText {
        Layout.fillWidth: true
        Layout.topMargin: 8
        Layout.bottomMargin: 24
        horizontalAlignment: Text.AlignHCenter
        text: AboutStrings.licenceNotice
        textStyle: Theme.bodySmall
    }
    SettingsRowGroup {
        model: root.controller.works
        onOpened: id => root.controller.show(id)
    }
}
