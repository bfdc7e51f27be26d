import QtQuick
import QtQuick.Layouts
import Ostrel.Core

// The caption of a section, with the gap that sets it off from the one before.
OstrelText {
    id: root

    property string title

    text: root.title.toUpperCase()
    textStyle: Theme.labelSmall
    font.letterSpacing: 0.8

    Layout.fillWidth: true
    Layout.leftMargin: 4
    Layout.topMargin: 24
    Layout.bottomMargin: 8
    Accessible.role: Accessible.Heading
}
