import QtQuick
import QtQuick.Layouts
import Ostrel.Core
import Ostrel.Onboarding

StepScaffold {
    id: root

    step: "done"
    continueLabel: OnboardingStrings.goToChats
    showsBack: false

    Icon {
        Layout.alignment: Qt.AlignHCenter
        name: "check_circle"
        size: 56
        color: Theme.success
    }
    OstrelText {
        Layout.fillWidth: true
        horizontalAlignment: Text.AlignHCenter
        text: OnboardingStrings.doneHeading
        textStyle: Theme.headlineSmall
        Accessible.role: Accessible.Heading
    }
    OstrelText {
        Layout.fillWidth: true
        horizontalAlignment: Text.AlignHCenter
        text: OnboardingStrings.chatsReady(root.controller.chatCount)
        textStyle: Theme.bodyMedium
    }
}
