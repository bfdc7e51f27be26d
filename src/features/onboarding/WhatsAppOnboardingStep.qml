import QtQuick
import QtQuick.Layouts
import Ostrel.Core
import Ostrel.Onboarding

StepScaffold {
    id: root

    step: "whatsapp"
    iconName: root.controller.chatsConnected ? "check" : "chat_outlined"
    iconTone: root.controller.chatsConnected ? Theme.success : Theme.accent
    heading: OnboardingStrings.bridgesHeading
    explanation: OnboardingStrings.bridgesText
    continueLabel: root.controller.chatsConnected ? OnboardingStrings.next : OnboardingStrings.later

    ViewHost {
        Layout.fillWidth: true
        view: root.controller.bridgeTiles
    }
}
