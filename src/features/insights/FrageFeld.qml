import QtQuick
import QtQuick.Layouts
import Ostrel.Core
import Ostrel.Insights

// The question box under the statistics.
Card {
    id: root

    required property KommunikationsFrageController controller

    spacing: 12

    RowLayout {
        Layout.fillWidth: true
        spacing: 10

        Icon {
            name: "auto_awesome"
            color: Theme.accent
        }
        OstrelText {
            Layout.fillWidth: true
            text: InsightsStrings.askTitle
            textStyle: Theme.titleSmall
        }
    }
    OstrelText {
        Layout.fillWidth: true
        text: root.controller.konfiguriert ? InsightsStrings.askExplanation : InsightsStrings.askNotConfigured
        textStyle: Theme.bodyMedium
        color: Theme.textSecondary
    }
    TonalButton {
        visible: !root.controller.konfiguriert && root.controller.kannEinstellungenOeffnen
        text: InsightsStrings.openAiSettings
        onClicked: root.controller.oeffneEinstellungen()
    }
    OstrelTextArea {
        id: field
        Layout.fillWidth: true
        visible: root.controller.konfiguriert
        placeholderText: InsightsStrings.askHint
        minLines: 1
        maxLines: 3
        enabled: !root.controller.beschaeftigt
        submitsOnReturn: true
        onSubmitted: root.controller.fragen(field.text)
    }
    FilledButton {
        Layout.alignment: Qt.AlignRight
        visible: root.controller.konfiguriert
        compact: true
        text: InsightsStrings.ask
        iconName: "send"
        busy: root.controller.beschaeftigt
        enabled: !root.controller.beschaeftigt
        onClicked: root.controller.fragen(field.text)
    }
    ErrorBanner {
        Layout.fillWidth: true
        visible: root.controller.konfiguriert && root.controller.fehler !== ""
        message: root.controller.fehler
        horizontalMargin: 0
        retryable: true
        onRetried: root.controller.fragen(field.text)
    }
    Rectangle {
        Layout.fillWidth: true
        visible: root.controller.antwort !== ""
        implicitHeight: answer.implicitHeight + 24
        radius: 12
        color: Theme.surface2

        SelectableText {
            id: answer
            x: 12
            y: 12
            width: parent.width - 24
            text: root.controller.antwort
        }
    }
}
