import QtQuick
import QtQuick.Layouts
import Ostrel.Core
import Ostrel.Settings

DialogFrame {
    id: root

    required property ExportSummaryController controller

    title: AccountStrings.exportComplete
    actions: TextButton {
        text: CommonStrings.close
        onClicked: root.controller.close()
    }

    OstrelText {
        Layout.fillWidth: true
        text: root.controller.summary
    }
}
