pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Layouts
import Ostrel.Core
import Ostrel.Ai

// The service's models, with a filter above them.
ColumnLayout {
    id: root

    required property ModelPickerController controller

    spacing: 8

    OstrelTextField {
        Layout.fillWidth: true
        Layout.leftMargin: 16
        Layout.rightMargin: 16
        label: AiStrings.filterModels
        prefixIcon: "search"
        inputMethodHints: Qt.ImhNoPredictiveText
        onTextEdited: root.controller.setFilter(text)
    }
    OstrelText {
        Layout.fillWidth: true
        Layout.margins: 16
        visible: models.count === 0
        text: AiStrings.noModelMatches
        color: Theme.textSecondary
    }
    Repeater {
        id: models
        model: root.controller.models

        ListTile {
            id: row

            required property modelRow modelData

            Layout.fillWidth: true
            text: row.modelData.id
            subtitle: row.modelData.owner
            singleLine: true
            onClicked: root.controller.choose(row.modelData.id)

            trailing: Icon {
                visible: row.modelData.current
                name: "check"
                color: Theme.accent
            }
        }
    }
}
