import QtQuick
import QtQuick.Layouts
import Ostrel.Core
import Ostrel.Settings

ScrollColumn {
    id: root

    required property VerificationSheetController controller
    readonly property int stage: root.controller.stage

    horizontalPadding: 20
    bottomPadding: 16

    VerificationPrompt {
        visible: root.stage === VerificationSheetController.Stage.incomingRequest
        busy: root.controller.busy
        iconName: "help_outline"
        title: VerificationStrings.requestTitle
        text: root.controller.requestText
        primaryLabel: VerificationStrings.accept
        secondaryLabel: VerificationStrings.decline
        onPrimaryClicked: root.controller.accept()
        onSecondaryClicked: root.controller.decline()
    }
    VerificationPrompt {
        visible: root.stage === VerificationSheetController.Stage.chooseMethod
        busy: root.controller.busy
        iconName: "emoji_emotions_outlined"
        title: VerificationStrings.methodTitle
        text: VerificationStrings.methodText
        primaryLabel: VerificationStrings.start
        secondaryLabel: CommonStrings.cancel
        onPrimaryClicked: root.controller.start()
        onSecondaryClicked: root.controller.cancel()
    }
    VerificationPrompt {
        visible: root.stage === VerificationSheetController.Stage.compare
        busy: root.controller.busy
        text: VerificationStrings.compareText
        primaryLabel: VerificationStrings.theyMatch
        secondaryLabel: VerificationStrings.theyDiffer
        secondaryTone: Theme.danger
        onPrimaryClicked: root.controller.confirmMatch()
        onSecondaryClicked: root.controller.rejectMatch()

        subject: SasGrid {
            controller: root.controller
        }
    }
    VerificationPrompt {
        visible: root.stage === VerificationSheetController.Stage.unlockStorage
        busy: root.controller.busy
        iconName: "key"
        title: VerificationStrings.unlockTitle
        text: VerificationStrings.unlockText
        primaryLabel: VerificationStrings.skip
        secondaryLabel: CommonStrings.cancel
        onPrimaryClicked: root.controller.skipUnlocking()
        onSecondaryClicked: root.controller.cancel()
    }
    SheetStep {
        id: result

        readonly property bool isVerified: root.stage === VerificationSheetController.Stage.verified

        visible: result.isVerified || root.stage === VerificationSheetController.Stage.cancelled
        iconName: result.isVerified ? "verified" : "error_outline"
        iconSize: 44
        iconColor: result.isVerified ? Theme.success : Theme.danger
        title: result.isVerified ? VerificationStrings.verifiedTitle : VerificationStrings.failedTitle
        text: result.isVerified ? VerificationStrings.verifiedText : root.controller.cancelReason

        FilledButton {
            text: CommonStrings.done
            onClicked: root.controller.close()
        }
    }
    ColumnLayout {
        Layout.topMargin: 24
        Layout.bottomMargin: 24
        visible: root.stage === VerificationSheetController.Stage.waiting
        spacing: 16

        InlineSpinner {
            Layout.alignment: Qt.AlignHCenter
            size: 32
        }
        OstrelText {
            Layout.fillWidth: true
            horizontalAlignment: Text.AlignHCenter
            text: VerificationStrings.waiting
            textStyle: Theme.bodyMedium
        }
    }
}
