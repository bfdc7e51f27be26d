import QtQuick
import QtQuick.Layouts
import Ostrel.Core
import Ostrel.Settings

ScrollColumn {
    id: root

    required property SessionSheetController controller
    readonly property sessionRow session: root.controller.session

    component Fact: RowLayout {
        id: fact

        property alias label: label.text
        property alias value: value.text
        property alias valueColor: value.color

        visible: fact.value !== ""
        spacing: 0

        OstrelText {
            id: label
            Layout.preferredWidth: 108
            Layout.alignment: Qt.AlignBaseline
            textStyle: Theme.labelSmall
            color: Theme.textMuted
        }
        OstrelText {
            id: value
            Layout.fillWidth: true
            Layout.alignment: Qt.AlignBaseline
            textStyle: Theme.bodyMedium
            color: Theme.text
        }
    }

    ColumnLayout {
        Layout.margins: 20
        Layout.topMargin: 8
        Layout.bottomMargin: 16
        spacing: 8

        OstrelText {
            Layout.fillWidth: true
            Layout.bottomMargin: 4
            text: root.session.name
            textStyle: Theme.titleMedium
        }
        Fact {
            label: SessionsStrings.sessionId
            value: root.session.id
        }
        Fact {
            label: SessionsStrings.lastActivity
            value: root.session.lastActivity
        }
        Fact {
            label: SessionsStrings.ipAddress
            value: root.session.ipAddress
        }
        Fact {
            label: SessionsStrings.verification
            value: root.session.trustLabel
            valueColor: !root.session.hasKeys ? Theme.textSecondary : root.session.isVerified ? Theme.success : root.session.isBlocked ? Theme.danger : Theme.warning
        }
        OstrelText {
            Layout.fillWidth: true
            visible: root.session.isCurrent
            text: SessionsStrings.isCurrent
            textStyle: Theme.bodyMedium
            color: Theme.textMuted
        }
    }
    Divider {
        Layout.fillWidth: true
    }
    SheetAction {
        iconName: "edit"
        text: SessionsStrings.rename
        subtitle: SessionsStrings.renameSummary
        onClicked: root.controller.rename()
    }
    SheetAction {
        visible: root.session.canVerify
        iconName: "verified_user"
        text: SessionsStrings.verify
        subtitle: SessionsStrings.verifySummary
        onClicked: root.controller.verify()
    }
    SheetAction {
        visible: !root.session.isCurrent
        iconName: "logout"
        text: SessionsStrings.signOutOne
        subtitle: SessionsStrings.signOutOneSummary
        destructive: true
        onClicked: root.controller.signOut()
    }
}
