import QtQuick
import QtQuick.Layouts
import Ostrel.Core

OstrelText {
    textStyle: Theme.bodySmall
    horizontalAlignment: Text.AlignHCenter
    Layout.fillWidth: true
    Layout.topMargin: 16
}
