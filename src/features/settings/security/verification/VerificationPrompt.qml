import QtQuick
import QtQuick.Layouts
import Ostrel.Core

// A step of a verification that the user answers with one of two buttons.
SheetStep {
    id: root

    property alias primaryLabel: primary.text
    property alias secondaryLabel: secondary.text
    property alias secondaryTone: secondary.tone
    property bool busy: false
    // What there is to decide about, between the text and the buttons.
    property alias subject: subjectColumn.data

    signal primaryClicked
    signal secondaryClicked

    ColumnLayout {
        id: subjectColumn
        Layout.bottomMargin: 16
        visible: subjectColumn.children.length > 0
    }
    FilledButton {
        id: primary
        busy: root.busy
        enabled: !root.busy
        onClicked: root.primaryClicked()
    }
    TextButton {
        id: secondary
        Layout.fillWidth: true
        tone: Theme.textSecondary
        enabled: !root.busy
        onClicked: root.secondaryClicked()
    }
}
