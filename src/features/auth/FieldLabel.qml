import QtQuick
import QtQuick.Layouts
import Ostrel.Core

// The caption above a field, which carries the accessible name itself.
OstrelText {
    property string caption

    text: caption.toUpperCase()
    textStyle: Theme.labelSmall
    font.letterSpacing: 0.8
    color: Theme.textMuted

    Layout.fillWidth: true
    Layout.topMargin: 16
    Layout.leftMargin: 4
    Layout.bottomMargin: 8
    Accessible.ignored: true
}
