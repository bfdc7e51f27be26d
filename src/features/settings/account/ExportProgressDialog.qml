import QtQuick
import QtQuick.Layouts
import Ostrel.Core
import Ostrel.Settings

DialogFrame {
    id: root

    required property ExportProgressController controller

    title: AccountStrings.exportingCommunication
    actions: TextButton {
        text: CommonStrings.cancel
        enabled: root.controller.job !== null && !root.controller.job.stopRequested
        onClicked: root.controller.cancel()
    }

    OstrelProgressBar {
        Layout.fillWidth: true
        value: root.controller.job ? root.controller.job.fraction : 1
        indeterminate: !root.controller.job || root.controller.job.progressText === ""
    }
    OstrelText {
        Layout.fillWidth: true
        text: root.controller.job ? root.controller.job.progressText : ""
        color: Theme.textSecondary
    }
}
