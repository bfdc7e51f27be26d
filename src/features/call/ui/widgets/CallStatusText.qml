import QtQuick
import Ostrel.Core
import Ostrel.Call.Ui

// The call's phase, or its running time while connected; amber while reconnecting.
OstrelText {
    required property CallView call

    singleLine: true
    text: call.status
    textStyle: Theme.bodySmall
    color: call.reconnecting ? Theme.warning : Theme.textSecondary
}
