import QtQuick
import QtQuick.Layouts
import Ostrel.Core
import Ostrel.Auth

// The box that accepts the terms, beside a sentence with links to them and to the privacy policy.
ColumnLayout {
    id: root

    property bool accepted: false
    property bool showReminder: false

    signal toggled(bool accepted)
    signal termsRequested
    signal privacyRequested

    component Link: Tappable {
        id: link

        Accessible.role: Accessible.Link

        contentItem: OstrelText {
            text: link.text
            textStyle: Theme.bodySmall
            font.underline: true
            color: Theme.accent
            Accessible.ignored: true
        }

        HoverHandler {
            cursorShape: Qt.PointingHandCursor
        }
    }

    spacing: 4

    RowLayout {
        spacing: 8

        OstrelCheckBox {
            objectName: "terms-consent"
            checked: root.accepted
            Accessible.name: AuthStrings.termsBefore + AuthStrings.termsOfUse
            onToggled: root.toggled(checked)
        }
        Flow {
            Layout.fillWidth: true

            FlowingWords {
                text: AuthStrings.termsBefore
            }
            Link {
                text: AuthStrings.termsOfUse
                onClicked: root.termsRequested()
            }
            FlowingWords {
                text: AuthStrings.termsBetween
            }
            Link {
                text: AuthStrings.privacyPolicy
                onClicked: root.privacyRequested()
            }
            FlowingWords {
                text: "."
            }
        }
    }
    OstrelText {
        Layout.fillWidth: true
        Layout.leftMargin: 48
        visible: root.showReminder
        text: AuthStrings.termsReminder
        textStyle: Theme.bodySmall
        color: Theme.danger
        Accessible.role: Accessible.AlertMessage
    }
}
