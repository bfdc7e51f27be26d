import QtQuick
import QtQuick.Layouts
import Ostrel.Core
import Ostrel.Auth
import Ostrel.Connect

// A free account on the operator's server, made without a form, for a network that the user's server lacks.
ScrollColumn {
    id: root

    required property InstantAccountOffer controller

    horizontalPadding: 20
    bottomPadding: 16
    spacing: 12

    OstrelText {
        Layout.fillWidth: true
        text: root.controller.explanation
        color: Theme.textSecondary
    }
    OstrelText {
        Layout.fillWidth: true
        text: ConnectStrings.noForm
        textStyle: Theme.bodySmall
        color: Theme.textSecondary
    }
    BridgeDisclosure {
        text: root.controller.disclosure
    }
    TermsConsent {
        Layout.fillWidth: true
        accepted: root.controller.accepted
        showReminder: root.controller.termsError && !root.controller.accepted
        enabled: !root.controller.busy
        onToggled: accepted => root.controller.setAccepted(accepted)
        onTermsRequested: root.controller.openTerms()
        onPrivacyRequested: root.controller.openPrivacy()
    }
    OstrelText {
        Layout.fillWidth: true
        visible: root.controller.error !== ""
        text: ConnectStrings.notCreated
        color: Theme.danger
    }
    OstrelText {
        Layout.fillWidth: true
        visible: root.controller.error !== ""
        text: root.controller.error
        textStyle: Theme.bodySmall
        color: Theme.textSecondary
    }
    FilledButton {
        text: root.controller.busy ? ConnectStrings.creatingAccount : ConnectStrings.connectNetwork(root.controller.label)
        busy: root.controller.busy
        enabled: !root.controller.busy
        onClicked: root.controller.connectNetwork()
    }
    TextButton {
        Layout.alignment: Qt.AlignHCenter
        text: ConnectStrings.chooseMyself
        enabled: !root.controller.busy
        onClicked: root.controller.chooseMyself()
    }
}
