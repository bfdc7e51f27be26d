import QtQuick
import Ostrel.Core

// A small choice or filter.
LabelledButton {
    id: root

    property bool selected: false

    minimumHeight: root.compact ? 30 : 36
    pixelSize: root.compact ? Theme.labelMedium.pixelSize : Theme.labelLarge.pixelSize
    color: !root.enabled ? Theme.surface1 : root.selected ? Theme.accentTint : Theme.surface2
    foreground: root.selected ? root.tone : Theme.textSecondary
    borderColor: Theme.surface4

    Accessible.selectable: true
    Accessible.selected: root.selected
}
