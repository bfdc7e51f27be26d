import QtQuick
import QtQuick.Layouts
import Ostrel.Core
import Ostrel.Onboarding

StepScaffold {
    id: root

    step: "permissions"
    iconName: "verified_user_outlined"
    heading: OnboardingStrings.permissionsHeading
    explanation: OnboardingStrings.permissionsText

    ViewHost {
        Layout.fillWidth: true
        view: root.controller.accessList
    }
}
