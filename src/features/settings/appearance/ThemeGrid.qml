pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Layouts
import Ostrel.Core
import Ostrel.Settings

// Every palette in the chosen accent; a tap makes one the theme.
Item {
    id: root

    implicitHeight: grid.implicitHeight
    Layout.fillWidth: true

    Grid {
        id: grid
        columns: root.width >= 520 ? 4 : 2
        spacing: 12

        Repeater {
            // By number, so that a card keeps the focus when the accent changes its palette.
            model: ThemeController.palettes.length

            ThemePreviewCard {
                id: card

                required property int index

                width: (root.width - (grid.columns - 1) * grid.spacing) / grid.columns
                preview: ThemeController.palettes[card.index]
                selected: card.preview.id === ThemeController.shownPalette.id
                onClicked: ThemeController.setThemeId(card.preview.id)
            }
        }
    }
}
