import QtQuick
import QtQuick.Layouts
import Ostrel.Auth
import Ostrel.Core
import Ostrel.Onboarding

StepScaffold {
    step: "welcome"
    continueLabel: OnboardingStrings.getStarted
    showsBack: false

    LoginWordmark {
        Layout.alignment: Qt.AlignHCenter
    }
    OstrelText {
        Layout.fillWidth: true
        horizontalAlignment: Text.AlignHCenter
        text: OnboardingStrings.welcomePromise
        color: Theme.textSecondary
    }
    OstrelText {
        Layout.fillWidth: true
        horizontalAlignment: Text.AlignHCenter
        text: OnboardingStrings.alreadySyncing
        textStyle: Theme.bodySmall
    }
}
