import QtQuick
import QtQuick.Layouts
import Ostrel.Core

// A secondary action: as wide as its layout, unless it is `compact`.
LabelledButton {
    id: root

    minimumHeight: root.compact ? 40 : 52
    horizontalPadding: root.compact ? 16 : 24
    pixelSize: root.compact ? Theme.labelLarge.pixelSize : Theme.titleSmall.pixelSize
    tone: Theme.text
    borderColor: Theme.surface4
    Layout.fillWidth: !root.compact
}
