import QtQuick
import QtQuick.Layouts
import Ostrel.Core

Rectangle {
    implicitWidth: 1
    implicitHeight: 1
    color: Theme.surface4
    Layout.fillWidth: true
}
