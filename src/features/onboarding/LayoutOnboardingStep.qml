pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Layouts
import Ostrel.Core
import Ostrel.Onboarding
import Ostrel.Settings

StepScaffold {
    id: root

    step: "layout"
    iconName: "dashboard_outlined"
    heading: OnboardingStrings.layoutHeading
    explanation: OnboardingStrings.layoutText

    AccentGrid {}
    OstrelListView {
        id: strip

        Layout.fillWidth: true
        implicitHeight: 164
        orientation: ListView.Horizontal
        spacing: 12
        clip: true
        model: ThemeController.palettes.length

        delegate: ThemePreviewCard {
            id: card

            required property int index

            // Narrower where the last card would otherwise be out of a mouse's reach.
            width: Math.min(100, (strip.width + strip.spacing) / strip.count - strip.spacing)
            preview: ThemeController.palettes[card.index]
            selected: card.preview.id === ThemeController.shownPalette.id
            onClicked: ThemeController.setThemeId(card.preview.id)
        }
    }
    SegmentedChoice {
        choice: root.controller.homeLayout
    }
}
