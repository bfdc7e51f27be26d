import QtQuick
import QtQuick.Layouts
import Ostrel.Core
import Ostrel.Onboarding

StepScaffold {
    id: root

    step: "security"
    iconName: "shield_outlined"
    heading: OnboardingStrings.securityHeading
    explanation: OnboardingStrings.securityText

    OutlinedButton {
        Layout.fillWidth: true
        text: OnboardingStrings.openSecurity
        onClicked: root.controller.openSecurity()
    }
}
