import QtQuick
import QtQuick.Layouts
import Ostrel.Core
import Ostrel.Auth

// The fields and the button that sign in or, in create-account mode, register.
ColumnLayout {
    id: root

    required property LoginController controller

    function submit(): void {
        root.controller.submit(username.text, password.text, confirmation.text);
    }

    function focusFirstEmptyField(): void {
        (username.text === "" ? username : password).forceActiveFocus();
    }

    spacing: 0

    FieldLabel {
        caption: AuthStrings.username
    }
    OstrelTextField {
        id: username
        enabled: root.controller.idle
        placeholderText: "alice"
        prefixIcon: "alternate_email"
        errorText: root.controller.fieldErrors.username
        inputMethodHints: Qt.ImhNoPredictiveText | Qt.ImhNoAutoUppercase
        Accessible.name: AuthStrings.username
        onAccepted: password.forceActiveFocus()
    }
    FieldLabel {
        caption: AuthStrings.password
    }
    OstrelTextField {
        id: password
        enabled: root.controller.idle
        placeholderText: "••••••••"
        prefixIcon: "lock_outlined"
        obscured: true
        revealable: true
        errorText: root.controller.fieldErrors.password
        Accessible.name: AuthStrings.password
        onAccepted: root.controller.createAccount ? confirmation.forceActiveFocus() : root.submit()
    }
    FieldLabel {
        visible: root.controller.createAccount
        caption: AuthStrings.confirmPassword
    }
    OstrelTextField {
        id: confirmation
        visible: root.controller.createAccount
        enabled: root.controller.idle
        placeholderText: password.placeholderText
        prefixIcon: password.prefixIcon
        obscured: true
        revealed: password.revealed
        errorText: root.controller.fieldErrors.confirmation
        Accessible.name: AuthStrings.confirmPassword
        onAccepted: root.submit()
    }
    TermsConsent {
        Layout.topMargin: 16
        visible: root.controller.createAccount && root.controller.onOperatorHomeserver
        enabled: root.controller.idle
        accepted: root.controller.termsAccepted
        showReminder: root.controller.termsReminder
        onToggled: accepted => root.controller.termsAccepted = accepted
        onTermsRequested: root.controller.openTerms()
        onPrivacyRequested: root.controller.openPrivacyPolicy()
    }
    FilledButton {
        id: button

        readonly property string label: root.controller.createAccount ? AuthStrings.createAccount : AuthStrings.signIn

        Layout.topMargin: 24
        enabled: root.controller.idle
        color: button.tone
        text: root.controller.busy ? "" : button.label
        Accessible.name: button.label
        onClicked: root.submit()

        ButtonSpinner {
            visible: root.controller.busy
        }
    }
}
