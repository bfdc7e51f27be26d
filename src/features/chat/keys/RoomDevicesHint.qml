pragma ComponentBehavior: Bound
import QtQuick
import Ostrel.Core
import Ostrel.Chat.Base
import Ostrel.Chat.Keys

// Warns of members who cannot be sent keys; takes no room otherwise.
OstrelLoader {
    id: root

    required property DevicesHintController controller

    active: root.controller.text !== ""
    sourceComponent: ErrorBanner {
        message: root.controller.text
        tone: ErrorBanner.Info
        busy: root.controller.busy
        retryable: true
        retryLabel: ChatStrings.tryAgain
        dismissible: true
        onRetried: root.controller.repair()
        onDismissed: root.controller.dismiss()
    }
}
