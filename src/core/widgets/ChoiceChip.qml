import QtQuick
import Ostrel.Core

// One of a row of chips of which exactly one is in force.
Chip {
    id: root

    pixelSize: Theme.bodyMedium.pixelSize
    weight: root.selected ? Font.DemiBold : Font.Medium
    borderColor: root.selected ? Theme.accent : Theme.surface4
}
