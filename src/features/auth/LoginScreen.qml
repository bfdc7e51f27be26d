import QtQuick
import QtQuick.Layouts
import Ostrel.Core
import Ostrel.Auth

Rectangle {
    id: root

    required property LoginController controller
    readonly property bool idle: root.controller.idle

    // A field loses the focus while it is disabled.
    function restoreFocus(): void {
        if (!root.idle || !root.visible || Overlays.hasOpen)
            return;
        if (root.controller.offersCredentials)
            credentials.focusFirstEmptyField();
        else
            homeserver.forceActiveFocus();
    }

    color: Theme.background

    onIdleChanged: Qt.callLater(root.restoreFocus) // qmllint disable
    Component.onCompleted: Qt.callLater(root.restoreFocus) // qmllint disable

    // While the user signs in, the screens that come next are readied to be drawn.
    ScreensWarmUp {
        z: -1
    }

    ScrollColumn {
        anchors.fill: parent
        maximumWidth: 420
        horizontalPadding: 24
        topPadding: 32
        bottomPadding: 32
        centerVertically: true

        LoginWordmark {}
        OstrelText {
            Layout.fillWidth: true
            Layout.topMargin: 8
            text: AuthStrings.tagline
            color: Theme.textSecondary
            horizontalAlignment: Text.AlignHCenter
        }
        LoginModeSelector {
            Layout.topMargin: 28
            Layout.bottomMargin: errorBanner.visible ? 16 : 4
            enabled: root.idle
            createAccount: root.controller.createAccount
            onChosen: createAccount => root.controller.createAccount = createAccount
        }
        ErrorBanner {
            id: errorBanner
            visible: root.controller.errorText !== ""
            message: root.controller.errorText
            horizontalMargin: 0
            dismissible: true
            onDismissed: root.controller.dismissError()
        }

        FieldLabel {
            Layout.topMargin: errorBanner.visible ? 4 : 16
            caption: AuthStrings.homeserver
        }
        OstrelTextField {
            id: homeserver
            enabled: root.idle
            text: root.controller.homeserver
            placeholderText: root.controller.homeserverHint
            prefixIcon: "dns_outlined"
            inputMethodHints: Qt.ImhUrlCharactersOnly | Qt.ImhNoPredictiveText | Qt.ImhNoAutoUppercase
            Accessible.name: AuthStrings.homeserver
            onTextEdited: root.controller.homeserver = homeserver.text
            onAccepted: root.controller.checkHomeserver()

            suffix: [
                InlineSpinner {
                    Layout.margins: 11
                    visible: root.controller.checking
                },
                IconButton {
                    visible: !root.controller.checking
                    iconName: "arrow_forward"
                    text: AuthStrings.checkHomeserver
                    onClicked: root.controller.checkHomeserver()
                }
            ]
        }
        RowLayout {
            Layout.topMargin: 10
            Layout.leftMargin: 4
            visible: root.controller.connectedHost !== ""
            spacing: 8

            Icon {
                name: "check_circle"
                size: 16
                color: Theme.success
            }
            OstrelText {
                Layout.fillWidth: true
                text: AuthStrings.connectedTo(root.controller.connectedHost)
                textStyle: Theme.bodySmall
                color: Theme.success
            }
        }

        CredentialsForm {
            id: credentials
            visible: root.controller.offersCredentials
            controller: root.controller
        }
        OrDivider {
            visible: root.controller.offersSso && root.controller.offersCredentials
        }
        OutlinedButton {
            Layout.topMargin: root.controller.offersCredentials ? 0 : 20
            visible: root.controller.offersSso
            enabled: root.idle
            text: AuthStrings.continueWithSso
            onClicked: root.controller.startSso()
        }
        TextButton {
            Layout.fillWidth: true
            Layout.topMargin: 8
            visible: root.controller.ssoRunning
            text: AuthStrings.cancelSso
            onClicked: root.controller.cancelSso()
        }

        ColumnLayout {
            visible: root.controller.offersInstantStart
            spacing: 0

            OrDivider {}
            OutlinedButton {
                objectName: "instant-start"
                enabled: root.idle
                text: AuthStrings.startWithWhatsApp
                onClicked: root.controller.startWithNetwork()
            }
            LoginNote {
                Layout.topMargin: 8
                text: AuthStrings.instantStartNote
            }
        }
        TextButton {
            Layout.fillWidth: true
            Layout.topMargin: 16
            visible: root.controller.hasSignedInAccounts
            enabled: root.idle
            text: AuthStrings.backToAccounts
            onClicked: root.controller.showAccounts()
        }
        LoginNote {
            visible: root.controller.connectedHost === "" && !root.controller.checking
            text: AuthStrings.wellKnownNote
        }
        LoginNote {
            visible: root.controller.onOperatorHomeserver
            text: AuthStrings.otherServerNote
        }
    }
}
