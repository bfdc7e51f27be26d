import QtQuick
import QtQuick.Layouts
import Ostrel.Core

// The main action of a page: as wide as its layout, unless it is `compact`.
LabelledButton {
    id: root

    minimumHeight: root.compact ? 40 : 52
    horizontalPadding: root.compact ? 16 : 24
    pixelSize: root.compact ? Theme.labelLarge.pixelSize : Theme.titleSmall.pixelSize
    color: root.enabled ? root.tone : Theme.surface3
    foreground: Theme.accentText
    focusColor: Theme.text
    Layout.fillWidth: !root.compact
}
