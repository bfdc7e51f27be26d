pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Layouts
import Ostrel.Core
import Ostrel.Settings

// Every accent, spread evenly over one line or two; a tap chooses one.
Item {
    id: root

    readonly property real swatchSize: 50
    readonly property real lineSpacing: 12
    readonly property int lines: root.width >= swatches.count * (root.swatchSize + 8) ? 1 : 2
    readonly property int columns: Math.max(1, Math.ceil(swatches.count / root.lines))

    implicitHeight: root.lines * (root.swatchSize + root.lineSpacing) - root.lineSpacing
    Layout.fillWidth: true

    Repeater {
        id: swatches
        model: ThemeController.accents

        AccentSwatch {
            id: swatch

            required property accentOption modelData
            required property int index

            x: Math.round((swatch.index % root.columns + 0.5) * root.width / root.columns - swatch.width / 2)
            y: Math.floor(swatch.index / root.columns) * (root.swatchSize + root.lineSpacing)
            accent: swatch.modelData
            selected: swatch.accent.id === ThemeController.accentId
            onClicked: ThemeController.setAccentId(swatch.accent.id)
        }
    }
}
