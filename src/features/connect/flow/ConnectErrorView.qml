import QtQuick
import Ostrel.Core
import Ostrel.Connect

// Why the connection cannot go on, with a way to try again.
Item {
    id: root

    required property ConnectController controller

    ErrorBanner {
        anchors.centerIn: parent
        width: Math.min(parent.width, 608)
        horizontalMargin: 24
        message: root.controller.error
        retryable: true
        onRetried: root.controller.retry()
    }
}
